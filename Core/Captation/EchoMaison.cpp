/*
 * Processes the microphone block by block to remove the echo of the other voices. traiterBloc
 * files both signals in histories, feeds the coupling estimator, then runs the gate, preceded by
 * the filter when the coupling is stable. It records each block's echo share and any state change,
 * which partDEcho and etats read back by time. verrou_ covers only the published state and these
 * records; the estimator, filter, gate and context are used outside it, so traiterBloc,
 * reinitialiser and changementDeVolume must not run concurrently.
 */
#include "EchoMaison.h"

#include "Plateforme/Horloge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Captation {

using Signal::plusProche;

namespace {

// As the last save time, this makes the first stable block pass the period test at once.
constexpr double kMoinsInfini = -std::numeric_limits<double>::infinity();
constexpr double kDureeParts = 120;  // deux minutes de blocs et d'états
constexpr std::size_t kCapaciteEtats = 256;
constexpr double kPeriodeMemorisation = 10;
// Le filtre lit les autres 2 ms plus tôt que le retard mesuré (un retard
// entre deux échantillons se modélise des deux côtés) ; il garde sa pièce
// tant que le retard mesuré reste à 1 ms de celui où il l'a apprise.
constexpr long long kAvanceFiltre = 32;
constexpr long long kToleranceAncrage = 16;
// Les blocs passés (1 s) qu'un filtre neuf apprend avant le bloc courant.
constexpr int kBlocsRattrapes = 100;

}  // namespace

// Buffers are sized here for a fixed block. At 16 kHz, a block of 160 samples lasts 10 ms, so two
// minutes take about 12,000 slots. The history of the others starts with three seconds plus three
// blocks.
EchoMaison::EchoMaison(const ReglagesCouplage& reglagesCouplage, const ReglagesPorte& reglagesPorte,
                       std::shared_ptr<MemoireCouplage> memoire)
    : porte_(reglagesPorte),
      pas_(porte_.reglages().pas),
      dureePas_(pas_ / 16000.0),
      contexte_(),
      estimateur_(contexte_, reglagesCouplage),
      memoire_(std::move(memoire)),
      derniereMemorisation_(kMoinsInfini),
      historique_(3 * pas_ + 48000, pas_),
      historiqueMoi_((kBlocsRattrapes + 1) * pas_, pas_),
      moiPasse_(pas_, 0.0f),
      reference_(pas_, 0.0f),
      referenceFiltre_(pas_, 0.0f),
      nette_(pas_, 0.0f),
      silence_(pas_, 0.0f),
      capaciteParts_(std::max(1, static_cast<int>(std::ceil(kDureeParts / dureePas_)))),
      partsInstant_(capaciteParts_, 0.0),
      partsEnergie_(capaciteParts_, 0.0f),
      partsEcho_(capaciteParts_, 0.0f),
      partsMesurees_(capaciteParts_, 0) {
    historiqueEtats_.reserve(kCapaciteEtats);
}

bool EchoMaison::estSuspendu() const {
    return estSuspendu_.load();
}

void EchoMaison::setEstSuspendu(bool suspendu) {
    std::lock_guard verrou(verrou_);
    estSuspendu_.store(suspendu);
}

EtatCouplage EchoMaison::etatPublie() const {
    std::lock_guard verrou(verrou_);
    return etatPublie_;
}

// etatTraitement_ is the processing side's own copy; readers see only the copy made here under the
// lock.
void EchoMaison::publier() {
    std::lock_guard verrou(verrou_);
    etatPublie_ = etatTraitement_;
}

// Both callers first check that the state is present and stable, since the delay and gain would
// otherwise be 0 or unsettled.
void EchoMaison::memoriser(const CoupleAppareils& couple) {
    if (!memoire_)
        return;
    CouplageMemorise c;
    c.delai = etatTraitement_.delai();
    c.gain = etatTraitement_.gain();
    c.puissance = estimateur_.rapportPuissance();
    c.date = Plateforme::Horloge::courante().maintenant();
    memoire_->ecrire(couple, c);
}

