#pragma once
// Ce que reçoit un rappel temps réel de captation : la liste des tampons du
// cycle (un tampon entrelacé, ou un tampon d'un canal par plan), le nombre de
// trames et l'instant hôte de la première trame.

#include <cstdint>

namespace Plateforme {

// Un tampon de flottants 32 bits : `canaux` canaux entrelacés sur `octets` octets.
// `donnees` peut manquer (plan sans données).
struct TamponAudio {
    std::uint32_t canaux = 0;
    std::uint32_t octets = 0;
    const void* donnees = nullptr;
};

struct ListeTampons {
    std::uint32_t nombre = 0;
    const TamponAudio* tampons = nullptr;
};

// Un bloc livré par le rappel : `hote` en nanosecondes de l'horloge monotone
// (CLOCK_MONOTONIC) pour la première trame, `echantillon` la position de cette
// trame sur l'horloge du graphe, en trames.
struct BlocCapture {
    ListeTampons tampons;
    std::int64_t trames = 0;
    std::uint64_t hote = 0;
    double echantillon = 0;
};

// Le rappel temps réel : appelé sur le fil temps réel du serveur de son ; il
// ne doit ni allouer, ni attendre, ni journaliser.
struct RappelCapture {
    void (*fonction)(void* contexte, const BlocCapture& bloc) noexcept = nullptr;
    void* contexte = nullptr;

    void operator()(const BlocCapture& bloc) const noexcept {
        if (fonction)
            fonction(contexte, bloc);
    }
};

}  // namespace Plateforme
