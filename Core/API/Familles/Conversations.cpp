/*
 * Implements the calls that list, read and change conversations. Small helpers build the path and
 * query, then each method hands them to get, send, sendVoid or runAvecReponse and awaits one
 * exchange. Reading a conversation has two layers: one method fetches the raw bytes, the other
 * decodes them. No state is shared beyond the constant root path.
 */
#include "Core/API/Familles/Conversations.h"

namespace {

const QString racineConversations = QStringLiteral("/api/assistant/conversations");

// Calls on a single conversation all start from this path and append their own suffix, such as
// "/read" or "/cancel", so a change here reaches every one of them.
QString cheminDeConversations(const QString& id) {
    return racineConversations + u'/' + API::segment(id);
}

// Les valeurs de requête passent toutes par API::requete : un "&", un "=" ou un
// "+" d'un texte cherché n'y finissent ni ne changent la valeur. (Hors des
// coroutines : g++ 12 refuse un QStringLiteral entre accolades dans une coroutine.)
QString cheminDeLaListe(std::optional<qint64> offset, const QString& query, const std::optional<QString>& ancre) {
    QList<QPair<QString, QString>> items;
    // Presence is tested, not the value: an offset of 0 is sent as "offset=0", and only an absent
    // one is left out.
    if (offset)
        items.append({QStringLiteral("offset"), QString::number(*offset)});
    // The text is not trimmed, so a query of one space is still sent. With offset 20, query
    // "devis" and no ancre, the items are offset=20 and q=devis.
    if (!query.isEmpty())
        items.append({QStringLiteral("q"), query});
    // An ancre that is present but empty counts as absent.
    if (ancre && !ancre->isEmpty())
        items.append({QStringLiteral("ancre"), *ancre});
    return racineConversations + API::requete(items);
}

// The query keys differ from the parameter names: limite becomes "limit", avant "before" and
// inclure "include". A limite of 50 with the other two absent yields only limit=50, and a zero is
// sent like any other number.
QString cheminDeLaPage(const QString& id, std::optional<qint64> limite, std::optional<qint64> avant,
                       const std::optional<QString>& inclure) {
    QList<QPair<QString, QString>> items;
    if (limite)
        items.append({QStringLiteral("limit"), QString::number(*limite)});
    if (avant)
        items.append({QStringLiteral("before"), QString::number(*avant)});
    if (inclure && !inclure->isEmpty())
        items.append({QStringLiteral("include"), *inclure});
    return cheminDeConversations(id) + API::requete(items);
}

}  // namespace

QCoro::Task<API::Conversations> API::conversations(QObject* proprietaire, std::optional<qint64> offset, QString query,
                                                   std::optional<QString> ancre) {
    co_return co_await get<Conversations>(proprietaire, cheminDeLaListe(offset, query, ancre));
}

QCoro::Task<ConversationDetail> API::conversation(QObject* proprietaire, QString id, std::optional<qint64> limite,
                                                  std::optional<qint64> avant, std::optional<QString> inclure) {
    // Goes through the byte version so both share one request. Decoding starts once the whole body
    // is there, so an unreadable reply fails after the exchange, not during it.
    const QByteArray octets =
        co_await conversationEnOctets(proprietaire, std::move(id), limite, avant, std::move(inclure));
    co_return decoderReponse<ConversationDetail>(octets);
}

// Returns the body exactly as received, for callers that want the bytes without decoding them; the
// JSON is not checked here.
QCoro::Task<QByteArray> API::conversationEnOctets(QObject* proprietaire, QString id, std::optional<qint64> limite,
                                                  std::optional<qint64> avant, std::optional<QString> inclure) {
    const Reponse r = co_await runAvecReponse(proprietaire, request(cheminDeLaPage(id, limite, avant, inclure), "GET"));
    co_return r.corps;
}

// The title is sent as given, without trimming or a test for emptiness.
QCoro::Task<> API::rename(QObject* proprietaire, QString id, QString title) {
    // Nommé avant l'attente : g++ 12 perd un temporaire fait d'accolades dans
    // l'expression du co_await.
    Rename corps{std::move(title)};
    co_await sendVoid(proprietaire, cheminDeConversations(id), "PATCH", std::move(corps));
}

QCoro::Task<> API::deleteConversation(QObject* proprietaire, QString id) {
    co_await sendVoid(proprietaire, cheminDeConversations(id), "DELETE");
}

// The POST has no body: the path alone says which conversation is meant.
QCoro::Task<> API::markRead(QObject* proprietaire, QString id) {
    co_await sendVoid(proprietaire, cheminDeConversations(id) + QStringLiteral("/read"), "POST");
}

QCoro::Task<> API::cancelRun(QObject* proprietaire, QString id) {
    co_await sendVoid(proprietaire, cheminDeConversations(id) + QStringLiteral("/cancel"), "POST");
}

// Both calls on "/attente" return a VueDeLAttente, so the caller can take the queue's state from
// the reply. This one posts to the queue as a whole.
QCoro::Task<VueDeLAttente> API::prendreLAttenteMaintenant(QObject* proprietaire, QString id) {
    co_return co_await send<VueDeLAttente>(proprietaire, cheminDeConversations(id) + QStringLiteral("/attente"),
                                           "POST");
}

// Targets one message of the queue. The two ids pass through segment separately, which leaves the
// slashes between them as the path's own.
QCoro::Task<VueDeLAttente> API::retirerDeLAttente(QObject* proprietaire, QString id, QString message) {
    co_return co_await send<VueDeLAttente>(
        proprietaire, cheminDeConversations(id) + QStringLiteral("/attente/") + segment(message), "DELETE");
}

// The position travels in the body as fromPosition, so depuis = 4 sends 4 there. Its range is not
// checked before sending.
QCoro::Task<> API::tronquer(QObject* proprietaire, QString id, qint64 depuis) {
    Troncature corps{depuis};  // nommé avant l'attente, comme ci-dessus
    co_await sendVoid(proprietaire, cheminDeConversations(id) + QStringLiteral("/truncate"), "POST", std::move(corps));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::Conversations)
QUOREL_JSON_CODEC(API::Rename)
QUOREL_JSON_CODEC(API::Troncature)
