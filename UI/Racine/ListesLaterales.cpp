/*
 * Computes what the sidebar's two lower groups show and carries out their actions, drawing nothing
 * itself. Changes in the session, the search results, the destination and the search text come out
 * as conversationsChangees or projetsChanges; listeners then read the const queries again, which
 * recompute from the current state. Opening and deleting go the other way, into the session and
 * the navigation. The session is held through a QPointer and tested before use, while the
 * navigation and the search binding are plain references that must outlive this object.
 */
#include "ListesLaterales.h"

#include "NavigationLaterale.h"

#include "Core/Conversations/LigneConversation.h"
#include "Core/Conversations/ListeDesConversations.h"

#include "Core/Annulation.h"
#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

using Cas = DestinationLaterale::Cas;

namespace {

void poserErreur(const QString& texte) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

}  // namespace

ListesLaterales::ListesLaterales(Session& session, NavigationLaterale& navigation, Liaison<QString>& recherche,
                                 QObject* parent)
    : QObject(parent),
      session_(&session),
      navigation_(navigation),
      recherche_(recherche),
      trouvees_(new RechercheDeFils(this)) {
    // A conversation being created can appear in the recent group and under its project, and a new
    // destination moves the highlight in both, so these signals feed both change signals.
    connect(&session, &Session::conversationsChangees, this, &ListesLaterales::conversationsChangees);
    connect(&session, &Session::conversationsChargeesChange, this, &ListesLaterales::conversationsChangees);
    connect(&session, &Session::filEnCreationChange, this, &ListesLaterales::conversationsChangees);
    connect(&session, &Session::filEnCreationChange, this, &ListesLaterales::projetsChanges);
    connect(&session, &Session::conversationLueChangee, this, &ListesLaterales::conversationsChangees);
    connect(&session, &Session::conversationsChangees, this, &ListesLaterales::projetsChanges);
    connect(&session, &Session::projetsChanges, this, &ListesLaterales::projetsChanges);
    connect(trouvees_, &RechercheDeFils::trouveesChangees, this, &ListesLaterales::conversationsChangees);
    connect(&navigation, &NavigationLaterale::destinationChangee, this, &ListesLaterales::conversationsChangees);
    connect(&navigation, &NavigationLaterale::destinationChangee, this, &ListesLaterales::projetsChanges);
    connect(&recherche, &LiaisonBase::change, this, &ListesLaterales::rechercheChangee);
}

// A present result list wins even when it is empty, so a search without matches does not fall back
// to the recent conversations. Without one, mid() caps the list: 45 conversations give 30, 12 give
// 12.
QList<ConversationSummary> ListesLaterales::visibles() const {
    if (trouvees_->trouvees())
        return *trouvees_->trouvees();
    if (!session_)
        return {};
    return session_->conversations().mid(0, Listes::recentesMax);
}

QList<ConversationSummary> ListesLaterales::duProjet(const QString& projetId) const {
    QList<ConversationSummary> l;
    if (!session_)
        return l;
    for (const auto& c : session_->conversations())
        if (c.projectId == projetId)
            l.append(c);
    return l;
}

Format::EtatConversation ListesLaterales::etatDe(const ConversationSummary& c) const {
    return LigneConversation::etat(c, session_ ? session_->conversationLue() : std::nullopt);
}

bool ListesLaterales::active(const ConversationSummary& c) const {
    const DestinationLaterale& d = navigation_.destination();
    if (d == DestinationLaterale::conversation(c.id))
        return true;
    // On the new-conversation page the destination carries no id, so the highlight comes from the
    // conversation the session holds as read. With none held, the optional comparison is false and
    // no row lights up.
    return d.est(Cas::nouvelleConversation) && session_ && session_->conversationLue() == c.id;
}

std::optional<QString> ListesLaterales::provisoire() const {
    if (!session_ || !recherche_.valeur().isEmpty() || !session_->filEnCreation())
        return std::nullopt;
    return session_->filEnCreation()->titre;
}

// Unlike provisoire(), this does not look at the search text: a project's provisional row stays
// while the user searches.
std::optional<QString> ListesLaterales::provisoireDans(const QString& projetId) const {
    if (!session_ || !session_->filEnCreation() || session_->filEnCreation()->projetId != projetId)
        return std::nullopt;
    return session_->filEnCreation()->titre;
}

