/*
 * Draws a narrow rail of strokes and, on hover, fades in a card listing the same bars as clickable
 * rows. The rail and the card each have a hover flag: either one opens the card at once, while
 * closing waits for a delay that rechecks both. The open state changes only in poserOuvert(),
 * which builds the card and then aims the animator at 1 or 0. The animator's signal applies the
 * opacity and hides the card at the end. New entries arrive through poser(), which rebuilds the
 * rows if the card is open.
 */
#include "UI/Editeur/RailSommaire.h"

#include "Core/Apparence/Apparence.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/BoutonAccessible.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr double margeVerticale = 8;
constexpr double margeLaterale = 4;
constexpr double largeurDeCarte = 184;
constexpr double hauteurMaxDeCarte = 420;
}  // namespace

LigneDeSommaire::LigneDeSommaire(const BarreSommaire& barre, bool courante, QWidget* parent)
    : QAbstractButton(parent), profondeur_(barre.profondeur), courante_(courante) {
    setText(barre.texte);
    setCursor(Qt::PointingHandCursor);
    setFont(Typographie::texte(13, courante ? QFont::DemiBold : QFont::Normal));
    setAccessibleName(barre.texte);
    // La rangée courante se dit sélectionnée aux lecteurs d'écran.
    BoutonsAccessibles::installer();
    setProperty("selectionnee", courante);
    setMinimumHeight(30);
}

QSize LigneDeSommaire::sizeHint() const {
    return {int(largeurDeCarte), 30};
}

void LigneDeSommaire::enterEvent(QEnterEvent*) {
    survole_ = true;
    update();
}

void LigneDeSommaire::leaveEvent(QEvent*) {
    survole_ = false;
    update();
}

void LigneDeSommaire::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (courante_ || survole_) {
        QPainterPath fond;
        fond.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(fond, Theme::couleur(Apparence::melange(&Palette::champ, &Palette::carte, 0.3), this));
    }
    const QColor encre = courante_
                             ? Theme::couleur(&Palette::lien, this)
                             : Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    p.setPen(encre);
    p.setFont(font());
    // Each depth level indents by 14: depth 0 starts at 10, depth 2 at 38. The text is then elided
    // to the width that remains.
    const int gauche = 10 + 14 * int(profondeur_);
    const QRect zone = rect().adjusted(gauche, 0, -10, 0);
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, zone.width()));
}

// Depth 0 or less gives 16, depth 1 gives 10 and deeper levels 6. sizeHint() relies on 16 being
// the widest stroke.
double RailSommaire::largeurDuTrait(qint64 profondeur) {
    return profondeur <= 0 ? 16 : profondeur == 1 ? 10 : 6;
}

RailSommaire::RailSommaire(QList<EntreeSommaire> entrees, qint64 rangCourant, std::function<void(qint64)> allerA,
                           QWidget* parent)
    : QWidget(parent), allerA_(std::move(allerA)), fondu_(new Animateur(0, this)) {
    // Runs on each animation step. No card exists before the first opening, and a zero received
    // while ouvert_ is true must not hide a card that is about to appear.
    connect(fondu_, &Animateur::change, this, [this](double v) {
        if (!carte_)
            return;
        if (auto* effet = qobject_cast<QGraphicsOpacityEffect*>(carte_->graphicsEffect()))
            effet->setOpacity(v);
        // Effacée : la carte se retire.
        if (v <= 0 && !ouvert_)
            carte_->hide();
    });
    setAccessibleName(QStringLiteral("Sommaire de la note"));
    setAttribute(Qt::WA_Hover);
    poser(std::move(entrees), rangCourant);
}

RailSommaire::~RailSommaire() {
    fermetures_.clear();
    // The card is normally a child of the rail's parent, so it would outlive the rail. If that
    // parent has already destroyed it, the QPointer is null and the delete does nothing.
    delete carte_.data();
}

