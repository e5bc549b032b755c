#pragma once
// Les marqueurs de citation d'une question, dans les deux sens : le texte
// simple coupé en morceaux et citations, et l'écriture d'une citation en
// marqueur. Une citation ne devient pastille que si son marqueur se relit
// tel quel : le format n'a pas d'échappement.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace MarqueursDeCitation {

// Le marqueur tel qu'écrit : "[[kb:" slug ":" ref "]]".
QString ecrire(const QString& slug, const QString& ref);

// Vrai quand le marqueur écrit se relit en une seule citation de ce slug et
// de cette référence, sans rien autour.
bool seRelit(const QString& slug, const QString& ref);

// Un morceau de texte simple, ou une citation (texte vide).
struct Morceau {
    QString texte;
    QString slug;
    QString ref;
    bool citation = false;
    bool operator==(const Morceau&) const = default;
};

// Le texte coupé aux marqueurs, de gauche à droite, sans morceau vide.
QList<Morceau> decouper(QStringView texte);

}  // namespace MarqueursDeCitation
