/*
 * Keeps one process-wide callback that recopier runs, and does nothing while none is installed.
 */
#include "Core/Profil/CopieDeSession.h"

namespace {
CopieDeSession::Copie& installee() {
    static CopieDeSession::Copie c;
    return c;
}
}  // namespace

void CopieDeSession::installer(Copie copie) {
    installee() = std::move(copie);
}

void CopieDeSession::recopier() {
    if (installee())
        installee()();
}
