/*
 * Shows the personal preferences screen and keeps it in step with its PreferencesModele. The
 * constructor builds the long-lived widgets and the signal connections, and each show starts a
 * load. The model's state goes to `charge_`, which calls contenu() to turn the data into widgets.
 * Typing goes the other way, from the field to the model, and suivre() brings the field, the
 * button and the saved mark back in line. The text field and the synthesis section outlive each
 * content and are moved into the next one, while the button and the mark are rebuilt and so held
 * through QPointer.
 */
#include "UI/PreferencesView/PreferencesView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/PreferencesView/CharteView.h"
#include "UI/PreferencesView/PersonnalitesView.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

PreferencesView::PreferencesView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new PreferencesModele(session, this)) {
    setObjectName(QStringLiteral("preferences"));
    // The reload coroutine is handed to other widgets, so it holds a guarded pointer and not
    // `this`. If the model is gone when the reload is asked for, the coroutine ends without doing
    // anything.
    QPointer<PreferencesModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    // Placeholder built from ghost cards and lists. It has no parent here, so whoever calls the
    // factory takes charge of the widget.
    auto fantome = [] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(18);
        l->addWidget(new FantomeCartes(1, 5));
        l->addWidget(new FantomeListe(2));
        l->addWidget(new FantomeCartes(1, 2));
        return w;
    };
    charge_ = new ChargeDe<DonneesPreferences>(fantome, recharger,
                                               [this](const DonneesPreferences& d) { return contenu(d); });
    ecran_ = new EcranPousse(QStringLiteral("Mes préférences"), std::nullopt, recharger, charge_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);

    // Created once, outside contenu(), and parented to the view so that it has an owner before any
    // content exists. It stays hidden until contenu() places it in a card; otherwise it would
    // float over the screen outside any layout.
    champ_ = new ChampTexte(QStringLiteral("Ce que vous attendez d'une réponse"), std::pair{4, 15}, this);
    champ_->setObjectName(QStringLiteral("consignes"));
    champ_->hide();
    connect(champ_, &ChampTexte::texteChange, modele_, [this](const QString& t) { modele_->definirPrompt(t); });
    section_ = new ConsigneDeSyntheseSection(&session_.api(), true, this);
    section_->hide();

    // The state goes to `charge_` first, since that may lead to contenu() building a new button
    // and mark. Running suivre() last lets it act on the current ones.
    connect(modele_, &PreferencesModele::etatChange, this, [this] {
        charge_->definirEtat(modele_->etat());
        // L'éditeur de la charte reçoit la charte relue.
        if (charte_)
            charte_->modele()->definirCharte(modele_->charte());
        suivre();
    });
    // A prompt change touches the field and the two indicators only, so typing does not push a new
    // state into `charge_`.
    connect(modele_, &PreferencesModele::promptChange, this, [this] { suivre(); });
    // The connection above reports later changes only, so the state the model already has must be
    // passed on by hand once.
    charge_->definirEtat(modele_->etat());
}

CharteView* PreferencesView::charte() const {
    return charte_;
}

PersonnalitesView* PreferencesView::personnalites() const {
    return personnalites_;
}

// Each show starts a fresh load in the background, so data changed while the screen was hidden is
// read again. The constructor itself loads nothing.
void PreferencesView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

void PreferencesView::ouvrirPersonnalites() {
    auto* vue = new PersonnalitesView(session_);
    personnalites_ = vue;
    Navigation::pousser(this, vue);
}

// The editor gets the charter as it stands now, plus a callback that reloads the preferences. When
// that reload emits etatChange, the handler in the constructor passes the reread charter back
// through `charte_`, which closes the loop.
void PreferencesView::ouvrirCharte() {
    QPointer<PreferencesModele> modele(modele_);
    auto* vue = new CharteView(session_, modele_->charte(), [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    });
    charte_ = vue;
    Navigation::pousser(this, vue);
}

