#pragma once
// Le gain lent du micro nettoyé : suit le niveau de la parole vers une cible,
// en n'apprenant que des blocs presque sans écho et au-dessus du bruit de fond.
// Une valeur, possédée et modifiée par le traitement.

#include <optional>
#include <span>

namespace Captation {

struct ReglagesGain {
    float cibleDB = -26;
    float maxDB = 18;
    double constante = 3;
    float margeBruitDB = 6;

    bool operator==(const ReglagesGain&) const = default;
};

struct GainLent {
    ReglagesGain reglages;
    float gainDB = 0;
    std::optional<float> puissanceParole;
    std::optional<float> plancherDB;

    // Applique le gain au bloc (16 kHz), sur place, et apprend de lui quand
    // `apprendre` est vrai.
    void appliquer(std::span<float> bloc, bool apprendre);

    bool operator==(const GainLent&) const = default;
};

}  // namespace Captation
