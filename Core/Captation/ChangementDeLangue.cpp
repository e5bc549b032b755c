/*
 * Keeps one language choice in flight during a recording: enPreparation links a requested download
 * to its completion, and a later choice replaces or clears it, so the result of a superseded
 * download is ignored.
 */
#include "Core/Captation/ChangementDeLangue.h"

namespace Captation {

ChangementDeLangue::Suite ChangementDeLangue::choisir(const QString& voulue, const QString& enService, bool installee) {
    if (voulue == enService) {
        enPreparation.reset();
        return Suite::rien();
    }
    if (installee) {
        enPreparation.reset();
        return Suite::basculer(voulue);
    }
    if (enPreparation == voulue)
        return Suite::rien();
    enPreparation = voulue;
    return Suite::telecharger(voulue);
}

ChangementDeLangue::Suite ChangementDeLangue::telechargee(const QString& langue, bool pose, bool enregistre) {
    if (enPreparation != langue)
        return Suite::rien();
    enPreparation.reset();
    // Checked after the reset: once recording has stopped, nothing remains pending.
    if (!enregistre)
        return Suite::rien();
    return pose ? Suite::basculer(langue) : Suite::abandonner(langue);
}

}  // namespace Captation
