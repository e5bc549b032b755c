/*
 * Shows the accounts as cards with their state, capabilities and connection buttons, all drawn
 * from a model. The first showing starts the load; the model's state changes then go to a loader,
 * which calls back to build the content. The cards' buttons are recorded in a list so that a
 * running operation can update them without rebuilding. That list points into the current content,
 * so it is emptied whenever the content or the screen is rebuilt.
 */
#include "ComptesView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Wrapping is turned on for all text here, since names, explanations and messages come from data
// of unknown length. The parent may be null: the layout that receives the label adopts it.
Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent = nullptr) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role, parent);
    w->setWordWrap(true);
    return w;
}

QVBoxLayout* pile(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

}  // namespace

ComptesView::ComptesView(Session& session, std::optional<QString> seul, std::optional<QString> titre,
                         std::optional<QString> information, QWidget* parent)
    : QWidget(parent),
      modele_(new ComptesModele(session, std::move(seul), std::move(titre), std::move(information), this)) {
    setObjectName(QStringLiteral("comptes"));
    pile(this, 0);
    construireCadre();
    connect(modele_, &ComptesModele::etatChange, this, [this] {
        // The help is given to the screen at construction, so a change of help needs a new screen;
        // otherwise handing the state to the loader is enough.
        if (modele_->aide() != aideMontree_)
            construireCadre();
        else
            charge_->definirEtat(modele_->etat());
    });
    connect(modele_, &ComptesModele::enCoursChange, this, &ComptesView::suivreEnCours);
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) {
        if (v.dansUneFeuille == enFeuille_)
            return;
        enFeuille_ = v.dansUneFeuille;
        // The bottom note depends on being in a sheet. Handing the same state over again has the
        // content take the new value into account; charge_ is tested in case no loader exists yet.
        if (charge_)
            charge_->definirEtat(modele_->etat());
    });
    ComptesModele* modele = modele_;
    // Works through aDeconnecter_: a card's button puts an account there, and the model's
    // disconnection is called from the confirmation, not from the button.
    confirmation_ = confirmationQuorel<VueCompte>(
        this, QStringLiteral("Déconnecter ce compte ?"), aDeconnecter_,
        [](const VueCompte& c) { return c.texteDeDeconnexion(); }, QStringLiteral("Déconnecter"), true,
        QStringLiteral("Annuler"), nullptr,
        [modele](const VueCompte& c) { [[maybe_unused]] auto t = modele->deconnecter(c); });
}

void ComptesView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Loads once. Later showings, and those sent by the window system such as a restored window,
    // leave the present content alone.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = modele_->charger();
}

// Called from the constructor and again when the help changes. It replaces the whole screen, so
// the order matters: detach the old one, forget its buttons, build the new one, then give it the
// state.
void ComptesView::construireCadre() {
    if (ecran_) {
        layout()->removeWidget(ecran_);
        ecran_->hide();
        // Deferred, because this can run during a model signal that follows a reload asked for by
        // this same screen.
        ecran_->deleteLater();
    }
    boutons_.clear();
    aideMontree_ = modele_->aide();
    ComptesModele* modele = modele_;
    const auto recharger = [modele] { return modele->charger(); };
    charge_ = new ChargeDe<VueComptes>([] { return new FantomeCartes(1, 4); }, recharger,
                                       [this](const VueComptes& v) { return contenu(v); });
    ecran_ = new EcranPousse(modele_->titre(), aideMontree_, recharger, charge_, this);
    layout()->addWidget(ecran_);
    // A new loader knows nothing of what the model has already reached, so it receives the current
    // state at once.
    charge_->definirEtat(modele_->etat());
}

QWidget* ComptesView::contenu(const VueComptes& vue) {
    // carte() adds to this list for each card; without the clearing, entries from the previous
    // content would remain and point at its buttons.
    boutons_.clear();
    auto* w = new QWidget;
    QVBoxLayout* l = pile(w, 14);
    const QList<VueCompte> comptes = modele_->comptesMontres(vue);
    // With no account to show, a single card carries the explanation, and both notes are skipped.
    if (comptes.isEmpty()) {
        auto* carte = new Carte(14.0, false, w);
        carte->contenu()->addWidget(texte(modele_->texteSansCompte(), 14, QFont::Normal, &Palette::encreAttenuee));
        l->addWidget(carte);
        return w;
    }
    l->addWidget(NoteDePied::creer(modele_->noteDuHaut(vue)));
    for (const VueCompte& c : comptes)
        l->addWidget(carte(c));
    if (const auto note = modele_->noteDuBas(vue, enFeuille_))
        l->addWidget(NoteDePied::creer(*note));
    // New buttons know nothing of an operation already running. Applied after all cards are made,
    // this keeps a rebuild in mid-connection from offering them as active.
    suivreEnCours();
    return w;
}

