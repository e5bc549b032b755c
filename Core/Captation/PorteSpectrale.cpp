/*
 * Attenuates, block by block, the part of the microphone signal that the reference explains.
 * traiter slides both signals into overlapping frames, takes their spectra, updates the
 * reverberation tail and the coherence, learns the transfer where conditions allow, then turns the
 * predicted echo into one gain per band. These steps share re_, im_ and cadre_ as working buffers,
 * so their order matters. Nothing is predicted before amorcer has supplied a first transfer;
 * gelerAdaptation suspends learning and reinitialiser returns to the unseeded state.
 */
#include "PorteSpectrale.h"

#include "Core/Captation/Couplage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Captation {

using Signal::kFltMin;
using Signal::plusProche;

namespace {

// L'échelle de Bark et sa valeur à 8 kHz.
double bark(double f) {
    return 13 * std::atan(0.00076 * f) + 3.5 * std::atan((f / 7500) * (f / 7500));
}
constexpr double kBark8000 = 21.275321287931146;

// Un gain brut d'au moins 0,995 : l'écho prédit est à 26 dB sous la bande.
constexpr float kGainSansEcho = 0.995f;

}  // namespace

PorteSpectrale::PorteSpectrale(const ReglagesPorte& reglages) : reglages_(reglages) {
    // Une trame faite d'un nombre entier de pas.
    const int pas = std::max(1, reglages.pas);
    // The integer division drops a partial hop and the overlap is at least 2: trame 400 with pas
    // 160 gives 2, so the frame becomes 320.
    recouvrement_ = std::max(2, reglages.trame / pas);
    const int trame = pas * recouvrement_;
    int taille = 2;
    log2n_ = 1;
    while (taille < std::max(trame, reglages.tailleFFT)) {
        taille *= 2;
        ++log2n_;
    }
    cases_ = taille / 2 + 1;
    const int bandes = std::max(1, std::min(cases_, reglages.bandes));
    reglages_.pas = pas;
    reglages_.trame = trame;
    reglages_.tailleFFT = taille;
    reglages_.bandes = bandes;

    // Hann windows shifted by one hop add up to recouvrement_ / 2, and this factor brings the sum
    // back to 1: it is 1 for an overlap of 2, and 0.5 for 4.
    normalisation_ = 2.0f / static_cast<float>(recouvrement_);
    echelleInverse_ = 1.0f / (2.0f * static_cast<float>(taille));
    setup_ = std::make_unique<TransformeeFourier>(log2n_);

    fenetre_.resize(trame);
    fenetreCarree_.resize(trame);
    for (int j = 0; j < trame; ++j) {
        // Dividing by trame and not trame - 1 makes the window periodic, which the constant
        // overlap sum needs. Its square root is applied before the transform and again after the
        // inverse, so both together make one Hann window.
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / trame);
        fenetreCarree_[j] = static_cast<float>(hann);
        fenetre_[j] = static_cast<float>(std::sqrt(hann));
    }

    entree_.assign(trame, 0.0f);
    entreeRef_.assign(trame, 0.0f);
    entreeNette_.assign(trame, 0.0f);
    cadre_.assign(taille, 0.0f);
    re_.assign(taille / 2, 0.0f);
    im_.assign(taille / 2, 0.0f);
    reRef_.assign(taille / 2, 0.0f);
    imRef_.assign(taille / 2, 0.0f);
    accumulateur_.assign(trame, 0.0f);
    puissanceMoi_.assign(bandes, 0.0f);
    puissanceRef_.assign(bandes, 0.0f);
    reverb_.assign(bandes, 0.0f);
    transfert_.assign(bandes, 0.0f);
    sommeMoiAppris_.assign(bandes, 0.0f);
    sommeRefAppris_.assign(bandes, 0.0f);
    gainLisse_.assign(bandes, 1.0f);
    gainCase_.assign(cases_, 1.0f);
    sxyRe_.assign(cases_, 0.0f);
    sxyIm_.assign(cases_, 0.0f);
    sxx_.assign(cases_, 0.0f);
    syy_.assign(cases_, 0.0f);
    coherence_.assign(bandes, 0.0f);

    // Les bords des bandes, également espacés sur l'échelle de Bark ; chaque
    // bande garde au moins une case et en laisse une à chacune au-dessus.
    debutBande_.assign(bandes + 1, 0);
    const double largeurCase = 16000.0 / taille;
    for (int j = 1; j < bandes; ++j) {
        // Bisects for the frequency at j equal shares of the scale. With 24 bands and bins of
        // 31.25 Hz, edge 1 aims at 0.886 Bark, about 90 Hz, hence bin 3.
        const double cible = j * kBark8000 / bandes;
        double bas = 0, haut = 8000;
        for (int k = 0; k < 60; ++k) {
            const double milieu = 0.5 * (bas + haut);
            if (bark(milieu) < cible)
                bas = milieu;
            else
                haut = milieu;
        }
        const int casePlusProche = static_cast<int>(plusProche(bas / largeurCase));
        // The max moves the edge at least one bin past the previous one, and the min leaves one
        // bin for each of the bandes - j bands still to come. Without them, a band narrower than a
        // bin could be empty.
        debutBande_[j] = std::min(cases_ - (bandes - j), std::max(debutBande_[j - 1] + 1, casePlusProche));
    }
    debutBande_[bandes] = cases_;

    const double h = pas / 16000.0;
    // Power falls by 60 dB over decroissanceReverb: with 10 ms blocks and 0.3 s the factor is
    // 10^-0.2, about 0.63. The max keeps a null duration out of the division.
    alpha_ = static_cast<float>(std::pow(10.0, -6 * h / std::max(h, reglages_.decroissanceReverb)));
    oubliTransfert_ = static_cast<float>(std::exp(-h / std::max(h, reglages_.lissageTransfert)));
    oubliCoherence_ = static_cast<float>(std::exp(-h / std::max(h, reglages_.lissageCoherence)));
    // The floor multiplies amplitudes, hence the 20: -25 dB gives about 0.056. The next threshold
    // multiplies powers, hence the 10: 6 dB gives about 3.98.
    gainMin_ = std::pow(10.0f, reglages_.gainMinDB / 20);
    seuilEuxSeul_ = std::pow(10.0f, reglages_.seuilEuxSeulDB / 10);
}

