/*
 * Estimates the delay and strength with which the others' sound returns in the microphone. Samples
 * enter in pairs through ajouter, are low-pass filtered and decimated, then fill two rings that
 * share one write index. At a fixed interval etape checks that the others are loud enough,
 * analyser correlates the two rings and gainEtPuissance measures the levels at the delay found.
 * conclure then turns successive measures into a state: unknown, absent, out of range or present.
 * Nothing here takes a lock, so calls that touch the same object must not overlap.
 */
#include "EstimateurCouplage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Captation {

using Signal::kFltMin;
using Signal::plusProche;

namespace {

constexpr double kFrequenceEntree = 16000;
constexpr int kCapaciteBlocs = 1000;

// Takes a mean of squares, hence the factor 10: a mean of 0.01 gives -20 dB. The inner floor keeps
// the logarithm away from zero, and the result never goes below -100.
float niveauDB(float moyenneCarres) {
    return std::max(-100.0f, 10.0f * std::log10(std::max(kFltMin, moyenneCarres)));
}

}  // namespace

// Les anneaux de fenêtre et les tampons de la corrélation, libérés ensemble.
struct EstimateurCouplage::TamponsCorrelation {
    explicit TamponsCorrelation(int longueur) : fenetre(std::max(1, longueur)) {
        log2n = 1;
        // The transform is at least twice the window, which leaves room for the zeros that stop
        // the circular correlation from wrapping. A window of 4000 samples needs 8000 and gets
        // 8192.
        while ((1LL << log2n) < 2LL * fenetre)
            ++log2n;
        n = 1 << log2n;
        fft = std::make_unique<TransformeeFourier>(log2n);
        anneauMoi.assign(fenetre, 0.0f);
        anneauEux.assign(fenetre, 0.0f);
        lineaireMoi.assign(n, 0.0f);
        lineaireEux.assign(n, 0.0f);
        correlation.assign(n, 0.0f);
        reMoi.assign(n / 2, 0.0f);
        imMoi.assign(n / 2, 0.0f);
        reEux.assign(n / 2, 0.0f);
        imEux.assign(n / 2, 0.0f);
    }

    int fenetre;
    int n = 2;
    unsigned log2n = 1;
    std::unique_ptr<TransformeeFourier> fft;
    std::vector<float> anneauMoi, anneauEux;
    // The two signals in time order, written by analyser and read again by gainEtPuissance for the
    // same window.
    std::vector<float> lineaireMoi, lineaireEux;
    std::vector<float> correlation;
    std::vector<float> reMoi, imMoi, reEux, imEux;
};

