#pragma once
// Ce que le service offre pour se connecter, lu sur "/api/assistant/capacites".

#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Json/Json.h"
#include "Core/VuesServies/InformationsLegales.h"

#include <optional>

struct CapacitesAuth {
    std::optional<bool> google;
    std::optional<bool> microsoft;
    std::optional<bool> apple;
    std::optional<InformationsLegales> informations;

    // Les fournisseurs offerts, dans l'ordre de tous les fournisseurs.
    QList<FournisseurDeConnexion> offerts() const;
    bool operator==(const CapacitesAuth&) const = default;
};
QUOREL_JSON(CapacitesAuth, google, microsoft, apple, informations)
QUOREL_JSON_EXTERNE(CapacitesAuth)
