#pragma once
// Lecture des paramètres des objets PipeWire (Props d'un nœud, route active
// d'un périphérique) : des fonctions pures sur les pods, à part pour être
// éprouvées sans matériel. Réservé à l'implémentation PipeWire et à ses tests.

#include "Plateforme/Son/Son.h"

#include <spa/pod/pod.h>

#include <cstdint>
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

// La latence qu'un port annonce dans un sens : vers la source (entrée, pour
// un port de capture) ou vers la sortie (pour un port de lecture), la borne
// haute, en cycles du graphe, en trames et en nanosecondes.
struct Latence {
    bool versLaSource = false;
    float cycles = 0;
    std::int32_t trames = 0;
    std::int64_t ns = 0;

    bool operator==(const Latence&) const = default;
};

std::optional<Latence> lireLatence(const spa_pod* param);
// La latence propre d'un nœud (son traitement interne), sans sens.
std::optional<Latence> lireLatenceDeTraitement(const spa_pod* param);

// En secondes, pour un graphe qui tourne à `debit` Hz par cycles de `quantum` trames.
double secondes(const Latence& latence, double quantum, double debit);

// Ce que le Bluetooth ajoute à ce qu'annonce le serveur (la radio et le
// tampon du casque, qu'il ne voit pas), selon le codec : 0,1 s pour ceux à
// faible latence et les codecs téléphoniques, 0,25 s pour les autres.
double supplementBluetooth(const std::string& codec);

// Les trames qu'un graphe surchargé a sautées pour une capture : le bloc
// attendu à `attendu` arrive à `recu` (en trames du graphe, à `debit` Hz).
// Un saut de plus de 0,2 s n'en est plus un : c'est une reprise (0), comme un
// retour en arrière ou moins d'une trame d'écart.
std::int64_t tramesSautees(double attendu, double recu, double debit);

}  // namespace Plateforme::ParametresPipeWire
