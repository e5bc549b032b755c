// Les actions qui mènent de ce que tiennent les voies au plan, et le lot à
// exécuter tout de suite.

#include "Core/Captation/Regles.h"

namespace Captation::Regles {

namespace {

// Compares the microphone as it is with the microphone as planned and appends the steps between
// them. rm says that a rebuild was requested; solder records it as settled only in the branches
// that open or close the microphone, or find it already closed.
void actionsMoi(const MaterielMoi& etat, const PlanMoi& plan, bool rm, DiffCaptation& d) {
    const bool ouvert = etat.genre == MaterielMoi::Genre::ouvert;
    const auto solder = [&] {
        if (rm)
            d.soldees.insert(VoieCaptation::moi);
    };
    switch (plan.genre) {
        case PlanMoi::Genre::lire:
            if (!ouvert) {
                d.actions.push_back(ActionCaptation::ouvrirMoi(plan.uid));
                solder();
            } else if (etat.uid != plan.uid || rm) {
                // An open microphone cannot change uid in place: it is closed first, then opened
                // on the planned one. A rebuild takes the same path even when the uid is
                // unchanged.
                d.actions.push_back(ActionCaptation::fermerMoi());
                d.actions.push_back(ActionCaptation::ouvrirMoi(plan.uid));
                solder();
            } else if (!etat.enMarche) {
                // Right device, no rebuild, merely stopped: starting it is enough. When it is
                // already running, no action is emitted.
                d.actions.push_back(ActionCaptation::demarrerMoi());
            }
            break;
        case PlanMoi::Genre::suspendre:
            // Un micro suspendu reste ouvert : sa reconstruction attend qu'il reprenne,
            // sauf s'il faut le fermer de toute façon.
            if (!ouvert) {
                solder();
            } else if (rm) {
                d.actions.push_back(ActionCaptation::fermerMoi());
                solder();
            } else if (etat.enMarche) {
                d.actions.push_back(ActionCaptation::arreterMoi());
            }
            break;
        case PlanMoi::Genre::fermer:
            if (ouvert)
                d.actions.push_back(ActionCaptation::fermerMoi());
            solder();
            break;
    }
}

// Same principle as actionsMoi for the other voie, except that a created tap can also change its
// scope without being destroyed.
void actionsEux(const MaterielEux& etat, const PlanEux& plan, bool re, DiffCaptation& d) {
    const bool cree = etat.genre == MaterielEux::Genre::cree;
    const auto solder = [&] {
        if (re)
            d.soldees.insert(VoieCaptation::eux);
    };
    switch (plan.genre) {
        case PlanEux::Genre::capter: {
            // A capter plan must carry a scope, since it is dereferenced without a test; planEux
            // reaches capter only once portee is set.
            const PorteeTap& p = *plan.portee;
            if (!cree) {
                d.actions.push_back(ActionCaptation::creerEux(p));
                d.actions.push_back(ActionCaptation::demarrerEux());
                solder();
            } else if (re) {
                d.actions.push_back(ActionCaptation::detruireEux());
                d.actions.push_back(ActionCaptation::creerEux(p));
                d.actions.push_back(ActionCaptation::demarrerEux());
                solder();
            } else {
                // The two tests are independent: a stopped tap with an outdated scope gets
                // porteeEux and then demarrerEux, so it starts on the new scope.
                if (etat.portee != p)
                    d.actions.push_back(ActionCaptation::porteeEux(p));
                if (!etat.enMarche)
                    d.actions.push_back(ActionCaptation::demarrerEux());
            }
            break;
        }
        // Unlike the microphone, a created tap is kept here even when a rebuild was requested. The
        // voie then stays out of soldees, and the rebuild is still due when capture resumes.
        case PlanEux::Genre::suspendre:
            if (!cree)
                solder();
            else if (etat.enMarche)
                d.actions.push_back(ActionCaptation::arreterEux());
            break;
        case PlanEux::Genre::aucun:
            if (cree)
                d.actions.push_back(ActionCaptation::detruireEux());
            solder();
            break;
        // Waiting for sound never creates a tap. An existing one is kept and follows the scope,
        // without being started or stopped; it is destroyed when there is no scope left or a
        // rebuild was requested, and the capter branch creates it again later.
        case PlanEux::Genre::attendreSon:
            if (!cree) {
                solder();
            } else if (!plan.portee) {
                d.actions.push_back(ActionCaptation::detruireEux());
                solder();
            } else if (re) {
                d.actions.push_back(ActionCaptation::detruireEux());
                solder();
            } else if (etat.portee != *plan.portee) {
                d.actions.push_back(ActionCaptation::porteeEux(*plan.portee));
            }
            break;
    }
}

}  // namespace

// Each voie is handled on its own, with the microphone's actions placed before those of the tap.
DiffCaptation actions(const EtatMateriel& de, const PlanCaptation& vers, const std::set<VoieCaptation>& reconstruire) {
    DiffCaptation d;
    actionsMoi(de.moi, vers.moi, reconstruire.count(VoieCaptation::moi) > 0, d);
    actionsEux(de.eux, vers.eux, reconstruire.count(VoieCaptation::eux) > 0, d);
    return d;
}

// Stops just after the first creerEux, which is included. For {ouvrirMoi, creerEux, demarrerEux}
// the batch is {ouvrirMoi, creerEux}; demarrerEux is left out and has to come from a later
// computation. A list without creerEux is returned whole.
std::vector<ActionCaptation> lotAExecuter(const std::vector<ActionCaptation>& actions) {
    std::vector<ActionCaptation> lot;
    for (const auto& a : actions) {
        lot.push_back(a);
        if (a.genre == ActionCaptation::Genre::creerEux)
            break;
    }
    return lot;
}

}  // namespace Captation::Regles
