#include "Core/Dictee/Dictee.h"

#include <algorithm>
#include <cmath>

namespace Dictee {

bool estBlanc(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x3000 || c == 0xFEFF;
}

bool colleApres(char16_t c) {
    return c == u'(' || c == u'[' || c == u'{' || c == u'\'' || c == u'\u2019';
}

bool colleAvant(char16_t c) {
    return c == u'.' || c == u',' || c == u')' || c == u']' || c == u'}' || c == u'\u2026';
}

namespace {

QString coupe(const QString& texte) {
    qsizetype a = 0, b = texte.size();
    while (a < b && estBlanc(texte[a].unicode()))
        ++a;
    while (b > a && estBlanc(texte[b - 1].unicode()))
        --b;
    return texte.mid(a, b - a);
}

}  // namespace

Insertion inserer(const QString& texte, qsizetype debut, qsizetype fin, const QString& dictee) {
    const qsizetype n = texte.size();
    const qsizetype x = std::clamp<qsizetype>(debut, 0, n), y = std::clamp<qsizetype>(fin, 0, n);
    const qsizetype a = std::min(x, y), b = std::max(x, y);
    const QString dit = coupe(dictee);
    if (dit.isEmpty())
        return {texte, b};
    const QString avant = texte.left(a), apres = texte.mid(b);
    QString r = avant;
    if (!avant.isEmpty() && !estBlanc(avant.back().unicode()) && !colleApres(avant.back().unicode()))
        r += u' ';
    r += dit;
    const qsizetype curseur = r.size();
    if (!apres.isEmpty() && !estBlanc(apres.front().unicode()) && !colleAvant(apres.front().unicode()))
        r += u' ';
    r += apres;
    return {r, curseur};
}

QString dureeAffichee(double secondes) {
    const std::int64_t s = (std::isfinite(secondes) && secondes > 0) ? std::int64_t(std::floor(secondes)) : 0;
    return QString::number(s / 60) + u':' + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

namespace {

void mot32(QByteArray& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.append(char((v >> (8 * i)) & 0xFF));
}

void mot16(QByteArray& o, std::uint16_t v) {
    o.append(char(v & 0xFF));
    o.append(char(v >> 8));
}

}  // namespace

QByteArray enteteWav(std::int64_t echantillons, std::int64_t frequence) {
    const std::uint32_t n = std::uint32_t(std::max<std::int64_t>(echantillons, 0));
    QByteArray o;
    o.reserve(44);
    o.append("RIFF");
    mot32(o, 36 + 2 * n);
    o.append("WAVE");
    o.append("fmt ");
    mot32(o, 16);
    mot16(o, 1);
    mot16(o, 1);
    mot32(o, std::uint32_t(frequence));
    mot32(o, std::uint32_t(2 * frequence));
    mot16(o, 2);
    mot16(o, 16);
    o.append("data");
    mot32(o, 2 * n);
    return o;
}

}  // namespace Dictee

namespace AudioDeDictee {

QByteArray wav(const std::vector<std::int16_t>& echantillons) {
    QByteArray o = Dictee::enteteWav(std::int64_t(echantillons.size()), 16000);
    o.reserve(44 + 2 * qsizetype(echantillons.size()));
    for (const auto e : echantillons) {
        const auto u = std::uint16_t(e);
        o.append(char(u & 0xFF));
        o.append(char(u >> 8));
    }
    return o;
}

}  // namespace AudioDeDictee