EstimateurCouplage::EstimateurCouplage(const ContexteEcho& contexte, const ReglagesCouplage& reglages)
    : reglages_(reglages), contexte_(contexte) {
    const double rapport = kFrequenceEntree / reglages_.frequenceAnalyse;
    // The factor is a whole number, so the real analysis rate can differ from the one requested:
    // 3000 Hz gives a ratio of 5.33, a factor of 5 and a rate of 3200 Hz. Later lengths and delays
    // use the real rate.
    facteur_ = rapport >= 1 ? static_cast<int>(plusProche(std::min(rapport, kFrequenceEntree))) : 1;
    frequenceAnalyse_ = kFrequenceEntree / facteur_;

    if (facteur_ == 1) {
        longueurFiltre_ = 1;
        filtre_.assign(1, 1.0f);
    } else {
        // Passe-bas en sinus cardinal, fenêtre de Blackman, coupure à 0,45 de
        // la nouvelle fréquence de Nyquist ; les coefficients font 1 en somme.
        longueurFiltre_ = 31;
        // In cycles per input sample: a factor of 4 gives 0.1125, which is 1800 Hz at 16 kHz, for
        // a new rate of 4000 Hz.
        const double fc = 0.45 / facteur_;
        const double pi = std::numbers::pi;
        std::vector<double> produits(longueurFiltre_);
        double somme = 0;
        for (int i = 0; i < longueurFiltre_; ++i) {
            const int g = i - 15;
            // The centre tap takes the limit of the sinc, 2 * fc, because the general formula
            // would divide by zero there.
            const double h = g != 0 ? std::sin(2 * pi * fc * g) / (pi * g) : 2 * fc;
            const double w = 0.42 - 0.5 * std::cos(2 * pi * i / 30.0) + 0.08 * std::cos(4 * pi * i / 30.0);
            produits[i] = h * w;
            somme += produits[i];
        }
        filtre_.resize(longueurFiltre_);
        for (int i = 0; i < longueurFiltre_; ++i)
            filtre_[i] = static_cast<float>(static_cast<float>(produits[i]) / somme);
    }

    // decimer leaves less than one filter length waiting, so more than 2048 places are free when
    // ajouter comes back and its loop always advances.
    capaciteAttente_ = 2048 + longueurFiltre_;
    attenteMoi_.assign(capaciteAttente_, 0.0f);
    attenteEux_.assign(capaciteAttente_, 0.0f);
    capaciteDecimes_ = capaciteAttente_ / facteur_ + 1;
    decimesMoi_.assign(capaciteDecimes_, 0.0f);
    decimesEux_.assign(capaciteDecimes_, 0.0f);
    tampons_ = std::make_unique<TamponsCorrelation>(fenetre(contexte_.plage, frequenceAnalyse_));

    tailleBloc_ = std::max(1, static_cast<int>(plusProche(0.01 * frequenceAnalyse_)));
    capaciteBlocs_ = kCapaciteBlocs;
    blocsDB_.assign(capaciteBlocs_, -100.0f);
    const double pas = frequenceAnalyse_ * reglages_.pasAnalyse;
    // The interval is at least one sample, and the cap keeps the conversion within an int.
    pasEchantillons_ = pas >= 1 ? static_cast<int>(plusProche(std::min(pas, 1e9))) : 1;
    // The highest factor by which the power ratio may grow from one confident window to the next.
    // With a step of 0.5 s and 2 dB per second, that is 1 dB, or about 1.26.
    monteeParFenetre_ = static_cast<float>(
        std::pow(10.0, reglages_.pasAnalyse * std::max(0.0, reglages_.monteePuissanceDBParSeconde) / 10));
}

EstimateurCouplage::~EstimateurCouplage() = default;

int EstimateurCouplage::fenetre() const {
    return tampons_->fenetre;
}

// The window covers twice the upper delay, up to 6 s, plus one second, so about a second of
// overlap remains even at the longest delay analyser searches. An upper delay of 0.5 s gives 2 s,
// or 8000 samples at 4000 Hz.
int EstimateurCouplage::fenetre(const PlageDelai& plage, double fa) {
    const double d = 2 * plage.haut;
    const double duree = d <= 0 ? 1.0 : std::min(6.0, d) + 1.0;
    return std::max(1, static_cast<int>(std::ceil(duree * fa)));
}

// Both spans must start at the same instant, since samples are paired by index. If the lengths
// differ, the end of the longer one is ignored.
void EstimateurCouplage::ajouter(std::span<const float> moi, std::span<const float> eux) {
    const size_t total = std::min(moi.size(), eux.size());
    size_t lu = 0;
    while (lu < total) {
        const size_t morceau = std::min(static_cast<size_t>(capaciteAttente_ - nAttente_), total - lu);
        std::copy_n(moi.data() + lu, morceau, attenteMoi_.data() + nAttente_);
        std::copy_n(eux.data() + lu, morceau, attenteEux_.data() + nAttente_);
        nAttente_ += static_cast<int>(morceau);
        lu += morceau;
        decimer();
    }
}

