/*
 * Judges an address from its text alone, without any name lookup.
 */
#include "Plateforme/AdresseSure.h"

#include <QtNetwork/QHostAddress>

namespace Plateforme {

bool adresseSure(const QUrl& adresse) {
    if (!adresse.isValid() || adresse.host().isEmpty())
        return false;
    const QString schema = adresse.scheme().toLower();
    if (schema == u"https")
        return true;
    if (schema != u"http")
        return false;
    const QString hote = adresse.host();
    if (hote.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal IP parses; any other host name gives a null address and is refused.
    const QHostAddress ip(hote);
    return !ip.isNull() && ip.isLoopback();
}

}  // namespace Plateforme
