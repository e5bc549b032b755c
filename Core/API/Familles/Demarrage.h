#pragma once
// Le démarrage, les organisations et les espaces : les corps et réponses que la
// session envoie et lit avec get, send et sendVoid, et les chemins de ces appels.
// Les chemins sous "/api/auth/organization/" rendent un 401 comme un refus
// ordinaire, jamais comme une session perdue.

#include "Core/API/API.h"
#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/Models/Espaces.h"
#include "Core/Modeles/Models/Organization.h"

#include <QtCore/QList>
#include <QtCore/QString>

// Active une organisation pour la session (POST sur Demarrage::activation).
struct API::SetActive {
    QString organizationId;
};

// Rejoint une organisation proposée ; même chemin que la création de son propre espace.
struct API::ChoixRejoindre {
    QString choix = QStringLiteral("rejoindre");
    QString organizationId;
};

struct API::ChoixEspacePropre {
    QString choix = QStringLiteral("espace");
};

// Bascule vers un autre espace (l'id d'une entrée de Espaces).
struct API::ChoixEspace {
    QString organizationId;
};

struct API::NouvelEspace {
    QString nom;
};

// Les organisations que l'utilisateur peut rejoindre ; la clé est exigée, et
// un élément illisible rend toute la réponse illisible.
struct API::Candidatures {
    QList<Candidature> candidates;
};

QUOREL_JSON(API::SetActive, organizationId)
QUOREL_JSON_EXTERNE(API::SetActive)
QUOREL_JSON(API::ChoixRejoindre, choix, organizationId)
QUOREL_JSON_EXTERNE(API::ChoixRejoindre)
QUOREL_JSON(API::ChoixEspacePropre, choix)
QUOREL_JSON_EXTERNE(API::ChoixEspacePropre)
QUOREL_JSON(API::ChoixEspace, organizationId)
QUOREL_JSON_EXTERNE(API::ChoixEspace)
QUOREL_JSON(API::NouvelEspace, nom)
QUOREL_JSON_EXTERNE(API::NouvelEspace)
QUOREL_JSON(API::Candidatures, candidates)
QUOREL_JSON_EXTERNE(API::Candidatures)

namespace Demarrage {

// GET : Boot.
inline const QString amorcage = QStringLiteral("/api/assistant/bootstrap");
// GET : une liste JSON nue d'Organization.
inline const QString organisations = QStringLiteral("/api/auth/organization/list");
// POST API::SetActive, réponse ignorée.
inline const QString activation = QStringLiteral("/api/auth/organization/set-active");
// GET : API::Candidatures ; POST API::ChoixRejoindre ou API::ChoixEspacePropre.
inline const QString rejoindre = QStringLiteral("/api/assistant/rejoindre");
// GET : Espaces ; POST API::ChoixEspace : Espaces.
inline const QString espaces = QStringLiteral("/api/assistant/espaces");
// POST API::NouvelEspace : Espaces.
inline const QString nouvelEspace = QStringLiteral("/api/assistant/espaces/nouveau");
// PUT Prefs, réponse ignorée.
inline const QString preferences = QStringLiteral("/api/assistant/me/preferences");

}  // namespace Demarrage
