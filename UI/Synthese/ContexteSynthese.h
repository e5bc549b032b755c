#pragma once
// Ce que les vues de la synthèse lisent de la session : le client et le
// démarrage (la liste des modèles et le modèle par défaut).

#include "Core/Modeles/Models/Boot.h"

#include <functional>
#include <optional>

class API;

struct ContexteSynthese {
    std::function<API*()> api;
    std::function<std::optional<Boot>()> boot;

    API* client() const { return api ? api() : nullptr; }
    std::optional<Boot> demarrage() const { return boot ? boot() : std::nullopt; }
};
