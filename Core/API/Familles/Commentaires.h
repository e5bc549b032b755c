#pragma once
// Les commentaires d'une note : lecture, nouveau commentaire avec mentions,
// modification, suppression, résolution, personnes à mentionner, e-mails.
// Chaque écriture rend la vue entière des commentaires.

#include "Core/API/API.h"
#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include <QtCore/QStringList>

// Une réponse porte `fil` et jamais `bloc` ; un nouveau fil porte `bloc` (ou
// rien, pour la note entière) et jamais `fil`. `mentions` est toujours écrit.
struct API::DemandeDeCommentaire {
    std::optional<QString> bloc;
    std::optional<QString> fil;
    QString texte;
    QStringList mentions;
    // La demande d'un commentaire : dans `fil` quand il est donné, sinon sur
    // `bloc` quand il n'est pas vide, sinon sur la note entière.
    static DemandeDeCommentaire pour(const QString& texte, const QStringList& mentions,
                                     const std::optional<QString>& fil, const std::optional<QString>& bloc);
};
QUOREL_JSON(API::DemandeDeCommentaire, bloc, fil, texte, mentions)
QUOREL_JSON_EXTERNE(API::DemandeDeCommentaire)

struct API::ModificationDeCommentaire {
    QString texte;
    QStringList mentions;
};
QUOREL_JSON(API::ModificationDeCommentaire, texte, mentions)
QUOREL_JSON_EXTERNE(API::ModificationDeCommentaire)

struct API::DemandeDeResolution {
    bool resolu = false;
};
QUOREL_JSON(API::DemandeDeResolution, resolu)
QUOREL_JSON_EXTERNE(API::DemandeDeResolution)

struct API::DemandeDAbonnement {
    bool emails = false;
};
QUOREL_JSON(API::DemandeDAbonnement, emails)
QUOREL_JSON_EXTERNE(API::DemandeDAbonnement)

struct API::DemandeDePreferences {
    bool emailsDeCommentaires = false;
};
QUOREL_JSON(API::DemandeDePreferences, emailsDeCommentaires)
QUOREL_JSON_EXTERNE(API::DemandeDePreferences)
