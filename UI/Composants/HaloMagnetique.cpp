#include "HaloMagnetique.h"

#include "Animateur.h"
#include "UI/Theme.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QSplitter>

#include <cmath>

namespace {
constexpr int marge = 28;
}

HaloMagnetique::HaloMagnetique(QWidget* controle, bool actif)
    : QWidget(controle->parentWidget()), controle_(controle), actif_(actif), opacite_(new Animateur(0, this)) {
    // Posée loin du contrôle, elle part avec lui.
    connect(controle, &QObject::destroyed, this, &QObject::deleteLater);
    suivreLesParents();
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
    if (!controle_)
        return {};
    return {std::max(0.0, controle_->width() - 2 * retrait_), std::max(0.0, controle_->height() - 2 * retrait_)};
}

void HaloMagnetique::definirRetrait(double retrait) {
    retrait_ = retrait;
    update();
}

void HaloMagnetique::suivreLesParents() {
    // Les parents du contrôle tels qu'ils sont maintenant : il a pu changer de parent.
    QWidget* depart = controle_ ? controle_->parentWidget() : nullptr;
    if (!depart)
        return;
    // Le premier parent qui contient la lueur entière, sinon la fenêtre. Pas
    // un séparateur : chacun de ses enfants y devient un volet.
    QWidget* hote = depart;
    while (!hote->isWindow() && hote->parentWidget()) {
        const QRect voulu(controle_->mapTo(hote, QPoint(-marge, -marge)),
                          controle_->size() + QSize(2 * marge, 2 * marge));
        if (hote->rect().contains(voulu) && !qobject_cast<QSplitter*>(hote))
            break;
        hote = hote->parentWidget();
    }
    for (const auto& p : parents_)
        if (p)
            p->removeEventFilter(this);
    parents_.clear();
    // Un déplacement d'un parent intermédiaire déplace le contrôle chez l'hôte.
    for (QWidget* p = depart; p && p != hote; p = p->parentWidget()) {
        p->installEventFilter(this);
        parents_.append(p);
    }
    if (hote != parentWidget()) {
        // L'ancien parent peut déplacer ses enfants en la perdant : la lueur,
        // à moitié partie, ne se place qu'une fois arrivée.
        const bool visible = isVisible();
        demenage_ = true;
        setParent(hote);
        demenage_ = false;
        placer();
        setVisible(visible);
    }
}

void HaloMagnetique::eteindre() {
    survole_ = false;
    opacite_->viser(0, 0);
}

double HaloMagnetique::opacite() const {
    return opacite_->valeur();
}

void HaloMagnetique::placer() {
    if (!controle_ || !parentWidget())
        return;
    // Par l'écran : l'hôte n'est pas toujours un parent du contrôle.
    const QPoint origine = parentWidget()->mapFromGlobal(controle_->mapToGlobal(QPoint(0, 0)));
    setGeometry(QRect(origine, controle_->size()).adjusted(-marge, -marge, marge, marge));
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
    cible_ = c.positionVisee(point.x() - retrait_, point.y() - retrait_);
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
    if (demenage_)
        return false;
    if (objet != controle_) {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            placer();
        return false;
    }
    switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placer();
            break;
        case QEvent::Show:
            suivreLesParents();
            placer();
            setVisible(parentWidget() != nullptr);
            break;
        case QEvent::Hide:
            // Caché sous le pointeur, il ne reçoit pas de départ : la lueur s'éteint ici.
            eteindre();
            hide();
            break;
        case QEvent::HoverMove:
            viser(static_cast<QHoverEvent*>(e)->position());
            break;
        case QEvent::HoverEnter:
            // Venu sous un pointeur immobile (une feuille qui s'ouvre dessous),
            // le contrôle ne s'allume pas : seul un mouvement du pointeur le fait.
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
    const ContourCapsule c = contour();
    if (c.W <= 0 || c.H <= 0)
        return;
    const auto rendu = HaloBouton::rendu(c.W, c.H, *s_, echelle);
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
