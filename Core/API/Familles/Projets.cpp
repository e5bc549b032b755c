/*
 * Turns operations on a project, its documents, conversations, team memory and members into HTTP
 * requests. Methods generally build the path with cheminProjet or cheminDans, name the body if
 * there is one, then await the call and unwrap its answer. Editing a project needs a codec of its
 * own, because a field may be set, left alone or cleared with null. The table of key names ties
 * the enum to the names kept in the list of fields to clear, and that codec consults it before
 * writing a null.
 */
#include "Core/API/Familles/Projets.h"

namespace {

// The trailing slash is part of the root, so cheminProjet appends the id directly.
const QString racineProjets = QStringLiteral("/api/assistant/projets/");

// Both conversions, name to key and key to name, read this table. A new key needs a row here and a
// matching line in the encoder; without the row, nom returns an empty text and the encoder ignores
// the request to clear it.
constexpr std::pair<API::PatchProjet::Cle, const char*> nomsDesCles[] = {
    {API::PatchProjet::Cle::name, "name"},
    {API::PatchProjet::Cle::description, "description"},
    {API::PatchProjet::Cle::instructions, "instructions"},
    {API::PatchProjet::Cle::personalityId, "personalityId"},
    {API::PatchProjet::Cle::defaultModel, "defaultModel"},
    {API::PatchProjet::Cle::archived, "archived"},
};

QString cheminProjet(const QString& projet) {
    return racineProjets + API::segment(projet);
}

// The suffix is joined as it stands, so that documents/ keeps its slash. An id placed in it must
// therefore have passed through segment beforehand.
QString cheminDans(const QString& projet, const QString& suite) {
    return cheminProjet(projet) + u'/' + suite;
}

}  // namespace

// ---- Enregistrements ----

std::optional<API::PatchProjet::Cle> API::PatchProjet::cle(const QString& nom) {
    // The comparison is exact: name is found, Name is not.
    for (const auto& [c, n] : nomsDesCles)
        if (nom == QLatin1String(n))
            return c;
    return std::nullopt;
}

QString API::PatchProjet::nom(Cle cle) {
    for (const auto& [c, n] : nomsDesCles)
        if (c == cle)
            return QString::fromLatin1(n);
    // Reached only for a value that has no row in the table.
    return {};
}

void API::PatchProjet::aEffacer(Cle c) {
    // The name is stored rather than the enum value, and a second call for the same key changes
    // nothing. The list is public, so names added directly skip this check; the encoder tolerates
    // repeats, since writing null twice gives the same result.
    const QString n = nom(c);
    if (!effacer.contains(n))
        effacer << n;
}

void Json::Codec<API::PatchProjet>::encoder(Valeur& v, const API::PatchProjet& x) {
    // Starting from an object makes a patch with no fields encode as an empty object.
    v = Valeur::object();
    // The test is on presence, not on content: archived set to false is written as false, and an
    // empty description is written as an empty text. Only an empty optional leaves its key out.
    const auto ecrire = [&v](const char* cle, const auto& valeur) {
        if (valeur)
            Json::encoder(v[cle], *valeur);
    };
    ecrire("name", x.name);
    ecrire("description", x.description);
    ecrire("instructions", x.instructions);
    ecrire("personalityId", x.personalityId);
    ecrire("defaultModel", x.defaultModel);
    ecrire("archived", x.archived);
    // This loop must follow the writes above for null to win. With name set to A and the list
    // holding name and foo, the result is a single name key holding null.
    for (const QString& nom : x.effacer)
        if (API::PatchProjet::cle(nom))
            v[versUtf8(nom)] = nullptr;
}

API::NouveauDocument API::NouveauDocument::fichier(const QString& nom, const QByteArray& contenu) {
    NouveauDocument d;
    d.title = nom;
    d.filename = nom;
    // Base64 is plain ASCII, so fromLatin1 loses nothing. The three bytes abc become YWJj after
    // the comma, and empty content still gives an address, ending at the comma. The media type is
    // the same for all files, which leaves the file name as the sole hint of the format.
    d.dataUrl = QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(contenu.toBase64());
    return d;
}

