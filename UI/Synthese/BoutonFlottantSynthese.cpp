/*
 * Shows the button that asks for a note's synthesis, and fades it in or out as its label comes and
 * goes. Changes to the note, the label or the gesture lead to suivre, which refreshes the children
 * and sets the animation's target; the animation then drives poserTransition, which sets opacity,
 * offset and presence. A click goes through demander, with a confirmation first if the note asks
 * for one, then to lancer, which hands the request to GesteSynthese. The gesture is held by a
 * QPointer, so the methods test it before use.
 */
#include "UI/Synthese/BoutonFlottantSynthese.h"

#include "Core/Issue.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Core/Synthese/PanneauSyntheseModele.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Synthese/OptionsDeSynthese.h"
#include "UI/Theme.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>

namespace {

bool enRedaction(const NoteDetail& note) {
    // No synthesis, or one without a state, counts as idle.
    if (!note.synthese || !note.synthese->etat)
        return false;
    const QString& e = *note.synthese->etat;
    return e == u"en_attente" || e == u"en_cours";
}

// L'ombre de la rangée : `action` à 0,28, rayon 11, 8 points plus bas.
class OmbreDAction final : public QGraphicsDropShadowEffect {
public:
    explicit OmbreDAction(QWidget* vue) : QGraphicsDropShadowEffect(vue), vue_(vue) {
        setBlurRadius(22);
        setOffset(0, 8);
        teindre();
    }
    void teindre() { setColor(Theme::avecOpacite(Theme::couleur(&Palette::action, vue_), 0.28)); }

private:
    QWidget* vue_;
};

}  // namespace

