#pragma once
// Les niveaux de réflexion : leur libellé et leur cran sur le curseur.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct NiveauVue {
    qint64 id = 0;
    QString cle;
    QString libelle;
    QString description;
    QStringList details;
    bool operator==(const NiveauVue&) const = default;
};
size_t qHash(const NiveauVue& n, size_t graine = 0);
// `details` est lu tolérant : illisible, il reste vide.
template <>
struct Json::Codec<NiveauVue> {
    static void encoder(Valeur& v, const NiveauVue& x);
    static void decoder(const Valeur& v, NiveauVue& x);
};

namespace Niveaux {
QString libelle(const QList<NiveauVue>& niveaux, qint64 id);
}

namespace CransDeNiveau {
qint64 cran(qint64 de, const QList<NiveauVue>& dans, qint64 defaut);
}