// ---- Le projet ----
// Chemins et corps sont faits avant chaque co_await : g++ 12 refuse une liste
// d'initialisation parmi les temporaires d'une expression qui se suspend, et
// détruit deux fois un agrégat temporaire qui la traverse.

QCoro::Task<ProjetVue> API::projet(QObject* proprietaire, QString id) {
    const QString chemin = cheminProjet(id);
    auto reponse = co_await get<ProjetVue>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<> API::modifierProjet(QObject* proprietaire, QString id, PatchProjet modification) {
    const QString chemin = cheminProjet(id);
    // The body comes from the hand-written codec above, so fields left empty and not listed for
    // clearing do not appear in it.
    co_await sendVoid(proprietaire, chemin, "PATCH", modification);
}

QCoro::Task<> API::supprimerProjet(QObject* proprietaire, QString id) {
    const QString chemin = cheminProjet(id);
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

// ---- Documents ----

QCoro::Task<API::PageDocuments> API::documentsProjet(QObject* proprietaire, QString projet, qint64 offset) {
    // The offset is sent even when it is 0, and the total in the answer lets a caller tell whether
    // more remains.
    const QString chemin = cheminDans(projet, QStringLiteral("documents")) +
                           requete({{QStringLiteral("offset"), QString::number(offset)}});
    auto reponse = co_await get<PageDocuments>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<QString> API::ajouterDocumentProjet(QObject* proprietaire, QString projet, NouveauDocument document) {
    const QString chemin = cheminDans(projet, QStringLiteral("documents"));
    // Only the new id comes back; the stored content has to be read with documentProjet.
    const auto cree = co_await send<DocumentCree>(proprietaire, chemin, "POST", document);
    co_return cree.documentId;
}

QCoro::Task<ContenuDocument> API::documentProjet(QObject* proprietaire, QString projet, QString document) {
    const QString chemin = cheminDans(projet, QStringLiteral("documents/") + segment(document));
    auto reponse = co_await get<ContenuDocument>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<> API::enregistrerDocumentProjet(QObject* proprietaire, QString projet, QString document, QString texte) {
    const QString chemin = cheminDans(projet, QStringLiteral("documents/") + segment(document));
    const TexteDocument corps{texte};
    co_await sendVoid(proprietaire, chemin, "PUT", corps);
}

QCoro::Task<> API::supprimerDocumentProjet(QObject* proprietaire, QString projet, QString document) {
    const QString chemin = cheminDans(projet, QStringLiteral("documents/") + segment(document));
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

// ---- Conversations ----

QCoro::Task<API::PageConversationsProjet> API::conversationsProjet(QObject* proprietaire, QString projet, qint64 offset,
                                                                   QString query) {
    // The offset always goes first and q is added only for a non-empty text. Nothing is trimmed,
    // so a search made of spaces is sent as typed.
    QList<QPair<QString, QString>> items{{QStringLiteral("offset"), QString::number(offset)}};
    if (!query.isEmpty())
        items.append({QStringLiteral("q"), query});
    const QString chemin = cheminDans(projet, QStringLiteral("conversations")) + requete(items);
    auto reponse = co_await get<PageConversationsProjet>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<> API::rangerConversation(QObject* proprietaire, QString conversation, std::optional<QString> projet) {
    // projectId is present in every call, so an empty projet does not mean that the filing is left
    // unchanged.
    const QByteArray corps = "{\"projectId\":" + jsonValeur(projet).toUtf8() + '}';
    // The path starts from the conversation, not from a project, since the project is the value
    // being changed.
    Requete r = request(QStringLiteral("/api/assistant/conversations/") + segment(conversation), "PATCH", corps);
    co_await runAvecReponse(proprietaire, std::move(r));
}

// ---- Mémoire d'équipe ----

QCoro::Task<QString> API::ajouterFait(QObject* proprietaire, QString projet, NouveauFait fait) {
    const QString chemin = cheminDans(projet, QStringLiteral("memoire"));
    // A new fact is answered with the same record as a new document, so its id is read from
    // documentId.
    const auto cree = co_await send<DocumentCree>(proprietaire, chemin, "POST", fait);
    co_return cree.documentId;
}

QCoro::Task<FaitMemoire> API::fait(QObject* proprietaire, QString projet, QString fait) {
    const QString chemin = cheminDans(projet, QStringLiteral("memoire/") + segment(fait));
    auto reponse = co_await get<FaitMemoire>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<> API::enregistrerFait(QObject* proprietaire, QString projet, QString fait, PatchFait modification) {
    const QString chemin = cheminDans(projet, QStringLiteral("memoire/") + segment(fait));
    // PatchFait has no optional fields: title, summary and text all go out each time. To change
    // one of them, the caller must fill the other two with their current values.
    co_await sendVoid(proprietaire, chemin, "PUT", modification);
}

QCoro::Task<> API::supprimerFait(QObject* proprietaire, QString projet, QString fait) {
    const QString chemin = cheminDans(projet, QStringLiteral("memoire/") + segment(fait));
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

// ---- Membres ----

QCoro::Task<API::MembresProjet> API::membresProjet(QObject* proprietaire, QString projet) {
    const QString chemin = cheminDans(projet, QStringLiteral("membres"));
    // Members and candidates arrive in one answer. canManage may have no value, which is not the
    // same as false.
    auto reponse = co_await get<MembresProjet>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<> API::partagerProjet(QObject* proprietaire, QString projet, QString membre, QString acces) {
    const QString chemin = cheminDans(projet, QStringLiteral("membres"));
    const PartageProjet corps{membre, acces};
    co_await sendVoid(proprietaire, chemin, "PUT", corps);
}

QCoro::Task<> API::retirerDuProjet(QObject* proprietaire, QString projet, QString membre) {
    // The member travels in the query string because this DELETE is sent without a body, whereas
    // partagerProjet puts it in the body.
    const QString chemin =
        cheminDans(projet, QStringLiteral("membres")) + requete({{QStringLiteral("memberId"), membre}});
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

QCoro::Task<> API::quitterProjet(QObject* proprietaire, QString projet) {
    // Same path and verb as retirerDuProjet: the parameter alone decides whether the caller or a
    // named member is removed, so the two must not be mixed up.
    const QString chemin =
        cheminDans(projet, QStringLiteral("membres")) + requete({{QStringLiteral("self"), QStringLiteral("1")}});
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

QCoro::Task<> API::transmettreProjet(QObject* proprietaire, QString projet, QString a) {
    const QString chemin = cheminDans(projet, QStringLiteral("proprietaire"));
    // The new owner is sent under userId, while sharing and removal use memberId; do not assume
    // that one kind of id can stand in for the other.
    const Transfert corps{a};
    co_await sendVoid(proprietaire, chemin, "PUT", corps);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::Projets)
QUOREL_JSON_CODEC(API::NouveauProjet)
QUOREL_JSON_CODEC(API::ProjetCree)
QUOREL_JSON_CODEC(API::NouveauDocument)
QUOREL_JSON_CODEC(API::DocumentCree)
QUOREL_JSON_CODEC(API::TexteDocument)
QUOREL_JSON_CODEC(API::NouveauFait)
QUOREL_JSON_CODEC(API::PatchFait)
QUOREL_JSON_CODEC(API::PartageProjet)
QUOREL_JSON_CODEC(API::Transfert)
QUOREL_JSON_CODEC(API::PageDocuments)
QUOREL_JSON_CODEC(API::PageConversationsProjet)
QUOREL_JSON_CODEC(API::MembresProjet)
