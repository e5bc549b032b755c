/*
 * Paints the compact top bar and builds the floating commands, most of which have two forms.
 * CommandeSeule, PileFlottante and BoutonFlottant work alike: the constructor calls
 * disposer(false) to have a form at once, then Chrome::suivre calls disposer again with the value
 * read from above. That callback also fires when other Chrome values change, so disposer must bear
 * being called twice with the same argument. PileFlottante also keeps its field and a shared
 * Liaison equal in both directions. BarreCompacte follows an opacity set by its caller, which also
 * decides whether it takes clicks.
 */
#include "CommandesFlottantes.h"

#include "Chrome.h"
#include "EnteteEcran.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {

// L'ombre se pose sur l'enveloppe du bouton rond, qui a sa taille : posée sur
// le rond lui-même, elle serait rognée au bord de l'enveloppe et ne se verrait pas.
void ombreFlottante(QWidget* w) {
    // setGraphicsEffect hands the effect to the widget and deletes the one it had, so repeated
    // calls do not pile up shadows.
    auto* ombre = new QGraphicsDropShadowEffect(w);
    ombre->setColor(Theme::avecOpacite(Qt::black, 0.16));
    ombre->setBlurRadius(20);
    ombre->setOffset(0, 3);
    w->setGraphicsEffect(ombre);
}

// Overwrites the attribute on every descendant, including those that had set it for themselves,
// and does not reach children added afterwards.
void transparentAuxClics(QWidget* w, bool transparent) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    for (QWidget* e : w->findChildren<QWidget*>())
        e->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

}  // namespace

// ---- BarreCompacte ----

BarreCompacte::BarreCompacte(QString titre, double opacite, QWidget* parent)
    : QWidget(parent), texteTitre_(std::move(titre)), opacite_(opacite), actions_(new QWidget) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titre_ = new Texte(texteTitre_, Typographie::texte(17, QFont::DemiBold), &Palette::encre, this);
    titre_->setTextFormat(Qt::PlainText);
    titre_->setWordWrap(false);
    titre_->setAlignment(Qt::AlignCenter);
    titre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    titre_->setAccessibleName(QString());
    auto* rangee = new QWidget;
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(20, 0, 20, 0);
    l->addStretch(1);
    auto* a = new QHBoxLayout(actions_);
    a->setContentsMargins(0, 0, 0, 0);
    l->addWidget(actions_);
    auto* lisible = largeurLisible(rangee, 768, this);
    auto* pile = new QHBoxLayout(this);
    pile->setContentsMargins(0, 10, 0, 10);
    pile->addWidget(lisible);
    // The title is placed by hand in majTitre, outside the layout, so its height has to be counted
    // here. A title of 22 and a column of 30 give 10 + 30 + 10 = 50.
    setMinimumHeight(10 + std::max(titre_->sizeHint().height(), lisible->sizeHint().height()) + 10);
    // The effect must exist before definirOpacite, which writes to it.
    effet_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effet_);
    definirOpacite(opacite);
}

// The value is clamped first, so 1.3 is kept as 1. Clicks pass through the bar up to and including
// 0.9, and are taken only above it.
void BarreCompacte::definirOpacite(double opacite) {
    opacite_ = std::clamp(opacite, 0.0, 1.0);
    effet_->setOpacity(opacite_);
    transparentAuxClics(this, !accepteLesClics());
    // The call above may have just made the title clickable again. It spans the bar, so it has to
    // go back to letting clicks through.
    titre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    update();
}

void BarreCompacte::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    majTitre();
}

void BarreCompacte::majTitre() {
    // Une seule ligne, quelle que soit la longueur : le titre s'abrège.
    const int largeur = std::max(0, width() - 40);
    // Always cut from the full text in texteTitre_, so the title grows back when the bar widens.
    // At a width of 360 it gets 320; below 40 the width stays at 0 rather than going negative.
    titre_->setText(QFontMetrics(titre_->font()).elidedText(texteTitre_, Qt::ElideRight, largeur));
    titre_->setGeometry(20, 10, largeur, height() - 20);
    // Keeps the title beneath the column, so that the actions are drawn over it where they
    // overlap.
    titre_->lower();
}

