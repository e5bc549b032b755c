/*
 * Decides from the kind of API error whether a retry makes sense, and derives the wait before it
 * from a count of failures.
 */
#include "Core/NouvelEssai.h"

#include "Core/API/APIError.h"

#include <algorithm>

namespace NouvelEssai {

bool peutReparer(const Issue<>& issue) {
    const APIError* erreur = issue.erreurAPI();
    if (!issue.echouee() || !erreur)
        return false;
    switch (erreur->genre()) {
        case APIError::Genre::transport:
        case APIError::Genre::decoding:
            return true;
        case APIError::Genre::encodage:
            return false;
        case APIError::Genre::http: {
            const int statut = erreur->statut();
            return statut >= 500 || statut == 408 || statut == 429;
        }
    }
    return false;
}

qint64 Attentes::apresUnEchec() {
    qint64 attente = premiere_;
    // With premiere_ 2 and plafond_ 10, successive calls return 2, 4, 8, then 10: doubling stops
    // at 16 and std::min trims it.
    for (int i = 0; i < echecs_ && attente < plafond_; ++i)
        attente *= 2;
    ++echecs_;
    return std::min(attente, plafond_);
}

}  // namespace NouvelEssai
