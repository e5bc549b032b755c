#pragma once
// Quelques secondes du son des autres, pour en relire un bloc à un retard
// donné. Avance d'un bloc exactement à chaque écriture ; ne rétrécit jamais.

#include <cstdint>
#include <span>
#include <vector>

namespace Captation {

class HistoriqueEux {
public:
    HistoriqueEux(int capacite, int pas);

    // Un bloc de `pas` échantillons ; un bloc plus court est complété de zéros.
    void ecrire(std::span<const float> bloc);
    // Le bloc de `pas` échantillons qui finissait `retard` échantillons avant
    // le plus récent ; ce qui n'est pas (ou plus) gardé vaut 0.
    void lire(std::int64_t retard, std::span<float> vers) const;
    // Au moins `necessaire` échantillons, en gardant les plus récents.
    void agrandir(int necessaire);

    int capacite() const { return static_cast<int>(anneau_.size()); }
    std::int64_t total() const { return total_; }

private:
    int pas_;
    std::vector<float> anneau_;
    int ecriture_ = 0;
    std::int64_t total_ = 0;
};

}  // namespace Captation
