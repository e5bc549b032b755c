#pragma once
// Pourquoi un tour du micro a été posé sous « Micro » : tant que les autres ne
// s'entendaient pas (`attente`), il deviendra « Moi » quand la voie le
// deviendra ; quand ils s'entendaient (`inseparable`), il reste « Micro ».

#include "Core/Captation/PlanCaptation.h"

#include <map>
#include <set>

namespace Enregistrement {

template <typename Id>
struct EtiquetageMoi {
    enum class Raison { attente, inseparable };
    std::map<Id, Raison> raisons;

    // Ne retient rien pour une autre étiquette que `micro`.
    void poser(const Id& id, Captation::Etiquette etiquette, bool euxEntendu) {
        if (etiquette != Captation::Etiquette::micro)
            return;
        raisons[id] = euxEntendu ? Raison::inseparable : Raison::attente;
    }

    // Les tours à renommer « Moi » : seulement d'une autre étiquette vers
    // `moi`, les autres entendus ; ceux en attente, qui sont oubliés.
    std::set<Id> changer(Captation::Etiquette de, Captation::Etiquette vers, bool euxEntendu) {
        std::set<Id> ids;
        if (de == Captation::Etiquette::moi || vers != Captation::Etiquette::moi || !euxEntendu)
            return ids;
        for (auto it = raisons.begin(); it != raisons.end();) {
            if (it->second == Raison::attente) {
                ids.insert(it->first);
                it = raisons.erase(it);
            } else {
                ++it;
            }
        }
        return ids;
    }

    bool operator==(const EtiquetageMoi&) const = default;
};

}  // namespace Enregistrement