BoutonFlottantSynthese::BoutonFlottantSynthese(NoteDetail note, GesteSynthese& geste, std::optional<QString> libelle,
                                               ContexteSynthese contexte, std::function<void(NoteDetail)> surNote,
                                               std::function<void()> apres, QWidget* parent)
    : QWidget(parent),
      note_(std::move(note)),
      geste_(&geste),
      libelle_(std::move(libelle)),
      contexte_(std::move(contexte)),
      surNote_(std::move(surNote)),
      apres_(std::move(apres)) {
    setObjectName(QStringLiteral("boutonFlottantSynthese"));
    // La rangée porte l'ombre ; le bouton entier, le fondu et le décalage de la transition.
    contenu_ = new QWidget(this);
    auto* rangee = new QHBoxLayout(contenu_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);
    generer_ = new BoutonPrincipal(libelle_.value_or(QString()), Picto::etincelle, 42, contenu_);
    generer_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(generer_, &QAbstractButton::clicked, this, &BoutonFlottantSynthese::demander);
    rangee->addWidget(generer_, 0, Qt::AlignVCenter);
    options_bouton_ = new BoutonRond(Picto::chevronHaut, BoutonRond::Allure::action, 42, std::nullopt,
                                     QStringLiteral("Options de la synthèse"), contenu_);
    options_bouton_->setToolTip(QStringLiteral("Modèle et sources de la synthèse"));
    connect(options_bouton_, &QAbstractButton::clicked, this, [this] { optionsOuvertes_.definir(true); });
    rangee->addWidget(options_bouton_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    options_ = new OptionsDeSynthese(options_bouton_, optionsOuvertes_, geste, Qt::TopEdge, contexte_);
    setGraphicsEffect(new OmbreDAction(this));
    // Starts at its target, so a button built with a label appears without a fade. It must exist
    // before poserTransition, which reads that target.
    apparition_ = new Animateur(libelle_ ? 1 : 0, this);
    connect(apparition_, &Animateur::change, this, &BoutonFlottantSynthese::poserTransition);
    poserTransition(apparition_->valeur());

    confirmationQuorel(this, PanneauSyntheseModele::titreConfirmation, confirmation_,
                       PanneauSyntheseModele::descriptionConfirmation, QStringLiteral("Remplacer"), true,
                       QStringLiteral("Annuler"), std::nullopt, [this] {
                           // Accepting runs the same steps as demander without a confirmation, but
                           // with ecraser set to true.
                           if (apres_)
                               apres_();
                           lancer(true);
                       });
    // Connected once the children and the animation exist, since suivre uses them and would run on
    // any change emitted during poser.
    connect(&geste, &GesteSynthese::change, this, &BoutonFlottantSynthese::suivre);
    geste.poser(note_);
    suivre();
}

BoutonFlottantSynthese::~BoutonFlottantSynthese() = default;

bool BoutonFlottantSynthese::occupe() const {
    // The note's own state covers a drafting that this gesture is not carrying.
    return (geste_ && geste_->enVol()) || enRedaction(note_);
}

BoutonRond* BoutonFlottantSynthese::boutonOptions() const {
    // isHidden reflects the setVisible call in suivre even while the parent is off screen;
    // isVisible would be false then.
    return options_bouton_->isHidden() ? nullptr : options_bouton_;
}

void BoutonFlottantSynthese::definirNote(NoteDetail note) {
    // Compared before note_ is replaced. A fresh reading of the same note leaves the gesture's
    // options alone.
    const bool autre = note.id != note_.id;
    note_ = std::move(note);
    if (autre && geste_)
        geste_->poser(note_);
    suivre();
}

void BoutonFlottantSynthese::definirLibelle(std::optional<QString> libelle) {
    if (libelle == libelle_)
        return;
    libelle_ = std::move(libelle);
    suivre();
}

void BoutonFlottantSynthese::showEvent(QShowEvent* e) {
    // À chaque apparition, le geste reprend les options de la note.
    if (geste_)
        geste_->poser(note_);
    QWidget::showEvent(e);
}

void BoutonFlottantSynthese::suivre() {
    const bool occupe = this->occupe();
    generer_->setText(libelle_.value_or(QString()));
    generer_->setAccessibleName(libelle_.value_or(QString()));
    generer_->definirEnCours(occupe);
    generer_->updateGeometry();
    const bool avecOptions =
        !occupe && note_.actionSynthese && note_.actionSynthese->action == QStringLiteral("generer");
    options_bouton_->setVisible(avecOptions);
    // The options open from this button, so they close when it is withdrawn.
    if (!avecOptions)
        optionsOuvertes_.definir(false);
    // Null during a fade, when the opacity effect is installed instead. The dynamic_cast is there
    // because OmbreDAction has no Q_OBJECT, which qobject_cast needs.
    if (auto* ombre = dynamic_cast<OmbreDAction*>(graphicsEffect()))
        ombre->teindre();
    contenu_->adjustSize();
    updateGeometry();
    adjustSize();
    // Paraître ou s'effacer : un fondu et 8 points de décalage, en 0,18 s (d'un coup en mouvement réduit).
    const double visee = libelle_ ? 1 : 0;
    // Aiming again only when the target differs keeps a running fade from restarting at each
    // refresh.
    if (apparition_->cible() != visee)
        apparition_->viser(visee, Theme::mouvementReduit() ? 0 : dureeTransitionMs);
    // Applied before the animation moves: with value 0 and target 1, the button already becomes
    // present here.
    poserTransition(apparition_->valeur());
}

void BoutonFlottantSynthese::poserTransition(double part) {
    // Un seul effet à la fois (l'ombre se dessine hors du bouton) : le fondu pendant la transition, l'ombre sinon.
    if (part < 1) {
        auto* fondu = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!fondu) {
            fondu = new QGraphicsOpacityEffect(this);
            // setGraphicsEffect deletes the effect it replaces, so the current one is looked up at
            // each step and no pointer to it is kept.
            setGraphicsEffect(fondu);
        }
        fondu->setOpacity(part);
    } else if (!dynamic_cast<OmbreDAction*>(graphicsEffect())) {
        setGraphicsEffect(new OmbreDAction(this));
    }
    // Half-way, 8 * (1 - 0.5) puts the content 4 points down; at 1 it is back at the top. The
    // widget itself keeps its place.
    contenu_->move(0, int(std::lround(decalageTransition * (1 - part))));
    // On the way out the target is 0 but part is still above 0, so the button stays until the fade
    // ends. On the way in, the target alone is enough.
    const bool montrer = part > 0 || apparition_->cible() > 0;
    if (montrer != present_) {
        // Stored and applied before the signal, so that a receiver reads the new state.
        present_ = montrer;
        appliquerPresence();
        emit presenceChange();
    }
}

void BoutonFlottantSynthese::appliquerPresence() {
    if (!present_)
        hide();
    else if (parentWidget())
        show();
}

bool BoutonFlottantSynthese::event(QEvent* e) {
    // Qt hides a widget when its parent changes, so a present button has to be shown again under
    // the new one.
    if (e->type() == QEvent::ParentChange)
        appliquerPresence();
    return QWidget::event(e);
}

QSize BoutonFlottantSynthese::sizeHint() const {
    return contenu_->sizeHint();
}

void BoutonFlottantSynthese::resizeEvent(QResizeEvent* e) {
    // contenu_ is in no layout, because poserTransition moves it; its size is therefore copied by
    // hand.
    contenu_->resize(size());
    QWidget::resizeEvent(e);
}

void BoutonFlottantSynthese::demander() {
    // A missing confirmer counts as false. When a confirmation is needed, apres_ and the request
    // both wait for the answer.
    if (note_.actionSynthese && note_.actionSynthese->confirmer.value_or(false)) {
        confirmation_.definir(true);
        return;
    }
    if (apres_)
        apres_();
    lancer(false);
}

void BoutonFlottantSynthese::lancer(bool ecraser) {
    if (!geste_)
        return;
    // La demande appartient au geste : elle va à son terme même si le bouton part.
    lancerEnFond(geste_->generer(note_.id, ecraser, contexte_.client(), surNote_));
}
