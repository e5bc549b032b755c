#include "PolicesDuSysteme.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <future>

namespace Plateforme::PolicesDuSysteme {

namespace {
// Attendues aussi à la sortie du processus, si aucune application ne l'a fait.
std::shared_future<void>& lecture() {
    static std::shared_future<void> f;
    return f;
}

std::future<void>& recensement() {
    static std::future<void> f;
    return f;
}

void attendre() {
    if (recensement().valid())
        recensement().wait();
    if (lecture().valid())
        lecture().wait();
}
}  // namespace

void preparerAColte() {
    if (lecture().valid())
        return;
    lecture() = std::async(std::launch::async, [] { FcInit(); }).share();
    // Qt défait la configuration de fontconfig et sa base de polices avec l'application.
    qAddPostRoutine(attendre);
}

void attendreLaLecture() {
    // Chaque fil attend sur sa copie.
    if (const std::shared_future<void> lue = lecture(); lue.valid())
        lue.wait();
}

void recenserAColte() {
    if (recensement().valid() || !QCoreApplication::instance())
        return;
    recensement() = std::async(std::launch::async, [lue = lecture()] {
        if (lue.valid())
            lue.wait();
        // La base des polices de Qt se sert de tout fil.
        QFontDatabase::families();
        // Les faces de repli de la police de l'application aussi : Qt les
        // garde pour tous les fils.
        (void)QFontMetrics(QGuiApplication::font()).height();
    });
    qAddPostRoutine(attendre);
}

}  // namespace Plateforme::PolicesDuSysteme