void EstimateurCouplage::decimer() {
    if (nAttente_ < longueurFiltre_)
        return;
    // The number of filter positions that fit. With 2079 samples waiting, 31 taps and a factor of
    // 4, d is 513; 2052 samples are consumed and 27 stay for the next call, so the filter runs on
    // without a gap.
    const int d = (nAttente_ - longueurFiltre_) / facteur_ + 1;
    for (int i = 0; i < d; ++i) {
        const float* m = attenteMoi_.data() + i * facteur_;
        const float* e = attenteEux_.data() + i * facteur_;
        float sm = 0, se = 0;
        for (int p = 0; p < longueurFiltre_; ++p) {
            sm += m[p] * filtre_[p];
            se += e[p] * filtre_[p];
        }
        decimesMoi_[i] = sm;
        decimesEux_[i] = se;
    }
    const int consommes = d * facteur_;
    const int reste = nAttente_ - consommes;
    std::copy_n(attenteMoi_.data() + consommes, reste, attenteMoi_.data());
    std::copy_n(attenteEux_.data() + consommes, reste, attenteEux_.data());
    nAttente_ = reste;

    TamponsCorrelation& t = *tampons_;
    for (int i = 0; i < d; ++i) {
        // Both rings are written at the same index; a separate shift of either one would appear as
        // a false delay.
        t.anneauMoi[ecriture_] = decimesMoi_[i];
        t.anneauEux[ecriture_] = decimesEux_[i];
        if (++ecriture_ == t.fenetre)
            ecriture_ = 0;

        // Activity is judged on the others' sound alone, in blocks of about 10 ms.
        sommeBloc_ += decimesEux_[i] * decimesEux_[i];
        if (++nBloc_ == tailleBloc_) {
            blocsDB_[ecritureBlocs_] = niveauDB(sommeBloc_ / static_cast<float>(tailleBloc_));
            if (++ecritureBlocs_ == capaciteBlocs_)
                ecritureBlocs_ = 0;
            nBlocs_ = std::min(capaciteBlocs_, nBlocs_ + 1);
            blocsDepuisEtape_ = std::min(capaciteBlocs_, blocsDepuisEtape_ + 1);
            sommeBloc_ = 0;
            nBloc_ = 0;
        }

        // The step runs inside the loop, so it sees the rings exactly up to this sample, even when
        // one call brings enough for several steps.
        if (++depuisEtape_ == pasEchantillons_) {
            depuisEtape_ = 0;
            etape();
        }
    }
}

void EstimateurCouplage::etape() {
    // Tant que le compte n'a pas fait le tour de l'anneau, les niveaux valides
    // sont ses premiers.
    float plancher = -100.0f;
    if (nBlocs_ > 0)
        plancher = *std::min_element(blocsDB_.begin(), blocsDB_.begin() + nBlocs_);
    // The threshold follows the quietest block remembered: with a floor of -70 dB and a margin of
    // 15 dB, a block is active from -55 dB.
    const float seuil = plancher + reglages_.activiteEuxDB;

    const int recents = std::min(nBlocs_, blocsDepuisEtape_);
    int actifs = 0;
    for (int k = 1; k <= recents; ++k) {
        // Walks back from the newest block; adding the capacity keeps the index positive, so with
        // a write index of 0 the newest block is 999.
        const int i = (ecritureBlocs_ - k + capaciteBlocs_) % capaciteBlocs_;
        if (blocsDB_[i] >= seuil)
            ++actifs;
    }
    const double dureeActive = actifs * 0.01;
    // Cleared before the early return below, so a block is never counted in two steps. When the
    // window is too quiet, its active time is dropped and the state stays as it was: silence
    // proves nothing.
    blocsDepuisEtape_ = 0;

    const TamponsCorrelation& t = *tampons_;
    float carres = 0;
    for (float x : t.anneauEux)
        carres += x * x;
    if (niveauDB(carres / static_cast<float>(t.fenetre)) < seuil)
        return;
    conclure(analyser(), dureeActive);
}

