/*
 * Builds the editing section of an instruction, plus the folding block it uses for long read-only
 * texts. The model holds the text, the saving flag and the loaded value; its signals drive the
 * loader, which is given contenu() to build the cards, and suivre(), which copies text and button
 * states back to the widgets. Typing travels the other way, from the editor to the model. One
 * editor serves each build of the content, while the buttons are made anew and tracked through
 * QPointer. A folding block flips its state first, then lets an animator move the height of the
 * text holder.
 */
#include "UI/Synthese/ConsigneDeSyntheseSection.h"

#include "Core/Issue.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

// ---- Depliable ----

namespace {

// La rangée d'un bloc : un bouton dont la valeur dit « Déplié » ou « Replié ».
class RangeeDepliable final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeDepliable(const QString& titre, QWidget* parent) : QAbstractButton(parent) {
        setText(titre);
        setAccessibleName(titre);
        setFocusPolicy(Qt::StrongFocus);
        BoutonQuorel::habiller(this);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(14, 14, 14, 14);
        l->setSpacing(10);
        auto* t = new Texte(titre, Typographie::texte(15, QFont::Normal), &Palette::encre, this);
        t->setWordWrap(true);
        l->addWidget(t, 1);
        chevron_ = new PictoVue(Picto::chevronBas, 14, std::nullopt, std::nullopt, this);
        chevron_->definirRole(&Palette::encreTertiaire);
        l->addWidget(chevron_);
    }
    // The flag changes before the event is built, because the event carries etat(), which reads
    // it; in the other order a screen reader would be told the old value.
    void definirOuvert(bool ouvert) {
        ouvert_ = ouvert;
        chevron_->definirPicto(ouvert ? Picto::chevronHaut : Picto::chevronBas);
        QAccessibleValueChangeEvent e(this, etat());
        QAccessible::updateAccessibility(&e);
    }
    QString etat() const { return ouvert_ ? QStringLiteral("Déplié") : QStringLiteral("Replié"); }

protected:
    // QAbstractButton leaves painting pure virtual, so an override must exist. It stays empty
    // because the title and the chevron are child widgets that paint themselves.
    void paintEvent(QPaintEvent*) override {}

private:
    PictoVue* chevron_;
    bool ouvert_ = false;
};

// Gives the row a value on top of the button role, so that assistive tools can read whether it is
// folded.
class RangeeDepliableAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit RangeeDepliableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    // Qt asks for the value interface through this cast; without the first branch the overrides
    // below would not be found.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<RangeeDepliable*>(widget())->etat();
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return static_cast<RangeeDepliable*>(widget())->etat(); }
    // The value is read-only here: folding goes through the button's click, which also runs the
    // animation.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

// Reconnue par sa classe : la fabrique reçoit tous les objets du programme.
QAccessibleInterface* fabriqueDeDepliables(const QString&, QObject* objet) {
    if (auto* rangee = qobject_cast<RangeeDepliable*>(objet))
        return new RangeeDepliableAccessible(rangee);
    // A null result tells Qt that this factory does not handle the object, and the search goes on
    // with the others.
    return nullptr;
}

}  // namespace

Depliable::Depliable(QString titre, QString texte, QWidget* parent) : QWidget(parent) {
    // The initialiser of a static local runs a single time, at the first construction, so later
    // blocks do not register the factory again.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeDepliables);
        return true;
    }();
    Q_UNUSED(installee);
    auto* carte = new Carte(0.0, false, this);
    carte->contenu()->setSpacing(0);
    auto* rangee = new RangeeDepliable(titre, carte);
    rangee->setObjectName(QStringLiteral("rangee"));
    rangee_ = rangee;
    carte->contenu()->addWidget(rangee_);
    auto* porte = new QWidget(carte);
    auto* p = new QVBoxLayout(porte);
    p->setContentsMargins(14, 0, 14, 14);
    texte_ = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, porte);
    texte_->setWordWrap(true);
    texte_->definirInterligne(3);
    texte_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    p->addWidget(texte_);
    // The explicit hide keeps the holder folded when the block itself is shown. The text widget
    // exists all the same, so texte() is valid before the first opening.
    porte->hide();
    carte->contenu()->addWidget(porte);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carte);
    ouverture_ = new Animateur(0, this);
    connect(ouverture_, &Animateur::change, this, &Depliable::suivreLOuverture);
    connect(rangee_, &QAbstractButton::clicked, this, [this] { basculer(); });
}

