#include "PolicesDuSysteme.h"

#include <QtCore/QCoreApplication>

#include <fontconfig/fontconfig.h>

#include <future>

namespace Plateforme::PolicesDuSysteme {

namespace {
std::future<void>& lecture() {
    // Attendue aussi à la sortie du processus, si aucune application ne l'a fait.
    static std::future<void> f;
    return f;
}

void attendre() {
    if (lecture().valid())
        lecture().wait();
}
}  // namespace

void preparerAColte() {
    if (lecture().valid())
        return;
    lecture() = std::async(std::launch::async, [] { FcInit(); });
    // Qt défait la configuration de fontconfig avec l'application.
    qAddPostRoutine(attendre);
}

}  // namespace Plateforme::PolicesDuSysteme