EstimateurCouplage::Mesure EstimateurCouplage::analyser() {
    TamponsCorrelation& t = *tampons_;
    const int fen = t.fenetre;
    const int n = t.n;

    // Les anneaux dans l'ordre du temps, complétés de zéros.
    const int premiers = fen - ecriture_;
    // The write index points at the oldest sample, so the part from there to the end goes first
    // and the beginning of the ring follows.
    std::copy_n(t.anneauMoi.data() + ecriture_, premiers, t.lineaireMoi.data());
    std::copy_n(t.anneauMoi.data(), ecriture_, t.lineaireMoi.data() + premiers);
    std::copy_n(t.anneauEux.data() + ecriture_, premiers, t.lineaireEux.data());
    std::copy_n(t.anneauEux.data(), ecriture_, t.lineaireEux.data() + premiers);
    std::fill(t.lineaireMoi.begin() + fen, t.lineaireMoi.end(), 0.0f);
    std::fill(t.lineaireEux.begin() + fen, t.lineaireEux.end(), 0.0f);

    t.fft->avant(t.lineaireMoi.data(), t.reMoi.data(), t.imMoi.data());
    t.fft->avant(t.lineaireEux.data(), t.reEux.data(), t.imEux.data());

    // Transformée de phase : seul l'argument de l'interspectre reste.
    for (int k = 1; k < n / 2; ++k) {
        // The microphone's spectrum times the conjugate of the others' spectrum: a positive lag
        // means that the microphone hears the sound later.
        const float re = t.reMoi[k] * t.reEux[k] + t.imMoi[k] * t.imEux[k];
        const float im = t.imMoi[k] * t.reEux[k] - t.reMoi[k] * t.imEux[k];
        const float m = std::sqrt(re * re + im * im);
        // A bin with almost no energy has no usable phase and is cleared rather than divided.
        if (m > kFltMin) {
            t.reMoi[k] = re / m;
            t.imMoi[k] = im / m;
        } else {
            t.reMoi[k] = 0;
            t.imMoi[k] = 0;
        }
    }
    t.reMoi[0] = 0;
    t.imMoi[0] = 0;
    t.fft->inverse(t.reMoi.data(), t.imMoi.data(), t.correlation.data());

    const auto valeur = [&](int retard) -> float {
        if (retard >= fen || retard <= -fen)
            return 0.0f;
        // Negative lags sit at the end of the circular result: lag -3 is read at n - 3. The
        // absolute value lets an echo of inverted polarity count as well.
        return std::fabs(retard >= 0 ? t.correlation[retard] : t.correlation[n + retard]);
    };

    const double fa = frequenceAnalyse_;
    const double bas = contexte_.plage.bas;
    const double haut = contexte_.plage.haut;
    const int maxLag = fen - 1;
    // Bounds are rounded outwards and kept within the window. At 4000 Hz with an upper delay of
    // 0.5 s, lagMax is 2000, lagHors 4000 and exclusion 8 samples.
    const int lagMin = static_cast<int>(std::max<double>(-maxLag, std::floor(bas * fa)));
    const double lagMaxBrut = std::ceil(haut * fa);
    const int lagMax = static_cast<int>(std::min<double>(maxLag, lagMaxBrut));
    const int lagHors = static_cast<int>(std::min<double>(maxLag, std::ceil(std::min(6.0, 2 * haut) * fa)));
    const int exclusion = std::max(1, static_cast<int>(std::ceil(0.002 * fa)));

    Mesure mesure;
    if (const auto p = pic(t.correlation, fen, lagMin, lagMax, exclusion)) {
        const int l = p->retard;
        const float ym = valeur(l - 1), y0 = valeur(l), yp = valeur(l + 1);
        // A parabola through the peak and its two neighbours refines the lag below one sample.
        // With 0.5, 1 and 0.7 the denominator is -0.8 and the shift 0.125; a curve that does not
        // bend downwards leaves the lag whole.
        const float denominateur = ym - 2 * y0 + yp;
        double delta = 0;
        if (denominateur < 0)
            delta = std::clamp(0.5 * (ym - yp) / denominateur, -0.5, 0.5);
        mesure.delai = (l + delta) / fa;
        mesure.confiance = p->confiance;
        const auto [gain, puissance] = gainEtPuissance(l);
        mesure.gain = gain;
        mesure.puissance = puissance;
    }
    // Compared with the unclamped bound, so there is no search outside when the allowed range
    // already reaches beyond the window.
    if (lagHors > lagMaxBrut) {
        if (const auto p = pic(t.correlation, fen, lagMax + 1, lagHors, exclusion))
            mesure.confianceHorsPlage = p->confiance;
    }
    return mesure;
}

