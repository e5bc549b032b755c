#include "Core/API/Familles/Arborescence.h"

void Json::Codec<API::PatchDossierNote>::encoder(Valeur& v, const API::PatchDossierNote& x) {
    v = Valeur::object();
    if (x.name)
        Json::encoder(v["name"], *x.name);
    if (x.racine)
        v["parentId"] = nullptr;
    else if (x.parentId)
        Json::encoder(v["parentId"], *x.parentId);
}

namespace {

// "?nom=valeur" ; hors des coroutines : g++ 12 y trébuche sur les listes d'initialisation.
QString requeteUnique(const QString& nom, const QString& valeur) {
    return API::requete({{nom, valeur}});
}

QString cheminNote(const QString& noteId) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(noteId);
}

QString cheminDossier(const QString& dossierId) {
    return QStringLiteral("/api/assistant/notes/dossiers/") + API::segment(dossierId);
}

}  // namespace

QCoro::Task<> API::supprimerNote(QObject* proprietaire, QString noteId, bool descendance) {
    QString chemin = cheminNote(noteId);
    if (descendance)
        chemin += requeteUnique(QStringLiteral("descendance"), QStringLiteral("1"));
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

QCoro::Task<VueNotes> API::sousPagesDeNote(QObject* proprietaire, QString noteId) {
    const QString chemin =
        QStringLiteral("/api/assistant/notes/arbre") + requeteUnique(QStringLiteral("parent"), noteId);
    co_return co_await get<VueNotes>(proprietaire, chemin);
}

QCoro::Task<NoteDetail> API::noteAjouterBlocs(QObject* proprietaire, QString noteId, QList<AjoutDeBloc> ajouts,
                                              std::optional<QString> bail) {
    Requete r =
        request(cheminNote(noteId) + QStringLiteral("/blocs"), "POST", encoderCorps(AjoutsDeBlocs{std::move(ajouts)}));
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->isEmpty() ? QByteArrayLiteral("") : bail->toUtf8());
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<NoteDetail>(reponse.corps);
}

QCoro::Task<NoteDetail> API::noteRecetteDefinir(QObject* proprietaire, QString noteId, std::optional<bool> recette,
                                                std::optional<QStringList> moment) {
    co_return co_await send<NoteDetail>(proprietaire, cheminNote(noteId), "PATCH",
                                        DemandeDeRecette{recette, std::move(moment)});
}

QCoro::Task<API::DossierCree> API::creerDossierNote(QObject* proprietaire, QString nom, std::optional<QString> sous) {
    co_return co_await send<DossierCree>(proprietaire, QStringLiteral("/api/assistant/notes/dossiers"), "POST",
                                         NouveauDossierNote{nom, sous});
}

QCoro::Task<API::DossiersRendus> API::renommerDossierNote(QObject* proprietaire, QString dossierId, QString nom) {
    co_return co_await send<DossiersRendus>(proprietaire, cheminDossier(dossierId), "PATCH",
                                            PatchDossierNote{nom, std::nullopt, false});
}

QCoro::Task<API::DossiersRendus> API::deplacerDossierNote(QObject* proprietaire, QString dossierId,
                                                          std::optional<QString> sous) {
    const bool racine = !sous.has_value();
    co_return co_await send<DossiersRendus>(proprietaire, cheminDossier(dossierId), "PATCH",
                                            PatchDossierNote{std::nullopt, std::move(sous), racine});
}

QCoro::Task<API::DossiersRendus> API::supprimerDossierNote(QObject* proprietaire, QString dossierId, bool avecNotes) {
    QString chemin = cheminDossier(dossierId);
    if (avecNotes)
        chemin += requeteUnique(QStringLiteral("avec_notes"), QStringLiteral("1"));
    co_return co_await send<DossiersRendus>(proprietaire, chemin, "DELETE");
}
