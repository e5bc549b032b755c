/*
 * Shows the profile screen and opens the three account sheets from it. A ProfilModele holds the
 * data: its etatChange signal feeds `charge_`, which calls contenu() to build the cards, while
 * champsChanges refreshes just the name fields and the save button. The name fields are created
 * once and moved from one content to the next. Each sheet hangs on a boolean binding: a row sets
 * it to true, and the matching FeuilleLiee holds the functions that read it, reset it and create
 * the sheet.
 */
#include "UI/ProfilView/ProfilView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/ProfilView/MotDePasseSheet.h"
#include "UI/ProfilView/SuppressionCompteSheet.h"
#include "UI/ProfilView/TransfertContenuSheet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

// ---- RubriqueDeProfil ----

RubriqueDeProfil::RubriqueDeProfil(const QString& titre, std::optional<QString> note, QWidget* contenu, QWidget* parent)
    : QWidget(parent) {
    // The spacing and the footer exist only when a note is given, so a section without one ends
    // right at its content. Adding `contenu` to the layout also makes this widget its parent.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new EtiquetteGroupe(titre, 0, this));
    l->addWidget(contenu);
    if (note) {
        l->addSpacing(7);
        auto* n = NoteDePied::creer(*note, false, this);
        n->setObjectName(QStringLiteral("note"));
        n->setWordWrap(true);
        l->addWidget(n);
    }
}

// ---- ProfilView ----

namespace {

// Une carte sans rembourrage : des rangées séparées par des filets.
Carte* carteDeRangees(const QList<QWidget*>& rangees) {
    auto* c = new Carte(0.0);
    // The separator comes before every row except the first, so there is none at the edges: three
    // rows get two separators, one row gets none.
    for (int i = 0; i < rangees.size(); ++i) {
        if (i > 0)
            c->contenu()->addWidget(new Separateur);
        c->contenu()->addWidget(rangees[i]);
    }
    return c;
}

// Le bouton de la photo : l'avatar, habillé comme les boutons de l'application.
class BoutonPhoto final : public QAbstractButton {
public:
    BoutonPhoto(const Profil& profil, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("photo"));
        setAccessibleName(QStringLiteral("Changer la photo"));
        setFocusPolicy(Qt::StrongFocus);
        BoutonQuorel::habiller(this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        auto* avatar = new AvatarVue(profil.image, ProfilModele::initiales(profil), 56, this);
        // The avatar covers the whole button and would otherwise take the mouse events. Letting
        // them pass through is what makes the click reach the button.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(avatar);
        // Same side as the avatar, so the clickable area and the picture coincide.
        setFixedSize(56, 56);
    }

protected:
    // QAbstractButton leaves paintEvent() pure virtual, so an override is required. It draws
    // nothing because the avatar child does the painting.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

ProfilView::ProfilView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new ProfilModele(session, this)) {
    setObjectName(QStringLiteral("profil"));
    // The callbacks below can be called by widgets or sheets at a moment when the model no longer
    // exists. The guarded pointer turns such a call into a no-op.
    QPointer<ProfilModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    // Placeholder whose two three-line cards and list stand in for the real content. A new widget
    // is built at each call.
    auto fantome = [] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(18);
        l->addWidget(new FantomeCartes(1, 3));
        l->addWidget(new FantomeCartes(1, 3));
        l->addWidget(new FantomeListe(2));
        return w;
    };
    charge_ = new ChargeDe<Profil>(fantome, recharger, [this](const Profil& p) { return contenu(p); });
    ecran_ = new EcranPousse(QStringLiteral("Mon profil"), std::nullopt, recharger, charge_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);

    // The two name fields belong to the view at first and stay hidden until contenu() places them.
    // Building them here, not in contenu(), lets the typed text survive a reload.
    prenom_ = new ChampTexte(QStringLiteral("Prénom"), std::nullopt, this);
    prenom_->setObjectName(QStringLiteral("prenom"));
    prenom_->hide();
    nom_ = new ChampTexte(QStringLiteral("Nom"), std::nullopt, this);
    nom_->setObjectName(QStringLiteral("nom"));
    nom_->hide();
    connect(prenom_, &ChampTexte::texteChange, modele_, [this](const QString& t) { modele_->definirPrenom(t); });
    connect(nom_, &ChampTexte::texteChange, modele_, [this](const QString& t) { modele_->definirNom(t); });