// Finds the strongest lag in the range and rates it against the best rival outside its own
// neighbourhood: 0.6 against 0.2 gives a confidence of 3. An empty range, a null correlation or a
// stronger neighbour gives nothing. On equal values the first lag wins.
std::optional<EstimateurCouplage::Pic> EstimateurCouplage::pic(std::span<const float> correlation, int fenetre, int de,
                                                               int a, int exclusion) {
    if (a < de)
        return std::nullopt;
    const int n = static_cast<int>(correlation.size());
    const auto dansFenetre = [&](int retard) {
        return retard < fenetre && retard > -fenetre && retard < n && -retard <= n;
    };
    const auto valeur = [&](int retard) -> float {
        if (!dansFenetre(retard))
            return 0.0f;
        return std::fabs(retard >= 0 ? correlation[retard] : correlation[n + retard]);
    };

    float meilleur = -1;
    int lag = de;
    for (int k = de; k <= a; ++k) {
        const float v = valeur(k);
        if (v > meilleur) {
            meilleur = v;
            lag = k;
        }
    }
    if (meilleur <= kFltMin)
        return std::nullopt;
    // Un vrai maximum local, pas le bord d'une pente qui monte hors de la plage.
    for (int voisin : {lag - 1, lag + 1}) {
        if (dansFenetre(voisin) && valeur(voisin) > meilleur)
            return std::nullopt;
    }
    float second = 0;
    for (int k = de; k <= a; ++k) {
        if (std::abs(k - lag) > exclusion)
            second = std::max(second, valeur(k));
    }
    // Without a measurable rival the confidence is the largest float, which avoids a division by
    // zero.
    const float confiance = second > kFltMin ? meilleur / second : std::numeric_limits<float>::max();
    return Pic{lag, confiance};
}

// Uses the signals that analyser has just laid out, so it must run after them. Shifts one signal
// by the lag and measures the overlap, 7600 samples for a lag of 400 in 8000. A microphone that is
// exactly half the others' sound gives a gain of 0.5 and a power ratio of 0.25; silence from the
// others gives zeros.
std::pair<float, float> EstimateurCouplage::gainEtPuissance(int retard) const {
    const TamponsCorrelation& t = *tampons_;
    const int c = std::abs(retard);
    if (c >= t.fenetre)
        return {0.0f, 0.0f};
    const int m = t.fenetre - c;
    const float* moi = t.lineaireMoi.data() + (retard >= 0 ? c : 0);
    const float* eux = t.lineaireEux.data() + (retard >= 0 ? 0 : c);
    float p = 0, ee = 0, em = 0;
    for (int i = 0; i < m; ++i) {
        p += moi[i] * eux[i];
        ee += eux[i] * eux[i];
        em += moi[i] * moi[i];
    }
    if (ee > kFltMin)
        return {std::fabs(p / ee), em / ee};
    return {0.0f, 0.0f};
}

// A window falls into one of three cases: a confident peak in range, a confident peak beyond it,
// or neither. The last two leave the agreeing run and the last confident delay untouched, so a run
// can resume after them.
void EstimateurCouplage::conclure(const Mesure& mesure, double dureeActive) {
    const bool confiant = mesure.confiance && *mesure.confiance >= reglages_.confianceMin;
    bool precedent = false;
    double ecart = 0;
    if (confiant) {
        cumulSansPic_ = 0;
        suiteHors_ = 0;
        // Le rapport peut tomber d'un coup mais ne monte que lentement, sauf
        // juste après un changement de volume.
        if (mesure.puissance > kFltMin) {
            if (fenetresLibres_ > 0) {
                rapportPuissance_ = mesure.puissance;
                --fenetresLibres_;
            } else if (rapportPuissance_) {
                // With a ratio of 0.1 and a factor of 1.26, a measure of 0.5 is held to 0.126,
                // while a measure of 0.02 is taken at once.
                rapportPuissance_ = std::min(*rapportPuissance_ * monteeParFenetre_, mesure.puissance);
            } else {
                rapportPuissance_ = mesure.puissance;
            }
        }
        if (dernierDelaiConfiant_) {
            precedent = true;
            ecart = std::fabs(mesure.delai - *dernierDelaiConfiant_);
            // Agreement is judged against the previous confident delay, not the first of the run.
            // A disagreeing measure starts a new run and counts as its first member.
            suiteConcordante_ = ecart <= reglages_.concordance ? suiteConcordante_ + 1 : 1;
        } else {
            suiteConcordante_ = 1;
        }
        dernierDelaiConfiant_ = mesure.delai;
    } else if (mesure.confianceHorsPlage.value_or(0.0f) >= reglages_.confianceMin) {
        cumulSansPic_ = 0;
        suiteHors_ += 1;
    } else {
        // Only time during which the others were active counts towards absence.
        cumulSansPic_ += dureeActive;
        suiteHors_ = 0;
    }

    const bool accorde = confiant && suiteConcordante_ >= reglages_.fenetresPourPresent;
    const bool hors = suiteHors_ >= reglages_.fenetresHorsPlage;
    const auto present = [&](bool stable) { return EtatCouplage::present(mesure.delai, mesure.gain, stable); };
    // In the states below, agreement in range wins over evidence beyond it, and absence comes
    // last.
    switch (etat_.cas()) {
        case EtatCouplage::Cas::inconnu:
            if (accorde)
                etat_ = present(true);
            else if (hors)
                etat_ = EtatCouplage::horsPlage();
            else if (cumulSansPic_ >= reglages_.absentDepuisInconnu)
                etat_ = EtatCouplage::absent();
            break;
        case EtatCouplage::Cas::absent:
            if (accorde)
                etat_ = present(true);
            else if (hors)
                etat_ = EtatCouplage::horsPlage();
            break;
        case EtatCouplage::Cas::horsPlage:
            if (accorde)
                etat_ = present(true);
            else if (cumulSansPic_ >= reglages_.absentDepuisPresent)
                etat_ = EtatCouplage::absent();
            break;
        case EtatCouplage::Cas::present:
            if (confiant) {
                // A jump keeps the coupling present, with the new delay, but marks it unstable. It
                // becomes stable again once enough successive delays agree.
                if (precedent && ecart > reglages_.instabilite)
                    etat_ = present(false);
                else
                    etat_ = present(etat_.stable() || suiteConcordante_ >= reglages_.fenetresPourPresent);
            } else if (hors) {
                // If neither limit is reached, the last delay and gain stay in force through
                // windows without a peak.
                etat_ = EtatCouplage::horsPlage();
            } else if (cumulSansPic_ >= reglages_.absentDepuisPresent) {
                etat_ = EtatCouplage::absent();
            }
            break;
    }
}

