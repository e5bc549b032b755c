#pragma once
// Lecture des paramètres des objets PipeWire (Props d'un nœud, route active
// d'un périphérique) : des fonctions pures sur les pods, à part pour être
// éprouvées sans matériel. Réservé à l'implémentation PipeWire et à ses tests.

#include "Plateforme/Son/Son.h"

#include <spa/pod/pod.h>

#include <optional>
#include <string>

namespace Plateforme::ParametresPipeWire {

// La destination active d'un périphérique (haut-parleurs, casque, micro…) : le
// volume matériel et la coupure y vivent, pas sur le nœud.
struct Route {
    bool sortie = false;
    int appareil = -1;  // l'appareil de la carte (card.profile.device des nœuds)
    std::string nom;    // « analog-output-headphones »…
    std::string type;   // « headphones », « speaker », « mic »…
    std::optional<bool> coupe;
    std::optional<float> volume;  // 0 à 1, échelle cubique
};

// La coupure et le volume d'un objet Props ; ce qui manque est laissé tel quel.
void lireCoupureEtVolume(const spa_pod* props, std::optional<bool>& coupe, std::optional<float>& volume);

// Rien quand le pod n'est pas une route avec sa direction et son appareil.
std::optional<Route> lireRoute(const spa_pod* param);

TerminalSon terminalDeRoute(const Route& route, bool entree);

}  // namespace Plateforme::ParametresPipeWire
