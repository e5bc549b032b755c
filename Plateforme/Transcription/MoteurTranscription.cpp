/*
 * Wraps an engine analysis in a shared pointer whose deleter cancels it, then deletes it on a
 * separate thread. The releasing thread waits on a shared flag for a bounded time, then joins that
 * thread or detaches it.
 */
#include "Plateforme/Transcription/MoteurTranscription.h"

#include <QtCore/QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace Plateforme {

namespace {

Q_LOGGING_CATEGORY(journalMoteur, "fr.quorel.assistant.transcription")

struct Fin {
    std::mutex m;
    std::condition_variable cv;
    bool faite = false;
};

void detruireSansTrop(AnalyseMoteur* analyse) {
    analyse->annuler();
    // Owned by both threads, because after a timeout the detached one still locks the mutex and
    // sets the flag once this function has returned.
    auto fin = std::make_shared<Fin>();
    std::thread fil;
    try {
        fil = std::thread([analyse, fin] {
            delete analyse;
            {
                std::lock_guard verrou(fin->m);
                fin->faite = true;
            }
            fin->cv.notify_all();
        });
    } catch (const std::system_error&) {
        // Pas de fil : la destruction se fait ici.
        delete analyse;
        return;
    }
    bool faite = false;
    {
        std::unique_lock verrou(fin->m);
        faite = fin->cv.wait_for(verrou, std::chrono::milliseconds(kAttenteFinMs), [&] { return fin->faite; });
    }
    if (faite) {
        fil.join();
        return;
    }
    fil.detach();
    qCWarning(journalMoteur) << "une analyse ne s'est pas terminée en" << kAttenteFinMs
                             << "ms : sa fin est laissée à son fil";
}

}  // namespace

std::shared_ptr<AnalyseMoteur> partagerAnalyse(std::unique_ptr<AnalyseMoteur> analyse) {
    // A shared_ptr built with a deleter calls it even for a null pointer, and detruireSansTrop
    // dereferences its argument.
    if (!analyse)
        return {};
    return std::shared_ptr<AnalyseMoteur>(analyse.release(), &detruireSansTrop);
}

}  // namespace Plateforme
