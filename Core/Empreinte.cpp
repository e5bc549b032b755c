/*
 * Turns a secret of any length into a fixed eight-character tag; equal secrets give equal tags.
 */
#include "Empreinte.h"

#include <QtCore/QCryptographicHash>

namespace Empreinte {

QString courte(QByteArrayView secret) {
    const QByteArray h = QCryptographicHash::hash(secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(h.left(4).toHex());
}

}  // namespace Empreinte
