#include "Core/API/Familles/Historique.h"

namespace {

// "?nom=valeur" ; hors des coroutines : g++ 12 y trébuche sur les listes d'initialisation.
QString requeteUnique(const QString& nom, const QString& valeur) {
    return API::requete({{nom, valeur}});
}

QString cheminNote(const QString& id) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id);
}

QString cheminVersion(const QString& id, const QString& version) {
    return cheminNote(id) + QStringLiteral("/versions/") + API::segment(version);
}

}  // namespace

QCoro::Task<ActiviteDeNote> API::activiteNote(QObject* proprietaire, QString id, std::optional<QString> avant) {
    QString chemin = cheminNote(id) + QStringLiteral("/activite");
    if (avant && !avant->isEmpty())
        chemin += requeteUnique(QStringLiteral("avant"), *avant);
    co_return co_await get<ActiviteDeNote>(proprietaire, chemin);
}

QCoro::Task<VersionsDeNote> API::versionsNote(QObject* proprietaire, QString id) {
    co_return co_await get<VersionsDeNote>(proprietaire, cheminNote(id) + QStringLiteral("/versions"));
}

QCoro::Task<VersionDeNote> API::versionNote(QObject* proprietaire, QString id, QString version) {
    co_return co_await get<VersionDeNote>(proprietaire, cheminVersion(id, version));
}

QCoro::Task<NoteDetail> API::restaurerVersion(QObject* proprietaire, QString id, QString version,
                                              std::optional<QString> bail) {
    Requete r = request(cheminVersion(id, version) + QStringLiteral("/restaurer"), "POST");
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->isEmpty() ? QByteArrayLiteral("") : bail->toUtf8());
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<NoteDetail>(reponse.corps);
}
