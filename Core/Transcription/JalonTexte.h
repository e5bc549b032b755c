#pragma once
// Un morceau daté du texte d'un résultat définitif.

#include <QtCore/QString>

struct JalonTexte {
    QString texte;
    double t0 = 0;  // secondes
    double t1 = 0;
    bool operator==(const JalonTexte&) const = default;
};
