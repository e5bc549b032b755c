#pragma once
// La porte spectrale : retire l'écho des autres du micro, par blocs de 10 ms.
// Le micro et la référence (le son des autres déjà retardé du retard mesuré)
// sont découpés en bandes de Bark par transformée à court terme ; la porte
// apprend par bande quelle part de la puissance de la référence revient dans
// le micro (le transfert), prédit l'écho avec sa queue de réverbération et
// atténue chaque bande avant de resynthétiser par addition-recouvrement.
// Quand elle n'agit pas, elle laisse passer le micro avec la même latence.
//
// Sur le fil du traitement seulement ; rien n'est alloué après la construction.

#include "Core/Captation/TransformeeFourier.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Captation {

struct ReglagesPorte {
    int trame = 320;
    int pas = 160;
    int tailleFFT = 512;
    int bandes = 24;
    float beta = 2;
    float gainMinDB = -25;
    double decroissanceReverb = 0.3;
    double lissageTransfert = 2;
    float lissageGain = 0.7f;
    float seuilEuxSeulDB = 6;
    double lissageCoherence = 0.1;
    float seuilCoherence = 0.4f;
    float poidsAmorce = 5;

    bool operator==(const ReglagesPorte&) const = default;
};

class PorteSpectrale {
public:
    explicit PorteSpectrale(const ReglagesPorte& reglages);
    PorteSpectrale(const PorteSpectrale&) = delete;
    PorteSpectrale& operator=(const PorteSpectrale&) = delete;

    // Le bloc (exactement `pas` échantillons) est traité sur place ; la
    // référence en a au moins `pas`. Rend la part d'écho du bloc (0 … 1). Un
    // bloc d'une autre taille, ou un tampon manquant, passe intact et rend 0.
    // `nette` (`pas` échantillons, facultatif) : le même bloc du micro dont un
    // filtre a déjà retiré l'écho linéaire ; la porte en tire sa sortie quand
    // elle agit, et juge l'écho sur le micro tel qu'il est entré.
    float traiter(std::span<float> moi, std::span<const float> referenceRetardee, bool actif,
                  std::span<const float> nette = {});

    // Amorce le transfert depuis le couplage : son gain linéaire et, s'il est
    // mesuré, son rapport de puissance.
    void amorcer(float gain, std::optional<float> puissance);
    // Gèle l'apprentissage au moins `secondes` et oublie ses sommes.
    void gelerAdaptation(double secondes);
    // Oublie tout ce qui a été appris ; le chemin du son reste continu.
    void reinitialiser();

    // Les réglages effectifs (trame, pas, tailleFFT et bandes normalisés).
    const ReglagesPorte& reglages() const { return reglages_; }
    bool transfertPret() const { return transfertPret_; }
    float derniereEnergie() const { return derniereEnergie_; }

    int recouvrement() const { return recouvrement_; }
    float normalisation() const { return normalisation_; }
    int cases() const { return cases_; }
    std::span<const int> debutBande() const { return debutBande_; }
    std::span<const float> transfert() const { return transfert_; }
    float alpha() const { return alpha_; }
    float oubliTransfert() const { return oubliTransfert_; }
    float oubliCoherence() const { return oubliCoherence_; }
    float gainMin() const { return gainMin_; }
    float seuilEuxSeul() const { return seuilEuxSeul_; }

private:
    void spectre(const std::vector<float>& trame, float* re, float* im);
    void puissances(const float* re, const float* im, std::vector<float>& vers) const;
    void mettreAJourLaCoherence();
    void decalerLAccumulateur();

    ReglagesPorte reglages_;
    int recouvrement_ = 2;
    float normalisation_ = 1;
    unsigned log2n_ = 1;
    std::unique_ptr<TransformeeFourier> setup_;
    int cases_ = 2;
    float echelleInverse_ = 1;
    std::vector<float> fenetre_, fenetreCarree_;
    std::vector<float> entree_, entreeRef_, entreeNette_;
    std::vector<float> cadre_;
    std::vector<float> re_, im_, reRef_, imRef_;
    std::vector<float> accumulateur_;
    std::vector<int> debutBande_;
    std::vector<float> puissanceMoi_, puissanceRef_;
    std::vector<float> reverb_;
    std::vector<float> transfert_;
    std::vector<float> sommeMoiAppris_, sommeRefAppris_;
    std::vector<float> gainLisse_;
    std::vector<float> gainCase_;
    std::vector<float> sxyRe_, sxyIm_, sxx_, syy_;
    std::vector<float> coherence_;
    float alpha_ = 0;
    float oubliTransfert_ = 0;
    float oubliCoherence_ = 0;
    float gainMin_ = 0;
    float seuilEuxSeul_ = 1;
    bool transfertPret_ = false;
    bool amorceEnPuissance_ = false;
    int gelRestant_ = 0;
    int drainage_ = 0;
    std::optional<float> ancre_;
    float derniereEnergie_ = 0;
};

}  // namespace Captation
