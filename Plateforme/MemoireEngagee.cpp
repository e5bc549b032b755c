#include "MemoireEngagee.h"

#include <cstdint>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace Plateforme::MemoireEngagee {

bool engager(const void* debut, std::size_t taille) {
    if (!debut || taille == 0)
        return false;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto a = reinterpret_cast<std::uintptr_t>(debut) & ~(page - 1);
    const auto b = reinterpret_cast<std::uintptr_t>(debut) + taille;
    return ::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE) == 0;
}

void engagerACote(const void* debut, std::size_t taille) {
    if (!debut || taille == 0)
        return;
    std::thread([a = reinterpret_cast<std::uintptr_t>(debut), taille] {
        engager(reinterpret_cast<const void*>(a), taille);
    }).detach();
}

}  // namespace Plateforme::MemoireEngagee
