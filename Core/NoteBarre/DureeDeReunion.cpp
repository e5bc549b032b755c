/*
 * Adds up a meeting's recorded time and sessions, passing each count through compteValide first,
 * so that a negative, NaN or infinite duration and a negative session count weigh zero.
 */
#include "Core/NoteBarre/DureeDeReunion.h"

#include <algorithm>
#include <cmath>

namespace NoteBarre {

namespace {

double secondesPositives(double secondes) {
    return std::isfinite(secondes) && secondes > 0 ? secondes : 0.0;
}

CompteDeReunion compteValide(const CompteDeReunion& c) {
    return {secondesPositives(c.duree), std::max(0, c.seances)};
}

}  // namespace

CompteDeReunion compteConnu(const CompteDeReunion& servi, const std::optional<CompteDeReunion>& depose) {
    // On a tie the served count wins; only a strictly larger number of sessions favours the
    // deposit.
    if (depose && depose->seances > servi.seances)
        return compteValide(*depose);
    return compteValide(servi);
}

CompteDeReunion apresLaSeance(const CompteDeReunion& avant, double seance) {
    const CompteDeReunion a = compteValide(avant);
    return {a.duree + secondesPositives(seance), a.seances + 1};
}

double dureeEnDirect(const CompteDeReunion& connu, double seance) {
    return compteValide(connu).duree + secondesPositives(seance);
}

}  // namespace NoteBarre
