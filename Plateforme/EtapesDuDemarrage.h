#pragma once
// Les étapes du démarrage (QUOREL_ETAPES_DEMARRAGE=1) : chaque étape écrit son
// nom, son fil et l'instant de l'horloge monotone (en nanosecondes) sur la
// sortie d'erreur, pour situer à la milliseconde où passe le lancement.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/syscall.h>
#include <unistd.h>

namespace Plateforme::EtapesDuDemarrage {

inline bool actives() {
    static const bool a = [] {
        const char* v = std::getenv("QUOREL_ETAPES_DEMARRAGE");
        return v && v[0] == '1';
    }();
    return a;
}

inline void noter(const char* etape) {
    if (!actives())
        return;
    const auto t = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "etape %lld %ld %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()),
                 static_cast<long>(::syscall(SYS_gettid)), etape);
}

}  // namespace Plateforme::EtapesDuDemarrage
