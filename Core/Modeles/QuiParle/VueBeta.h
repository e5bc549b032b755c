#pragma once
// L'inscription du compte au programme d'essai de la lecture des intervenants,
// telle que le service la sert.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

struct VueBeta {
    struct Releves {
        qint64 nombre = 0;             // relevés gardés pour ce compte
        qint64 conservationJours = 0;  // jours de conservation
        bool operator==(const Releves&) const = default;
    };
    bool beta = false;
    std::optional<QString> depuis;
    bool proposee = false;
    QString niveau;  // "aucun", "beta" ou "mesure" ; tout autre texte vaut "aucun"
    Releves releves;
    bool operator==(const VueBeta&) const = default;
};
QUOREL_JSON(VueBeta::Releves, nombre, conservationJours)
QUOREL_JSON_EXTERNE(VueBeta::Releves)
QUOREL_JSON(VueBeta, beta, depuis, proposee, niveau, releves)
QUOREL_JSON_EXTERNE(VueBeta)