QWidget* ComptesView::carte(const VueCompte& compte) {
    auto* carte = new Carte(14.0, false);
    carte->setObjectName(QStringLiteral("compte:") + compte.appId);
    QVBoxLayout* l = carte->contenu();
    l->setSpacing(12);

    auto* tete = new QWidget(carte);
    QVBoxLayout* lt = pile(tete, 2);
    lt->addWidget(texte(compte.nom, 16, QFont::DemiBold, &Palette::encre));
    auto* statut = texte(ComptesModele::ligneDEtat(compte), 13, QFont::Normal, &Palette::encreAttenuee);
    statut->setObjectName(QStringLiteral("statut"));
    lt->addWidget(statut);
    l->addWidget(tete);

    if (const auto explication = compte.explicationServie()) {
        auto* e = texte(*explication, 13, QFont::Normal, &Palette::encreAttenuee);
        e->definirInterligne(3);
        l->addWidget(e);
    }
    if (!compte.capacites.isEmpty()) {
        auto* liste = new QWidget(carte);
        QVBoxLayout* ll = pile(liste, 8);
        for (const VueCapacite& cap : compte.capacites) {
            auto* rangee = new QWidget(liste);
            auto* lr = new QHBoxLayout(rangee);
            lr->setContentsMargins(0, 0, 0, 0);
            lr->setSpacing(8);
            auto* picto = new PictoVue(cap.active ? Picto::coche : Picto::croix, 14, std::nullopt,
                                       cap.active ? QStringLiteral("Accordé") : QStringLiteral("Non accordé"), rangee);
            picto->definirRole(cap.active ? &Palette::succesEncre : &Palette::encreTertiaire);
            // The pictogram sits in its own column with 2 points above and a stretch below, so it
            // stays beside the first line when the description wraps.
            auto* marge = new QVBoxLayout;
            marge->setContentsMargins(0, 2, 0, 0);
            marge->addWidget(picto);
            marge->addStretch(1);
            lr->addLayout(marge);
            auto* textes = new QWidget(rangee);
            QVBoxLayout* lx = pile(textes, 1);
            lx->addWidget(texte(cap.libelle, 14, QFont::Normal, &Palette::encre));
            lx->addWidget(texte(cap.description, 12, QFont::Normal, &Palette::encreAttenuee));
            lr->addWidget(textes, 1);
            // The state is repeated in words, since sight users get it from the icon and its
            // colour.
            rangee->setAccessibleName(cap.libelle +
                                      (cap.active ? QStringLiteral(", Accordé") : QStringLiteral(", Non accordé")));
            ll->addWidget(rangee);
        }
        l->addWidget(liste);
    }
    if (compte.message) {
        auto* m = texte(*compte.message, 13, QFont::Normal, &Palette::avertissementEncre);
        m->setObjectName(QStringLiteral("message"));
        l->addWidget(m);
    }

    const ComptesModele::Boutons b = ComptesModele::boutons(compte);
    // Both pointers start null and stay so for a button this account does not offer; readers of
    // the list must test them.
    Boutons tenus{compte.appId, nullptr, nullptr};
    if (b.principal) {
        auto* principal = new BoutonPrincipal(*b.principal, Picto::prise, 52, carte);
        principal->setAccessibleName(*b.principal);
        ComptesModele* modele = modele_;
        // The account is captured by copy, because the reference belongs to a view that may be
        // gone by the time of the click.
        connect(principal, &QAbstractButton::clicked, this,
                [modele, compte] { [[maybe_unused]] auto t = modele->connecter(compte); });
        l->addWidget(principal);
        tenus.principal = principal;
    }
    if (b.deconnecter) {
        auto* discret = new BoutonDiscret(QStringLiteral("Déconnecter"), Picto::deconnexion, 44, true, carte);
        discret->setAccessibleName(QStringLiteral("Déconnecter ") + compte.nom);
        // Nothing is disconnected here: the click names the account, and the confirmation takes
        // over.
        connect(discret, &QAbstractButton::clicked, this, [this, compte] { aDeconnecter_.definir(compte); });
        l->addWidget(discret);
        tenus.deconnecter = discret;
    }
    boutons_ << tenus;
    return carte;
}

// enCours holds the identifier of the account being handled, or nothing. With A running, A's main
// button shows progress and the buttons of A and B alike are inactive; once it is empty, all
// become active again.
void ComptesView::suivreEnCours() {
    const auto& enCours = modele_->enCours();
    for (const Boutons& b : boutons_) {
        if (b.principal) {
            b.principal->definirEnCours(enCours == b.appId);
            b.principal->definirActif(!enCours);
        }
        if (b.deconnecter)
            b.deconnecter->definirActif(!enCours);
    }
}

// Null has two meanings here: no card for this identifier, or a card without a connection button.
BoutonPrincipal* ComptesView::boutonPrincipal(const QString& appId) const {
    for (const Boutons& b : boutons_)
        if (b.appId == appId)
            return b.principal;
    return nullptr;
}

BoutonDiscret* ComptesView::boutonDeconnecter(const QString& appId) const {
    for (const Boutons& b : boutons_)
        if (b.appId == appId)
            return b.deconnecter;
    return nullptr;
}