void RailSommaire::poser(QList<EntreeSommaire> entrees, qint64 rangCourant) {
    entrees_ = std::move(entrees);
    rangCourant_ = rangCourant;
    barres_ = barresDuSommaire(entrees_);
    updateGeometry();
    update();
    // A closed card keeps its old rows, since the next opening rebuilds them anyway.
    if (ouvert_)
        batirLaCarte();
}

QSize RailSommaire::sizeHint() const {
    // Strokes are 2 high and start 7 apart: five bars take 2 + 28 + 2 = 32, or 48 with both
    // margins. With no bars the minimum height of 32 applies.
    const double hauteur = barres_.isEmpty() ? 0 : 2 + ecart * double(barres_.size() - 1) + 2;
    return {std::max(24, int(16 + 2 * margeLaterale)), std::max(32, int(hauteur + 2 * margeVerticale))};
}

void RailSommaire::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto courante = barreCourante();
    const QColor autre = Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), this);
    const QColor encre = Theme::couleur(&Palette::encre, this);
    double y = margeVerticale;
    for (const auto& b : barres_) {
        const double l = largeurDuTrait(b.profondeur);
        QPainterPath trait;
        // Strokes are aligned on the right edge, so shorter ones start further right.
        trait.addRoundedRect(QRectF(width() - margeLaterale - l, y, l, 2), 1, 1);
        p.fillPath(trait, courante && *courante == b.rang ? encre : autre);
        y += ecart;
    }
}

void RailSommaire::enterEvent(QEnterEvent*) {
    survolerLeRail(true);
}

void RailSommaire::leaveEvent(QEvent*) {
    survolerLeRail(false);
}

bool RailSommaire::eventFilter(QObject* objet, QEvent* e) {
    // The card is recognised by address alone, without dereferencing the pointer. The event still
    // continues to its target.
    if ((e->type() == QEvent::Enter || e->type() == QEvent::Leave) && objet == carteObjet_)
        survolerLaCarte(e->type() == QEvent::Enter);
    return QWidget::eventFilter(objet, e);
}

void RailSommaire::survolerLeRail(bool dessus) {
    surRail_ = dessus;
    suivreLeSurvol();
}

void RailSommaire::survolerLaCarte(bool dessus) {
    surCarte_ = dessus;
    suivreLeSurvol();
}

void RailSommaire::suivreLeSurvol() {
    // Leaving the rail at 0 ms and reaching the card at 100 ms keeps it open: the check at 180 ms
    // finds surCarte_ true.
    if (surRail_ || surCarte_) {
        poserOuvert(true);
        return;
    }
    // Chaque attente relit les deux survols quand elle finit ; aucune n'annule l'autre.
    fermetures_.push_back(Plateforme::Horloge::courante().programmer(delaiDeFermetureMs, this, [this] {
        if (!surRail_ && !surCarte_)
            poserOuvert(false);
    }));
}

void RailSommaire::poserOuvert(bool ouvert) {
    if (ouvert == ouvert_)
        return;
    // Set before the fade is aimed, because the animator's handler reads it to decide whether to
    // hide the card.
    ouvert_ = ouvert;
    if (ouvert)
        batirLaCarte();
    // Un fondu de 0,12 s qui ralentit à la fin, dans les deux sens.
    if (carte_)
        fondu_->viser(ouvert ? 1 : 0, Theme::mouvementReduit() ? 0 : dureeDuFonduMs, Animateur::Courbe::sortie);
}

double RailSommaire::opaciteDeLaCarte() const {
    return carte_ && carte_->isVisible() ? fondu_->valeur() : 0;
}

