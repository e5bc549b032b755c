#pragma once
// La transformée de Fourier réelle du traitement de l'écho, au format compact
// des spectres : pour n points réels, n/2 valeurs complexes en deux tableaux
// (parties réelles, parties imaginaires), la composante continue dans re[0] et
// celle de Nyquist dans im[0].
//
// L'aller rend 2 × la transformée discrète ; le retour n'est pas normalisé :
// un aller puis un retour multiplient le signal par 2n. Les plans ne sont
// préparés qu'à la construction (un seul verrou pour tout le processus), jamais
// pendant le calcul.

#include <memory>

namespace Captation {

class TransformeeFourier {
public:
    // 2^log2n points réels (log2n ≥ 1). Arrête le programme si le plan ne peut
    // pas être préparé.
    explicit TransformeeFourier(unsigned log2n);
    ~TransformeeFourier();
    TransformeeFourier(const TransformeeFourier&) = delete;
    TransformeeFourier& operator=(const TransformeeFourier&) = delete;

    int taille() const { return n_; }
    unsigned log2n() const { return log2n_; }

    // `signal` : n valeurs ; `re`, `im` : n/2 valeurs chacun.
    void avant(const float* signal, float* re, float* im);
    // `re`, `im` : n/2 valeurs chacun ; `signal` : n valeurs.
    void inverse(const float* re, const float* im, float* signal);

private:
    struct Plans;
    unsigned log2n_;
    int n_;
    std::unique_ptr<Plans> plans_;
};

}  // namespace Captation
