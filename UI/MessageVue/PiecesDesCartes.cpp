/*
 * Paints the shared background of the cards, folds and unfolds them with an animated height, and
 * draws the chevron that turns alongside. A fold in progress exists as a child Animateur named
 * "pli" on the card, which basculer looks up to replace and enCours looks up to report. While it
 * runs the card's height is fixed; at the end relacher hands the height back to the layout.
 */
#include "UI/MessageVue/PiecesDesCartes.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <cmath>

BoutonDeContenu::BoutonDeContenu(QWidget* parent) : BoutonBase(parent) {
    setFocusPolicy(Qt::TabFocus);
}

QSize BoutonDeContenu::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

QSize BoutonDeContenu::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize();
}

void BoutonDeContenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    dessinerFocus(p, QRectF(rect()), 10);
}

void CarteDuFil::dessiner(QWidget* vue) {
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The half-point inset keeps the 1-wide stroke inside the widget; on the bare rectangle its
    // outer half would be clipped.
    forme.addRoundedRect(QRectF(vue->rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon, rayon);
    p.fillPath(forme, Theme::couleur(&Palette::carte, vue));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.drawPath(forme);
}

namespace {

int hauteurNaturelle(QWidget* carte) {
    // Drops size hints cached before the body was shown or hidden, which could give the old
    // height.
    if (carte->layout())
        carte->layout()->invalidate();
    const int largeur = std::clamp(carte->width(), carte->minimumWidth(), carte->maximumWidth());
    return carte->hasHeightForWidth() ? carte->heightForWidth(largeur) : carte->sizeHint().height();
}

void relacher(QWidget* carte) {
    carte->setMinimumHeight(0);
    carte->setMaximumHeight(QWIDGETSIZE_MAX);
    carte->updateGeometry();
}

}  // namespace

bool PliDeCarte::enCours(const QWidget* carte) {
    return carte->findChild<Animateur*>(QStringLiteral("pli"), Qt::FindDirectChildrenOnly) != nullptr;
}

void PliDeCarte::basculer(QWidget* carte, QWidget* corps, bool montre) {
    // Read before anything changes: if a fold is interrupted halfway, at 120 on its way to 200
    // say, the new one starts at 120.
    const int depuis = carte->height();
    delete carte->findChild<Animateur*>(QStringLiteral("pli"), Qt::FindDirectChildrenOnly);
    // Lifts the height fixed by an interrupted fold, so the early returns below leave the card
    // free.
    relacher(carte);
    corps->setVisible(montre);
    if (Theme::mouvementReduit() || !carte->isVisible())
        return;
    const int cible = hauteurNaturelle(carte);
    if (cible == depuis)
        return;
    // La partie qui part reste visible le temps du glissement.
    corps->setVisible(true);
    carte->setFixedHeight(depuis);
    auto* pli = new Animateur(depuis, carte);
    pli->setObjectName(QStringLiteral("pli"));
    QObject::connect(pli, &Animateur::change, carte, [carte, corps, montre, pli](double v) {
        if (pli->enMouvement()) {
            carte->setFixedHeight(int(std::lround(v)));
            return;
        }
        // deleteLater acts once control is back in the event loop; clearing the name first makes
        // enCours answer false at once.
        pli->setObjectName(QString());
        pli->deleteLater();
        corps->setVisible(montre);
        relacher(carte);
    });
    pli->viser(cible, duree);
}

ChevronDeCarte::ChevronDeCarte(Picto picto, double taille, Role role, QWidget* parent)
    : QWidget(parent), picto_(picto), taille_(taille), role_(role), angle_(new Animateur(0, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(angle_, &Animateur::change, this, qOverload<>(&QWidget::update));
}

void ChevronDeCarte::tourner(double angle) {
    angle_->viser(angle, Theme::mouvementReduit() ? 0 : PliDeCarte::duree);
}

double ChevronDeCarte::angle() const {
    return angle_->valeur();
}

QSize ChevronDeCarte::sizeHint() const {
    return {int(std::ceil(taille_)), int(std::ceil(taille_))};
}

void ChevronDeCarte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(QRectF(rect()).center());
    p.rotate(angle_->valeur());
    PictoVue::dessiner(p, picto_, QPointF(-taille_ / 2, -taille_ / 2), taille_, Theme::couleur(role_, this));
}
