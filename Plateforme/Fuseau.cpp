/*
 * Serves the system time zone unless another source is installed; that pointer is not owned, so
 * its object must stay alive while installed.
 */
#include "Fuseau.h"

#include <QtCore/QTimeZone>

#include <atomic>

namespace Plateforme {

namespace {
std::atomic<Fuseau*> installe{nullptr};
}

Fuseau& Fuseau::courant() {
    static FuseauSysteme systeme;
    // Read once, so a concurrent installer cannot turn it null between test and use.
    Fuseau* f = installe.load();
    return f ? *f : systeme;
}

void Fuseau::installer(Fuseau* fuseau) {
    installe.store(fuseau);
}

QTimeZone Fuseau::zone() {
    QTimeZone z(courant().identifiant());
    return z.isValid() ? z : QTimeZone::systemTimeZone();
}

QByteArray FuseauSysteme::identifiant() const {
    // Qt relit TZ et /etc/localtime à chaque fois.
    return QTimeZone::systemTimeZoneId();
}

}  // namespace Plateforme
