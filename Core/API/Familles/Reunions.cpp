#include "Core/API/Familles/Reunions.h"

#include "Core/API/Familles/AidesDesFamilles.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include <QtCore/QFile>

using AidesDesFamilles::requeteUnique;

namespace {

QString cheminReunion(const QString& noteId) {
    return QStringLiteral("/api/assistant/notes/reunions/") + API::segment(noteId);
}

}  // namespace

QCoro::Task<API::ReunionDeposee> API::deposerReunion(QObject* proprietaire, DepotReunion depot) {
    co_return co_await send<ReunionDeposee>(proprietaire, QStringLiteral("/api/assistant/notes/reunions"), "POST",
                                            depot);
}

QCoro::Task<> API::deposerAudioReunion(QObject* proprietaire, QString noteId, qint64 index, QByteArray partie) {
    Requete r = request(cheminReunion(noteId) + QStringLiteral("/audio") +
                            requeteUnique(QStringLiteral("index"), QString::number(index)),
                        "PUT");
    r.reseau.setRawHeader("Content-Type", "application/octet-stream");
    r.corps = std::move(partie);
    co_await runAvecReponse(proprietaire, std::move(r));
}

QCoro::Task<> API::cloreAudioReunion(QObject* proprietaire, QString noteId) {
    co_await sendVoid(proprietaire, cheminReunion(noteId) + QStringLiteral("/audio"), "POST");
}

QCoro::Task<API::EtatReunion> API::etatReunion(QObject* proprietaire, QString noteId) {
    co_return co_await get<EtatReunion>(proprietaire, cheminReunion(noteId));
}

QCoro::Task<> API::deposerFichierAudioReunion(QObject* proprietaire, QString noteId, QString chemin) {
    auto fichier = std::make_unique<QFile>(chemin);
    if (!fichier->open(QIODevice::ReadOnly))
        throw ErreurFichier(fichier->errorString());
    for (qint64 index = 0;; ++index) {
        QByteArray partie = fichier->read(taillePartieAudio);
        if (partie.isEmpty()) {
            if (fichier->error() != QFileDevice::NoError)
                throw ErreurFichier(fichier->errorString());
            break;
        }
        co_await deposerAudioReunion(proprietaire, noteId, index, std::move(partie));
    }
    fichier.reset();
    co_await cloreAudioReunion(proprietaire, noteId);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::SegmentReunion)
QUOREL_JSON_CODEC(API::DepotReunion::TypeAudio)
QUOREL_JSON_CODEC(API::DepotReunion)
QUOREL_JSON_CODEC(API::ReunionDeposee)
QUOREL_JSON_CODEC(API::EtatReunion)
