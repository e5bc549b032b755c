#include "HaloMagnetique.h"

#include "Animateur.h"
#include "UI/Theme.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace {
constexpr int marge = 28;
}

HaloMagnetique::HaloMagnetique(QWidget* controle, bool actif)
    : QWidget(controle->parentWidget()), controle_(controle), actif_(actif), opacite_(new Animateur(0, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    controle->setAttribute(Qt::WA_Hover);
    controle->setMouseTracking(true);
    controle->installEventFilter(this);
    connect(opacite_, &Animateur::change, this, qOverload<>(&QWidget::update));
    placer();
    setVisible(controle->isVisible() && parentWidget());
}

ContourCapsule HaloMagnetique::contour() const {
    return controle_ ? ContourCapsule{double(controle_->width()), double(controle_->height())} : ContourCapsule{};
}

double HaloMagnetique::opacite() const {
    return opacite_->valeur();
}

void HaloMagnetique::placer() {
    if (!controle_ || !parentWidget())
        return;
    setGeometry(controle_->geometry().adjusted(-marge, -marge, marge, marge));
    raise();
}

void HaloMagnetique::definirActif(bool actif) {
    if (actif_ == actif)
        return;
    actif_ = actif;
    if (!actif)
        definirSurvole(false);
}

void HaloMagnetique::definirSurvole(bool s) {
    survole_ = s;
    opacite_->viser(survole_ && actif_ ? 1 : 0, 300);
}

void HaloMagnetique::viser(QPointF point) {
    const ContourCapsule c = contour();
    if (!actif_ || c.W <= 0)
        return;
    cible_ = c.positionVisee(point.x(), point.y());
    if (!s_)
        s_ = cible_;
    definirSurvole(true);
    if (!boucle_)
        boucle_ = Plateforme::Horloge::courante().programmer(0, this, [this] { avancer(); });
}

void HaloMagnetique::quitter() {
    definirSurvole(false);
}

void HaloMagnetique::avancer() {
    Echeances::liberer(boucle_);
    const ContourCapsule c = contour();
    if (!s_ || c.W <= 0)
        return;
    if (Theme::mouvementReduit()) {
        s_ = cible_;
        update();
        return;
    }
    const auto [s, d] = c.pas(*s_, cible_);
    s_ = s;
    update();
    if (std::abs(d) < 0.3)
        return;
    boucle_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
}

bool HaloMagnetique::eventFilter(QObject* objet, QEvent* e) {
    if (objet != controle_)
        return false;
    switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placer();
            break;
        case QEvent::Show:
            placer();
            setVisible(parentWidget() != nullptr);
            break;
        case QEvent::Hide:
            hide();
            break;
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
            viser(static_cast<QHoverEvent*>(e)->position());
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            quitter();
            break;
        default:
            break;
    }
    return false;
}

void HaloMagnetique::paintEvent(QPaintEvent*) {
    if (!s_ || !controle_ || controle_->width() <= 0 || opacite() <= 0)
        return;
    const double echelle = devicePixelRatioF();
    const auto rendu = HaloBouton::rendu(controle_->width(), controle_->height(), *s_, echelle);
    if (rendu.largeur <= 0 || rendu.hauteur <= 0)
        return;
    QImage image(reinterpret_cast<const uchar*>(rendu.octets.constData()), rendu.largeur, rendu.hauteur,
                 rendu.largeur * 4, QImage::Format_RGBA8888_Premultiplied);
    image.setDevicePixelRatio(echelle);
    QPainter p(this);
    p.setOpacity(opacite());
    const QSizeF taille(rendu.largeur / echelle, rendu.hauteur / echelle);
    p.drawImage(QPointF((width() - taille.width()) / 2, (height() - taille.height()) / 2), image);
}
