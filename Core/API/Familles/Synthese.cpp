#include "Core/API/Familles/Synthese.h"

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Modeles/Texte/Caracteres.h"

namespace {

constexpr qsizetype longueurDeRecherche = 200;

const QString racineRecettes = QStringLiteral("/api/assistant/recettes");

QString cheminSynthese(const QString& id) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + QStringLiteral("/synthese");
}

void ajouterAncre(QList<QPair<QString, QString>>& paires, const std::optional<QString>& ancre) {
    if (const auto cle = RecettesDeNote::normaliser(ancre))
        paires.append({QStringLiteral("ancre"), *cle});
}

}  // namespace

QCoro::Task<NoteDetail> API::genererSynthese(QObject* proprietaire, QString id, DemandeSynthese demande) {
    if (demande.ecraser && !*demande.ecraser)
        demande.ecraser.reset();
    co_return co_await send<NoteDetail>(proprietaire, cheminSynthese(id), "POST", demande);
}

QCoro::Task<std::optional<NoteDetail>> API::ecrireSynthese(QObject* proprietaire, QString id, QString texte,
                                                           std::optional<QString> version, QString bail, bool fusion) {
    Requete r = request(cheminSynthese(id), "PUT", encoderCorps(RetoucheSynthese{texte, version}));
    r.reseau.setRawHeader("X-Quorel-Bail", bail.toUtf8());
    if (fusion)
        r.reseau.setRawHeader("X-Quorel-Fusion", "operations");
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    std::optional<NoteDetail> note;
    try {
        note = Json::decoder<NoteDetail>(reponse.corps);
    } catch (const Json::ErreurDecodage&) {
        // Pas une note : rien à rendre.
    }
    co_return note;
}

QCoro::Task<VueRecettes> API::recettes(QObject* proprietaire, std::optional<QString> ancre, std::optional<QString> q,
                                       std::optional<QString> moment) {
    QList<QPair<QString, QString>> paires;
    ajouterAncre(paires, ancre);
    if (q) {
        const QString recherche = Caracteres::sansBlancsNiFinsDeLigne(*q).toString();
        if (!recherche.isEmpty())
            paires.append({QStringLiteral("q"), Caracteres::premiersCaracteres(recherche, longueurDeRecherche)});
    }
    if (moment && !moment->isEmpty())
        paires.append({QStringLiteral("moment"), *moment});
    co_return co_await get<VueRecettes>(proprietaire, racineRecettes + requete(paires));
}

QCoro::Task<VueRecettes> API::choisirRecetteRapide(QObject* proprietaire, std::optional<QString> ancre, QString moment,
                                                   std::optional<QString> recette) {
    QList<QPair<QString, QString>> paires;
    ajouterAncre(paires, ancre);
    // Nommé avant l'attente : g++ 12 perd un temporaire fait d'accolades dans
    // l'expression du co_await.
    CorpsDuChoixRapide corps{std::move(moment), std::move(recette)};
    co_return co_await send<VueRecettes>(proprietaire, racineRecettes + QStringLiteral("/rapide") + requete(paires),
                                         "PUT", std::move(corps));
}

QCoro::Task<API::NoteCreee> API::copierRecette(QObject* proprietaire, QString recette) {
    DemandeDeCopie corps{std::move(recette)};  // nommé avant l'attente, comme ci-dessus
    co_return co_await send<NoteCreee>(proprietaire, racineRecettes + QStringLiteral("/copie"), "POST",
                                       std::move(corps));
}

QCoro::Task<VueRecettes> API::retirerCopieDeRecette(QObject* proprietaire, QString recette,
                                                    std::optional<QString> ancre) {
    QList<QPair<QString, QString>> paires{{QStringLiteral("recette"), recette}};
    ajouterAncre(paires, ancre);
    co_return co_await send<VueRecettes>(proprietaire, racineRecettes + QStringLiteral("/copie") + requete(paires),
                                         "DELETE");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::DemandeSynthese)
QUOREL_JSON_CODEC(API::RetoucheSynthese)
QUOREL_JSON_CODEC(API::DemandeDeCopie)