void PorteSpectrale::spectre(const std::vector<float>& trame, float* re, float* im) {
    const int t = reglages_.trame;
    for (int j = 0; j < t; ++j)
        cadre_[j] = trame[j] * fenetre_[j];
    std::fill(cadre_.begin() + t, cadre_.end(), 0.0f);
    setup_->avant(cadre_.data(), re, im);
}

void PorteSpectrale::puissances(const float* re, const float* im, std::vector<float>& vers) const {
    const int derniere = cases_ - 1;
    for (int b = 0; b < reglages_.bandes; ++b) {
        float s = 0;
        for (int k = debutBande_[b]; k < debutBande_[b + 1]; ++k) {
            // The two real bins are packed together: re[0] holds the first and im[0] the last.
            // Index derniere lies outside both arrays, so it must not reach the general case.
            if (k == 0)
                s += re[0] * re[0];
            else if (k == derniere)
                s += im[0] * im[0];
            else
                s += re[k] * re[k] + im[k] * im[k];
        }
        vers[b] = s;
    }
}

// Averages the cross-spectrum and both power spectra with exponential forgetting. It reads the
// spectra of the current block, so it must run before traiter reuses re_ and im_ for the output.
void PorteSpectrale::mettreAJourLaCoherence() {
    const float o = oubliCoherence_;
    const int derniere = cases_ - 1;
    for (int k = 0; k < cases_; ++k) {
        float yr, yi, xr, xi;
        if (k == 0) {
            yr = re_[0], yi = 0, xr = reRef_[0], xi = 0;
        } else if (k == derniere) {
            yr = im_[0], yi = 0, xr = imRef_[0], xi = 0;
        } else {
            yr = re_[k], yi = im_[k], xr = reRef_[k], xi = imRef_[k];
        }
        sxyRe_[k] = o * sxyRe_[k] + (1 - o) * (yr * xr + yi * xi);
        sxyIm_[k] = o * sxyIm_[k] + (1 - o) * (yi * xr - yr * xi);
        sxx_[k] = o * sxx_[k] + (1 - o) * (xr * xr + xi * xi);
        syy_[k] = o * syy_[k] + (1 - o) * (yr * yr + yi * yi);
    }
    for (int b = 0; b < reglages_.bandes; ++b) {
        float d = 0, c = 0;
        for (int k = debutBande_[b]; k < debutBande_[b + 1]; ++k) {
            d += sxx_[k] * syy_[k];
            c += sxyRe_[k] * sxyRe_[k] + sxyIm_[k] * sxyIm_[k];
        }
        coherence_[b] = d > kFltMin ? std::min(1.0f, c / d) : 0.0f;
    }
}

