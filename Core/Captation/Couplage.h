#pragma once
// Les valeurs qui circulent entre le superviseur, l'étage d'écho et
// l'estimateur du couplage : la paire d'appareils, le contexte de l'écho, les
// réglages de l'estimateur et l'état du couplage.

#include "Core/Captation/EchoApriori.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace Captation {

// Le micro (appareil d'entrée) et la sortie qui joue le son des autres.
struct CoupleAppareils {
    QString micro;
    QString sortie;

    bool operator==(const CoupleAppareils&) const = default;
};

struct HachageCouple {
    std::size_t operator()(const CoupleAppareils& c) const noexcept { return qHashMulti(0, c.micro, c.sortie); }
};

struct ContexteEcho {
    EchoApriori apriori = EchoApriori::incertain;
    PlageDelai plage{-0.05, 0.25};
    std::optional<CoupleAppareils> couple;

    bool operator==(const ContexteEcho&) const = default;
};

// Ce que l'estimateur a conclu. Seul `present` porte un retard, un gain et sa
// stabilité ; deux états se comparent par leur cas et, pour `present`, par
// ces trois valeurs.
class EtatCouplage {
public:
    enum class Cas { inconnu, absent, present, horsPlage };

    EtatCouplage() = default;
    static EtatCouplage inconnu() { return EtatCouplage(Cas::inconnu); }
    static EtatCouplage absent() { return EtatCouplage(Cas::absent); }
    static EtatCouplage horsPlage() { return EtatCouplage(Cas::horsPlage); }
    static EtatCouplage present(double delai, float gain, bool stable) {
        EtatCouplage e(Cas::present);
        e.delai_ = delai;
        e.gain_ = gain;
        e.stable_ = stable;
        return e;
    }

    Cas cas() const { return cas_; }
    bool estPresent() const { return cas_ == Cas::present; }
    // Pour `present` seulement ; 0 et faux pour les autres cas.
    double delai() const { return delai_; }
    float gain() const { return gain_; }
    bool stable() const { return stable_; }

    // "inconnu", "absent", "present" ou "horsPlage".
    const char* nom() const;

    bool operator==(const EtatCouplage& autre) const {
        if (cas_ != autre.cas_)
            return false;
        return cas_ != Cas::present || (delai_ == autre.delai_ && gain_ == autre.gain_ && stable_ == autre.stable_);
    }

private:
    explicit EtatCouplage(Cas cas) : cas_(cas) {}
    Cas cas_ = Cas::inconnu;
    double delai_ = 0;
    float gain_ = 0;
    bool stable_ = false;
};

struct ReglagesCouplage {
    double frequenceAnalyse = 8000;
    double pasAnalyse = 0.5;
    float activiteEuxDB = 10;
    float confianceMin = 3;
    double concordance = 0.002;
    int fenetresPourPresent = 2;
    double absentDepuisInconnu = 10;
    double absentDepuisPresent = 30;
    double instabilite = 0.02;
    int fenetresHorsPlage = 2;
    double monteePuissanceDBParSeconde = 3;

    bool operator==(const ReglagesCouplage&) const = default;
};

// Les règles d'arrondi et de division de tout l'étage d'écho.
namespace Signal {

// Le plus petit flottant normal positif : en dessous, on ne divise pas.
inline constexpr float kFltMin = 1.17549435e-38f;
// L'entier le plus proche, les moitiés loin de zéro.
long long plusProche(double x);

}  // namespace Signal

}  // namespace Captation
