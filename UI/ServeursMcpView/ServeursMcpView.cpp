/*
 * Shows the connectors served by the EcranServeursMcp object it creates and turns clicks into
 * calls on it. Each state change of the model goes to charge_, whose content builder, contenu(),
 * makes a new widget tree. The cards register their buttons in boutons_ as they are built, so
 * suivreOccupe() can update them in place when the busy signal fires, without a rebuild. Clicks
 * either call the screen object directly, to connect or refresh, or set one of four Liaison fields
 * that the confirmation and the three sheets made in the constructor are bound to.
 */
#include "ServeursMcpView.h"

#include "FeuilleOutilsDeServeur.h"
#include "FeuilleServeurMcp.h"
#include "MarquesMcp.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role);
    w->setWordWrap(true);
    return w;
}

// Le contenu d'une carte se pose à gauche, à sa largeur voulue : un texte qui
// s'y replie prend toute la largeur de la carte.
QWidget* pleineLargeur(QWidget* w) {
    // setSizePolicy() takes both axes at once, so the vertical policy is read back and passed on
    // unchanged.
    w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
    return w;
}

// Building the layout on w installs it there and gives w its ownership. Margins are zeroed because
// the style's defaults would otherwise add space inside each nested column.
QVBoxLayout* pile(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// Le nom du serveur et sa pastille, côte à côte ou l'un sous l'autre.
QWidget* ligneDeTitre(const QString& nom, QWidget* pastille) {
    // The badge may be null: carteInerte() passes null when the server has no state label, and the
    // line then holds the name alone.
    auto* ligne = new LigneAdaptative(8, 4);
    ligne->ajouter(texte(nom, 16, QFont::DemiBold, &Palette::encre));
    if (pastille)
        ligne->ajouter(pastille);
    return ligne;
}

// False both when there is no connection and when there is one that is not principal. The card's
// main button and the menu test this same condition, so they complement each other.
bool connexionPrincipale(const VueMonServeur& s) {
    return s.connexion && s.connexion->principal;
}

}  // namespace

