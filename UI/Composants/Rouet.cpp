/*
 * Paints a turning ring of eight spokes and advances it one step per timer tick while the widget
 * is shown. Showing starts a chain of ticks in which tourner moves the phase, asks for a repaint
 * and schedules its successor; hiding drops the pending tick. Painting goes through a small cache
 * holding one pixmap per phase.
 */
#include "Rouet.h"

#include "Animateur.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

Rouet::Rouet(double taille, std::optional<Theme::Nuance> couleur, QWidget* parent)
    : QWidget(parent), taille_(taille), couleur_(couleur) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(int(std::ceil(taille)), int(std::ceil(taille)));
    setAccessibleName(QStringLiteral("Chargement"));
}

void Rouet::definirCouleur(std::optional<Theme::Nuance> c) {
    couleur_ = std::move(c);
    update();
}

QColor Rouet::couleurEffective() const {
    return couleur_ ? couleur_->pour(this) : Theme::couleur(&Palette::encreAttenuee, this);
}

QSize Rouet::sizeHint() const {
    return {int(std::ceil(taille_)), int(std::ceil(taille_))};
}

void Rouet::dessiner(QPainter& p, const QRectF& cadre, const QColor& couleur, int phase) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = cadre.center();
    const double k = std::min(cadre.width(), cadre.height()) / 16;
    for (int i = 0; i < 8; ++i) {
        // La tête (i = 7) avance dans le sens des aiguilles d'une montre, la
        // traîne s'efface derrière elle.
        const double angle = (i + phase) * std::numbers::pi / 4;
        // Spoke 0 gets 0.25, spoke 7 gets 1, and the steps between are even; this multiplies the
        // alpha the colour already has.
        const double opacite = 0.25 + 0.75 * double((i + 8) % 8) / 7;
        QColor c = couleur;
        c.setAlphaF(float(c.alphaF() * opacite));
        p.setPen(QPen(c, 1.6 * k, Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points up, since y grows downwards; a growing angle turns clockwise.
        const QPointF d(std::sin(angle), -std::cos(angle));
        p.drawLine(centre + d * 3.6 * k, centre + d * 6.6 * k);
    }
    p.restore();
}

void Rouet::paintEvent(QPaintEvent*) {
    // Chaque phase est dessinée une fois par taille, couleur et échelle, puis reposée telle quelle.
    const QColor c = couleurEffective();
    const Images cle{size(), c.rgba(), devicePixelRatioF()};
    // A new size, colour or scale makes all eight pixmaps stale at once, not just the current one.
    if (!(cle == imagesPour_)) {
        imagesPour_ = cle;
        images_.fill(QPixmap());
    }
    QPixmap& image = images_[std::size_t(phase_)];
    if (image.isNull()) {
        // Allocated in device pixels: a side of 16 at scale 1.5 gives 24.
        image = QPixmap((QSizeF(size()) * cle.echelle).toSize());
        image.setDevicePixelRatio(cle.echelle);
        image.fill(Qt::transparent);
        QPainter q(&image);
        dessiner(q, rect(), c, phase_);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, image);
}

void Rouet::showEvent(QShowEvent*) {
    // A tick already pending is kept, so a repeated show event does not start a second chain.
    if (!tour_)
        tour_ = Plateforme::Horloge::courante().programmer(90, this, [this] { tourner(); });
}

void Rouet::hideEvent(QHideEvent*) {
    tour_.reset();
}

void Rouet::tourner() {
    Echeances::liberer(tour_);
    phase_ = (phase_ + 1) % 8;
    update();
    tour_ = Plateforme::Horloge::courante().programmer(90, this, [this] { tourner(); });
}