// The frame, opacity effect and scroll area are created once and kept; the column of rows is
// rebuilt on each call from barres_.
void RailSommaire::batirLaCarte() {
    // Qt clips a child to its parent's rectangle, so the card hangs from the rail's parent to
    // extend beyond the narrow rail.
    QWidget* hote = parentWidget() ? parentWidget() : this;
    if (!carte_) {
        carte_ = new FondDeMenu(FondDeMenu::Ombre::sommaire, 6, hote);
        carte_->setAccessibleName(QStringLiteral("Sections de la note"));
        auto* effet = new QGraphicsOpacityEffect(carte_);
        // Starts from the current fade value; the effect's default opacity would otherwise show
        // until the first animation step.
        effet->setOpacity(fondu_->valeur());
        carte_->setGraphicsEffect(effet);
        carteObjet_ = carte_;
        carte_->installEventFilter(this);
        auto* defilement = new QScrollArea(carte_);
        defilement->setObjectName(QStringLiteral("defilement"));
        defilement->setFrameShape(QFrame::NoFrame);
        defilement->setWidgetResizable(true);
        defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->setStyleSheet(QStringLiteral("background: transparent;"));
        carte_->contenu()->addWidget(defilement);
    }
    auto* defilement = carte_->findChild<QScrollArea*>(QStringLiteral("defilement"));
    auto* colonne = new QWidget;
    auto* pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    const auto courante = barreCourante();
    for (const auto& b : barres_) {
        auto* ligne = new LigneDeSommaire(b, courante && *courante == b.rang, colonne);
        connect(ligne, &QAbstractButton::clicked, this, [this, rang = b.rang] {
            // Closing comes first: if allerA_ leads to poser(), ouvert_ is already false and the
            // rows are not rebuilt, which would delete the one whose click is still being handled.
            poserOuvert(false);
            if (allerA_)
                allerA_(rang);
        });
        pile->addWidget(ligne);
    }
    pile->addStretch(1);
    // The scroll area takes ownership of the new column and deletes the previous one with its
    // rows.
    defilement->setWidget(colonne);
    // Ten rows give 300; twenty would need 600, so the height stops at 420 and the list scrolls.
    // An empty list still gets a height of 1.
    const int hauteur = std::min(int(hauteurMaxDeCarte), int(30 * barres_.size()));
    defilement->setFixedSize(int(largeurDeCarte), std::max(hauteur, 1));
    // The size must be settled first, because placerLaCarte() computes the position from it.
    carte_->adjustSize();
    placerLaCarte();
    carte_->show();
    carte_->raise();
}

void RailSommaire::placerLaCarte() {
    if (!carte_)
        return;
    QWidget* hote = carte_->parentWidget();
    const QPoint coin = hote == this ? QPoint(width(), 0) : mapTo(hote, QPoint(width(), 0));
    const QMargins ombre = FondDeMenu::margesOmbre(FondDeMenu::Ombre::sommaire);
    // The widget includes its shadow, so it is shifted to align the visible edge with the rail.
    // With the corner at x 500, a width of 200 and a right shadow of 8, the left is 308 and the
    // visible edge falls at 500.
    QRect cadre(QPoint(coin.x() - carte_->width() + ombre.right(), coin.y() - ombre.top()), carte_->size());
    // Un bouton « Plus d'actions » de la fenêtre sous la carte resterait hors d'atteinte de la souris :
    // la carte descend sous lui, toujours alignée sur le bord du rail.
    QList<QRect> aEviter;
    for (const auto* b : window()->findChildren<BoutonPlusDActions*>())
        if (b->isVisible())
            aEviter.append(QRect(hote->mapFromGlobal(b->mapToGlobal(QPoint(0, 0))), b->size()));
    // Clearing one button can land the card on another, so passes repeat until none moves it. Each
    // move goes down past the button it met, so the loop ends.
    for (bool bouge = true; bouge;) {
        bouge = false;
        for (const QRect& r : aEviter)
            if (cadre.marginsRemoved(ombre).intersects(r)) {
                // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 4 is
                // the gap. A button ending at row 49 puts the visible top at 54.
                cadre.moveTop(r.bottom() + 1 + 4 - ombre.top());
                bouge = true;
            }
    }
    carte_->move(cadre.topLeft());
}

QList<LigneDeSommaire*> RailSommaire::lignes() const {
    return carte_ ? carte_->findChildren<LigneDeSommaire*>() : QList<LigneDeSommaire*>();
}
