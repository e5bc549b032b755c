#pragma once
// Un texte des enregistrements du lecteur : deux textes canoniquement
// équivalents (lettre accentuée précomposée ou suivie de son diacritique) sont
// égaux ; la casse compte.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <ostream>

namespace Lecteur {

class Texte : public QString {
public:
    Texte() = default;
    Texte(const QString& s) : QString(s) {}
    Texte(QString&& s) : QString(std::move(s)) {}
    Texte(const char* s) : QString(QString::fromUtf8(s)) {}
    Texte(const QChar* s, qsizetype n) : QString(s, n) {}

    friend bool operator==(const Texte& a, const Texte& b) { return equivalents(a, b); }

    static bool equivalents(const QString& a, const QString& b);
};

// Pour les messages des tests.
inline void PrintTo(const Texte& t, std::ostream* os) {
    *os << '"' << t.toStdString() << '"';
}

}  // namespace Lecteur

template <>
struct Json::Codec<Lecteur::Texte> {
    static void encoder(Valeur& v, const Lecteur::Texte& x) { Codec<QString>::encoder(v, x); }
    static void decoder(const Valeur& v, Lecteur::Texte& x) { Codec<QString>::decoder(v, x); }
};
