/*
 * Keeps the title face name in one replaceable static, parses hexadecimal colours, and picks
 * avatar tints from a fixed list read by that same parser.
 */
#include "Marque.h"

#include <QtCore/QList>

namespace {
QString& nomDuTitre() {
    static QString nom = QStringLiteral("FunnelDisplay-ExtraBold");
    return nom;
}
}  // namespace

const QString& Marque::titreNom() {
    return nomDuTitre();
}
void Marque::definirTitreNom(const QString& nom) {
    nomDuTitre() = nom;
}

std::optional<QColor> Marque::couleurProjet(const std::optional<QString>& code) {
    if (!code)
        return std::nullopt;
    QString t = *code;
    while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t'))
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(u'#'))
        t.remove(0, 1);
    // The short form doubles each digit: "1af" becomes "11aaff".
    if (t.size() == 3)
        t = QString(t[0]) + t[0] + t[1] + t[1] + t[2] + t[2];
    if (t.size() != 6)
        return std::nullopt;
    // Digits are checked by hand because toUInt in base 16 also accepts a prefix, as in "0x12ab".
    // Past this loop the conversion cannot fail, hence no success flag.
    for (const QChar c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    const uint n = t.toUInt(nullptr, 16);
    return QColor::fromRgb(int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
}

const QList<QColor>& Marque::teintesAvatar() {
    static const QList<QColor> teintes = [] {
        QList<QColor> l;
        for (const char* c : {"#8B3FBF", "#4F7A5A", "#C07A2C", "#5A6E8C", "#B04A5A", "#3E7C82"})
            l.push_back(couleurProjet(QString::fromLatin1(c)).value_or(QColor(Qt::gray)));
        return l;
    }();
    return teintes;
}

QColor Marque::teinteAvatar(std::optional<int> rang) {
    // Adding 6 brings a negative remainder back into range: -8 % 6 is -2, giving index 4. No rank
    // gives index 0.
    const int i = ((rang.value_or(0) % 6) + 6) % 6;
    return teintesAvatar()[i];
}
