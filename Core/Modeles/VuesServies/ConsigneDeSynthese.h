#pragma once
// La consigne de synthèse des notes et réunions : celle de l'utilisateur,
// celle par défaut, les garde-fous toujours appliqués, celle de l'organisation.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

// Une clé de mauvais type fait échouer ; "defaut" et "gardeFous" manquants
// ou nuls sont vides.
struct ConsigneDeSynthese {
    std::optional<QString> consigne;
    QString defaut;
    QString gardeFous;
    std::optional<QString> org;

    // Ce que l'éditeur montre : la consigne de l'utilisateur, sinon celle par défaut.
    QString enVigueur() const { return consigne.value_or(defaut); }
    bool operator==(const ConsigneDeSynthese&) const = default;
};
[[maybe_unused]] inline auto champsJson(const ConsigneDeSynthese*) {
    using C = ConsigneDeSynthese;
    return std::tuple{Json::champ("consigne", &C::consigne), Json::champDefaut("defaut", &C::defaut),
                      Json::champDefaut("gardeFous", &C::gardeFous), Json::champ("org", &C::org)};
}
QUOREL_JSON_EXTERNE(ConsigneDeSynthese)
