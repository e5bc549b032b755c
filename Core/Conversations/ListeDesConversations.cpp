/*
 * Presents the session's conversations or the title search results through one object, and merges
 * the signals of both into a single change. Typed text goes through definirRecherche, a delay,
 * then charger, which picks the source from the trimmed text. The reading methods look at
 * trouvees_ instead: once it holds a value, even an empty list, the results replace the session's
 * list. A deletion leaves the local lists first and reaches the service afterwards.
 */
#include "Core/Conversations/ListeDesConversations.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fuseau.h"

#include <QtCore/QHash>

#include <utility>

// The parameters are taken by value so that they live in the coroutine frame across the waits.
// This matters for relire: a lambda coroutine reads its captures from its closure, which has to
// outlive the call.
QCoro::Task<> Conversations::supprimerPuisRelire(QPointer<Session> session, QString id,
                                                 std::function<QCoro::Task<>()> relire) {
    auto issue = co_await essayer(session->api().deleteConversation(session, id));
    if (issue.annulee() || !session)
        co_return;
    // Refusée : la rangée est déjà partie ; le dire, puis relire ce que le service garde.
    if (!issue)
        Toasts::partage().poserErreur(issue.texte().value_or(QString()));
    if (relire)
        co_await relire();
}

ListeDesConversations::ListeDesConversations(Session& session, bool enDetail, QObject* parent)
    : QObject(parent), session_(&session), enDetail_(enDetail), trouvees_(new RechercheDeFils(this)) {
    connect(&session, &Session::conversationsChangees, this, &ListeDesConversations::change);
    connect(&session, &Session::conversationsChargeesChange, this, &ListeDesConversations::change);
    connect(&session, &Session::conversationsEncoreChange, this, &ListeDesConversations::change);
    connect(&session, &Session::conversationLueChangee, this, &ListeDesConversations::change);
    connect(&session, &Session::filEnCreationChange, this, &ListeDesConversations::change);
    connect(trouvees_, &RechercheDeFils::trouveesChangees, this, &ListeDesConversations::change);
    connect(trouvees_, &RechercheDeFils::encoreChange, this, &ListeDesConversations::change);
}

QList<ConversationSummary> ListeDesConversations::conversations() const {
    if (trouvees_->trouvees())
        return *trouvees_->trouvees();
    return session_ ? session_->conversations() : QList<ConversationSummary>{};
}

QList<ListeDesConversations::Section> ListeDesConversations::sections(const QList<ConversationSummary>& conversations) {
    // La section d'une date ne change qu'avec le jour et le fuseau : retenue
    // par date le temps qu'ils durent (chaque relecture relit toute la liste).
    static QHash<QString, Format::Section> retenues;
    static std::pair<QDate, QByteArray> retenuesPour;
    const std::pair<QDate, QByteArray> pour{Format::aujourdhui(), Plateforme::Fuseau::courant().identifiant()};
    // The cache is shared by every caller. Without the day in its key, a date filed as today would
    // keep that section after midnight. The size is checked only on entry, so one long list may
    // pass 4096 entries, and the next call then starts empty.
    if (pour != retenuesPour || retenues.size() > 4096) {
        retenues.clear();
        retenuesPour = pour;
    }
    const auto sectionDe = [](const QString& date) {
        auto it = retenues.constFind(date);
        if (it == retenues.cend())
            it = retenues.insert(date, Format::sectionDate(date));
        return *it;
    };
    QList<Section> r;
    for (const ConversationSummary& c : conversations) {
        const Format::Section s = sectionDe(c.lastMessageAt ? *c.lastMessageAt : c.updatedAt);
        // Sections appear in the order their key is first met, and a later conversation joins its
        // section even when others lie between: keys A, B, A give two sections, A with two items
        // and B with one. Input order is kept inside each section.
        auto it = std::find_if(r.begin(), r.end(), [&](const Section& x) { return x.cle == s.cle; });
        if (it == r.end())
            it = r.insert(r.end(), Section{s.cle, s.titre, {}});
        it->items.append(c);
    }
    return r;
}

QList<ListeDesConversations::Section> ListeDesConversations::sections() const {
    return sections(conversations());
}

bool ListeDesConversations::encore() const {
    if (trouvees_->trouvees())
        return trouvees_->encore();
    return session_ && session_->conversationsEncore();
}

void ListeDesConversations::definirEnDetail(bool enDetail) {
    if (enDetail == enDetail_)
        return;
    enDetail_ = enDetail;
    emit change();
}

