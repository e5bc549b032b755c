/*
 * Turns player observations into watched ranges: echantillon returns a copy in which the current
 * range is opened, extended or closed, plages reads the result, and acquitter shortens the closed
 * list in place.
 */
#include "Core/Modeles/VuesServies/ReleveDeLecture.h"

#include <algorithm>
#include <cmath>

namespace AcademieLecture {

namespace {

// debut must be set, since it is dereferenced. A range that never advanced is discarded, not
// stored.
void clore(ReleveDeLecture& r, double fin) {
    if (fin > *r.debut)
        r.closes.append({*r.debut, fin});
    r.debut.reset();
    r.dernier.reset();
}

}  // namespace

ReleveDeLecture echantillon(const ReleveDeLecture& releve, double position, bool joue) {
    if (!std::isfinite(position) || position < 0)
        return releve;
    ReleveDeLecture r = releve;
    if (!r.debut || !r.dernier) {
        r.debut = joue ? std::optional(position) : std::nullopt;
        r.dernier = r.debut;
        return r;
    }
    const double ecart = position - *r.dernier;
    // With a tolerance of 3.0, moving from 10 to 13 continues the range; 14 or 9 breaks it.
    const bool continu = ecart >= 0 && ecart <= tolerance;
    if (joue) {
        if (continu) {
            r.dernier = position;
        } else {
            clore(r, *r.dernier);
            r.debut = position;
            r.dernier = position;
        }
        return r;
    }
    // After a jump, the range ends at the last position observed, so the skipped part is not
    // counted.
    clore(r, continu ? position : *r.dernier);
    return r;
}

QList<PlageDeLecture> plages(const ReleveDeLecture& releve) {
    QList<PlageDeLecture> p = releve.closes;
    if (releve.debut && releve.dernier && *releve.dernier > *releve.debut)
        p.append({*releve.debut, *releve.dernier});
    return p;
}

void acquitter(ReleveDeLecture& releve, qsizetype nombre) {
    // A count beyond the list empties it, and a negative one removes nothing.
    releve.closes.remove(0, std::clamp<qsizetype>(nombre, 0, releve.closes.size()));
}

}  // namespace AcademieLecture
