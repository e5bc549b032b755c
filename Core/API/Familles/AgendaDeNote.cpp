/*
 * Attaches a meeting to a note or detaches it, with PUT and DELETE on the same per-note path, both
 * returning the decoded NoteDetail.
 */
#include "Core/API/Familles/AgendaDeNote.h"

namespace {

QString cheminDe(const QString& id) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + QStringLiteral("/evenement");
}

}  // namespace

QCoro::Task<NoteDetail> API::rattacherReunion(QObject* proprietaire, QString id, DemandeReunion demande,
                                              std::optional<QString> bail) {
    // Built by hand rather than through send, because the optional bail travels as a header; the
    // body is therefore encoded here and the reply decoded below.
    Requete requete = request(cheminDe(id), "PUT", encoderCorps(demande));
    if (bail)
        requete.reseau.setRawHeader("X-Quorel-Bail", bail->toUtf8());
    const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
    co_return decoderReponse<NoteDetail>(r.corps);
}

QCoro::Task<NoteDetail> API::detacherReunion(QObject* proprietaire, QString id) {
    const QString chemin = cheminDe(id);
    co_return co_await send<NoteDetail>(proprietaire, chemin, "DELETE");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::EvenementAppareil::Personne)
QUOREL_JSON_CODEC(API::EvenementAppareil)
QUOREL_JSON_CODEC(API::DemandeReunion)
