#pragma once
// Le partage d'une note : personnes et rôles, réglages, lien public, copie et
// départ d'un partage. Chaque changement rend la vue entière du partage.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/PartageVue.h"

// Exactement une des deux clés.
struct API::CibleEnvoyee {
    std::optional<QString> memberId;
    std::optional<QString> email;
    static CibleEnvoyee depuis(const CibleDePartage& cible);
};
QUOREL_JSON(API::CibleEnvoyee, memberId, email)
QUOREL_JSON_EXTERNE(API::CibleEnvoyee)

struct API::DemandeDePartage {
    QList<CibleEnvoyee> cibles;
    QString role;
    // Le rôle d'une nouvelle invitation : celui choisi s'il est offert, sinon le
    // premier offert, sinon "lecture".
    static QString roleDInvitation(const PartageVue& vue, const QString& choisi);
};
QUOREL_JSON(API::DemandeDePartage, cibles, role)
QUOREL_JSON_EXTERNE(API::DemandeDePartage)

struct API::DemandeDeRole {
    QString role;
};
QUOREL_JSON(API::DemandeDeRole, role)
QUOREL_JSON_EXTERNE(API::DemandeDeRole)

struct API::DemandeDeReglages {
    std::optional<bool> transcription;
    std::optional<bool> copieExterne;
    std::optional<bool> synthesePublique;
};
QUOREL_JSON(API::DemandeDeReglages, transcription, copieExterne, synthesePublique)
QUOREL_JSON_EXTERNE(API::DemandeDeReglages)

// `confirme` : vrai ou absent, jamais faux.
struct API::DemandeDeLienPublic {
    std::optional<QString> expiration;
    std::optional<bool> confirme;
};
QUOREL_JSON(API::DemandeDeLienPublic, expiration, confirme)
QUOREL_JSON_EXTERNE(API::DemandeDeLienPublic)

struct API::NoteCopiee {
    QString id;
    std::optional<NoteDetail> note;
};
QUOREL_JSON(API::NoteCopiee, id, note)
QUOREL_JSON_EXTERNE_DECODAGE(API::NoteCopiee)
