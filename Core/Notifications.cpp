/*
 * One process-wide object relays every notification through a single signal, and each observer's
 * lambda filters by name, so a post reaches all connected lambdas whatever its name.
 */
#include "Notifications.h"

CentreNotifications& CentreNotifications::defaut() {
    // Jamais détruit : des observateurs peuvent se défaire jusqu'à la fin.
    static auto* centre = new CentreNotifications;
    return *centre;
}

void CentreNotifications::poster(const QString& nom, const QVariantMap& infos) {
    emit postee(nom, infos);
}

QMetaObject::Connection CentreNotifications::observer(const QString& nom, QObject* contexte,
                                                      std::function<void(const QVariantMap&)> action) {
    // nom is captured by copy because the lambda outlives this call.
    return connect(this, &CentreNotifications::postee, contexte,
                   [nom, action = std::move(action)](const QString& n, const QVariantMap& infos) {
                       if (n == nom)
                           action(infos);
                   });
}