// Solid over the upper half, then fading out: at a height of 60, the background is opaque down to
// 30 and gone at 60.
void BarreCompacte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor fond = Theme::couleur(&Palette::fond, this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, fond);
    g.setColorAt(0.5, fond);
    g.setColorAt(1, Theme::avecOpacite(fond, 0));
    p.fillRect(rect(), g);
}

// ---- CommandeSeule ----

CommandeSeule::CommandeSeule(QWidget* contenu, QWidget* parent) : QWidget(parent), contenu_(contenu) {
    rangee_ = new QHBoxLayout(this);
    rangee_->setSpacing(0);
    contenu_->setParent(this);
    disposer(false);
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { disposer(v.commandeDansLaBarre); });
}

void CommandeSeule::disposer(bool dansLaBarre) {
    dansLaBarre_ = dansLaBarre;
    // Deleting a layout item leaves its widget alive, so contenu_ can be added again below.
    // Emptying the row first also keeps stretches from accumulating over successive calls.
    while (QLayoutItem* item = rangee_->takeAt(0))
        delete item;
    if (dansLaBarre) {
        rangee_->setContentsMargins(0, 0, 0, 0);
    } else {
        // En bas à droite, à 20 points des côtés et 10 du bas.
        rangee_->setContentsMargins(20, 0, 20, 10);
        rangee_->addStretch(1);
    }
    rangee_->addWidget(contenu_, 0, Qt::AlignVCenter);
    // setParent in the constructor hid the widget, so it must be shown explicitly.
    contenu_->show();
}

// ---- PileFlottante ----

PileFlottante::PileFlottante(Liaison<QString>& recherche, QString invite, QWidget* action, QWidget* parent)
    : QWidget(parent), recherche_(&recherche), invite_(std::move(invite)), action_(action) {
    rangee_ = new QHBoxLayout(this);
    action_->setParent(this);
    disposer(false);
    // The comparison breaks the loop: typing writes to the Liaison, whose signal comes back here
    // and finds the text already equal. It also avoids resetting the field while someone is
    // typing. recherche_ is a QPointer, so it reads as null once the Liaison is destroyed.
    connect(&recherche, &LiaisonBase::change, this, [this] {
        if (recherche_ && champ_ && champ_->texte() != recherche_->valeur())
            champ_->definirTexte(recherche_->valeur());
    });
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { disposer(v.commandeDansLaBarre); });
}

// The text is kept in invite_ as well as in the current field, because disposer builds the next
// field from it.
void PileFlottante::definirInvite(QString invite) {
    if (invite == invite_)
        return;
    invite_ = std::move(invite);
    if (champ_) {
        champ_->saisie()->setPlaceholderText(invite_);
        champ_->saisie()->setAccessibleName(invite_);
    }
}

void PileFlottante::disposer(bool dansLaBarre) {
    // Without this test, a change to some unrelated Chrome value would replace the field and lose
    // its focus and cursor. dispose_ lets the very first call through, since dansLaBarre_ already
    // starts at false.
    if (dispose_ && dansLaBarre == dansLaBarre_)
        return;
    dispose_ = true;
    dansLaBarre_ = dansLaBarre;
    while (QLayoutItem* item = rangee_->takeAt(0))
        delete item;
    // Deferred deletion leaves the old field valid for any of its own code still running; its
    // connection goes with it.
    if (champ_)
        champ_->deleteLater();
    // Dans la barre : sur carte, compact ; flottant : sans carte, à sa pleine hauteur.
    champ_ = new ChampRecherche(invite_, dansLaBarre, dansLaBarre, false, this);
    champ_->definirTirageDeFocus(0);
    // Filled before texteChange is connected, so loading the current value does not write it back
    // to the Liaison.
    if (recherche_)
        champ_->definirTexte(recherche_->valeur());
    connect(champ_, &ChampRecherche::texteChange, this, [this](const QString& t) {
        if (recherche_)
            recherche_->definir(t);
    });
    if (dansLaBarre) {
        rangee_->setContentsMargins(0, 0, 0, 0);
        rangee_->setSpacing(8);
        champ_->setMinimumWidth(240);
        champ_->setMaximumWidth(300);
        champ_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rangee_->addWidget(champ_, 1, Qt::AlignVCenter);
        rangee_->addWidget(action_, 0, Qt::AlignVCenter);
    } else {
        rangee_->setContentsMargins(20, 0, 20, 10);
        rangee_->setSpacing(10);
        champ_->setMaximumWidth(420);
        champ_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rangee_->addWidget(champ_, 1, Qt::AlignVCenter);
        // With a factor of 0, this space yields to the field until the field reaches 420, then
        // takes the remainder and holds the action against the right edge.
        rangee_->addStretch(0);
        rangee_->addWidget(action_, 0, Qt::AlignVCenter);
    }
    action_->show();
    champ_->show();
}

