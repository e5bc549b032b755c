#include "FiltreEcho.h"

#include "Core/Captation/Couplage.h"

#include <algorithm>
#include <cmath>

namespace Captation {

using Signal::kFltMin;

namespace {

// Lissage de la puissance des autres par case, par bloc.
constexpr float kLissagePuissance = 0.85f;
// Au-delà de 4 fois l'énergie du micro, ce que le filtre retire n'est plus un
// écho, s'il prédit au moins le dixième de l'écho que le couplage attend ; les
// énergies sont lissées par bloc.
constexpr double kDivergence = 4;
constexpr double kPartDivergence = 0.1;
constexpr double kLissageEnergies = 0.7;
// Un micro qui a moins du centième de l'écho que le couplage attend n'entend
// pas les autres (un bloc perdu en chemin, un micro coupé).
constexpr double kMicroSourd = 0.01;
// Les premiers blocs qu'un filtre neuf apprend deux fois (200 ms des autres).
constexpr int kBlocsDoublePassage = 20;

double energie(std::span<const float> x) {
    double s = 0;
    for (float v : x)
        s += double(v) * v;
    return s;
}

constexpr int kMoitie = FiltreEcho::kTaille / 2;

// g = conj(a) × e × inv, au format compact : toutes les cases comme des
// complexes (une boucle de longueur fixe), puis les deux réels rangés en [0].
void gradient(const float* __restrict aRe, const float* __restrict aIm, const float* __restrict eRe,
              const float* __restrict eIm, const float* __restrict inv, float* __restrict gRe,
              float* __restrict gIm) {
    const float continu = aRe[0] * eRe[0] * inv[0];
    const float nyquist = aIm[0] * eIm[0] * inv[kMoitie];
    for (int k = 0; k < kMoitie; ++k) {
        gRe[k] = (aRe[k] * eRe[k] + aIm[k] * eIm[k]) * inv[k];
        gIm[k] = (aRe[k] * eIm[k] - aIm[k] * eRe[k]) * inv[k];
    }
    gRe[0] = continu;
    gIm[0] = nyquist;
}

// y = b × y + a × x, case par case.
void ajouterPondere(const float* __restrict xRe, const float* __restrict xIm, float a, float b,
                    float* __restrict yRe, float* __restrict yIm) {
    for (int k = 0; k < kMoitie; ++k) {
        yRe[k] = b * yRe[k] + a * xRe[k];
        yIm[k] = b * yIm[k] + a * xIm[k];
    }
}

}  // namespace

FiltreEcho::FiltreEcho(int partitions, float pasAdaptation)
    : partitions_(std::max(1, partitions)),
      pas_(std::clamp(pasAdaptation, 0.0f, 1.9f)),
      fft_(std::make_unique<TransformeeFourier>(9)) {
    const int trames = 2 * partitions_ - 1;
    trameRef_.assign(kTaille, 0.0f);
    spectresRe_.assign(std::size_t(trames) * kMoitie, 0.0f);
    spectresIm_.assign(spectresRe_.size(), 0.0f);
    poidsRe_.assign(std::size_t(partitions_) * kMoitie, 0.0f);
    poidsIm_.assign(poidsRe_.size(), 0.0f);
    puissance_.assign(kMoitie + 1, 0.0f);
    inverseNorme_.assign(kMoitie + 1, 0.0f);
    cadre_.assign(kTaille, 0.0f);
    for (auto* v : {&sommeRe_, &sommeIm_, &gradRe_, &gradIm_, &erreurRe_, &erreurIm_})
        v->assign(kMoitie, 0.0f);
    erreurSeconde_.assign(kPas, 0.0f);
}

void FiltreEcho::oublier() {
    std::fill(trameRef_.begin(), trameRef_.end(), 0.0f);
    std::fill(spectresRe_.begin(), spectresRe_.end(), 0.0f);
    std::fill(spectresIm_.begin(), spectresIm_.end(), 0.0f);
    std::fill(poidsRe_.begin(), poidsRe_.end(), 0.0f);
    std::fill(poidsIm_.begin(), poidsIm_.end(), 0.0f);
    std::fill(puissance_.begin(), puissance_.end(), 0.0f);
    contraint_ = 0;
    blocsAppris_ = 0;
    lisseMoi_ = lisseErreur_ = lissePredit_ = lisseRef_ = 0;
}

// re + i·im += a × b, au format compact (continu et Nyquist réels, en [0]).
void FiltreEcho::multiplierAccumuler(const float* __restrict aRe, const float* __restrict aIm,
                                     const float* __restrict bRe, const float* __restrict bIm, float* __restrict re,
                                     float* __restrict im) const {
    // Toutes les cases comme des complexes (une boucle de longueur fixe), puis
    // les deux réels rangés en [0].
    const float continu = re[0] + aRe[0] * bRe[0];
    const float nyquist = im[0] + aIm[0] * bIm[0];
    for (int k = 0; k < kMoitie; ++k) {
        const float r = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        const float i = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        re[k] += r;
        im[k] += i;
    }
    re[0] = continu;
    im[0] = nyquist;
}

void FiltreEcho::traiter(std::span<const float> moi, std::span<const float> reference, float rapportCouplage,
                         std::span<float> net) {
    if (moi.size() != std::size_t(kPas) || reference.size() < std::size_t(kPas) || net.size() != std::size_t(kPas) ||
        !moi.data() || !reference.data() || !net.data()) {
        if (net.data() && moi.data() && net.size() == moi.size() && net.data() != moi.data())
            std::copy(moi.begin(), moi.end(), net.begin());
        return;
    }
    const int trames = 2 * partitions_ - 1;

    // La trame des autres avance d'un bloc ; son spectre entre dans l'anneau.
    std::copy(trameRef_.begin() + kPas, trameRef_.end(), trameRef_.begin());
    std::copy_n(reference.begin(), kPas, trameRef_.end() - kPas);
    plusRecent_ = (plusRecent_ + 1) % trames;
    float* xRe = spectresRe_.data() + std::size_t(plusRecent_) * kMoitie;
    float* xIm = spectresIm_.data() + std::size_t(plusRecent_) * kMoitie;
    fft_->avant(trameRef_.data(), xRe, xIm);

    // La puissance des autres par case, lissée sur à peu près la durée du
    // filtre.
    const float o = kLissagePuissance;
    const float nyquist = o * puissance_[kMoitie] + (1 - o) * xIm[0] * xIm[0];
    for (int k = 0; k < kMoitie; ++k)
        puissance_[k] = o * puissance_[k] + (1 - o) * (xRe[k] * xRe[k] + xIm[k] * xIm[k]);
    puissance_[0] = o * puissance_[0] + (1 - o) * xRe[0] * xRe[0];
    puissance_[kMoitie] = nyquist;

    const double echoPredit = predire(moi, net);

    // Un filtre qui prédit à peu près l'écho que le couplage attend des
    // autres, mais en ajoute bien plus qu'il n'y a dans le micro, ne décrit
    // plus la pièce (les autres coupés, le son passé ailleurs) : il repart de
    // zéro et le bloc passe tel quel. Les énergies sont lissées sur quelques
    // blocs : les restes d'une fin de salve ne comptent pas.
    const double energieMoi = energie(moi);
    const double energieErreur = energie(net);
    const double energieRef = energie(reference.first(kPas));
    const auto lisser = [](double& v, double x) { v = kLissageEnergies * v + (1 - kLissageEnergies) * x; };
    lisser(lisseMoi_, energieMoi);
    lisser(lisseErreur_, energieErreur);
    lisser(lissePredit_, echoPredit);
    lisser(lisseRef_, energieRef);
    if (lisseErreur_ > kDivergence * lisseMoi_ && lissePredit_ > kPartDivergence * rapportCouplage * lisseRef_ &&
        lissePredit_ > kFltMin) {
        std::fill(poidsRe_.begin(), poidsRe_.end(), 0.0f);
        std::fill(poidsIm_.begin(), poidsIm_.end(), 0.0f);
        std::copy(moi.begin(), moi.end(), net.begin());
        lisseErreur_ = lisseMoi_;
        lissePredit_ = 0;
        blocsAppris_ = 0;
        return;
    }

    // Le filtre n'ajoute jamais au micro : un bloc qu'il rendrait plus fort
    // passe tel quel (il apprend quand même de son erreur), et un micro sourd
    // aux autres ne reçoit pas l'écho prédit à l'envers.
    const auto garderLeMicro = [&] {
        if (energieErreur > energieMoi)
            std::copy(moi.begin(), moi.end(), net.begin());
    };

    // Le pas : entier tant que l'erreur n'a pas plus que l'écho attendu (le
    // couplage, ou ce que le filtre prédit déjà), réduit au carré du rapport
    // au-delà. Un micro sourd n'apprend rien : son erreur n'est que l'écho
    // prédit, qui désapprendrait la pièce.
    const double attenduDuCouplage = double(rapportCouplage) * energieRef;
    if (rapportCouplage <= 0 || energieRef <= double(kPas) * 1e-10 || pas_ <= 0 ||
        energieMoi < kMicroSourd * attenduDuCouplage) {
        garderLeMicro();
        return;
    }
    const auto pasPour = [&](double erreur, double predit) {
        const double attendu = std::max(predit, attenduDuCouplage);
        const double r = erreur > kFltMin ? std::min(1.0, attendu / erreur) : 1.0;
        return pas_ * float(r * r);
    };
    const float mu = pasPour(energieErreur, echoPredit);
    if (mu <= 0) {
        garderLeMicro();
        return;
    }
    adapter(net, mu);
    garderLeMicro();

    // Neuf, le filtre repasse une fois sur le bloc avec la pièce qu'il vient
    // d'en apprendre : à la première parole des autres, l'écho des syllabes
    // suivantes part sans attendre la seconde d'apprentissage. Le bloc rendu
    // reste celui d'avant ce second passage.
    if (blocsAppris_ < kBlocsDoublePassage) {
        ++blocsAppris_;
        const double predit = predire(moi, erreurSeconde_);
        const float muSecond = pasPour(energie(erreurSeconde_), predit);
        if (muSecond > 0)
            adapter(erreurSeconde_, muSecond);
    }
}

double FiltreEcho::predire(std::span<const float> moi, std::span<float> erreur) {
    const int trames = 2 * partitions_ - 1;
    // L'écho prédit : la somme des morceaux, chacun sur sa trame.
    std::fill(sommeRe_.begin(), sommeRe_.end(), 0.0f);
    std::fill(sommeIm_.begin(), sommeIm_.end(), 0.0f);
    for (int m = 0; m < partitions_; ++m) {
        const std::size_t j = std::size_t((plusRecent_ - 2 * m + 2 * trames) % trames) * kMoitie;
        const std::size_t w = std::size_t(m) * kMoitie;
        multiplierAccumuler(poidsRe_.data() + w, poidsIm_.data() + w, spectresRe_.data() + j, spectresIm_.data() + j,
                            sommeRe_.data(), sommeIm_.data());
    }
    fft_->inverse(sommeRe_.data(), sommeIm_.data(), cadre_.data());
    const float echelle = 1.0f / (2.0f * float(kTaille));
    double echoPredit = 0;
    for (int i = 0; i < kPas; ++i) {
        const float y = cadre_[kTaille - kPas + i] * echelle;
        echoPredit += double(y) * y;
        erreur[i] = moi[i] - y;
    }
    return echoPredit;
}

void FiltreEcho::adapter(std::span<const float> erreur, float mu) {
    const int trames = 2 * partitions_ - 1;
    // Le spectre de l'erreur, à la fin d'une trame de zéros.
    std::fill(cadre_.begin(), cadre_.end() - kPas, 0.0f);
    std::copy(erreur.begin(), erreur.end(), cadre_.end() - kPas);
    fft_->avant(cadre_.data(), erreurRe_.data(), erreurIm_.data());

    // Normalisation par case : la puissance des autres sur toute la longueur
    // du filtre, plus sa moyenne sur les cases. Sans ce plancher, les cases
    // presque vides d'un son tenu (des fuites de la trame) reçoivent des pas
    // énormes que la contrainte répand partout, et le filtre diverge.
    double moyenne = 0;
    for (float p : puissance_)
        moyenne += p;
    moyenne /= double(puissance_.size());
    const float facteur = float(longueur()) / float(kTaille);
    const float plancher = facteur * float(moyenne) + kFltMin;

    for (int k = 0; k <= kMoitie; ++k)
        inverseNorme_[k] = 1.0f / (facteur * puissance_[k] + plancher);

    for (int m = 0; m < partitions_; ++m) {
        const std::size_t j = std::size_t((plusRecent_ - 2 * m + 2 * trames) % trames) * kMoitie;
        float* pRe = poidsRe_.data() + std::size_t(m) * kMoitie;
        float* pIm = poidsIm_.data() + std::size_t(m) * kMoitie;
        gradient(spectresRe_.data() + j, spectresIm_.data() + j, erreurRe_.data(), erreurIm_.data(),
                 inverseNorme_.data(), gradRe_.data(), gradIm_.data());
        if (m != contraint_) {
            // Sans contrainte, ce bloc-ci : ce qui déborde du morceau
            // s'efface à son tour de contrainte.
            ajouterPondere(gradRe_.data(), gradIm_.data(), mu, 1.0f, pRe, pIm);
            continue;
        }
        // Contrainte, un morceau par bloc à tour de rôle : seuls ses retards
        // restent (les spectres de `avant` valent deux fois la transformée).
        ajouterPondere(pRe, pIm, 1.0f, mu, gradRe_.data(), gradIm_.data());
        fft_->inverse(gradRe_.data(), gradIm_.data(), cadre_.data());
        const float e = 1.0f / float(kTaille);
        for (int i = 0; i < kLongueurPartition; ++i)
            cadre_[i] *= e;
        std::fill(cadre_.begin() + kLongueurPartition, cadre_.end(), 0.0f);
        fft_->avant(cadre_.data(), gradRe_.data(), gradIm_.data());
        for (int k = 0; k < kMoitie; ++k) {
            pRe[k] = 0.5f * gradRe_[k];
            pIm[k] = 0.5f * gradIm_[k];
        }
    }
    contraint_ = (contraint_ + 1) % partitions_;
}

std::vector<float> FiltreEcho::coefficients() {
    std::vector<float> h(std::size_t(longueur()), 0.0f);
    std::vector<float> t(kTaille);
    for (int m = 0; m < partitions_; ++m) {
        const std::size_t w = std::size_t(m) * kMoitie;
        fft_->inverse(poidsRe_.data() + w, poidsIm_.data() + w, t.data());
        for (int i = 0; i < kLongueurPartition; ++i)
            h[std::size_t(m * kLongueurPartition + i)] = t[i] / float(kTaille);
    }
    return h;
}

}  // namespace Captation
