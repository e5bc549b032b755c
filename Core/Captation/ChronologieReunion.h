#pragma once
// Les horloges d'un enregistrement : le temps de réunion (pauses retirées)
// depuis l'instant hôte, la carte du temps d'un analyseur vers le temps de
// réunion, l'alimentation bloc par bloc d'un transcripteur et la mesure du
// débit réel d'un appareil. Des valeurs sans verrou : leur propriétaire
// sérialise l'accès.

#include "Core/Json/Json.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Captation {

struct ChronologieReunion {
    struct Suspension {
        std::uint64_t debut = 0;
        std::uint64_t fin = 0;
        bool operator==(const Suspension&) const = default;
    };

    std::uint64_t debut = 0;
    std::vector<Suspension> closes;
    std::optional<std::uint64_t> ouverte;

    // Ouvre une suspension, jamais avant la fin de la précédente ni avant le
    // début ; rien quand une suspension est déjà ouverte.
    void suspendre(std::uint64_t aNs);
    // Secondes de réunion d'un instant hôte : immobiles pendant une
    // suspension, jamais négatives.
    double reunion(std::uint64_t hoteNs) const;
    bool operator==(const ChronologieReunion&) const = default;
};

struct CarteTemps {
    struct Ancre {
        double analyseur = 0;
        double reunion = 0;
        bool operator==(const Ancre&) const = default;
    };

    std::vector<Ancre> ancres;

    // Les ancres ne font qu'avancer : une plus ancienne que la dernière est ignorée.
    void ancrer(double analyseur, double reunion);
    std::pair<double, double> convertir(double debut, double fin) const;
    bool operator==(const CarteTemps&) const = default;
};

QUOREL_JSON(CarteTemps::Ancre, analyseur, reunion)
QUOREL_JSON_EXTERNE(CarteTemps::Ancre)

struct DecisionBloc {
    enum class Genre { ancrer, audio, silence, ignorer };
    Genre genre = Genre::ignorer;
    double tReunion = 0;  // ancrer

    static DecisionBloc ancrer(double t) { return {Genre::ancrer, t}; }
    static DecisionBloc audio() { return {Genre::audio}; }
    static DecisionBloc silence() { return {Genre::silence}; }
    static DecisionBloc ignorer() { return {Genre::ignorer}; }
    bool operator==(const DecisionBloc&) const = default;
};

// Décide, bloc par bloc, ce que reçoit le transcripteur d'une voie.
struct AlimentationVoie {
    enum class Phase { rien, audio, silence };

    double silenceMax = 1.0;
    int blocsMax = 10;
    Phase phase = Phase::rien;
    int blocs = 0;  // blocs de silence déjà donnés (phase silence)

    DecisionBloc bloc(bool audioPresent, double tReunion);
    bool operator==(const AlimentationVoie&) const = default;
};

// Mesure le débit réel d'un appareil contre l'horloge hôte.
struct Aligneur {
    struct Point {
        std::uint64_t hote = 0;
        double echantillon = 0;
        bool operator==(const Point&) const = default;
    };

    double debitNominal = 0;
    std::vector<Point> points;

    void observer(std::uint64_t hoteNs, double echantillon);
    double debitReel() const;
    // Le débit standard le plus proche quand il est à 0,5 % près, sinon le réel.
    double debitAUtiliser() const;
    bool operator==(const Aligneur&) const = default;
};

struct CorrectionAlignement {
    enum class Genre { combler, retrancher, aucune, recaler };
    Genre genre = Genre::aucune;
    std::int64_t echantillons = 0;  // combler, retrancher

    static CorrectionAlignement combler(std::int64_t n) { return {Genre::combler, n}; }
    static CorrectionAlignement retrancher(std::int64_t n) { return {Genre::retrancher, n}; }
    static CorrectionAlignement aucune() { return {}; }
    static CorrectionAlignement recaler() { return {Genre::recaler}; }
    bool operator==(const CorrectionAlignement&) const = default;
};

}  // namespace Captation