// ---- BoutonFlottant ----

BoutonFlottant::BoutonFlottant(QString titre, Picto picto, std::function<void()> action, QWidget* parent)
    : QWidget(parent), titre_(std::move(titre)), picto_(picto), action_(std::move(action)) {
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(0, 0, 0, 0);
    disposer(false);
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { disposer(v.commandeDansLaBarre); });
}

void BoutonFlottant::disposer(bool dansLaBarre) {
    // suivre can call again with an unchanged form; keeping the button then avoids replacing it
    // needlessly, perhaps under a press.
    if (dispose_ && dansLaBarre == dansLaBarre_)
        return;
    dispose_ = true;
    dansLaBarre_ = dansLaBarre;
    if (bouton_) {
        rangee_->removeWidget(bouton_);
        bouton_->deleteLater();
    }
    // Copies the action, so the callback does not depend on this object's members, and an empty
    // action does nothing.
    auto agir = [a = action_] {
        if (a)
            a();
    };
    if (dansLaBarre) {
        // Dans une barre : pictogramme et titre de 13 points, 5 entre eux, 11 de chaque côté.
        auto* compact = new BoutonCompact(titre_, picto_, true, false, true, false, 28, agir, std::nullopt, this);
        compact->definirMesures({13, 13, 5, 11, 0});
        bouton_ = compact;
        // The shadow belongs to the floating form alone; passing null deletes it when moving into
        // a bar.
        setGraphicsEffect(nullptr);
    } else {
        auto* rond = new BoutonRond(picto_, BoutonRond::Allure::action, 56, std::nullopt, titre_, this);
        connect(rond, &QAbstractButton::clicked, this, agir);
        bouton_ = rond;
        ombreFlottante(this);
    }
    bouton_->setAccessibleName(titre_);
    rangee_->addWidget(bouton_);
    bouton_->show();
}

// ---- BoutonFlottantAMenu ----

BoutonFlottantAMenu::BoutonFlottantAMenu(QString titre, std::function<ElementsMenu()> elements, QWidget* parent)
    : QWidget(parent), tour_(new Animateur(0, this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Runs at each repaint, reading the menu state and the current angle afresh. A radius of 28
    // fills the 56-point square.
    auto etiquette = [this](QPainter& p, const QRectF& r, bool) {
        const bool ouvert = this->ouvert();
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(ouvert ? &Palette::actionSurvol : &Palette::action, this));
        p.drawEllipse(r.center(), 28.0, 28.0);
        p.save();
        // With the origin moved to the centre, drawing the 24-point picto from -12, -12 makes it
        // turn about its own middle.
        p.translate(r.center());
        p.rotate(angle());
        PictoVue::dessiner(p, Picto::plus, QPointF(-12, -12), 24, Theme::couleur(&Palette::surAction, this));
        p.restore();
    };
    menu_ = MenuQuorel::creer(
        250, titre,
        [this](bool ouvert) {
            // A duration of 0 is used under reduced motion. The update that follows repaints the
            // disc, whose colour depends on the open state and not on the angle.
            tour_->viser(ouvert ? 45 : 0, Theme::mouvementReduit() ? 0 : 150);
            menu_->update();
        },
        false, true, etiquette, QSize(56, 56), std::move(elements), this);
    // The angle is read only while painting, so each step of the animation has to request a
    // repaint.
    connect(tour_, &Animateur::change, menu_, qOverload<>(&QWidget::update));
    menu_->setAccessibleName(titre);
    ombreFlottante(this);
    l->addWidget(menu_);
}

bool BoutonFlottantAMenu::ouvert() const {
    return menu_ && menu_->ouvert();
}

// During the turn this returns the animated value in between, not just 0 or 45.
double BoutonFlottantAMenu::angle() const {
    return tour_->valeur();
}