    // The two signals are kept apart on purpose: a new state goes through `charge_` and may
    // rebuild the content, whereas a change in the fields only calls suivreLesChamps(). Merging
    // them would send each keystroke through the heavier path.
    connect(modele_, &ProfilModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    connect(modele_, &ProfilModele::champsChanges, this, [this] { suivreLesChamps(); });
    // Passes on the state the model already has, which no signal will announce.
    charge_->definirEtat(modele_->etat());

    QPointer<Session> s(&session_);
    // The last function builds the sheet when it is called, so it reads the model's values at that
    // moment and not those present at construction. On success the sheet hands back a Profil,
    // which the model adopts if it still exists.
    motDePasse_ = new FeuilleLiee(
        this, &motDePasseOuvert_, [this] { return motDePasseOuvert_.valeur(); },
        [this] { motDePasseOuvert_.definir(false); },
        [this, modele]() -> FeuilleDeDialogue* {
            return MotDePasseSheet::creer(session_, modele_->feuilleDeChangement(), modele_->compteExterne(),
                                          [modele](Profil p) {
                                              if (modele)
                                                  modele->adopter(std::move(p));
                                          });
        });
    // Same pattern as the password sheet, but the deletion sheet needs nothing beyond the session
    // and returns no result to this view.
    suppression_ = new FeuilleLiee(
        this, &suppressionOuverte_, [this] { return suppressionOuverte_.valeur(); },
        [this] { suppressionOuverte_.definir(false); },
        [this]() -> FeuilleDeDialogue* { return SuppressionCompteSheet::creer(session_); });
    transfert_ = new FeuilleLiee(
        this, &transfertOuvert_, [this] { return transfertOuvert_.valeur(); },
        [this] { transfertOuvert_.definir(false); },
        [this]() -> FeuilleDeDialogue* { return TransfertContenuSheet::creer(session_); });
}

// Starts a background load at each show, so the profile is read again when the user comes back to
// a screen that had been hidden.
void ProfilView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

// The picker may return nothing, for instance when no photo is chosen; the model is then left
// alone. window() gives the picker the top-level window and not this nested view.
void ProfilView::choisirPhoto() {
    if (const auto element = Plateforme::ChoixDePhotos::courant().choisir(window()))
        modele_->photoChoisie(*element);
}

// Writes a field only if it differs from the model. When the change comes from typing, the texts
// already match and the field is left untouched. If the model brings "Anna" while the field holds
// "Ann", the field is rewritten.
void ProfilView::suivreLesChamps() {
    if (prenom_->texte() != modele_->prenom())
        prenom_->definirTexte(modele_->prenom());
    if (nom_->texte() != modele_->nom())
        nom_->definirTexte(modele_->nom());
    // The button belongs to the current content, so the pointer is null before the first contenu()
    // and after that content is destroyed.
    if (enregistrer_) {
        enregistrer_->definirActif(modele_->identiteModifiee());
        enregistrer_->definirEnCours(modele_->enCours());
    }
}

// Builds a complete set of cards from one profile. Apart from the two name fields, everything here
// is new at each call, and so are the connections of its rows and buttons. Values taken from
// `profil` are therefore fixed until the next content.
QWidget* ProfilView::contenu(const Profil& profil) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(24);

