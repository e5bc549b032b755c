/*
 * Holds the small decision rules applied to a voice's signal: rank statistics, the ring of recent
 * levels, the reference levels of past sessions, and the delays between silent rebuilds. These are
 * plain values without locks or clocks, so callers supply the time and serialise access.
 * SuiviSignal records when exact zeros began, and ReparationTap takes that instant to decide
 * whether a rebuild is due.
 */
#include "Core/Captation/SuiviSignal.h"

#include "Core/Captation/ValeursDeDepart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Captation {

std::optional<float> centile(std::vector<float> valeurs, double p) {
    if (valeurs.empty())
        return std::nullopt;
    std::sort(valeurs.begin(), valeurs.end());
    // Ranks start at 1: with 300 values, p = 0.1 gives rank 30, so index 29 after sorting.
    const double k = std::ceil(p * double(valeurs.size()));
    if (k <= 1)
        return valeurs.front();
    if (k > double(valeurs.size()))
        return valeurs.back();
    return valeurs[std::size_t(k) - 1];
}

std::optional<float> mediane(std::vector<float> valeurs) {
    if (valeurs.empty())
        return std::nullopt;
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t n = valeurs.size();
    if (n % 2 == 1)
        return valeurs[n / 2];
    return (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

void SuiviSignal::ajouter(const MesureSignal& mesure) {
    if (mesure.rappels > 0)
        dernierRappel = mesure.instant;
    // A window without frames may still have updated the last callback, but it neither starts nor
    // ends a run of zeros.
    if (mesure.trames <= 0)
        return;
    // A measurement is stamped at the end of its window, so the data began about 0.1 s earlier.
    if (!premiereDonnee)
        premiereDonnee = mesure.instant - 0.1;
    if (!mesure.zerosExacts) {
        zerosDepuis.reset();
        if (int(anneau.size()) < capacite)
            anneau.push_back(mesure.rmsDB);
        else
            anneau[std::size_t(suivant)] = mesure.rmsDB;
        // suivant advances during filling too, so it is back at 0, the oldest value, when the ring
        // reaches 300.
        suivant = (suivant + 1) % capacite;
    } else if (!zerosDepuis) {
        zerosDepuis = mesure.instant - 0.1;
    }
}

void ReferenceNiveau::ajouterSeance(float plancherDB, float paroleDB) {
    planchers.push_back(plancherDB);
    paroles.push_back(paroleDB);
    while (planchers.size() > 5)
        planchers.erase(planchers.begin());
    while (paroles.size() > 5)
        paroles.erase(paroles.begin());
}

bool ReparationTap::evaluer(std::optional<double> zerosExactsDepuis, bool sortieSuivieActive, double maintenant) {
    if (!zerosExactsDepuis || !sortieSuivieActive)
        return false;
    // A tap that has never been heard gets one rebuild only; further attempts need dejaEntendu.
    if (reconstructions >= 1 && !dejaEntendu)
        return false;
    const double attente = ValeursDeDepart::delaisReparationTap[std::size_t(std::min(reconstructions, 2))];
    // The wait runs from the later of the start of the zeros and the last rebuild, so a new tap
    // gets its full delay. From the third attempt on, the last delay in the table is reused.
    const double reference = std::max(*zerosExactsDepuis, derniere.value_or(-std::numeric_limits<double>::infinity()));
    if (maintenant - reference < attente)
        return false;
    ++reconstructions;
    derniere = maintenant;
    return true;
}

QString VerdictFin::resume() const {
    switch (genre) {
        case Genre::microRendu:
            return QStringLiteral("microRendu:") + (cle ? cle->rawValue : QString());
        case Genre::terminer:
            return QStringLiteral("terminer:") + (cle ? cle->rawValue : QStringLiteral("-"));
        case Genre::microRevenu:
            return QStringLiteral("microRevenu");
        case Genre::continuer:
            return QStringLiteral("continuer");
    }
    return {};
}

}  // namespace Captation

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
namespace Captation {
QUOREL_JSON_CODEC(ReferenceNiveau)
}  // namespace Captation
