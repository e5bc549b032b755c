#pragma once
// La fin de la mesure du démarrage : l'instant de la première image, sur
// l'horloge monotone, en nanosecondes, écrit pour le banc qui a lancé le
// programme ; puis l'arrêt, que le banc ne compte pas.

#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace MesureDuDemarrage {

[[noreturn]] inline void finirApresLaPremiereImage() {
    const auto t = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("premiere-image %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()));
    std::fflush(stdout);
    ::_exit(0);
}

}  // namespace MesureDuDemarrage
