/*
 * Chooses the address of the service for this launch: the environment variable if it gives an
 * acceptable address, otherwise the one set at build time.
 */
#include "Serveur.h"

#include "Core/Journal.h"
#include "Core/Rognage.h"

#include "Plateforme/AdresseSure.h"

#ifndef QUOREL_SERVEUR_PRODUCTION
#define QUOREL_SERVEUR_PRODUCTION "https://app.quorel.fr"
#endif

namespace Serveur {

const QUrl& production() {
    static const QUrl url(QStringLiteral(QUOREL_SERVEUR_PRODUCTION));
    return url;
}

std::optional<QUrl> depuisEnvironnement(const QString& valeur) {
    const QString rognee = rognerEspacesEtTabulations(valeur);
    if (rognee.isEmpty())
        return std::nullopt;
    const QUrl url(rognee, QUrl::StrictMode);
    // "localhost:3000" is refused here: without "//", "localhost" is read as the scheme and the
    // host stays empty.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    if (Plateforme::adresseSure(url))
        return url;
    // Un mot de passe ne part jamais en clair vers une autre machine.
    qCWarning(lcSession) << "QUOREL_SERVEUR ignoré : seul https est admis hors de cette machine";
    return std::nullopt;
}

const QUrl& actuel() {
    // Computed at the first call and kept: changing the variable afterwards has no effect until
    // the next launch.
    static const QUrl url = [] {
        if (!qEnvironmentVariableIsSet("QUOREL_SERVEUR"))
            return production();
        return depuisEnvironnement(qEnvironmentVariable("QUOREL_SERVEUR")).value_or(production());
    }();
    return url;
}

}  // namespace Serveur
