/*
 * Keeps the latest samples in a ring addressed by absolute position: sample j sits at j %
 * capacity, and ecriture_ stays equal to total_ % capacity. Writes advance both counters by pas_,
 * reads work back from total_, and growing renumbers the kept samples from 0 so that the mapping
 * still holds.
 */
#include "HistoriqueEux.h"

#include <algorithm>

namespace Captation {

HistoriqueEux::HistoriqueEux(int capacite, int pas) : pas_(std::max(1, pas)), anneau_(std::max(capacite, pas_), 0.0f) {}

void HistoriqueEux::ecrire(std::span<const float> bloc) {
    const int cap = capacite();
    for (int i = 0; i < pas_; ++i) {
        anneau_[ecriture_] = i < static_cast<int>(bloc.size()) && bloc.data() ? bloc[i] : 0.0f;
        if (++ecriture_ == cap)
            ecriture_ = 0;
    }
    total_ += pas_;
}

void HistoriqueEux::lire(std::int64_t retard, std::span<float> vers) const {
    const std::int64_t cap = capacite();
    retard = std::clamp<std::int64_t>(retard, 0, cap - pas_);
    // With total_ at 1600, pas_ at 160 and a delay of 320, the block covers positions 1120 to
    // 1279. The start is negative while the history is shorter than the delay, and those samples
    // read as 0.
    const std::int64_t debut = total_ - retard - pas_;
    const int n = std::min<int>(pas_, static_cast<int>(vers.size()));
    for (int i = 0; i < n; ++i) {
        const std::int64_t j = debut + i;
        vers[i] = (j < 0 || j < total_ - cap) ? 0.0f : anneau_[static_cast<std::size_t>(j % cap)];
    }
}

void HistoriqueEux::agrandir(int necessaire) {
    const int cap = capacite();
    if (cap >= necessaire)
        return;
    const int garde = static_cast<int>(std::min<std::int64_t>(cap, total_));
    std::vector<float> nouveau(necessaire, 0.0f);
    for (int i = 0; i < garde; ++i) {
        const std::int64_t j = total_ - garde + i;
        nouveau[i] = anneau_[static_cast<std::size_t>(j % cap)];
    }
    anneau_ = std::move(nouveau);
    // The kept samples now sit at indices 0 to garde - 1, so the total must restart at garde; the
    // old total would point reads at the wrong slots.
    total_ = garde;
    ecriture_ = garde % necessaire;
}

}  // namespace Captation
