#pragma once
// L'anneau d'une voie de captation : le rappel temps réel y écrit des paquets
// (un paquet par rappel : un en-tête et ses trames, contiguës), le traitement
// les vide toutes les 10 ms. Un seul producteur, un seul consommateur.
//
// Le producteur n'attend jamais et n'alloue jamais : il ne prend le verrou
// des positions partagées qu'à l'essai. Tant que la publication échoue, ce
// qu'il a écrit reste dans ses positions privées et sera publié par un appel
// suivant. Quand l'anneau est plein (trames ou en-têtes), ou que le verrou est
// pris au moment où il faudrait relire les positions du consommateur, le bloc
// est perdu entier, compté, et le paquet suivant porte la marque de perte.
//
// Un anneau dont le rappel n'a pas pu être confirmé détruit est gardé jusqu'à
// la fin du processus (garderPourToujours) : un rappel qui tournerait encore
// n'écrit jamais dans de la mémoire libérée.

#include "Plateforme/Son/TamponsAudio.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace Captation {

// Un verrou d'une seule instruction, pris à l'essai par le fil temps réel et
// normalement (en cédant la main) par le consommateur.
class VerrouEssai {
public:
    bool essayer() noexcept { return !pris_.test_and_set(std::memory_order_acquire); }
    void prendre() noexcept;
    void rendre() noexcept { pris_.clear(std::memory_order_release); }

private:
    std::atomic_flag pris_ = ATOMIC_FLAG_INIT;
};

class AnneauAudio {
public:
    struct Partage {
        std::int64_t ecritTrames = 0;
        std::int64_t ecritPaquets = 0;
        std::int64_t luTrames = 0;
        std::int64_t luPaquets = 0;
        std::int64_t debordements = 0;
        bool ferme = false;
    };

    struct Prive {
        std::int64_t ecritTrames = 0;
        std::int64_t ecritPaquets = 0;
        std::int64_t luTramesConnu = 0;
        std::int64_t luPaquetsConnu = 0;
        std::int64_t debordements = 0;
        bool perte = false;
    };

    struct EnTeteBrut {
        std::uint64_t hote = 0;
        double echantillon = 0;
        std::int64_t debut = 0;
        std::int64_t trames = 0;
        bool apresPerte = false;
    };

    // Ce que le rappel temps réel garde de l'anneau : ses blocs de mémoire et
    // ses tailles, jamais l'objet lui-même.
    struct Producteur {
        VerrouEssai* verrou = nullptr;
        Partage* partage = nullptr;
        Prive* prive = nullptr;
        float* donnees = nullptr;
        EnTeteBrut* entetes = nullptr;
        std::int64_t canaux = 1;
        std::int64_t capaciteTrames = 1;
        std::int64_t capacitePaquets = 1;

        void ecrire(const Plateforme::ListeTampons& tampons, std::int64_t trames, std::uint64_t hote,
                    double echantillon) const noexcept;
        // Le rappel d'entrée des deux voies : un bloc sans tampon, ou dont le
        // premier tampon n'a pas de canal, n'écrit rien.
        void surBloc(const Plateforme::BlocCapture& bloc) const noexcept;
        // Le même rappel sous la forme que prend le serveur de son.
        Plateforme::RappelCapture rappel() const noexcept;
    };

    // Un paquet tel que le consommateur le voit ; `echantillons` (trames ×
    // canaux, entrelacés) n'est valable que pendant l'appel.
    struct Paquet {
        std::uint64_t hote = 0;
        double echantillon = 0;
        std::int64_t debut = 0;
        std::int64_t trames = 0;
        bool apresPerte = false;
        std::span<const float> echantillons;
    };

    AnneauAudio(std::int64_t canaux, std::int64_t capaciteTrames, std::int64_t capacitePaquets);
    AnneauAudio(const AnneauAudio&) = delete;
    AnneauAudio& operator=(const AnneauAudio&) = delete;

    std::int64_t canaux() const { return canaux_; }
    std::int64_t capaciteTrames() const { return capaciteTrames_; }
    std::int64_t capacitePaquets() const { return capacitePaquets_; }

    const Producteur& producteur() const { return producteur_; }

    // Côté consommateur (la file du traitement).
    void vider(const std::function<void(const Paquet&)>& traiter);
    std::int64_t debordementsPublies();
    void marquerFerme();
    bool ferme();

    // Le verrou des positions partagées (les tests le tiennent pour éprouver
    // le producteur).
    VerrouEssai& verrou() { return *verrou_; }

    // La taille d'un anneau de voie : 2 s de trames au débit donné, et assez
    // de paquets pour 2 s même par paquets de 32 trames.
    static std::int64_t capaciteTramesPour(double debit);
    static std::int64_t capacitePaquetsPour(double debit);

    static void garderPourToujours(const std::shared_ptr<AnneauAudio>& anneau);
    static std::size_t nombreOrphelins();

private:
    std::int64_t canaux_;
    std::int64_t capaciteTrames_;
    std::int64_t capacitePaquets_;
    std::unique_ptr<VerrouEssai> verrou_;
    std::unique_ptr<Partage> partage_;
    std::unique_ptr<Prive> prive_;
    std::unique_ptr<float[]> donnees_;
    std::unique_ptr<EnTeteBrut[]> entetes_;
    Producteur producteur_;
};

}  // namespace Captation
