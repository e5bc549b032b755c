/*
 * Deletes notes, lists their sub-pages, appends blocks, and creates, renames, moves or deletes
 * folders. Operations with optional parameters are plain members that hand over to a free
 * coroutine of the unnamed namespace, while the others are coroutines themselves. Renaming and
 * moving a folder send the same PatchDossierNote to the same address; the fields that are filled
 * in decide which of the two happens. Folder changes return folders and paths, and note changes
 * that return something give a NoteDetail.
 */
#include "Core/API/Familles/Arborescence.h"
#include "Core/API/Familles/AidesDesFamilles.h"

void Json::Codec<API::PatchDossierNote>::encoder(Valeur& v, const API::PatchDossierNote& x) {
    // Starting from an empty object makes a patch with nothing set encode as {} rather than null.
    v = Valeur::object();
    if (x.name)
        Json::encoder(v["name"], *x.name);
    // parentId has three outcomes, which an optional alone cannot express: null for the root, a
    // value, or no key. racine wins: with parentId "d1" and racine true, null is written.
    if (x.racine)
        v["parentId"] = nullptr;
    else if (x.parentId)
        Json::encoder(v["parentId"], *x.parentId);
}

using AidesDesFamilles::cheminNote;
using AidesDesFamilles::requeteUnique;

namespace {

QString cheminDossier(const QString& dossierId) {
    return QStringLiteral("/api/assistant/notes/dossiers/") + API::segment(dossierId);
}

}  // namespace

QCoro::Task<> API::supprimerNote(QObject* proprietaire, QString noteId, bool descendance) {
    QString chemin = cheminNote(noteId);
    // The query appears only when asked for: note "n1" with descendance gives
    // "/api/assistant/notes/n1?descendance=1", and without it the path ends at the id.
    if (descendance)
        chemin += requeteUnique(QStringLiteral("descendance"), QStringLiteral("1"));
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

QCoro::Task<VueNotes> API::sousPagesDeNote(QObject* proprietaire, QString noteId) {
    const QString chemin =
        QStringLiteral("/api/assistant/notes/arbre") + requeteUnique(QStringLiteral("parent"), noteId);
    co_return co_await get<VueNotes>(proprietaire, chemin);
}

// Des coroutines libres derrière les opérations à paramètre optionnel. Un corps
// de requête y est nommé avant d'être attendu : g++ 12 détruit deux fois un
// temporaire lié à une référence dans une expression co_await.
namespace {

// Parameters are taken by value so that they live in the coroutine frame; a reference to a
// caller's local could dangle once the task is suspended.
QCoro::Task<NoteDetail> ajouterBlocs(API* api, QObject* proprietaire, QString noteId, QList<API::AjoutDeBloc> ajouts,
                                     std::optional<QString> bail) {
    API::Requete r = api->request(cheminNote(noteId) + QStringLiteral("/blocs"), "POST",
                                  API::encoderCorps(API::AjoutsDeBlocs{std::move(ajouts)}));
    // A null QString converts to a null QByteArray, which setRawHeader treats as removing the
    // header. The literal "" is empty but not null, so a bail that is given yet empty still sends
    // its header.
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->isEmpty() ? QByteArrayLiteral("") : bail->toUtf8());
    const API::Reponse reponse = co_await api->runAvecReponse(proprietaire, std::move(r));
    co_return API::decoderReponse<NoteDetail>(reponse.corps);
}

QCoro::Task<NoteDetail> definirRecette(API* api, QObject* proprietaire, QString noteId, std::optional<bool> recette,
                                       std::optional<QStringList> moment) {
    const API::DemandeDeRecette corps{recette, std::move(moment)};
    co_return co_await api->send<NoteDetail>(proprietaire, cheminNote(noteId), "PATCH", corps);
}

QCoro::Task<API::DossierCree> creerDossier(API* api, QObject* proprietaire, QString nom, std::optional<QString> sous) {
    const API::NouveauDossierNote corps{nom, std::move(sous)};
    co_return co_await api->send<API::DossierCree>(proprietaire, QStringLiteral("/api/assistant/notes/dossiers"),
                                                   "POST", corps);
}

QCoro::Task<API::DossiersRendus> deplacerDossier(API* api, QObject* proprietaire, QString dossierId,
                                                 std::optional<QString> sous) {
    // No target folder means the root: nullopt sets racine and writes "parentId": null, while "d1"
    // leaves it false and writes "parentId": "d1".
    const bool racine = !sous.has_value();
    const API::PatchDossierNote corps{std::nullopt, std::move(sous), racine};
    co_return co_await api->send<API::DossiersRendus>(proprietaire, cheminDossier(dossierId), "PATCH", corps);
}

}  // namespace

// Not a coroutine: without co_await or co_return it just moves its arguments on and returns the
// task of ajouterBlocs.
QCoro::Task<NoteDetail> API::noteAjouterBlocs(QObject* proprietaire, QString noteId, QList<AjoutDeBloc> ajouts,
                                              std::optional<QString> bail) {
    return ajouterBlocs(this, proprietaire, std::move(noteId), std::move(ajouts), std::move(bail));
}

QCoro::Task<NoteDetail> API::noteRecetteDefinir(QObject* proprietaire, QString noteId, std::optional<bool> recette,
                                                std::optional<QStringList> moment) {
    return definirRecette(this, proprietaire, std::move(noteId), recette, std::move(moment));
}

QCoro::Task<API::DossierCree> API::creerDossierNote(QObject* proprietaire, QString nom, std::optional<QString> sous) {
    return creerDossier(this, proprietaire, std::move(nom), std::move(sous));
}

QCoro::Task<API::DossiersRendus> API::renommerDossierNote(QObject* proprietaire, QString dossierId, QString nom) {
    // With no parentId and racine false, the patch holds the name alone, such as {"name":
    // "Projets"}, and says nothing of the folder's place.
    const PatchDossierNote corps{nom, std::nullopt, false};
    co_return co_await send<DossiersRendus>(proprietaire, cheminDossier(dossierId), "PATCH", corps);
}

QCoro::Task<API::DossiersRendus> API::deplacerDossierNote(QObject* proprietaire, QString dossierId,
                                                          std::optional<QString> sous) {
    return deplacerDossier(this, proprietaire, std::move(dossierId), std::move(sous));
}

QCoro::Task<API::DossiersRendus> API::supprimerDossierNote(QObject* proprietaire, QString dossierId, bool avecNotes) {
    QString chemin = cheminDossier(dossierId);
    // false is not sent as "0": the parameter is simply left out.
    if (avecNotes)
        chemin += requeteUnique(QStringLiteral("avec_notes"), QStringLiteral("1"));
    co_return co_await send<DossiersRendus>(proprietaire, chemin, "DELETE");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::AjoutDeBloc)
QUOREL_JSON_CODEC(API::AjoutsDeBlocs)
QUOREL_JSON_CODEC(API::DemandeDeRecette)
QUOREL_JSON_CODEC(API::NouveauDossierNote)
QUOREL_JSON_CODEC(API::DossierCree)
QUOREL_JSON_CODEC(API::DossiersRendus)