void PorteSpectrale::decalerLAccumulateur() {
    const int pas = reglages_.pas;
    std::copy(accumulateur_.begin() + pas, accumulateur_.end(), accumulateur_.begin());
    std::fill(accumulateur_.end() - pas, accumulateur_.end(), 0.0f);
}

// Histories, tail, coherence and echo share keep following the signal when actif is false, so the
// gate can engage without a warm-up. The share returned is estimated before any attenuation.
float PorteSpectrale::traiter(std::span<float> moi, std::span<const float> referenceRetardee, bool actif,
                              std::span<const float> nette) {
    const int pas = reglages_.pas;
    const int trame = reglages_.trame;
    const int bandes = reglages_.bandes;
    // Checked before any state moves: a rejected block leaves the histories and the accumulator as
    // they were.
    if (!moi.data() || !referenceRetardee.data() || static_cast<int>(moi.size()) != pas ||
        static_cast<int>(referenceRetardee.size()) < pas)
        return 0.0f;

    std::copy(entree_.begin() + pas, entree_.end(), entree_.begin());
    std::copy(moi.begin(), moi.end(), entree_.end() - pas);
    std::copy(entreeRef_.begin() + pas, entreeRef_.end(), entreeRef_.begin());
    std::copy_n(referenceRetardee.begin(), pas, entreeRef_.end() - pas);
    // Sans bloc net, la trame nette suit le micro : la première trame nette
    // après un passage n'a pas de trou.
    const bool avecNette = nette.data() && static_cast<int>(nette.size()) == pas;
    std::copy(entreeNette_.begin() + pas, entreeNette_.end(), entreeNette_.begin());
    std::copy_n(avecNette ? nette.begin() : std::span<const float>(moi).begin(), pas, entreeNette_.end() - pas);

    spectre(entree_, re_.data(), im_.data());
    spectre(entreeRef_, reRef_.data(), imRef_.data());
    puissances(re_.data(), im_.data(), puissanceMoi_);
    puissances(reRef_.data(), imRef_.data(), puissanceRef_);
    float energieRef = 0;
    for (float x : entreeRef_)
        energieRef += x * x;

    float sommeMoi = 0, sommeReverb = 0;
    for (int b = 0; b < bandes; ++b) {
        // Follows a rise at once and lets a fall decay: a block of power 1 followed by silence
        // leaves about 0.63, then 0.40.
        reverb_[b] = std::max(puissanceRef_[b], alpha_ * reverb_[b]);
        sommeMoi += puissanceMoi_[b];
        sommeReverb += reverb_[b];
    }

    mettreAJourLaCoherence();

    if (actif && transfertPret_ && gelRestant_ == 0 && energieRef >= static_cast<float>(trame) * 1e-10f) {
        // Le micro n'a pas plus que la marge au-dessus de ce que le couplage
        // explique à lui seul.
        const bool euxSeul = ancre_ && *ancre_ * seuilEuxSeul_ * sommeReverb >= sommeMoi;
        for (int b = 0; b < bandes; ++b) {
            // Since reverb_ is the larger of the current power and the decayed tail, the second
            // test keeps only bands where direct sound dominates. The last one rejects a
            // microphone louder than the echo can explain, which would put a local voice into the
            // transfer.
            const bool apprend = puissanceRef_[b] > kFltMin && puissanceRef_[b] >= reverb_[b] &&
                                 coherence_[b] >= reglages_.seuilCoherence &&
                                 (euxSeul || reverb_[b] * seuilEuxSeul_ * transfert_[b] >= puissanceMoi_[b]);
            if (!apprend)
                continue;
            // The seeded transfer enters as if already observed with poidsAmorce times this
            // reference power. With transfer 0.01, reference 2 and weight 5 the sums start at 10
            // and 0.1; a microphone power of 0.04 then moves the transfer to about 0.0117, not
            // 0.02.
            if (sommeRefAppris_[b] <= 0) {
                sommeRefAppris_[b] = reglages_.poidsAmorce * puissanceRef_[b];
                sommeMoiAppris_[b] = sommeRefAppris_[b] * transfert_[b];
            }
            sommeMoiAppris_[b] = oubliTransfert_ * sommeMoiAppris_[b] + puissanceMoi_[b];
            sommeRefAppris_[b] = oubliTransfert_ * sommeRefAppris_[b] + puissanceRef_[b];
            transfert_[b] = sommeMoiAppris_[b] / sommeRefAppris_[b];
        }
    }
    // Decremented after the learning step, so a count of 3 skips exactly three blocks.
    if (gelRestant_ > 0)
        --gelRestant_;

    float sommeEcho = 0;
    for (int b = 0; b < bandes; ++b) {
        const float predit = transfertPret_ ? transfert_[b] * reverb_[b] : 0.0f;
        const float echo = std::min(predit, puissanceMoi_[b]);
        sommeEcho += echo;
        if (actif) {
            float g = 1;
            // With beta 2, an echo making up 20 % of the band gives 0.6, and from half the band
            // upwards the gain sits on its floor. Recovering from 0.2 towards 0.6 with lissageGain
            // 0.7 gives 0.14 + 0.18 = 0.32.
            if (transfertPret_ && puissanceMoi_[b] > kFltMin)
                g = std::clamp(1 - reglages_.beta * echo / puissanceMoi_[b], gainMin_, 1.0f);
            // Le gain tombe d'un coup à l'arrivée de l'écho et ne remonte
            // que lissé : l'attaque d'une syllabe des autres ne passe pas.
            // Une bande que l'écho ne touche presque plus remonte d'un coup :
            // l'attaque de la voix d'ici qui suit l'écho passe.
            gainLisse_[b] = g >= kGainSansEcho
                                ? g
                                : std::min(g, reglages_.lissageGain * gainLisse_[b] + (1 - reglages_.lissageGain) * g);
        } else {
            gainLisse_[b] = 1;
        }
    }

    derniereEnergie_ = sommeMoi;
    const float part = sommeMoi > kFltMin ? std::clamp(sommeEcho / sommeMoi, 0.0f, 1.0f) : 0.0f;

    if (actif) {
        // The gains were judged on the raw microphone but apply to the cleaned spectrum. re_ and
        // im_ can be overwritten because powers and coherence have already been taken from them.
        if (avecNette)
            spectre(entreeNette_, re_.data(), im_.data());
        for (int b = 0; b < bandes; ++b)
            std::fill(gainCase_.begin() + debutBande_[b], gainCase_.begin() + debutBande_[b + 1], gainLisse_[b]);
        for (int k = 1; k < cases_ - 1; ++k) {
            re_[k] *= gainCase_[k];
            im_[k] *= gainCase_[k];
        }
        re_[0] *= gainCase_[0];
        im_[0] *= gainCase_[cases_ - 1];
        setup_->inverse(re_.data(), im_.data(), cadre_.data());
        for (int j = 0; j < trame; ++j)
            accumulateur_[j] += cadre_[j] * echelleInverse_ * fenetre_[j];
        // The first hop has now received all its overlapping frames, and it must leave before the
        // shift discards it. It matches the oldest block of entree_, a delay of trame - pas
        // samples, 160 by default.
        for (int i = 0; i < pas; ++i)
            moi[i] = accumulateur_[i] * normalisation_;
        decalerLAccumulateur();
        // The accumulator still holds the ends of gated frames. This many inactive blocks must be
        // read from it before the direct copy takes over: one block for an overlap of 2.
        drainage_ = recouvrement_ - 1;
    } else {
        // Le chemin traité avec tous les gains à 1 : passer d'un chemin à
        // l'autre ne fait ni saut ni clic.
        for (int j = 0; j < trame; ++j)
            accumulateur_[j] += entree_[j] * fenetreCarree_[j];
        if (drainage_ > 0) {
            for (int i = 0; i < pas; ++i)
                moi[i] = accumulateur_[i] * normalisation_;
            --drainage_;
        } else {
            // Once drained, the accumulator would give the input back up to rounding, so the
            // samples are copied with the same delay.
            std::copy_n(entree_.begin(), pas, moi.begin());
        }
        decalerLAccumulateur();
    }
    return part;
}

