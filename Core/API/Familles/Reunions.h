#pragma once
// L'envoi d'une réunion enregistrée : le dépôt de la transcription, l'audio en
// parties numérotées, la clôture de l'audio, puis l'état de son traitement.

#include "Core/API/API.h"
#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"

#include <QtCore/QStringList>

struct API::SegmentReunion {
    double t0 = 0;
    double t1 = 0;
    QString locuteur;
    QString texte;
    std::optional<QString> voie;
};
QUOREL_JSON(API::SegmentReunion, t0, t1, locuteur, texte, voie)
QUOREL_JSON_EXTERNE(API::SegmentReunion)

struct API::DepotReunion {
    struct TypeAudio {
        QString mime = QStringLiteral("audio/flac");
    };
    std::optional<QString> titre;
    QString debut;
    std::optional<QString> notes;
    QList<SegmentReunion> segments;
    std::optional<QStringList> participants;
    std::optional<TypeAudio> audio;
    std::optional<QString> modele;
    std::optional<QString> noteId;
    std::optional<QString> bail;
    std::optional<QStringList> bailEdition;
    std::optional<QString> source;
    std::optional<ChronologieQuiParle> chronologie;
    std::optional<QString> titreLu;
};
QUOREL_JSON(API::DepotReunion::TypeAudio, mime)
QUOREL_JSON_EXTERNE(API::DepotReunion::TypeAudio)
QUOREL_JSON(API::DepotReunion, titre, debut, notes, segments, participants, audio, modele, noteId, bail, bailEdition,
            source, chronologie, titreLu)
QUOREL_JSON_EXTERNE(API::DepotReunion)

struct API::ReunionDeposee {
    QString id;
    std::optional<QString> transcriptionId;
    QString etat;
    std::optional<QString> audioId;
};
QUOREL_JSON(API::ReunionDeposee, id, transcriptionId, etat, audioId)
QUOREL_JSON_EXTERNE(API::ReunionDeposee)

struct API::EtatReunion {
    QString etat;
    std::optional<QString> transcriptionId;
    double duree = 0;
    std::optional<QString> erreur;
    // "en_attente" et "en_cours" : le service travaille encore.
    bool enTraitement() const { return etat == u"en_attente" || etat == u"en_cours"; }
};
QUOREL_JSON(API::EtatReunion, etat, transcriptionId, duree, erreur)
QUOREL_JSON_EXTERNE(API::EtatReunion)