void EchoMaison::traiterBloc(std::span<float> moi, std::optional<std::span<const float>> eux, double instant) {
    const bool suspendu = estSuspendu_.load();
    const bool euxPresent = eux.has_value() && eux->data() != nullptr;

    // L'historique avance d'un bloc à chaque appel, de zéros sans les autres.
    historique_.ecrire(euxPresent ? *eux : std::span<const float>(silence_));
    // Le micro de même ; suspendu, ce qu'il garde ne fait plus foi.
    const bool moiEntier = moi.data() && moi.size() == std::size_t(pas_);
    historiqueMoi_.ecrire(moiEntier ? std::span<const float>(moi) : std::span<const float>(silence_));
    // Counts consecutive usable microphone blocks, the current one included. One suspended or
    // incomplete block resets it, so the filter never replays across a gap.
    blocsMoi_ = suspendu || !moiEntier ? 0 : std::min(blocsMoi_ + 1, kBlocsRattrapes + 1);

    if (euxPresent && !suspendu && moi.data())
        estimateur_.ajouter(moi, *eux);

    if (!(estimateur_.etat() == etatTraitement_)) {
        etatTraitement_ = estimateur_.etat();
        publier();
    }

    float part = 0;
    // Ensures the gate runs exactly once per block, whichever branch is taken.
    bool traite = false;
    bool filtreServi = false;
    if (etatTraitement_.estPresent()) {
        if (etatTraitement_.stable() && instant - derniereMemorisation_ >= kPeriodeMemorisation && contexte_.couple) {
            memoriser(*contexte_.couple);
            derniereMemorisation_ = instant;
        }
        if (euxPresent) {
            // Delay in samples at 16 kHz: 0.05 s gives 800. A negative delay becomes 0, as the
            // history holds no future samples.
            const auto retard = std::max<long long>(0, plusProche(etatTraitement_.delai() * 16000));
            historique_.lire(retard, reference_);
            porte_.amorcer(etatTraitement_.gain(), estimateur_.rapportPuissance());
            if (etatTraitement_.stable() && !suspendu && pas_ == FiltreEcho::kPas && moiEntier) {
                // Le filtre attend l'écho du gain linéaire du couplage : le
                // rapport de puissance compte aussi la voix d'ici, et pendant
                // qu'elle parle avec les autres le filtre apprendrait à plein
                // pas à la retirer.
                const float g = etatTraitement_.gain();
                const float rapport = g * g;
                // Le filtre voit chaque bloc : neuf, il apprend d'abord la
                // pièce sur la dernière seconde ; repris après des blocs où il
                // n'a pas servi, il les rattrape, dans l'ordre.
                int rattrapes = std::min(blocsSansFiltre_, blocsMoi_ - 1);
                // Anchored at 800, a delay of 816 keeps the filter and 817 restarts it. The minus
                // one leaves out the current block, already counted in blocsMoi_.
                if (!ancrageFiltre_ || std::llabs(retard - *ancrageFiltre_) > kToleranceAncrage) {
                    filtre_.oublier();
                    ancrageFiltre_ = retard;
                    rattrapes = blocsMoi_ - 1;
                }
                const long long lecture = std::max(0LL, *ancrageFiltre_ - kAvanceFiltre);
                // Runs from oldest to newest, shifting both histories by the same j blocks so that
                // each microphone block meets its own reference. The current block comes last
                // because the gate then takes nette_.
                for (int j = rattrapes; j >= 1; --j) {
                    historiqueMoi_.lire(static_cast<long long>(j) * pas_, moiPasse_);
                    historique_.lire(lecture + static_cast<long long>(j) * pas_, referenceFiltre_);
                    filtre_.traiter(moiPasse_, referenceFiltre_, rapport, nette_);
                }
                historique_.lire(lecture, referenceFiltre_);
                filtre_.traiter(moi, referenceFiltre_, rapport, nette_);
                filtreServi = true;
                part = porte_.traiter(moi, reference_, true, nette_);
                partDernierPas_ = part;
            } else if (etatTraitement_.stable()) {
                part = porte_.traiter(moi, reference_, !suspendu);
                partDernierPas_ = suspendu ? 0.0f : part;
            } else {
                part = porte_.traiter(moi, reference_, false);
                partDernierPas_ = 0;
            }
            traite = true;
        }
    }
    // Capped at the number of past blocks that can be replayed; a longer gap is only partly caught
    // up.
    blocsSansFiltre_ = filtreServi ? 0 : std::min(blocsSansFiltre_ + 1, kBlocsRattrapes);
    if (!traite) {
        // Le micro passe, avec la latence de la porte.
        std::fill(reference_.begin(), reference_.end(), 0.0f);
        part = porte_.traiter(moi, reference_, false);
        partDernierPas_ = 0;
    }

    // Taken only now, so readers do not wait for the signal processing.
    std::lock_guard verrou(verrou_);
    partsInstant_[ecritureParts_] = instant;
    partsEnergie_[ecritureParts_] = porte_.derniereEnergie();
    // Stored as energy rather than a ratio so that partDEcho can weight blocks: shares 0.5 and 0
    // with energies 4 and 1 give 2 / 5 = 0.4.
    partsEcho_[ecritureParts_] = part * porte_.derniereEnergie();
    partsMesurees_[ecritureParts_] = porte_.transfertPret() ? 1 : 0;
    if (++ecritureParts_ == capaciteParts_)
        ecritureParts_ = 0;
    nParts_ = std::min(capaciteParts_, nParts_ + 1);

    const EtatEcho e{estimateur_.etat(), contexte_.apriori};
    // Only changes are stored, so an entry holds until the next one.
    if (!historiqueEtats_.empty() && historiqueEtats_.back().etat == e)
        return;
    // L'entrée en vigueur à l'horizon des deux minutes reste.
    for (std::size_t i = historiqueEtats_.size(); i-- > 0;) {
        // At instant 300 the horizon is 180: with entries at 50, 170 and 250, only 50 goes,
        // because 170 still describes the state at 180.
        if (historiqueEtats_[i].instant <= instant - kDureeParts) {
            historiqueEtats_.erase(historiqueEtats_.begin(), historiqueEtats_.begin() + static_cast<long>(i));
            break;
        }
    }
    // Making room first keeps the list within the capacity reserved by the constructor, so
    // push_back does not reallocate.
    if (historiqueEtats_.size() >= kCapaciteEtats)
        historiqueEtats_.erase(historiqueEtats_.begin());
    historiqueEtats_.push_back({instant, e});
}

