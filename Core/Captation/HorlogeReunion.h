#pragma once
// L'horloge de la réunion, partagée par le superviseur, le traitement et
// l'enregistreur : le temps de réunion part de 0 au début de la captation et
// s'arrête pendant les pauses. Les instants hôtes sont des nanosecondes de
// l'horloge monotone (celle des tampons audio).

#include "Core/Captation/ChronologieReunion.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace Captation {

class HorlogeReunion final {
public:
    using Hote = std::function<std::uint64_t()>;

    // `hote` lit l'horloge hôte ; par défaut celle de l'horloge du programme.
    explicit HorlogeReunion(Hote hote = {});

    // Une nouvelle chronologie qui part de maintenant, sans suspension.
    void demarrer();
    void suspendre();
    void reprendre();
    bool estSuspendu(std::uint64_t hoteNs) const;

    // Secondes de réunion d'un instant hôte, ou de maintenant ; 0 avant la
    // première captation.
    double reunion(std::uint64_t hoteNs) const;
    double maintenant() const;

    std::optional<ChronologieReunion> chronologie() const;
    void poserChronologie(std::optional<ChronologieReunion> chronologie);
    bool suspendue() const;

private:
    Hote hote_;
    mutable std::mutex verrou_;
    std::optional<ChronologieReunion> chronologie_;
    bool suspendue_ = false;
};

}  // namespace Captation
