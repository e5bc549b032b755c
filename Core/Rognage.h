#pragma once
// Un texte rogné des espaces et tabulations de ses deux bouts ; les sauts de
// ligne restent ; un texte montré, borné.

#include <QtCore/QString>

#include <algorithm>
#include <optional>

inline QString rognerEspacesEtTabulations(const QString& s) {
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && blanc(s[debut]))
        ++debut;
    while (fin > debut && blanc(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut);
}

// Un texte venu d'ailleurs, tel qu'il se montre : au plus `max` caractères
// (UTF-16), le reste coupé d'une ellipse. Un titre, un nom, un aperçu s'y
// bornent.
constexpr qsizetype kTexteMontreMax = 1000;
inline QString texteMontre(const QString& s, qsizetype max = kTexteMontreMax) {
    if (s.size() <= max)
        return s;
    qsizetype fin = std::max<qsizetype>(max - 1, 0);
    if (fin > 0 && s[fin - 1].isHighSurrogate())
        --fin;
    while (fin > 0 && s[fin - 1].isSpace())
        --fin;
    return s.left(fin) + QChar(0x2026);
}
inline std::optional<QString> texteMontre(const std::optional<QString>& s, qsizetype max = kTexteMontreMax) {
    return s ? std::optional(texteMontre(*s, max)) : std::nullopt;
}
