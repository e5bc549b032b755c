/*
 * Names coupling states as text and rounds values for the echo stage, for example 2.5 to 3 and
 * -2.5 to -3.
 */
#include "Couplage.h"

#include <cmath>

namespace Captation {

const char* EtatCouplage::nom() const {
    switch (cas_) {
        case Cas::inconnu:
            return "inconnu";
        case Cas::absent:
            return "absent";
        case Cas::present:
            return "present";
        case Cas::horsPlage:
            return "horsPlage";
    }
    return "inconnu";
}

long long Signal::plusProche(double x) {
    return std::llround(x);
}

}  // namespace Captation
