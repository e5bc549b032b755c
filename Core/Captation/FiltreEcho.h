#pragma once
// Le filtre adaptatif de l'écho : il apprend la réponse de la pièce entre le
// son des autres (déjà relu au retard du couplage) et le micro, prédit l'écho
// linéaire de chaque bloc de 10 ms et le soustrait ; la porte spectrale ne
// traite plus que ce qui reste.
//
// Filtre par blocs fréquentiels partitionnés, en recouvrement-conservation sur
// 512 points : `partitions` morceaux de 320 coefficients (20 ms chacun), le
// morceau m lu dans le spectre de la trame des autres de 2m blocs plus
// ancienne ; à chaque bloc, un morceau à tour de rôle est ramené à ses propres
// retards. Le pas est normalisé case par case par la puissance des autres, et
// réduit quand le micro garde bien plus que l'écho attendu (quelqu'un parle
// ici) : la voix de l'utilisateur ne désapprend pas la pièce. Neuf, il
// repasse une fois sur chacun de ses premiers blocs appris.
//
// Sur le fil du traitement seulement ; rien n'est alloué après la construction.

#include "Core/Captation/TransformeeFourier.h"

#include <memory>
#include <span>
#include <vector>

namespace Captation {

class FiltreEcho {
public:
    static constexpr int kPas = 160;
    static constexpr int kLongueurPartition = 2 * kPas;
    static constexpr int kTaille = 512;  // points des transformées

    explicit FiltreEcho(int partitions = 4, float pasAdaptation = 1.0f);
    FiltreEcho(const FiltreEcho&) = delete;
    FiltreEcho& operator=(const FiltreEcho&) = delete;

    // `moi` et `reference` : `kPas` échantillons ; `net` reçoit le micro moins
    // l'écho prédit. `rapportCouplage` : la part de la puissance des autres
    // que le couplage dit revenir dans le micro (0 : n'apprend pas). Des
    // tampons d'une autre taille laissent `net` égal à `moi`.
    void traiter(std::span<const float> moi, std::span<const float> reference, float rapportCouplage,
                 std::span<float> net);
    // Oublie la pièce apprise et les trames des autres.
    void oublier();

    int longueur() const { return partitions_ * kLongueurPartition; }
    // Les coefficients appris, dans l'ordre des retards (pour les essais).
    std::vector<float> coefficients();

private:
    // L'écho prédit du bloc par la pièce apprise, retiré du micro dans
    // `erreur` ; rend son énergie.
    double predire(std::span<const float> moi, std::span<float> erreur);
    // Un pas d'apprentissage sur l'erreur du bloc.
    void adapter(std::span<const float> erreur, float mu);
    void multiplierAccumuler(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* re,
                             float* im) const;

    int partitions_;
    float pas_;
    static constexpr int kMoitie = kTaille / 2;
    std::unique_ptr<TransformeeFourier> fft_;
    std::vector<float> trameRef_;                 // les n derniers échantillons des autres
    std::vector<float> spectresRe_, spectresIm_;  // 2·partitions − 1 trames, anneau
    int plusRecent_ = 0;
    int contraint_ = 0;  // le morceau dont la pièce est ramenée à ses retards
    int blocsAppris_ = 0;                   // depuis l'oubli, au plus les premiers qui passent deux fois
    std::vector<float> poidsRe_, poidsIm_;  // partitions × moitie
    std::vector<float> puissance_;          // par case
    std::vector<float> inverseNorme_;       // par case, l'inverse de la normalisation du pas
    std::vector<float> erreurSeconde_;      // l'erreur du second passage
    std::vector<float> cadre_, sommeRe_, sommeIm_, gradRe_, gradIm_, erreurRe_, erreurIm_;
    double lisseMoi_ = 0, lisseErreur_ = 0, lissePredit_ = 0, lisseRef_ = 0;  // énergies par bloc, lissées
};

}  // namespace Captation
