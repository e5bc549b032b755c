#include "Plateforme/Video/LecteurVideoQt.h"

#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <cmath>

namespace Plateforme {

namespace {

// L'image du lecteur, peinte par nous : chaque image reçue du puits vidéo,
// ajustée au cadre sur fond noir. Un simple widget, sans fenêtre native.
class SurfaceVideo final : public QWidget {
public:
    SurfaceVideo() {
        connect(&puits_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            image_ = f.toImage();
            update();
        });
    }
    QVideoSink* puits() { return &puits_; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Les coins arrondis de 12 du cadre de la page.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(forme);
        p.fillRect(rect(), Qt::black);
        if (image_.isNull())
            return;
        const QSize taille = image_.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect cadre(QPoint((width() - taille.width()) / 2, (height() - taille.height()) / 2), taille);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(cadre, image_);
    }

private:
    QVideoSink puits_;
    QImage image_;
};

}  // namespace

void LecteurVideoQt::choisirLeMoteur() {
    // Le moteur GStreamer de Debian 12 ne lit ni le H.264 ni l'AAC.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

void LecteurVideoQt::installer() {
    choisirLeMoteur();
    LecteursVideo::definirFabrique(
        [](const QUrl& adresse) -> std::unique_ptr<LecteurVideo> { return std::make_unique<LecteurVideoQt>(adresse); });
}

LecteurVideoQt::LecteurVideoQt(const QUrl& adresse, QObject* parent)
    : LecteurVideo(parent), lecteur_(new QMediaPlayer(this)), appareils_(new QMediaDevices(this)) {
    auto* surface = new SurfaceVideo;
    vue_ = surface;
    lecteur_->setVideoSink(surface->puits());
    suivreLesSorties();
    connect(appareils_, &QMediaDevices::audioOutputsChanged, this, &LecteurVideoQt::suivreLesSorties);
    connect(lecteur_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::LoadedMedia)
            emit pret();
        else if (s == QMediaPlayer::EndOfMedia)
            emit fin();
    });
    // Une fois la lecture partie, la position dite est de nouveau celle du lecteur.
    connect(lecteur_, &QMediaPlayer::positionChanged, this, [this] {
        if (joue_)
            attente_.reset();
    });
    connect(lecteur_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState e) {
        const bool joue = e == QMediaPlayer::PlayingState;
        // Une position demandée avant la lecture est reposée quand elle part.
        if (joue && attente_)
            lecteur_->setPosition(qint64(std::llround(*attente_ * 1000.0)));
        if (joue == joue_)
            return;
        joue_ = joue;
        emit lectureChangee(joue);
    });
    // Au tour suivant : qui crée le lecteur se branche sur ses signaux d'abord.
    QMetaObject::invokeMethod(
        this, [this, adresse] { lecteur_->setSource(adresse); }, Qt::QueuedConnection);
}

LecteurVideoQt::~LecteurVideoQt() {
    lecteur_->stop();
    lecteur_->setVideoSink(nullptr);
    delete vue_.data();
}

// Une sortie son seulement quand le système en liste une : sans appareil, le
// lecteur FFmpeg de Qt 6.4 tombe.
void LecteurVideoQt::suivreLesSorties() {
    const QAudioDevice appareil = QMediaDevices::defaultAudioOutput();
    const bool existe = !QMediaDevices::audioOutputs().isEmpty() && !appareil.isNull();
    if (existe && !sortie_) {
        sortie_ = new QAudioOutput(appareil, this);
        lecteur_->setAudioOutput(sortie_);
    } else if (existe) {
        sortie_->setDevice(appareil);
    } else if (sortie_) {
        lecteur_->setAudioOutput(nullptr);
        delete std::exchange(sortie_, nullptr);
    }
}

double LecteurVideoQt::position() const {
    if (attente_)
        return *attente_;
    return double(lecteur_->position()) / 1000.0;
}

std::optional<double> LecteurVideoQt::duree() const {
    const qint64 ms = lecteur_->duration();
    if (ms <= 0)
        return std::nullopt;
    return double(ms) / 1000.0;
}

bool LecteurVideoQt::joue() const {
    return lecteur_->playbackState() == QMediaPlayer::PlayingState;
}

void LecteurVideoQt::lire() {
    lecteur_->play();
}

void LecteurVideoQt::pause() {
    lecteur_->pause();
}

void LecteurVideoQt::chercher(double secondes) {
    if (!std::isfinite(secondes))
        return;
    if (lecteur_->playbackState() != QMediaPlayer::PlayingState)
        attente_ = secondes;
    lecteur_->setPosition(qint64(std::llround(secondes * 1000.0)));
}

QWidget* LecteurVideoQt::vue() {
    return vue_.data();
}

}  // namespace Plateforme
