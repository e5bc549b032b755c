/*
 * Supplies the hash of a voice state, the text for a start error and the shared microphone
 * availability object.
 */
#include "TypesCaptation.h"

#include <QtCore/QHashFunctions>

namespace Captation {

std::size_t qHash(const EtatVoie& e, std::size_t graine) noexcept {
    return ::qHashMulti(graine, static_cast<int>(e.cas), e.texte);
}

std::optional<QString> description(ErreurCaptation erreur) {
    switch (erreur) {
        case ErreurCaptation::aucuneVoie:
            return QStringLiteral(
                "Aucun micro n'est branché sur cet ordinateur. Branchez un micro ou un casque, puis relancez "
                "l'enregistrement.");
        case ErreurCaptation::dejaEnCours:
            break;
    }
    return std::nullopt;
}

// Created on first call and never deleted, so the reference stays valid during static destruction.
DisponibiliteMicro& DisponibiliteMicro::partage() {
    static DisponibiliteMicro* instance = new DisponibiliteMicro;
    return *instance;
}

void DisponibiliteMicro::publier(bool branche) {
    if (branche == branche_)
        return;
    // Stored before the signal, so a slot reading the property sees the new value.
    branche_ = branche;
    emit unMicroEstBrancheChange(branche);
}

}  // namespace Captation
