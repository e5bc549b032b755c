/*
 * Percent-decodes a text strictly, with nullopt for malformed escapes or invalid UTF-8.
 */
#include "Pourcents.h"

#include <QtCore/QStringDecoder>

namespace Pourcents {

std::optional<QString> decoder(const QString& texte) {
    const QByteArray brut = texte.toUtf8();
    for (qsizetype i = 0; i < brut.size(); ++i) {
        if (brut[i] != '%')
            continue;
        // "100%" stops here, since the "%" has no two bytes after it.
        if (i + 2 >= brut.size() || !isxdigit(static_cast<unsigned char>(brut[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(brut[i + 2])))
            return std::nullopt;
        i += 2;
    }
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString resultat = d.decode(QByteArray::fromPercentEncoding(brut));
    // "%FF" passes the hexadecimal check but fails here, while "%C3%A9" gives "é".
    if (d.hasError())
        return std::nullopt;
    return resultat;
}

}  // namespace Pourcents