void EchoMaison::reinitialiser(const ContexteEcho& nouveau) {
    // The old pair is saved before contexte_ is overwritten, since ancien refers into it. The
    // session cache keeps any known state, absent included; durable memory gets only a stable
    // present one.
    if (contexte_.couple) {
        const CoupleAppareils& ancien = *contexte_.couple;
        if (etatTraitement_.cas() != EtatCouplage::Cas::inconnu) {
            cache_[ancien] = etatTraitement_;
            // Without a current ratio the old entry is erased, so a stale one is not paired with
            // the newer state.
            if (const auto r = estimateur_.rapportPuissance())
                cachePuissance_[ancien] = *r;
            else
                cachePuissance_.erase(ancien);
        }
        if (etatTraitement_.estPresent() && etatTraitement_.stable())
            memoriser(ancien);
    }

    // Le cache de la session passe avant la mémoire durable.
    std::optional<EtatCouplage> depart;
    std::optional<float> puissance;
    if (nouveau.couple) {
        if (const auto it = cache_.find(*nouveau.couple); it != cache_.end())
            depart = it->second;
        if (const auto it = cachePuissance_.find(*nouveau.couple); it != cachePuissance_.end())
            puissance = it->second;
        if (!depart && memoire_) {
            if (const auto m = memoire_->lire(*nouveau.couple)) {
                // Restored as stable because memoriser is called only for stable states.
                depart = EtatCouplage::present(m->delai, m->gain, true);
                puissance = m->puissance;
            }
        }
    }

    contexte_ = nouveau;
    derniereMemorisation_ = kMoinsInfini;
    estimateur_.reinitialiser(contexte_, depart, puissance);
    porte_.reinitialiser();
    // The filter, its anchor and both counters are cleared together: blocks heard with the
    // previous devices must not be replayed into the new filter.
    filtre_.oublier();
    ancrageFiltre_.reset();
    blocsMoi_ = 0;
    blocsSansFiltre_ = 0;

    const double haut = std::max(3.0, contexte_.plage.haut);
    // A blocks of 160 and an upper delay of 0.25 s still give 48,480 samples, while 5 s gives
    // 80,480. The cap keeps the conversion to int in range.
    const double necessaire = 3.0 * pas_ + std::ceil(haut * 16000);
    historique_.agrandir(static_cast<int>(std::min(necessaire, 1e9)));

    etatTraitement_ = estimateur_.etat();
    publier();
}