// ancre_ is renewed at each call, even when the transfer per band stays as it is. Without a
// measured ratio the linear gain is squared, because transfers relate powers: 0.1 gives 0.01.
void PorteSpectrale::amorcer(float gain, std::optional<float> puissance) {
    const float valeur = puissance ? *puissance : gain * gain;
    ancre_ = valeur;
    if (!transfertPret_) {
        std::fill(transfert_.begin(), transfert_.end(), valeur);
        transfertPret_ = true;
        amorceEnPuissance_ = puissance.has_value();
    } else if (puissance && !amorceEnPuissance_) {
        // Une seule amélioration par un rapport mesuré ; les bandes déjà
        // apprises ne sont jamais écrasées.
        for (int b = 0; b < reglages_.bandes; ++b) {
            if (sommeRefAppris_[b] <= 0)
                transfert_[b] = valeur;
        }
        amorceEnPuissance_ = true;
    }
}

// Rounds up to whole blocks: 0.025 s with 10 ms blocks gives 3. A shorter request does not cut a
// freeze under way, and the clamp precedes the conversion because a huge value would not fit an
// int. The transfer is kept, and the next learning step starts again from it with the weight
// poidsAmorce.
void PorteSpectrale::gelerAdaptation(double secondes) {
    const double duree = reglages_.pas / 16000.0;
    const double trames = std::ceil(secondes / duree);
    gelRestant_ = std::max(gelRestant_, static_cast<int>(std::clamp(trames, 0.0, 1e9)));
    std::fill(sommeMoiAppris_.begin(), sommeMoiAppris_.end(), 0.0f);
    std::fill(sommeRefAppris_.begin(), sommeRefAppris_.end(), 0.0f);
}

// Frames, accumulator and drainage_ are left alone, since clearing them would cut the sound being
// output. With transfertPret_ false, prediction is zero and learning stops until amorcer is called
// again.
void PorteSpectrale::reinitialiser() {
    std::fill(reverb_.begin(), reverb_.end(), 0.0f);
    std::fill(transfert_.begin(), transfert_.end(), 0.0f);
    std::fill(sommeMoiAppris_.begin(), sommeMoiAppris_.end(), 0.0f);
    std::fill(sommeRefAppris_.begin(), sommeRefAppris_.end(), 0.0f);
    std::fill(coherence_.begin(), coherence_.end(), 0.0f);
    std::fill(gainLisse_.begin(), gainLisse_.end(), 1.0f);
    std::fill(sxyRe_.begin(), sxyRe_.end(), 0.0f);
    std::fill(sxyIm_.begin(), sxyIm_.end(), 0.0f);
    std::fill(sxx_.begin(), sxx_.end(), 0.0f);
    std::fill(syy_.begin(), syy_.end(), 0.0f);
    transfertPret_ = false;
    amorceEnPuissance_ = false;
    ancre_.reset();
    gelRestant_ = 0;
}

}  // namespace Captation
