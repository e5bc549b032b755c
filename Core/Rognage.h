#pragma once
// Un texte rogné des espaces et tabulations de ses deux bouts ; les sauts de
// ligne restent.

#include <QtCore/QString>

inline QString rognerEspacesEtTabulations(const QString& s) {
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && blanc(s[debut]))
        ++debut;
    while (fin > debut && blanc(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut);
}
