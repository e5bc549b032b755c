#pragma once
// Le suivi du signal d'une voie, les niveaux habituels d'un micro, la
// réparation d'une captation des autres muette et la fin d'une réunion.
// Des valeurs : leur propriétaire sérialise l'accès.

#include "Core/Captation/Constat.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace Captation {

// Centile au rang le plus proche ; rien pour une liste vide.
std::optional<float> centile(std::vector<float> valeurs, double p);
std::optional<float> mediane(std::vector<float> valeurs);

struct SuiviSignal {
    static constexpr int capacite = 300;

    std::vector<float> anneau;  // niveaux récents en dB
    int suivant = 0;
    std::optional<double> zerosDepuis;
    std::optional<double> premiereDonnee;
    std::optional<double> dernierRappel;

    void ajouter(const MesureSignal& mesure);
    bool operator==(const SuiviSignal&) const = default;
};

// Le plancher de bruit et le niveau de parole d'un micro sur ses cinq
// dernières séances.
struct ReferenceNiveau {
    std::vector<float> planchers;
    std::vector<float> paroles;

    void ajouterSeance(float plancherDB, float paroleDB);
    bool operator==(const ReferenceNiveau&) const = default;
};
QUOREL_JSON(ReferenceNiveau, planchers, paroles)
QUOREL_JSON_EXTERNE(ReferenceNiveau)

// La reconstruction silencieuse, bornée, d'une captation des autres qui ne
// rend que des zéros exacts pendant qu'une sortie suivie joue.
struct ReparationTap {
    int reconstructions = 0;
    std::optional<double> derniere;
    bool dejaEntendu = false;

    bool evaluer(std::optional<double> zerosExactsDepuis, bool sortieSuivieActive, double maintenant);
    bool operator==(const ReparationTap&) const = default;
};

struct SuiviFin {
    int absences = 0;
    std::optional<double> microRenduDepuis;
    bool continuer = false;
    bool annonce = false;
    bool operator==(const SuiviFin&) const = default;
};

struct VerdictFin {
    enum class Genre { microRendu, terminer, microRevenu, continuer };
    Genre genre = Genre::continuer;
    std::optional<CleApplication> cle;  // microRendu, terminer
    double restant = 0;                 // microRendu

    static VerdictFin microRendu(CleApplication cle, double restant) { return {Genre::microRendu, cle, restant}; }
    static VerdictFin terminer(std::optional<CleApplication> cle) { return {Genre::terminer, std::move(cle)}; }
    static VerdictFin microRevenu() { return {Genre::microRevenu}; }
    static VerdictFin continuer() { return {}; }
    QString resume() const;
    bool operator==(const VerdictFin&) const = default;
};

}  // namespace Captation
