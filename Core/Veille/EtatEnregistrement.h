#pragma once
// Ce que l'enregistreur dit à la veille de l'enregistrement en cours. Sur le
// fil principal.

#include "Core/Captation/Constat.h"
#include "Core/Captation/TypesCaptation.h"

#include <functional>
#include <optional>
#include <set>

class EtatEnregistrement {
public:
    static EtatEnregistrement& partage();

    // Un changement appelle la veille (`enregistrementABascule`).
    bool enCours() const { return enCours_; }
    void definirEnCours(bool enCours);

    std::set<Captation::CleApplication> clesSuivies;
    std::function<void(const Captation::IdentiteApplication&)> accepterApplication;
    std::function<void(const Captation::CleApplication&)> retirerApplication;
    Captation::SourceCaptation source = Captation::SourceCaptation::applications;
    bool reunionAVisio = false;
    bool adoptionFaite = false;

private:
    bool enCours_ = false;
};
