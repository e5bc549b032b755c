/*
 * Builds the HTTP calls that read and change how a note is shared, and returns what the service
 * answers. A method derives its path from cheminNote(id), chooses the verb and awaits get, send or
 * sendVoid; most changes decode a complete PartageVue, so a caller can replace the view it holds
 * instead of patching it. Inviting people and opening the public link pass through free coroutines
 * that receive the API pointer, because their optional arguments need handling before the request
 * leaves. Nothing is remembered between calls.
 */
#include "Core/API/Familles/Partage.h"
#include "Core/API/Familles/AidesDesFamilles.h"

using AidesDesFamilles::cheminNote;
using AidesDesFamilles::requeteUnique;

namespace {

// Role change, removal and reminder share this path, so the three always address the same access.
// The access id passes through API::segment here, while the note id is left to cheminNote.
QString cheminAcces(const QString& id, const QString& acces) {
    return cheminNote(id) + QStringLiteral("/partages/") + API::segment(acces);
}

}  // namespace

API::CibleEnvoyee API::CibleEnvoyee::depuis(const CibleDePartage& cible) {
    // get_if yields null when the variant holds something other than a candidate, and std::get
    // then takes the address. A candidate whose memberId is m1 gives {m1, nothing}; a typed
    // address gives {nothing, text}. A third alternative added to the variant would still compile
    // here but throw std::bad_variant_access at run time.
    if (const auto* c = std::get_if<CandidatDePartage>(&cible.cible))
        return {c->memberId, std::nullopt};
    return {std::nullopt, std::get<CibleDePartage::Adresse>(cible.cible).texte};
}

QString API::DemandeDePartage::roleDInvitation(const PartageVue& vue, const QString& choisi) {
    // The match is exact, case included. With commentaire and edition on offer, choosing edition
    // keeps it and choosing lecture falls back to commentaire; with no roles on offer, even
    // edition becomes lecture.
    for (const auto& r : vue.roles)
        if (r.valeur == choisi)
            return choisi;
    return vue.roles.isEmpty() ? QStringLiteral("lecture") : vue.roles.front().valeur;
}

QCoro::Task<PartageVue> API::partageDeNote(QObject* proprietaire, QString id) {
    co_return co_await get<PartageVue>(proprietaire, cheminNote(id) + QStringLiteral("/partages"));
}

// Des coroutines libres derrière les opérations à paramètre optionnel. Un corps
// de requête y est nommé avant d'être attendu : g++ 12 détruit deux fois un
// temporaire lié à une référence dans une expression co_await.
namespace {

// Parameters are taken by value so that the coroutine frame owns them across the suspension.
// partagerNote returns as soon as the task exists, so references to its own parameters would
// dangle.
QCoro::Task<PartageVue> partager(API* api, QObject* proprietaire, QString id, QList<CibleDePartage> cibles,
                                 QString role, std::optional<QString> bail) {
    API::DemandeDePartage demande;
    for (const auto& c : cibles)
        demande.cibles << API::CibleEnvoyee::depuis(c);
    demande.role = role;
    // The request is built by hand rather than through send because a header may still have to be
    // added before it leaves.
    API::Requete r = api->request(cheminNote(id) + QStringLiteral("/partages"), "POST", API::encoderCorps(demande));
    // Three cases are kept apart: no value sends no header, an empty text sends the header with an
    // empty value, and other text is sent as UTF-8. The empty literal matters because a null
    // QString converts to a null QByteArray, which setRawHeader treats as a removal.
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->isEmpty() ? QByteArrayLiteral("") : bail->toUtf8());
    const API::Reponse reponse = co_await api->runAvecReponse(proprietaire, std::move(r));
    co_return API::decoderReponse<PartageVue>(reponse.corps);
}

QCoro::Task<PartageVue> activerLien(API* api, QObject* proprietaire, QString id, std::optional<QString> expiration,
                                    bool confirme) {
    // A false confirme becomes an empty optional, so calling with no expiration and false leaves
    // both fields without a value.
    const API::DemandeDeLienPublic corps{std::move(expiration), confirme ? std::optional<bool>(true) : std::nullopt};
    co_return co_await api->send<PartageVue>(proprietaire, cheminNote(id) + QStringLiteral("/lien-public"), "POST",
                                             corps);
}

}  // namespace