    // La carte d'identité.
    auto* identite = new Carte(14.0);
    identite->setObjectName(QStringLiteral("identite"));
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(14);
    auto* photo = new BoutonPhoto(profil, identite);
    connect(photo, &QAbstractButton::clicked, this, [this] { choisirPhoto(); });
    rangee->addWidget(photo, 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(3);
    // An empty full name is replaced by a fallback label, so the line above the address is not
    // left blank.
    auto* nomAffiche = new Texte(profil.nomComplet.isEmpty() ? QStringLiteral("Sans nom") : profil.nomComplet,
                                 Typographie::texte(16, QFont::DemiBold), &Palette::encre, identite);
    nomAffiche->setObjectName(QStringLiteral("nomAffiche"));
    textes->addWidget(nomAffiche);
    textes->addWidget(
        new Texte(profil.email, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, identite));
    // The warning needs an explicit false; any other value adds no label.
    if (profil.emailVerifie == false) {
        auto* a = new Texte(QStringLiteral("Adresse non vérifiée"), Typographie::texte(12, QFont::DemiBold),
                            &Palette::avertissementEncre, identite);
        a->setObjectName(QStringLiteral("nonVerifiee"));
        textes->addWidget(a);
    }
    rangee->addLayout(textes, 1);
    identite->contenu()->addLayout(rangee);
    colonne->addWidget(identite);

    // Les noms.
    auto* carteNoms = new Carte(14.0);
    auto* noms = new LigneAdaptative(12, 12);
    // Wrapping the long-lived fields in new groups takes them out of their former place. They were
    // hidden explicitly in the constructor, so the show() calls below are needed for them to
    // appear.
    noms->ajouter(new GroupeChamp(QStringLiteral("Prénom"), std::nullopt, prenom_));
    noms->ajouter(new GroupeChamp(QStringLiteral("Nom"), std::nullopt, nom_));
    prenom_->show();
    nom_->show();
    carteNoms->contenu()->setSpacing(14);
    carteNoms->contenu()->addWidget(noms);
    QPointer<ProfilModele> modele(modele_);
    // The button starts with the model's current values because suivreLesChamps() acts on later
    // changes only. Storing it in `enregistrer_` makes those updates reach this button and not the
    // one from the former content.
    enregistrer_ = new BoutonCompact(QStringLiteral("Enregistrer"), Picto::coche, true, false,
                                     modele_->identiteModifiee(), modele_->enCours(), 40, [modele] {
                                         if (modele)
                                             modele->enregistrer();
                                     });
    enregistrer_->setObjectName(QStringLiteral("enregistrer"));
    auto* pied = new QHBoxLayout;
    pied->addStretch(1);
    pied->addWidget(enregistrer_);
    carteNoms->contenu()->addLayout(pied);
    colonne->addWidget(new RubriqueDeProfil(
        QStringLiteral("Identité"),
        QStringLiteral("Votre prénom et votre nom apparaissent dans l'assistant, le portail et sur les invitations."),
        carteNoms));

    // La connexion.
    auto* motDePasse = new LigneNavigation(Picto::cadenas,
                                           profil.aUnMotDePasse == true ? QStringLiteral("Changer le mot de passe")
                                                                        : QStringLiteral("Définir un mot de passe"),
                                           std::nullopt, false, true, [this] { ouvrirMotDePasse(); });
    motDePasse->setObjectName(QStringLiteral("motDePasse"));
    // Only an explicit true reads as enabled. The row is informative and carries no action, unlike
    // its neighbours in the card.
    auto* deuxFacteurs =
        new LigneInfo(Picto::bouclier, QStringLiteral("Double authentification"),
                      profil.deuxFacteurs == true ? QStringLiteral("Activée") : QStringLiteral("Désactivée"));
    // Signing out starts from a guarded pointer, so a click that comes after the session is
    // destroyed does nothing. The sign-out runs in the background and the row does not wait for
    // it.
    QPointer<Session> s(&session_);
    auto* sortie =
        new LigneNavigation(Picto::deconnexion, QStringLiteral("Se déconnecter"), std::nullopt, true, true, [s] {
            if (s)
                lancerEnFond(s->deconnexion());
        });
    sortie->setObjectName(QStringLiteral("deconnexion"));
    // The footnote comes from the model, so its text, or its absence, is settled when the content
    // is built.
    auto* connexion = new RubriqueDeProfil(QStringLiteral("Connexion"), modele_->noteConnexion(),
                                           carteDeRangees({motDePasse, deuxFacteurs, sortie}));
    connexion->setObjectName(QStringLiteral("connexion"));
    colonne->addWidget(connexion);

    // Les nouveautés.
    auto* nouveautes = new LigneBascule(
        Picto::enveloppe, QStringLiteral("Recevoir les nouveautés Quorel"),
        QStringLiteral("Nouveautés produit et informations utiles. Vous pouvez vous désinscrire à tout moment."),
        profil.marketingOptin == true, [modele](bool actif) {
            if (modele)
                modele->basculerMarketing(actif);
        });
    nouveautes->setObjectName(QStringLiteral("nouveautes"));
    // No note here, because the switch already carries its own explanation. A single row also
    // means a card without separators.
    colonne->addWidget(
        new RubriqueDeProfil(QStringLiteral("Communications"), std::nullopt, carteDeRangees({nouveautes})));

    // The row only sets its binding to true through ouvrirTransfert(). The sheet itself is created
    // by the function given to `transfert_` in the constructor.
    auto* transfert = new LigneNavigation(Picto::personnes, QStringLiteral("Transférer mes données"), std::nullopt,
                                          false, true, [this] { ouvrirTransfert(); });
    transfert->setObjectName(QStringLiteral("transfert"));
    colonne->addWidget(new RubriqueDeProfil(
        QStringLiteral("Mes données"),
        QStringLiteral("Faire passer votre contenu d'une organisation à une autre personne de cette organisation."),
        carteDeRangees({transfert})));

    // Like the transfer row, this just sets a binding. Nothing is deleted from this screen: the
    // sheet asks for its proof first.
    auto* suppression = new LigneNavigation(Picto::corbeille, QStringLiteral("Supprimer mon compte"), std::nullopt,
                                            true, true, [this] { ouvrirSuppression(); });
    suppression->setObjectName(QStringLiteral("suppression"));
    colonne->addWidget(new RubriqueDeProfil(
        QStringLiteral("Zone de danger"),
        QStringLiteral("Votre compte et vos données personnelles seront supprimés définitivement."),
        carteDeRangees({suppression})));
    return w;
}