ServeursMcpView::ServeursMcpView(Session& session, std::optional<QString> seul, std::optional<QString> titre,
                                 QWidget* parent)
    : QWidget(parent), ecran_(new EcranServeursMcp(session, std::move(seul), std::move(titre), this)) {
    setObjectName(QStringLiteral("serveursMcp"));
    // Installs the layout that layout() returns a few lines below; without it that call would give
    // null.
    pile(this, 0);
    EcranServeursMcp* ecran = ecran_;
    const auto recharger = [ecran] { return ecran->charger(); };
    charge_ = new ChargeDe<VueMesServeurs>([] { return new FantomeCartes(2, 3); }, recharger,
                                           [this](const VueMesServeurs& v) { return contenu(v); });
    // charge_ is handed to the frame here, so it has to be built first. Both receive the same
    // recharger callable and thus reload through the same path.
    cadre_ = new EcranPousse(ecran_->titre(), EcranServeursMcp::aide(), recharger, charge_, this);
    layout()->addWidget(cadre_);
    // The current state is pushed once by hand, because the connection made next only reports
    // later changes.
    charge_->definirEtat(ecran_->modele().etat());
    connect(&ecran_->modele(), &ModeleServeursMcp::etatChange, this, [this] {
        charge_->definirEtat(ecran_->modele().etat());
        cadre_->definirTitre(ecran_->titre());
    });
    connect(&ecran_->modele(), &ModeleServeursMcp::occupeChange, this, &ServeursMcpView::suivreOccupe);
    connect(ecran_, &EcranServeursMcp::revenir, this, [this] { Navigation::fermer(this); });
    confirmation_ = confirmationQuorel<RetraitDemande>(
        this, QStringLiteral("Retirer ce connecteur ?"), aRetirer_, &EcranServeursMcp::descriptionDeRetrait,
        QStringLiteral("Retirer"), true, QStringLiteral("Annuler"), nullptr,
        [ecran](const RetraitDemande& d) { ecran->retirer(d); });
    // La feuille d'ajout et celle d'un serveur à modifier, sur la vue servie en ce moment.
    feuilleDAjout_ = new FeuilleLiee(
        this, &ajout_, [this] { return ajout_.valeur(); }, [this] { ajout_.definir(false); },
        [ecran]() -> FeuilleDeDialogue* {
            // Read when the sheet is made, not when this view is built, so the sheet starts from
            // the latest loaded list. Without a loaded value the factory still returns a sheet, an
            // empty one, rather than null.
            const VueMesServeurs* vue = ecran->modele().etat().valeur();
            if (!vue)
                return new FeuilleSansContenu;
            // The first nullopt stands where the modification factory passes the server to edit.
            return FeuilleServeurMcp::creer(ecran->session(), &ecran->modele(), *vue, std::nullopt, std::nullopt);
        });
    // ServeurVise holds only the id and the name, so the request does not depend on a list that a
    // reload may replace meanwhile.
    outils_ =
        new PresentantUneValeur<ServeurVise>(this, outilsDe_, [ecran](const ServeurVise& v) -> FeuilleDeDialogue* {
            return FeuilleOutilsDeServeur::creer(ecran->session(), ecran->modele(), v.id, v.nom);
        });
    modification_ =
        new PresentantUneValeur<ServeurVise>(this, aModifier_, [ecran](const ServeurVise& v) -> FeuilleDeDialogue* {
            const VueMesServeurs* vue = ecran->modele().etat().valeur();
            // serveur is empty both when no list is loaded and when the id is not in it. The
            // single test below covers both, and *vue is only dereferenced after it.
            const auto serveur = vue ? vue->serveur(v.id) : std::nullopt;
            if (!serveur)
                return new FeuilleSansContenu;
            return FeuilleServeurMcp::creer(ecran->session(), &ecran->modele(), *vue, *serveur, std::nullopt);
        });
    // Le serveur d'une feuille de modification ouverte a quitté la liste : elle perd son contenu.
    connect(&ecran->modele(), &ModeleServeursMcp::etatChange, this, [this, ecran] {
        // Nothing to do when no sheet is open, when no server is targeted, or when the sheet is
        // already the empty one. The last test prevents a new rebuild on each later state change
        // while the server stays absent.
        const std::optional<ServeurVise>& vise = modification_->figee();
        if (!modification_->feuille() || !vise || qobject_cast<FeuilleSansContenu*>(modification_->dialogue()))
            return;
        const VueMesServeurs* vue = ecran->modele().etat().valeur();
        // A missing list, as opposed to a list without this id, leaves the open sheet alone, so
        // what is being edited is not dropped just because no value is available. When the id is
        // gone, the factory above repeats the lookup, fails and returns the empty sheet.
        if (vue && !vue->serveur(vise->id))
            modification_->reconstruire();
    });
}

void ServeursMcpView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not count as the first show. montre_ is not reset afterwards, so coming
    // back to the screen does not load again.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = ecran_->charger();
}

