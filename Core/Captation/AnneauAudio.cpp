/*
 * Carries audio blocks from a capture callback to a reader through a fixed-size ring of
 * interleaved float frames and a parallel ring of packet headers. The producer writes samples and
 * headers using its private counters, then publishes those counters under a short lock that it
 * only tries to take. The reader takes a snapshot of them, handles the packets outside the lock,
 * then gives the space back. Frame and packet counters only grow; a modulo turns them into
 * positions. One producer and one reader at a time are assumed.
 */
#include "AnneauAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Captation {

// Waits until the lock is free, so it is for the reader's side; the producer uses essayer and
// gives up instead of waiting.
void VerrouEssai::prendre() noexcept {
    while (pris_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

namespace {

// Keeps sizes at 1 or more, since the capacities serve as divisors in the modulos.
std::int64_t auMoinsUn(std::int64_t v) {
    return v < 1 ? 1 : v;
}

std::mutex& verrouOrphelins() {
    static std::mutex m;
    return m;
}

// Hold verrouOrphelins while using the returned reference; the list has no protection of its own.
std::vector<std::shared_ptr<AnneauAudio>>& orphelins() {
    static std::vector<std::shared_ptr<AnneauAudio>> liste;
    return liste;
}

}  // namespace

AnneauAudio::AnneauAudio(std::int64_t canaux, std::int64_t capaciteTrames, std::int64_t capacitePaquets)
    : canaux_(auMoinsUn(canaux)),
      capaciteTrames_(auMoinsUn(capaciteTrames)),
      capacitePaquets_(auMoinsUn(capacitePaquets)),
      verrou_(std::make_unique<VerrouEssai>()),
      partage_(std::make_unique<Partage>()),
      prive_(std::make_unique<Prive>()),
      donnees_(new float[static_cast<std::size_t>(capaciteTrames_ * canaux_)]()),
      entetes_(new EnTeteBrut[static_cast<std::size_t>(capacitePaquets_)]()) {
    // The producer holds raw pointers into this ring, so it must not be used once the ring is
    // destroyed.
    producteur_ = Producteur{verrou_.get(),  partage_.get(), prive_.get(),    donnees_.get(),
                             entetes_.get(), canaux_,        capaciteTrames_, capacitePaquets_};
}

void AnneauAudio::Producteur::ecrire(const Plateforme::ListeTampons& tampons, std::int64_t t, std::uint64_t hote,
                                     double echantillon) const noexcept {
    if (t <= 0)
        return;
    const std::int64_t C = capaciteTrames;
    const std::int64_t P = capacitePaquets;
    Prive& p = *prive;

    std::int64_t c = p.ecritTrames;
    // A packet has to be contiguous, so one that would cross the end skips to the next turn. With
    // C = 8, c = 6 and t = 4, c becomes 8, position 0. Only the local c moves: a refused block
    // leaves ecritTrames untouched.
    if ((c % C) + t > C)
        c += C - (c % C);

    // Skipped frames count as occupied: in that example the reader must have released at least 4
    // frames, since 12 - 4 = 8. An outdated luTramesConnu is only too small, so it can refuse a
    // block but not overwrite unread data.
    auto tient = [&] { return t <= C && c + t - p.luTramesConnu <= C; };
    auto enteteLibre = [&] { return p.ecritPaquets - p.luPaquetsConnu < P; };

    bool possible = tient() && enteteLibre();
    if (!possible && verrou->essayer()) {
        p.luTramesConnu = partage->luTrames;
        p.luPaquetsConnu = partage->luPaquets;
        verrou->rendre();
        possible = tient() && enteteLibre();
    }

    if (!possible) {
        p.debordements += 1;
        // Stays set until a block gets through, whose header then reports the gap.
        p.perte = true;
    } else {
        const std::int64_t s = c % C;
        float* base = donnees + s * canaux;
        std::int64_t o = 0;
        // Buffers fill the channels from left to right, whether they hold one channel or several
        // interleaved ones; m cuts off channels beyond the ring's width.
        for (std::uint32_t i = 0; i < tampons.nombre && o < canaux; ++i) {
            const Plateforme::TamponAudio& b = tampons.tampons[i];
            const std::int64_t n = b.canaux;
            const std::int64_t m = std::min<std::int64_t>(canaux - o, n);
            // Stays 0 for a missing or too short buffer, which becomes silence. With 2 channels,
            // 4096 bytes make 4096 / 8 = 512 frames.
            std::int64_t utiles = 0;
            if (n > 0 && b.donnees && static_cast<std::int64_t>(b.octets) >= n * 4)
                utiles = static_cast<std::int64_t>(b.octets) / (n * 4);
            const std::int64_t copiees = std::min(utiles, t);
            const float* source = static_cast<const float*>(b.donnees);
            if (o == 0 && n == canaux) {
                // Même disposition que l'anneau : une seule copie.
                if (copiees > 0)
                    std::memcpy(base, source, static_cast<std::size_t>(copiees * canaux) * sizeof(float));
            } else if (n == 1) {
                // Un plan d'un canal : une écriture tous les `canaux` flottants.
                float* dst = base + o;
                for (std::int64_t j = 0; j < copiees; ++j)
                    dst[j * canaux] = source[j];
            } else {
                for (std::int64_t j = 0; j < copiees; ++j) {
                    float* dst = base + j * canaux + o;
                    const float* src = source + j * n;
                    for (std::int64_t k = 0; k < m; ++k)
                        dst[k] = src[k];
                }
            }
            // The ring still holds samples from an earlier turn, so frames the buffer did not
            // supply must be cleared.
            for (std::int64_t j = copiees; j < t; ++j) {
                float* dst = base + j * canaux + o;
                for (std::int64_t k = 0; k < m; ++k)
                    dst[k] = 0.0f;
            }
            o += n;
        }
        // Silences channels no buffer reached: one mono buffer in a two-channel ring leaves o = 1,
        // and channel 1 is zeroed.
        if (o < canaux) {
            for (std::int64_t j = 0; j < t; ++j) {
                float* dst = base + j * canaux;
                for (std::int64_t k = o; k < canaux; ++k)
                    dst[k] = 0.0f;
            }
        }
        EnTeteBrut& e = entetes[p.ecritPaquets % P];
        e.hote = hote;
        e.echantillon = echantillon;
        e.debut = c;
        e.trames = t;
        e.apresPerte = p.perte;
        p.ecritTrames = c + t;
        p.ecritPaquets += 1;
        p.perte = false;
    }

    // If the reader holds the lock, the block is already stored and the private counters remember
    // it; the next call that gets the lock publishes it too.
    if (!verrou->essayer())
        return;
    partage->ecritTrames = p.ecritTrames;
    partage->ecritPaquets = p.ecritPaquets;
    partage->debordements = p.debordements;
    p.luTramesConnu = partage->luTrames;
    p.luPaquetsConnu = partage->luPaquets;
    verrou->rendre();
}

void AnneauAudio::Producteur::surBloc(const Plateforme::BlocCapture& bloc) const noexcept {
    if (bloc.tampons.nombre == 0 || !bloc.tampons.tampons)
        return;
    const Plateforme::TamponAudio& premier = bloc.tampons.tampons[0];
    const std::int64_t n = premier.canaux;
    // A first buffer without channels would cause a division by zero below.
    if (n * 4 == 0)
        return;
    // Le nombre de trames vient du premier tampon, comme le veut le rappel
    // d'entrée ; `bloc.trames` n'est qu'une indication du serveur.
    ecrire(bloc.tampons, static_cast<std::int64_t>(premier.octets) / (n * 4), bloc.hote, bloc.echantillon);
}

// The context is this producer's own address, so the object must stay in place for as long as the
// callback can run.
Plateforme::RappelCapture AnneauAudio::Producteur::rappel() const noexcept {
    return Plateforme::RappelCapture{[](void* contexte, const Plateforme::BlocCapture& bloc) noexcept {
                                         static_cast<const Producteur*>(contexte)->surBloc(bloc);
                                     },
                                     const_cast<Producteur*>(this)};
}

void AnneauAudio::vider(const std::function<void(const Paquet&)>& traiter) {
    verrou_->prendre();
    const std::int64_t a = partage_->ecritPaquets;
    const std::int64_t b = partage_->luPaquets;
    verrou_->rendre();
    if (a <= b)
        return;
    std::int64_t fin = 0;
    for (std::int64_t i = 0; i < a - b; ++i) {
        const EnTeteBrut& e = entetes_[(b + i) % capacitePaquets_];
        const float* debut = donnees_.get() + (e.debut % capaciteTrames_) * canaux_;
        // The span points straight into the ring and is valid only during this call; copy the
        // samples to keep them.
        traiter(Paquet{e.hote, e.echantillon, e.debut, e.trames, e.apresPerte,
                       std::span<const float>(debut, static_cast<std::size_t>(e.trames * canaux_))});
        fin = e.debut + e.trames;
    }
    // Space is released only after the whole batch, or the producer could overwrite samples still
    // being read. If traiter throws, nothing is released and the same packets come back next time.
    verrou_->prendre();
    partage_->luPaquets = a;
    partage_->luTrames = fin;
    verrou_->rendre();
}

// Returns the last published count, which can lag behind the producer's own.
std::int64_t AnneauAudio::debordementsPublies() {
    verrou_->prendre();
    const std::int64_t d = partage_->debordements;
    verrou_->rendre();
    return d;
}

void AnneauAudio::marquerFerme() {
    verrou_->prendre();
    partage_->ferme = true;
    verrou_->rendre();
}

bool AnneauAudio::ferme() {
    verrou_->prendre();
    const bool f = partage_->ferme;
    verrou_->rendre();
    return f;
}

// The list's reference keeps the ring, and the pointers its producer holds, alive until the
// program's static objects are destroyed. Adding the same ring twice has no further effect.
void AnneauAudio::garderPourToujours(const std::shared_ptr<AnneauAudio>& anneau) {
    if (!anneau)
        return;
    std::lock_guard garde(verrouOrphelins());
    auto& liste = orphelins();
    if (std::find(liste.begin(), liste.end(), anneau) == liste.end())
        liste.push_back(anneau);
}

std::size_t AnneauAudio::nombreOrphelins() {
    std::lock_guard garde(verrouOrphelins());
    return orphelins().size();
}

std::int64_t AnneauAudio::capaciteTramesPour(double debit) {
    return std::int64_t(std::floor(2 * debit));
}

// Allows one header per 32 frames, rounded up, with a floor of 1024. At 48000, 96000 frames give
// 3000 headers; at 8000, 16000 frames give 500, raised to 1024.
std::int64_t AnneauAudio::capacitePaquetsPour(double debit) {
    constexpr std::int64_t paquetsMin = 1024;
    constexpr std::int64_t plusPetitQuantum = 32;
    const auto trames = capaciteTramesPour(debit);
    return std::max(paquetsMin, (trames + plusPetitQuantum - 1) / plusPetitQuantum);
}

}  // namespace Captation
