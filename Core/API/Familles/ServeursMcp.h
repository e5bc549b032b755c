#pragma once
// Les serveurs MCP personnels : sonde d'une adresse, ajout, modification,
// retrait, outils relus et réglés, connexion par la session web et son point
// de fin ; l'accès MCP personnel lu et régénéré. Aucun de ces échanges ne
// porte l'en-tête de capacité des comptes.

#include "Core/API/API.h"
#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

struct API::FinServeur {
    QString etat;
    VueMesServeurs vue;
};
QUOREL_JSON(API::FinServeur, etat, vue)
QUOREL_JSON_EXTERNE(API::FinServeur)

// Les échanges sans méthode propre : `api.get<VueMesServeurs>(this, ServeursMcp::serveurs)`,
// `api.get<AccesMcp>(this, ServeursMcp::acces)` et, pour régénérer l'accès,
// `api.send<AccesMcp>(this, ServeursMcp::acces, "POST")`.
namespace ServeursMcp {
inline const QString serveurs = QStringLiteral("/api/assistant/me/serveurs");  // VueMesServeurs
inline const QString acces = QStringLiteral("/api/assistant/me/mcp");          // AccesMcp
}  // namespace ServeursMcp
