#pragma once
// Le thème et le mode gardés d'un lancement à l'autre, dans les réglages
// locaux. Rien n'y est jamais signalé : ce qui se lit mal est absent.

#include "Apparence.h"

#include <optional>

namespace ApparenceCache {

struct Charge {
    std::optional<ThemeServi> famille;
    ModeChoisi mode = ModeChoisi::automatique;
};

Charge charger();
// Écrit toujours le mode ; la famille seulement quand elle est donnée.
void enregistrer(const std::optional<ThemeServi>& famille, ModeChoisi mode);

}  // namespace ApparenceCache
