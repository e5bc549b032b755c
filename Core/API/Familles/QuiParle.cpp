/*
 * Exchanges data with the qui-parle routes, the beta setting and the speaker names of a meeting
 * note. Reading the rules and asking for live names return the body as raw bytes once corpsBrut
 * has accepted the status, leaving the decoding to the caller; other answers are decoded here. Two
 * helpers work without the network, and renommerLocuteur does not call aEnvoyer itself, so a
 * caller should run it first and send nothing when it returns no value.
 */
#include "Core/API/Familles/QuiParle.h"

namespace {

// Le corps d'une réponse brute : seul un 200 en rend un ; un autre 2xx est un refus sans texte.
QByteArray corpsBrut(const API::Reponse& r) {
    // A 204, for example, throws with an empty message; otherwise its empty body would reach the
    // caller as if it were data.
    if (r.statut != 200)
        throw APIError::http(r.statut, QString());
    return r.corps;
}

}  // namespace

bool API::AccuseDeReleves::motifConnu(const QString& motif) {
    // The list is built once, on the first call. Matching is exact, so an unlisted or differently
    // cased reason gives false.
    static const QStringList connus = {QStringLiteral("forme"),       QStringLiteral("bornes"),
                                       QStringLiteral("metadonnees"), QStringLiteral("niveau"),
                                       QStringLiteral("perimetre"),   QStringLiteral("technique"),
                                       QStringLiteral("texte"),       QStringLiteral("quota")};
    return connus.contains(motif);
}

std::optional<QString> API::RenommageLocuteur::aEnvoyer(const QString& de, const QString& vers) {
    // fin is exclusive. For a space, Loc 2 and a tab, the size is 7, debut stops at 1 and fin at
    // 6, and mid(1, 5) gives Loc 2. Only spaces and tabs are removed, so a line break stays, which
    // trimmed() would have dropped.
    qsizetype debut = 0, fin = vers.size();
    while (debut < fin && (vers[debut] == u' ' || vers[debut] == u'\t'))
        ++debut;
    while (fin > debut && (vers[fin - 1] == u' ' || vers[fin - 1] == u'\t'))
        --fin;
    const QString rogne = vers.mid(debut, fin - debut);
    // The old name is compared untrimmed: if it carries a leading space, the same name without it
    // counts as a change and is sent.
    if (rogne.isEmpty() || rogne == de)
        return std::nullopt;
    return rogne;
}

QCoro::Task<QByteArray> API::lectureQuiParle(QObject* proprietaire) {
    const Reponse r =
        co_await runAvecReponse(proprietaire, request(QStringLiteral("/api/assistant/qui-parle/regles"), "GET"));
    co_return corpsBrut(r);
}

QCoro::Task<VueBeta> API::vueBeta(QObject* proprietaire) {
    co_return co_await get<VueBeta>(proprietaire, QStringLiteral("/api/assistant/me/beta"));
}

QCoro::Task<VueBeta> API::poserBeta(QObject* proprietaire, bool beta) {
    // Nommé avant l'attente : g++ 12 perd un temporaire fait d'accolades dans
    // l'expression du co_await.
    ChoixBeta corps{beta};
    co_return co_await send<VueBeta>(proprietaire, QStringLiteral("/api/assistant/me/beta"), "PUT", std::move(corps));
}

QCoro::Task<VueBeta> API::effacerRelevesQuiParle(QObject* proprietaire) {
    // The deletion answers with the beta view, so no second read is needed to refresh it.
    co_return co_await send<VueBeta>(proprietaire, QStringLiteral("/api/assistant/qui-parle/releves"), "DELETE");
}

QCoro::Task<API::AccuseDeReleves> API::deposerRelevesQuiParle(QObject* proprietaire, QByteArray releves) {
    // The bytes are sent as received, already encoded by the caller. The answer does not go
    // through corpsBrut, so its status is not checked here before decoding.
    const Reponse r = co_await runAvecReponse(
        proprietaire, request(QStringLiteral("/api/assistant/qui-parle/releves"), "POST", std::move(releves)));
    co_return decoderReponse<AccuseDeReleves>(r.corps);
}

QCoro::Task<QByteArray> API::nomsEnDirect(QObject* proprietaire, QByteArray demande) {
    const Reponse r = co_await runAvecReponse(
        proprietaire, request(QStringLiteral("/api/assistant/qui-parle/direct"), "POST", std::move(demande)));
    co_return corpsBrut(r);
}

QCoro::Task<> API::renommerLocuteur(QObject* proprietaire, QString noteId, QString de, QString vers) {
    // Both names are sent as given, with no trimming or comparison at this point.
    const RenommageLocuteur corps{de, vers};
    co_await sendVoid(proprietaire,
                      QStringLiteral("/api/assistant/notes/reunions/") + segment(noteId) + QStringLiteral("/locuteurs"),
                      "PATCH", corps);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::AccuseDeReleves)
QUOREL_JSON_CODEC(API::RenommageLocuteur)
QUOREL_JSON_CODEC(API::ChoixBeta)
