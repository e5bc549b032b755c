#pragma once
// Le dédoublonneur des deux voies : retire de la voie « Moi » les mots des
// autres entendus par le micro, d'après les mots communs aux deux voies au même
// moment et les preuves acoustiques de l'étage d'écho. Une valeur, sans fil ni
// minuterie : l'enregistreur l'appelle sur le fil principal et peut la copier
// pour un essai.

#include "Core/Captation/Couplage.h"
#include "Core/Captation/EchoApriori.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Enregistrement {

enum class VoieTexte { moi, eux };
// "moi" ou "eux".
QString nom(VoieTexte voie);
std::optional<VoieTexte> voieTexte(const QString& nom);

// Un morceau minuté d'un tour (d'ordinaire un mot).
struct JalonTexte {
    QString texte;
    double t0 = 0;
    double t1 = 0;

    bool operator==(const JalonTexte&) const = default;
};

// Un tour figé d'une voie, temps de réunion en secondes.
struct TourTexte {
    QUuid id;
    VoieTexte voie = VoieTexte::moi;
    QString texte;
    double t0 = 0;
    double t1 = 0;
    std::vector<JalonTexte> jalons;

    bool operator==(const TourTexte&) const = default;
};

struct EtatEcho {
    Captation::EtatCouplage couplage;
    Captation::EchoApriori apriori = Captation::EchoApriori::incertain;

    bool operator==(const EtatEcho&) const = default;
};

// Les preuves acoustiques d'un jugement ; les deux fonctions sont appelées
// pendant le jugement, sur le fil de l'appelant.
struct PreuvesEcho {
    EtatEcho actuel;
    std::function<std::optional<double>(double de, double a)> partDEcho;
    std::function<std::vector<EtatEcho>(double de, double a)> etats;
};

struct ReglagesDedoublonnage {
    int motsMin = 3;
    double partMin = 0.5;
    int motsCourtsMax = 2;
    double partMotsCourts = 0.8;
    double partEchoSeul = 0.9;
    int jetonsMinCouverture = 3;
    double couvertureMin = 0.8;
    double partRetireeOrphelin = 0.8;
    double marge = 0.5;
    int motsMinSansPreuve = 4;
    double avantSansPreuve = 3.0;
    double apresSansPreuve = 1.0;
    double memoire = 60.0;
    double retourSurMoi = 30.0;

    bool operator==(const ReglagesDedoublonnage&) const = default;
};

// Le retrait d'un tour Moi déjà publié ; texte vide : tout le tour était écho.
struct RetraitMoi {
    QUuid id;
    QString texteRestant;

    bool operator==(const RetraitMoi&) const = default;
};

struct DecisionDedoublonnage {
    enum class Cas { garder, retirer };
    Cas cas = Cas::garder;
    QString restant;  // retirer : ce qui reste, vide quand rien ne reste

    static DecisionDedoublonnage garder() { return {Cas::garder, {}}; }
    static DecisionDedoublonnage retirer(QString restant) { return {Cas::retirer, std::move(restant)}; }
    bool operator==(const DecisionDedoublonnage&) const = default;
};

class Dedoublonneur {
public:
    // Un morceau du texte découpé, tel qu'il sera réécrit.
    struct Morceau {
        QString texte;
        QString separateur;
        std::vector<int> jetons;
        bool elide = false;

        bool operator==(const Morceau&) const = default;
    };

    // Un intervalle de temps de réunion.
    struct Intervalle {
        double t0 = 0;
        double t1 = 0;

        bool operator==(const Intervalle&) const = default;
    };

    // La découpe d'un texte : morceaux, jetons normalisés, mot de chaque jeton,
    // jetons de chaque mot.
    struct Decoupe {
        std::vector<Morceau> morceaux;
        std::vector<QString> jetons;
        std::vector<int> motDeJeton;
        std::vector<std::vector<int>> mots;

        int nombreDeMots() const;
        // Les mots entièrement couverts par les jetons [debut, fin).
        std::vector<int> motsCouverts(int debut, int fin) const;
        // Le texte réécrit sans ces jetons.
        QString sans(const std::set<int>& retires) const;

        bool operator==(const Decoupe&) const = default;
    };

    static Decoupe decouper(const QString& texte);
    // Les jetons de `decoupe` dans une suite commune avec `autre` d'au moins
    // `auMoins` mots entiers.
    static std::set<int> suitesCommunes(const Decoupe& decoupe, const std::vector<QString>& autre, int auMoins);
    // Les intervalles demi-ouverts d'indices consécutifs.
    static std::vector<std::pair<int, int>> suitesContigues(const std::set<int>& indices);

    explicit Dedoublonneur(ReglagesDedoublonnage reglages = {});

    DecisionDedoublonnage moiFige(const TourTexte& tour, const PreuvesEcho& preuves);
    std::vector<RetraitMoi> euxFige(const TourTexte& tour, const PreuvesEcho& preuves);

    const ReglagesDedoublonnage& reglages() const { return reglages_; }
    int retraits() const { return retraits_; }
    double horizon() const { return horizon_; }

    // Un tour gardé en mémoire, avec ses jetons et l'instant de chacun.
    struct TourEux {
        TourTexte tour;
        std::vector<QString> jetons;
        std::vector<Intervalle> instants;

        explicit TourEux(TourTexte t);
    };

    // Où chercher les mots des autres pour un tour Moi.
    struct Regle {
        bool avecPreuve = false;
        Intervalle fenetre;
        double delai = 0;  // avecPreuve
    };
    static std::optional<Regle> regle(double t0, double t1, const PreuvesEcho& preuves,
                                      const ReglagesDedoublonnage& reglages);

private:
    void oublier(double jusqua);
    // Le texte qui reste d'un tour Moi, rien quand rien n'est retiré.
    std::optional<QString> restant(const TourTexte& moi, const PreuvesEcho& preuves) const;

    ReglagesDedoublonnage reglages_;
    std::vector<TourEux> eux_;
    std::vector<TourTexte> moi_;
    double horizon_ = -std::numeric_limits<double>::infinity();
    int retraits_ = 0;
};

}  // namespace Enregistrement
