#pragma once
// Avant toute mesure : le son des autres peut-il atteindre le micro, et dans
// quelle plage de retards le chercher.

#include "Core/Captation/Brut.h"

namespace Captation {

enum class EchoApriori { probable, improbable, incertain };
QUOREL_JSON_NOMS(EchoApriori, {EchoApriori::probable, "probable"}, {EchoApriori::improbable, "improbable"},
                 {EchoApriori::incertain, "incertain"})

// Un intervalle fermé de retards, en secondes ; le bas peut être négatif (le
// micro en avance sur le son des autres).
struct PlageDelai {
    double bas = -0.05;
    double haut = 0.25;

    bool operator==(const PlageDelai&) const = default;
    bool contient(double d) const { return bas <= d && d <= haut; }
};

}  // namespace Captation
