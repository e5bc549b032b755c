/*
 * Reads a note's activity and versions, and restores a version, each call returning the decoded
 * reply. Activity and restoration pass `this` to free coroutines, so the API object must outlive
 * the task they return.
 */
#include "Core/API/Familles/Historique.h"
#include "Core/API/Familles/AidesDesFamilles.h"

using AidesDesFamilles::cheminNote;
using AidesDesFamilles::requeteUnique;

namespace {

// Shared by reading and restoring, so both address a version in the same way.
QString cheminVersion(const QString& id, const QString& version) {
    return cheminNote(id) + QStringLiteral("/versions/") + API::segment(version);
}

}  // namespace

// Des coroutines libres derrière les opérations à paramètre optionnel. Un corps
// de requête y est nommé avant d'être attendu : g++ 12 détruit deux fois un
// temporaire lié à une référence dans une expression co_await.
namespace {

QCoro::Task<ActiviteDeNote> lireActivite(API* api, QObject* proprietaire, QString id, std::optional<QString> avant) {
    QString chemin = cheminNote(id) + QStringLiteral("/activite");
    // An empty `avant` counts as absent: no parameter is sent.
    if (avant && !avant->isEmpty())
        chemin += requeteUnique(QStringLiteral("avant"), *avant);
    co_return co_await api->get<ActiviteDeNote>(proprietaire, chemin);
}

QCoro::Task<NoteDetail> restaurer(API* api, QObject* proprietaire, QString id, QString version,
                                  std::optional<QString> bail) {
    API::Requete r = api->request(cheminVersion(id, version) + QStringLiteral("/restaurer"), "POST");
    // Absent sends no header, while empty sends one with an empty value. The literal matters: Qt
    // drops a raw header whose value is a null QByteArray, which `toUtf8` can return for a null
    // string.
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->isEmpty() ? QByteArrayLiteral("") : bail->toUtf8());
    const API::Reponse reponse = co_await api->runAvecReponse(proprietaire, std::move(r));
    co_return API::decoderReponse<NoteDetail>(reponse.corps);
}

}  // namespace

// Not a coroutine itself: it moves its arguments into `lireActivite` and returns that task.
QCoro::Task<ActiviteDeNote> API::activiteNote(QObject* proprietaire, QString id, std::optional<QString> avant) {
    return lireActivite(this, proprietaire, std::move(id), std::move(avant));
}

QCoro::Task<VersionsDeNote> API::versionsNote(QObject* proprietaire, QString id) {
    co_return co_await get<VersionsDeNote>(proprietaire, cheminNote(id) + QStringLiteral("/versions"));
}

QCoro::Task<VersionDeNote> API::versionNote(QObject* proprietaire, QString id, QString version) {
    co_return co_await get<VersionDeNote>(proprietaire, cheminVersion(id, version));
}

QCoro::Task<NoteDetail> API::restaurerVersion(QObject* proprietaire, QString id, QString version,
                                              std::optional<QString> bail) {
    return restaurer(this, proprietaire, std::move(id), std::move(version), std::move(bail));
}
