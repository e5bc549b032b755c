// Le point d'entrée de libFuzzer pour une cible (QUOREL_CIBLE, son nom dans Fuzz).
#include "tests/fuzz/Cibles.h"

#include <cstdio>
#include <cstdlib>

void Fuzz::exiger(bool condition, const char* quoi) {
    if (condition)
        return;
    std::fprintf(stderr, "invariant rompu : %s\n", quoi);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    Fuzz::QUOREL_CIBLE(QByteArray(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille)));
    return 0;
}