QWidget* ServeursMcpView::contenu(const VueMesServeurs& vue) {
    // Forget the previous tree's buttons before the new cards register theirs; otherwise
    // boutonPrincipal() and boutonActions() could match an older entry with the same id first.
    boutons_.clear();
    ajouter_ = nullptr;
    auto* w = new QWidget;
    QVBoxLayout* l = pile(w, 14);
    // When not authorised, the tree holds the reason and, if present, the inert servers. The early
    // return leaves out the ordinary cards and the add button, so ajouter_ stays null.
    if (!vue.autorise) {
        auto* refus = new Carte(14.0, false, w);
        refus->setObjectName(QStringLiteral("refus"));
        auto* t = texte(EcranServeursMcp::motif(vue), 14, QFont::Normal, &Palette::encreAttenuee);
        t->definirInterligne(3);
        refus->contenu()->addWidget(pleineLargeur(t));
        l->addWidget(refus);
        if (vue.inertes) {
            auto* phrase = texte(vue.inertes->phrase, 14, QFont::Normal, &Palette::encreAttenuee);
            phrase->definirInterligne(3);
            l->addWidget(phrase);
            for (const VueServeurInerte& s : vue.inertes->serveurs)
                l->addWidget(carteInerte(s));
        }
        suivreOccupe();
        return w;
    }
    l->addWidget(NoteDePied::creer(vue.avertissement));
    // The screen object decides which servers are listed. An empty result gives one card with its
    // explanatory text, and the add button may still follow.
    const QList<VueMonServeur> serveurs = ecran_->serveursMontres(vue);
    if (serveurs.isEmpty()) {
        auto* vide = new Carte(14.0, false, w);
        vide->setObjectName(QStringLiteral("vide"));
        vide->contenu()->addWidget(
            pleineLargeur(texte(ecran_->texteSansServeur(), 14, QFont::Normal, &Palette::encreAttenuee)));
        l->addWidget(vide);
    }
    for (const VueMonServeur& s : serveurs)
        l->addWidget(carte(s));
    if (ecran_->ajoutMontre(vue)) {
        ajouter_ = new BoutonCompact(QStringLiteral("Ajouter un connecteur"), Picto::plus, true, false,
                                     ecran_->libre(), false, 40, [this] { ajout_.definir(true); }, std::nullopt, w);
        ajouter_->setObjectName(QStringLiteral("ajouter"));
        l->addWidget(ajouter_);
    }
    // Has to come after the cards: they create their main buttons as active whatever is running,
    // and a rebuild during an action would otherwise show them as available.
    suivreOccupe();
    return w;
}

ElementsMenu ServeursMcpView::elementsDuMenu(const VueMonServeur& s) {
    ElementsMenu e;
    // The callbacks below hold copies, since s may be gone when an entry is chosen. With a
    // principal connection the entries are Outils, a disabled refresh, Modifier and Retirer; with
    // another connection they are an enabled refresh, its label, Modifier and Retirer; with none,
    // the label is missing too.
    const ServeurVise vise{s.id, s.nom};
    const bool principale = connexionPrincipale(s);
    if (principale)
        e << ElementMenu::actionPicto(QStringLiteral("Outils"), Picto::listeCochee, [this, vise] { outilsDe_.definir(vise); });
    ElementMenu actualiser = ElementMenu::actionPicto(QStringLiteral("Actualiser les outils"), Picto::rotation,
                                                      [this, s] { ecran_->actualiser(s); });
    actualiser.actif = !principale;
    e << actualiser;
    if (s.connexion && !s.connexion->principal)
        e << ElementMenu::actionPicto(s.connexion->libelle, Picto::prise, [this, s] { ecran_->connecter(s); });
    e << ElementMenu::actionPicto(QStringLiteral("Modifier"), Picto::crayon, [this, vise] { aModifier_.definir(vise); });
    e << ElementMenu::separateur();
    const RetraitDemande retrait{s.id, s.confirmationRetrait};
    e << ElementMenu::actionPicto(QStringLiteral("Retirer"), Picto::corbeille,
                                  [this, retrait] { aRetirer_.definir(retrait); }, true);
    return e;
}