// The new state is set before the animation starts, since suivreLOuverture() reads ouvert_ to tell
// the end of a folding from the start of an opening.
void Depliable::basculer() {
    ouvert_ = !ouvert_;
    static_cast<RangeeDepliable*>(rangee_)->definirOuvert(ouvert_);
    QWidget* porte = texte_->parentWidget();
    // Only a hidden holder restarts from height zero. If the user reopens the block while it is
    // still folding, the holder is visible and keeps its current height, which avoids a jump.
    if (ouvert_ && !porte->isVisibleTo(this)) {
        porte->setMaximumHeight(0);
        porte->show();
    }
    // Le texte se déplie et se replie en 0,15 s, accéléré puis ralenti.
    ouverture_->viser(ouvert_ ? 1 : 0, Theme::mouvementReduit() ? 0 : 150, Animateur::Courbe::entreeSortie);
}

// Receives the progress, 0 for folded and 1 for open, and turns it into a height limit on the
// holder.
void Depliable::suivreLOuverture(double o) {
    QWidget* porte = texte_->parentWidget();
    // Zero alone is not enough to hide: an opening also starts at 0, and hiding there would undo
    // the show() made by basculer().
    if (o <= 0 && !ouvert_) {
        porte->hide();
        porte->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    if (o >= 1) {
        // Once open, the limit is lifted so that the text can grow taller when a narrower width
        // wraps it onto more lines.
        porte->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The text wraps, so its full height depends on the present width. With a full height of 120
    // and a progress of 0.25, the limit is 30.
    const int pleine = porte->hasHeightForWidth() ? porte->heightForWidth(porte->width()) : porte->sizeHint().height();
    porte->setMaximumHeight(int(std::lround(pleine * o)));
}

// ---- ConsigneDeSyntheseSection ----

ConsigneDeSyntheseSection::ConsigneDeSyntheseSection(API* api, bool avecTitre, QWidget* parent)
    : QWidget(parent), modele_(new ConsigneDeSyntheseModele(api, this)) {
    setObjectName(QStringLiteral("consigneDeSynthese"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    if (avecTitre)
        l->addWidget(new EtiquetteGroupe(QStringLiteral("Consigne de synthèse"), 0, this));
    // Callbacks given to other objects hold the model weakly: it is a child of this section, and
    // the pointer reads null once it is destroyed.
    QPointer<ConsigneDeSyntheseModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<ConsigneDeSynthese>([] { return new FantomeCartes(1, 5); }, recharger,
                                               [this](const ConsigneDeSynthese& v) { return contenu(v); }, this);
    l->addWidget(charge_);
    editeur_ = new ChampTexte(QStringLiteral("Ce que la synthèse doit produire"), std::pair{6, 24}, this);
    editeur_->setObjectName(QStringLiteral("editeur"));
    // The editor starts hidden and outside the layout; contenu() places it in a card and shows it.
    editeur_->hide();
    // Typing updates the model, whose texteChange leads back to suivre(); the comparison there
    // ends the loop.
    connect(editeur_, &ChampTexte::texteChange, modele_, [this](const QString& t) { modele_->definirTexte(t); });
    connect(modele_, &ConsigneDeSyntheseModele::etatChange, this, [this] {
        charge_->definirEtat(modele_->etat());
        suivre();
    });
    connect(modele_, &ConsigneDeSyntheseModele::texteChange, this, [this] { suivre(); });
    // The connection above reports only later changes, so the state the model already has is
    // passed by hand.
    charge_->definirEtat(modele_->etat());
    // The reset is in the callback of the confirmation. The button merely calls demanderRetour(),
    // which sets the bound flag to true.
    confirmation_ = confirmationQuorel(
        this, QStringLiteral("Rétablir la consigne par défaut ?"), confirmerRetour_,
        QStringLiteral("Votre consigne personnelle sera oubliée. La synthèse de vos notes et réunions reprendra la "
                       "consigne par défaut de Quorel."),
        QStringLiteral("Rétablir"), true, QStringLiteral("Annuler"), std::nullopt, [modele] {
            if (modele)
                modele->retablir();
        });
}

void ConsigneDeSyntheseSection::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

void ConsigneDeSyntheseSection::suivre() {
    // Writing only on a difference matters: after a keystroke both texts are equal, so the editor
    // is not rewritten under the user's cursor.
    if (editeur_->texte() != modele_->texte())
        editeur_->definirTexte(modele_->texte());
    // The pointer is null before the first build and after the button is destroyed; qobject_cast
    // then yields null and the step is skipped. Saving needs a changed text and no sending under
    // way.
    if (auto* b = qobject_cast<BoutonPrincipal*>(enregistrer_.data())) {
        b->definirActif(modele_->modifie() && !modele_->envoi());
        b->definirEnCours(modele_->envoi());
    }
    if (auto* b = qobject_cast<BoutonDiscret*>(retour_.data()))
        b->definirActif(!modele_->envoi());
}

QWidget* ConsigneDeSyntheseSection::contenu(const ConsigneDeSynthese& recu) {
    // The model's present value wins over the one passed in, which serves only when the model has
    // none.
    const ConsigneDeSynthese& vue = modele_->vue() ? *modele_->vue() : recu;
    QPointer<ConsigneDeSyntheseModele> modele(modele_);
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    auto* carte = new Carte(14.0, false, w);
    carte->contenu()->setSpacing(10);
    auto* libelle =
        new Texte(modele_->libelle(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, carte);
    libelle->setObjectName(QStringLiteral("libelle"));
    carte->contenu()->addWidget(libelle);
    // Reparenting moves the same editor, with its text, into the new card, which owns it until the
    // next build takes it back. setParent() hides a widget, hence the show() below.
    editeur_->setParent(carte);
    carte->contenu()->addWidget(editeur_);
    editeur_->show();
    auto* enregistrer = new BoutonPrincipal(QStringLiteral("Enregistrer"), std::nullopt, 52, carte);
    enregistrer->setObjectName(QStringLiteral("enregistrer"));
    connect(enregistrer, &QAbstractButton::clicked, this, [modele] {
        if (modele)
            modele->enregistrer();
    });
    enregistrer_ = enregistrer;
    carte->contenu()->addWidget(enregistrer);
    // The way back to the default is offered only when the value holds a personal instruction.
    if (vue.consigne) {
        auto* retour =
            new BoutonDiscret(QStringLiteral("Rétablir la consigne par défaut"), Picto::corbeille, 44, true, carte);
        retour->setObjectName(QStringLiteral("retour"));
        connect(retour, &QAbstractButton::clicked, this, [this] { demanderRetour(); });
        retour_ = retour;
        carte->contenu()->addWidget(retour);
    }
    colonne->addWidget(carte);
    auto* note = NoteDePied::creer(QStringLiteral("Cette consigne guide la synthèse de vos notes et réunions. Quorel "
                                                  "ajoute toujours ses règles de mise en forme et de prudence."),
                                   false, w);
    note->setWordWrap(true);
    colonne->addWidget(note);
    if (!vue.gardeFous.isEmpty()) {
        auto* d = new Depliable(QStringLiteral("Règles toujours appliquées par Quorel"), vue.gardeFous, w);
        d->setObjectName(QStringLiteral("regles"));
        colonne->addWidget(d);
    }
    // An absent and an empty organisation text are treated alike: no block is added.
    if (vue.org && !vue.org->isEmpty()) {
        auto* d = new Depliable(QStringLiteral("Consigne de votre organisation (elle prime)"), *vue.org, w);
        d->setObjectName(QStringLiteral("organisation"));
        colonne->addWidget(d);
    }
    // The fresh buttons get their states from suivre(), queued so that it runs after this function
    // has returned its widget. With the section as context, the call is dropped if the section is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { suivre(); }, Qt::QueuedConnection);
    return w;
}

#include "ConsigneDeSyntheseSection.moc"