QCoro::Task<PartageVue> API::partagerNote(QObject* proprietaire, QString id, QList<CibleDePartage> cibles, QString role,
                                          std::optional<QString> bail) {
    // This is a plain function, not a coroutine: it moves its arguments into partager and returns
    // that task directly.
    return partager(this, proprietaire, std::move(id), std::move(cibles), std::move(role), std::move(bail));
}

QCoro::Task<PartageVue> API::changerLeRoleDePartage(QObject* proprietaire, QString id, QString acces, QString role) {
    // The role goes out exactly as given; roleDInvitation is not applied here, so the caller must
    // pass a role that is on offer.
    const DemandeDeRole corps{role};
    co_return co_await send<PartageVue>(proprietaire, cheminAcces(id, acces), "PATCH", corps);
}

QCoro::Task<PartageVue> API::retirerLAcces(QObject* proprietaire, QString id, QString acces) {
    co_return co_await send<PartageVue>(proprietaire, cheminAcces(id, acces), "DELETE");
}

QCoro::Task<PartageVue> API::relancerLInvitation(QObject* proprietaire, QString id, QString acces) {
    co_return co_await send<PartageVue>(proprietaire, cheminAcces(id, acces) + QStringLiteral("/relancer"), "POST");
}

QCoro::Task<QList<CandidatDePartage>> API::candidatsDePartage(QObject* proprietaire, QString id, QString q) {
    // Blanks around the search text are dropped first: a text of spaces alone leaves the path
    // without a q parameter, exactly like an empty one.
    const QString rogne = q.trimmed();
    QString chemin = cheminNote(id) + QStringLiteral("/partages/candidats");
    if (!rogne.isEmpty())
        chemin += requeteUnique(QStringLiteral("q"), rogne);
    const auto reponse = co_await get<CandidatsDePartage>(proprietaire, chemin);
    co_return reponse.candidats;
}

QCoro::Task<PartageVue> API::reglerLePartage(QObject* proprietaire, QString id, std::optional<bool> transcription,
                                             std::optional<bool> copieExterne, std::optional<bool> synthesePublique) {
    // An empty optional stays distinct from false: switching transcription off means passing false
    // for it and leaving the other two empty.
    co_return co_await send<PartageVue>(proprietaire, cheminNote(id) + QStringLiteral("/reglages-partage"), "PATCH",
                                        DemandeDeReglages{transcription, copieExterne, synthesePublique});
}

QCoro::Task<PartageVue> API::activerLeLienPublic(QObject* proprietaire, QString id, std::optional<QString> expiration,
                                                 bool confirme) {
    return activerLien(this, proprietaire, std::move(id), std::move(expiration), confirme);
}

QCoro::Task<PartageVue> API::desactiverLeLienPublic(QObject* proprietaire, QString id) {
    co_return co_await send<PartageVue>(proprietaire, cheminNote(id) + QStringLiteral("/lien-public"), "DELETE");
}

QCoro::Task<PartageVue> API::regenererLeLienPublic(QObject* proprietaire, QString id) {
    co_return co_await send<PartageVue>(proprietaire, cheminNote(id) + QStringLiteral("/lien-public/regenerer"),
                                        "POST");
}

QCoro::Task<API::NoteCopiee> API::dupliquerNote(QObject* proprietaire, QString id) {
    // The note inside the answer is optional, so a caller must be ready to work from the id alone.
    co_return co_await send<NoteCopiee>(proprietaire, cheminNote(id) + QStringLiteral("/copie"), "POST");
}

QCoro::Task<> API::quitterLePartage(QObject* proprietaire, QString id) {
    // The path names no access id, unlike retirerLAcces, and no view comes back to refresh from.
    co_await sendVoid(proprietaire, cheminNote(id) + QStringLiteral("/acces"), "DELETE");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::CibleEnvoyee)
QUOREL_JSON_CODEC(API::DemandeDePartage)
QUOREL_JSON_CODEC(API::DemandeDeRole)
QUOREL_JSON_CODEC(API::DemandeDeReglages)
QUOREL_JSON_CODEC(API::DemandeDeLienPublic)
QUOREL_JSON_DECODAGE(API::NoteCopiee)