// A provisional row counts as content. Otherwise the search text decides: typed text gives
// aucunResultat, no text gives squelette until the conversations are loaded and aucuneConversation
// afterwards.
ListesLaterales::Vide ListesLaterales::vide() const {
    if (!visibles().isEmpty() || provisoire())
        return Vide::aucun;
    if (recherche_.valeur().isEmpty())
        return session_ && !session_->conversationsChargees() ? Vide::squelette : Vide::aucuneConversation;
    return Vide::aucunResultat;
}

void ListesLaterales::ouvrir(const QString& id) {
    if (!session_)
        return;
    session_->marquerLue(id);
    // Set before navigating, so that whoever reacts to the new destination already finds this
    // conversation as the one being read.
    session_->definirConversationLue(id);
    navigation_.allerA(DestinationLaterale::conversation(id));
}

void ListesLaterales::supprimer(const ConversationSummary& c) {
    if (!session_)
        return;
    // Une copie : `c` peut être une rangée de la liste qu'on va retirer.
    const QString id = c.id;
    // The page is left before the conversation goes from the list, so the destination no longer
    // names it when listeners read the lists again.
    if (navigation_.destination() == DestinationLaterale::conversation(id))
        navigation_.allerA(DestinationLaterale::de(Cas::nouvelleConversation));
    auto liste = session_->conversations();
    if (liste.removeIf([&](const ConversationSummary& x) { return x.id == id; }) > 0)
        session_->definirConversations(std::move(liste));
    // While a search is shown, visibles() reads the results and not the session, so the row has to
    // go from there too.
    trouvees_->retirer(id);
    // The reload runs later, when this object may be gone; the weak pointer then turns it into
    // nothing.
    QPointer<ListesLaterales> moi(this);
    Conversations::supprimerPuisRelire(session_, id, [moi]() -> QCoro::Task<> {
        if (moi)
            co_await moi->charger(false);
    });
}

QCoro::Task<> ListesLaterales::charger(bool suite) {
    QPointer<ListesLaterales> garde(this);
    if (!session_ || session_->sansSession())
        co_return;
    const QString texte = recherche_.valeur();
    Issue<> issue;
    // Text made of spaces counts as no search: old results are dropped and the session's list is
    // loaded instead.
    if (!texte.trimmed().isEmpty()) {
        issue = co_await essayer(trouvees_->chercher(texte, suite, session_->api()));
    } else {
        trouvees_->effacer();
        issue = co_await essayer(session_->chargerConversations(suite));
    }
    // Success and cancellation both end quietly; what remains is a real failure, shown as a toast.
    if (!garde || issue.annulee() || issue)
        co_return;
    poserErreur(issue.texte().value_or(QString()));
}

QCoro::Task<> ListesLaterales::premierChargement() {
    QPointer<ListesLaterales> garde(this);
    if (!session_ || session_->sansSession())
        co_return;
    // Conversations already loaded are not fetched again, but the projects are requested either
    // way.
    if (!session_->conversationsChargees()) {
        co_await charger(false);
        if (!garde || !session_)
            co_return;
    }
    co_await essayer(Annulation::lier(this, session_->chargerProjets()));
}

void ListesLaterales::basculerRecherche() {
    if (rechercheOuverte_)
        recherche_.definir(QString());
    rechercheOuverte_ = !rechercheOuverte_;
    emit rechercheOuverteChange();
}

void ListesLaterales::basculerProjet(const QString& projetId) {
    // remove() tells whether the id was there, so one call both folds an open project and detects
    // a closed one.
    if (!deplies_.remove(projetId))
        deplies_.insert(projetId);
    emit depliesChange();
}

void ListesLaterales::rechercheChangee() {
    // Each change takes a new number, and a delayed search goes on only if its number is still the
    // latest. Typing "a" then "ab" within the delay gives 1 and 2: the first wakes, finds 1 != 2
    // and stops. The signal goes out at once because provisoire() and vide() already depend on the
    // new text.
    const int jeton = ++jetonRecherche_;
    chercherApres(jeton);
    emit conversationsChangees();
}

QCoro::Task<> ListesLaterales::chercherApres(int jeton) {
    auto attente = co_await essayer(Annulation::attendre(this, Listes::delaiRecherche));
    if (attente.annulee() || jeton != jetonRecherche_)
        co_return;
    co_await charger(false);
}
