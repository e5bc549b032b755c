/*
 * Measures the mean power of each 16 kHz block, tracks a noise floor and a smoothed speech power
 * from call to call, and ramps the samples from the previous gain to the new one. The floor moves
 * on every non-empty block; speech power and gain move only when learning is allowed and the level
 * clears the floor by the margin. Blocks must come in order, because all three values carry over
 * to the next call.
 */
#include "GainLent.h"

#include "Core/Captation/Couplage.h"

#include <algorithm>
#include <cmath>

namespace Captation {

using Signal::kFltMin;

void GainLent::appliquer(std::span<float> bloc, bool apprendre) {
    const int n = static_cast<int>(bloc.size());
    if (!bloc.data() || n <= 0)
        return;
    const float dt = static_cast<float>(n / 16000.0);
    float carres = 0;
    for (float x : bloc)
        carres += x * x;
    const float moyenne = carres / static_cast<float>(n);
    const float niveau = std::max(-120.0f, 10.0f * std::log10(std::max(kFltMin, moyenne)));

    // Le plancher suit une baisse tout de suite, une hausse d'1 dB par seconde.
    plancherDB = std::min(plancherDB.value_or(niveau) + dt, niveau);

    float nouveau = gainDB;
    if (apprendre && niveau >= *plancherDB + reglages.margeBruitDB) {
        // A 10 ms block with constante at 3 s gives k of about 0.0033. A constant shorter than the
        // block is raised to dt, which avoids a division by zero and caps k near 0.63.
        const float k =
            static_cast<float>(1 - std::exp(-static_cast<double>(dt) / std::max<double>(dt, reglages.constante)));
        puissanceParole = puissanceParole ? *puissanceParole + (moyenne - *puissanceParole) * k : moyenne;
        const float besoin = reglages.cibleDB - 10.0f * std::log10(std::max(kFltMin, *puissanceParole));
        float cible;
        // Speech louder than the target is not turned down: the gain heads back to 0 dB, unless
        // maxDB is itself zero or negative.
        if (besoin >= 0)
            cible = std::min(besoin, reglages.maxDB);
        else
            cible = reglages.maxDB > 0 ? 0.0f : reglages.maxDB;
        nouveau = gainDB + (cible - gainDB) * k;
        // The exponential approach would never quite reach 0; snapping to it lets later blocks
        // leave through the early return untouched.
        if (cible == 0 && nouveau < 0.01f)
            nouveau = 0;
    }

    if (nouveau == 0 && gainDB == 0)
        return;
    const float depart = std::pow(10.0f, gainDB / 20);
    // The ramp stops one step short of the new gain, and the next block starts exactly on it, so
    // there is no jump at the boundary.
    const float pente = (std::pow(10.0f, nouveau / 20) - depart) / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        bloc[i] *= depart + static_cast<float>(i) * pente;
    gainDB = nouveau;
}

}  // namespace Captation
