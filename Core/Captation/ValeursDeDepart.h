#pragma once
// Les valeurs de réglage du moteur.

#include <array>

namespace Captation::ValeursDeDepart {

// Les attentes avant une reconstruction silencieuse de la captation des
// autres, selon le nombre de reconstructions déjà faites (la dernière vaut
// pour toutes les suivantes).
inline constexpr std::array<double, 3> delaisReparationTap = {15.0, 30.0, 60.0};

// Les attentes avant un nouvel essai d'une voie dont les actions ont échoué,
// selon le nombre d'échecs déjà comptés sur sa route (la dernière vaut pour
// tous les suivants).
inline constexpr std::array<double, 6> relances = {0.5, 1.0, 2.0, 4.0, 8.0, 15.0};

}  // namespace Captation::ValeursDeDepart
