/*
 * Settles the chosen mode and the desktop's appearance into dark or light, and picks the matching
 * text.
 */
#include "Core/Reglages/ApparenceReglage.h"

bool ApparenceReglage::sombre(ModeChoisi mode, bool bureauSombre) {
    switch (mode) {
        case ModeChoisi::clair:
            return false;
        case ModeChoisi::sombre:
            return true;
        case ModeChoisi::automatique:
            return bureauSombre;
    }
    // Reached only by a value outside the three cases, treated as automatic.
    return bureauSombre;
}

const QString& ApparenceReglage::texteDuMode(bool sombre) {
    return sombre ? texteSombre : texteClair;
}