void EchoMaison::changementDeVolume() {
    porte_.gelerAdaptation(1.0);
    const int fenetres =
        static_cast<int>(std::ceil(static_cast<double>(estimateur_.fenetre()) / estimateur_.pasEchantillons()));
    // The window length in steps, rounded up, plus one: 10,000 samples with steps of 4,000 give 3
    // + 1 = 4.
    estimateur_.setFenetresLibres(fenetres + 1);
}

std::optional<double> EchoMaison::partDEcho(double a, double b) const {
    std::lock_guard verrou(verrou_);
    if (nParts_ == 0 || b < a)
        return std::nullopt;
    // The second modulo handles a negative remainder: write position 2, 5 entries and capacity 10
    // give -3, then 7.
    const int plusAncien = ((ecritureParts_ - nParts_) % capaciteParts_ + capaciteParts_) % capaciteParts_;
    const int plusRecent = (ecritureParts_ - 1 + capaciteParts_) % capaciteParts_;
    if (b < partsInstant_[plusAncien] || partsInstant_[plusRecent] + dureePas_ <= a)
        return std::nullopt;
    double echo = 0, energie = 0;
    for (int k = 0; k < nParts_; ++k) {
        const int i = (plusAncien + k) % capaciteParts_;
        const double t = partsInstant_[i];
        if (t + dureePas_ > a && t <= b) {
            // One unmeasured block in the interval makes the whole answer unknown instead of
            // counting as zero echo.
            if (!partsMesurees_[i])
                return std::nullopt;
            echo += partsEcho_[i];
            energie += partsEnergie_[i];
        }
    }
    // Silence has no energy to divide by and gives 0. A NaN ratio fails the comparison and also
    // gives 0.
    if (energie > 0 && echo / energie >= 0)
        return std::min(1.0, echo / energie);
    return 0.0;
}

std::vector<EtatEcho> EchoMaison::etats(double a, double b) const {
    std::lock_guard verrou(verrou_);
    std::vector<EtatEcho> resultat;
    if (historiqueEtats_.empty() || b < historiqueEtats_.front().instant)
        return resultat;
    const double infini = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < historiqueEtats_.size(); ++i) {
        const double debut = historiqueEtats_[i].instant;
        const double fin = i + 1 < historiqueEtats_.size() ? historiqueEtats_[i + 1].instant : infini;
        // An entry ending exactly at a is left out, one starting exactly at b is kept. With
        // entries at 10 and 20, [12, 15] returns the first and [12, 20] both.
        if (debut <= b && fin > a)
            resultat.push_back(historiqueEtats_[i].etat);
    }
    return resultat;
}

}  // namespace Captation
