#pragma once
// L'empreinte d'un secret, seule trace qu'il laisse dans un journal : les
// quatre premiers octets de son SHA-256, en hexadécimal minuscule.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace Empreinte {
QString courte(QByteArrayView secret);
}