// The field is written only when its text differs from the model. A change that came from typing
// finds both equal, so the field is not rewritten under the user's cursor and no signal loop
// starts.
void PreferencesView::suivre() {
    if (champ_->texte() != modele_->prompt())
        champ_->definirTexte(modele_->prompt());
    // Both pointers are null until contenu() has run once, and become null again if their content
    // is destroyed, hence the tests.
    if (enregistrer_)
        enregistrer_->setVisible(modele_->modifie());
    // The mark needs an unmodified prompt and a completed save. With modifie() true only the
    // button shows; with modifie() false and enregistre() true only the mark shows; with both
    // false neither does.
    if (enregistre_)
        enregistre_->setVisible(!modele_->modifie() && modele_->enregistre());
}

QWidget* PreferencesView::contenu(const DonneesPreferences&) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    colonne->addWidget(new EtiquetteGroupe(QStringLiteral("Mes consignes"), 0, w));
    auto* carte = new Carte(14.0, false, w);
    carte->contenu()->setSpacing(10);
    // The existing field is moved into the new card, which keeps its text. Changing a widget's
    // parent hides it, so show() has to follow.
    champ_->setParent(carte);
    carte->contenu()->addWidget(champ_);
    champ_->show();
    QPointer<PreferencesModele> modele(modele_);
    auto* enregistrer = new BoutonPrincipal(QStringLiteral("Enregistrer"), std::nullopt, 44, carte);
    enregistrer->setObjectName(QStringLiteral("enregistrer"));
    connect(enregistrer, &QAbstractButton::clicked, this, [modele] {
        if (modele)
            modele->enregistrerPrompt();
    });
    enregistrer_ = enregistrer;
    carte->contenu()->addWidget(enregistrer);
    auto* fait = new QWidget(carte);
    fait->setObjectName(QStringLiteral("enregistre"));
    auto* f = new QHBoxLayout(fait);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(6);
    auto* coche = new PictoVue(Picto::coche, 15, std::nullopt, std::nullopt, fait);
    coche->definirRole(&Palette::succesEncre);
    f->addWidget(coche);
    f->addWidget(
        new Texte(QStringLiteral("Enregistré"), Typographie::texte(12, QFont::Normal), &Palette::succesEncre, fait));
    f->addStretch(1);
    enregistre_ = fait;
    carte->contenu()->addWidget(fait);
    colonne->addWidget(carte);
    auto note = [w](const QString& t) {
        auto* n = NoteDePied::creer(t, false, w);
        n->setWordWrap(true);
        return n;
    };
    colonne->addWidget(
        note(QStringLiteral("Ces consignes s'ajoutent à celles de l'organisation dans vos discussions, "
                            "dans cet espace. Les règles posées par un administrateur priment sur les "
                            "vôtres.")));
    auto* liens = new Carte(0.0, false, w);
    liens->contenu()->setSpacing(0);
    auto* personnalites = new LigneNavigation(Picto::masque, QStringLiteral("Mes personnalités"), std::nullopt, false,
                                              true, [this] { ouvrirPersonnalites(); });
    personnalites->setObjectName(QStringLiteral("mesPersonnalites"));
    auto* charte = new LigneNavigation(Picto::palette, QStringLiteral("Charte des livrables"), std::nullopt, false,
                                       true, [this] { ouvrirCharte(); });
    charte->setObjectName(QStringLiteral("charteDesLivrables"));
    liens->contenu()->addWidget(personnalites);
    liens->contenu()->addWidget(new Separateur);
    liens->contenu()->addWidget(charte);
    colonne->addWidget(liens);
    colonne->addWidget(
        note(QStringLiteral("La charte des livrables suit votre personne dans toutes vos "
                            "organisations : c'est une identité, pas un réglage d'espace.")));
    section_->setParent(w);
    colonne->addWidget(section_);
    section_->show();
    // Runs suivre() a second time once control is back in the event loop, after the caller has
    // received the returned widget. The direct call below sets the visibility before the widget is
    // handed over.
    QMetaObject::invokeMethod(
        this, [this] { suivre(); }, Qt::QueuedConnection);
    suivre();
    return w;
}