std::optional<Session::FilEnCreation> ListeDesConversations::enCreation() const {
    if (!recherche_.isEmpty() || !session_)
        return std::nullopt;
    return session_->filEnCreation();
}

bool ListeDesConversations::chargee() const {
    return session_ && session_->conversationsChargees();
}

std::optional<QString> ListeDesConversations::texteVide() const {
    if (!chargee() || !conversations().isEmpty())
        return std::nullopt;
    if (enCreation())
        return std::nullopt;
    if (!recherche_.isEmpty())
        return QStringLiteral("Aucun résultat. La recherche ne porte que sur les titres.");
    return enDetail_ ? QStringLiteral("Aucune discussion pour le moment. « Nouvelle discussion » en ouvre une.")
                     : QStringLiteral("Aucune discussion pour le moment. Le bouton « + » en ouvre une.");
}

QString ListeDesConversations::inviteDeRecherche() const {
    return enDetail_ ? QStringLiteral("Rechercher une conversation") : QStringLiteral("Rechercher par titre");
}

void ListeDesConversations::definirRecherche(QString texte) {
    if (texte == recherche_)
        return;
    recherche_ = std::move(texte);
    const int jeton = ++jetonRecherche_;
    chercherApres(jeton);
    emit change();
}

QCoro::Task<> ListeDesConversations::chercherApres(int jeton) {
    auto attente = co_await essayer(Annulation::attendre(this, delaiRecherche));
    // Only the latest keystroke gets past this test. With text typed at 0 ms (token 1) and again
    // at 100 ms (token 2), the first wait ends at 250 ms, finds 1 against 2 and stops; the second
    // ends at 350 ms and loads.
    if (attente.annulee() || jeton != jetonRecherche_)
        co_return;
    co_await charger(false);
}

QCoro::Task<> ListeDesConversations::charger(bool suite) {
    QPointer<ListeDesConversations> garde(this);
    if (!session_ || session_->sansSession() || (suite && suiteEnRoute_))
        co_return;
    // A plain reload must not clear the flag of a next page still in flight, hence the "or". The
    // flag is lowered further down only by the call that had suite set.
    suiteEnRoute_ = suiteEnRoute_ || suite;
    chargement_ = true;
    emit change();
    Issue<> issue;
    if (!recherche_.trimmed().isEmpty()) {
        issue = co_await essayer(trouvees_->chercher(recherche_, suite, session_->api()));
    } else {
        // Clearing the results before the wait makes conversations() fall back to the session's
        // list at once, without waiting for the reload.
        trouvees_->effacer();
        issue = co_await essayer(session_->chargerConversations(suite));
    }
    // The object may be destroyed during the wait; from here on no member can be touched unless
    // garde still holds.
    if (!garde)
        co_return;
    if (suite)
        suiteEnRoute_ = false;
    chargement_ = false;
    if (issue) {
        erreur_.reset();
    } else if (!issue.annulee()) {
        // With a list already loaded, the rows stay and the failure is a passing toast. With
        // nothing loaded, it is kept in erreur_ for the screen to read. A cancelled call reports
        // nothing.
        if (chargee())
            Toasts::partage().poserErreur(issue.texte());
        else
            erreur_ = issue.texte();
    } else if (!chargee()) {
        erreur_.reset();
    }
    emit change();
}

void ListeDesConversations::paraitre() {
    if (!chargee())
        charger(false);
}

void ListeDesConversations::ouvrir(const ConversationSummary& c) {
    if (!session_)
        return;
    session_->marquerLue(c.id);
    session_->definirConversationLue(c.id);
    emit ouvrirDemande(c.id);
}

void ListeDesConversations::supprimer(const ConversationSummary& c) {
    if (!session_)
        return;
    // The id is copied first because c may refer to an element of a list that is changed below.
    const QString id = c.id;
    auto liste = session_->conversations();
    if (liste.removeIf([&](const ConversationSummary& x) { return x.id == id; }) > 0)
        session_->definirConversations(std::move(liste));
    trouvees_->retirer(id);
    QPointer<ListeDesConversations> moi(this);
    // The deletion isn't awaited and can outlast this object, so the callback holds a guarded
    // pointer and skips the reload when the screen is gone.
    Conversations::supprimerPuisRelire(session_, id, [moi]() -> QCoro::Task<> {
        if (moi)
            co_await moi->charger(false);
    });
}