void EstimateurCouplage::remettreLesCompteurs() {
    ecriture_ = 0;
    nAttente_ = 0;
    sommeBloc_ = 0;
    nBloc_ = 0;
    depuisEtape_ = 0;
    // The old levels may stay in blocsDB_: with a count of 0 they are not read, and writing from
    // index 0 keeps the valid levels at the front, as etape expects.
    nBlocs_ = 0;
    ecritureBlocs_ = 0;
    blocsDepuisEtape_ = 0;
    cumulSansPic_ = 0;
    suiteHors_ = 0;
    suiteConcordante_ = 0;
    fenetresLibres_ = 0;
    dernierDelaiConfiant_.reset();
    rapportPuissance_.reset();
}

void EstimateurCouplage::reinitialiser(const ContexteEcho& contexte, std::optional<EtatCouplage> depart,
                                       std::optional<float> puissance) {
    contexte_ = contexte;
    const int longueur = fenetre(contexte_.plage, frequenceAnalyse_);
    if (longueur != tampons_->fenetre) {
        // The old buffers are released first, so both sets are never held in memory together.
        tampons_.reset();
        tampons_ = std::make_unique<TamponsCorrelation>(longueur);
    } else {
        // The rings alone need clearing, because analyser rewrites the other buffers before
        // reading them.
        std::fill(tampons_->anneauMoi.begin(), tampons_->anneauMoi.end(), 0.0f);
        std::fill(tampons_->anneauEux.begin(), tampons_->anneauEux.end(), 0.0f);
    }
    // The write index must return to 0 here, since the new window may be shorter than the old
    // index.
    remettreLesCompteurs();

    etat_ = EtatCouplage::inconnu();
    if (!depart)
        return;
    switch (depart->cas()) {
        case EtatCouplage::Cas::absent:
        case EtatCouplage::Cas::horsPlage:
            etat_ = *depart;
            break;
        case EtatCouplage::Cas::present:
            // Un couplage retenu hors de la nouvelle plage est oublié.
            if (contexte_.plage.contient(depart->delai())) {
                etat_ = *depart;
                // The remembered delay becomes the reference for the next confident window: a
                // close measure confirms it, a large jump makes the coupling unstable.
                dernierDelaiConfiant_ = depart->delai();
                rapportPuissance_ = puissance;
                // A stable start has its run already complete, while an unstable one must earn it
                // from 0.
                suiteConcordante_ = depart->stable() ? reglages_.fenetresPourPresent : 0;
            }
            break;
        case EtatCouplage::Cas::inconnu:
            break;
    }
}

}  // namespace Captation