QWidget* ServeursMcpView::carte(const VueMonServeur& s) {
    // Created without a parent: adding it to the layout in contenu() gives it one.
    auto* carte = new Carte(14.0, false);
    carte->setObjectName(QStringLiteral("serveur:") + s.id);
    QVBoxLayout* l = carte->contenu();
    l->setSpacing(10);

    auto* tete = new QWidget(carte);
    auto* lt = new QHBoxLayout(tete);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(10);
    auto* gauche = new QWidget(tete);
    QVBoxLayout* lg = pile(gauche, 3);
    lg->addWidget(ligneDeTitre(s.nom, new PastilleMcp(s.etatLibelle, PastilleMcp::tonDeLEtat(s.etat))));
    lg->addWidget(texte(s.hote + QStringLiteral(" · ") + s.modeLibelle, 13, QFont::Normal, &Palette::encreAttenuee));
    // The stretch of 1 gives the text column the spare width, while top alignment keeps the
    // actions button level with the title when the text wraps.
    lt->addWidget(gauche, 1, Qt::AlignTop);
    // s refers to an element of a list local to contenu(), which ends before any click. The
    // callbacks therefore capture this copy.
    const VueMonServeur serveur = s;
    auto* actions = new BoutonPlusDActions(QStringLiteral("Actions du connecteur"), 28, true, nullptr, false, true,
                                           [this, serveur] { return elementsDuMenu(serveur); }, tete);
    lt->addWidget(actions, 0, Qt::AlignTop);
    l->addWidget(tete);

    l->addWidget(texte(s.resume, 14, QFont::Normal, &Palette::encre));
    if (s.connexion && s.connexion->chez)
        l->addWidget(texte(*s.connexion->chez, 12, QFont::Normal, &Palette::encreAttenuee));
    if (s.message)
        l->addWidget(texte(*s.message, 13, QFont::Normal, &Palette::avertissementEncre));
    for (const QString& a : s.alertes)
        l->addWidget(new AttentionMcp(a, 12));

    // A principal connection makes connecting the main action, and the tools move to the menu.
    // Otherwise the button opens the tools, and a non-principal connection is offered from the
    // menu.
    BoutonCompact* principal = nullptr;
    if (connexionPrincipale(s)) {
        principal = new BoutonCompact(s.connexion->libelle, Picto::prise, true, false, true, false, 40,
                                      [this, serveur] { ecran_->connecter(serveur); }, std::nullopt, carte);
    } else {
        const ServeurVise vise{s.id, s.nom};
        principal = new BoutonCompact(QStringLiteral("Outils"), Picto::listeCochee, false, false, true, false, 40,
                                      [this, vise] { outilsDe_.definir(vise); }, std::nullopt, carte);
    }
    l->addWidget(principal);
    boutons_ << Boutons{s.id, false, principal, actions};
    return carte;
}

QWidget* ServeursMcpView::carteInerte(const VueServeurInerte& s) {
    auto* carte = new Carte(14.0, false);
    carte->setObjectName(QStringLiteral("inerte:") + s.id);
    QVBoxLayout* l = carte->contenu();
    l->setSpacing(10);
    auto* tete = pleineLargeur(new QWidget(carte));
    QVBoxLayout* lt = pile(tete, 3);
    lt->addWidget(ligneDeTitre(s.nom, s.etatLibelle.isEmpty()
                                          ? nullptr
                                          : new PastilleMcp(s.etatLibelle, PastilleMcp::Ton::neutre)));
    lt->addWidget(texte(s.hote, 13, QFont::Normal, &Palette::encreAttenuee));
    l->addWidget(tete);
    const RetraitDemande retrait{s.id, s.confirmationRetrait};
    auto* retirer = new BoutonCompact(QStringLiteral("Retirer"), std::nullopt, false, false, true, false, 40,
                                      [this, retrait] { aRetirer_.definir(retrait); }, std::nullopt, carte);
    l->addWidget(retirer);
    // The true flag gives this button its own activation rule in suivreOccupe(); the null pointer
    // records that an inert card has no actions menu.
    boutons_ << Boutons{s.id, true, retirer, nullptr};
    return carte;
}

void ServeursMcpView::suivreOccupe() {
    const bool libre = ecran_->libre();
    for (const Boutons& b : boutons_) {
        const bool cible = ecran_->cible(b.id);
        if (b.principal) {
            // Suppose libre is false and cible is true for one card only. If that card is inert,
            // its button stays active and shows progress; if it is ordinary, its button shows
            // progress but is inactive. The other cards are inactive without progress.
            b.principal->definirActif(b.inerte ? libre || cible : libre);
            b.principal->definirEnCours(cible);
        }
        // Null for inert cards, and also once the widget is destroyed, since the entries hold
        // QPointer.
        if (b.actions)
            b.actions->setEnabled(libre);
    }
    if (ajouter_)
        ajouter_->definirActif(libre);
}

// Returns null for an id not on display. Ordinary and inert cards share this lookup.
BoutonCompact* ServeursMcpView::boutonPrincipal(const QString& id) const {
    for (const Boutons& b : boutons_)
        if (b.id == id)
            return b.principal;
    return nullptr;
}

BoutonPlusDActions* ServeursMcpView::boutonActions(const QString& id) const {
    for (const Boutons& b : boutons_)
        if (b.id == id)
            return b.actions;
    return nullptr;
}
