#pragma once
// La chronologie de qui parle pendant une réunion : les noms des participants
// dans leur ordre d'apparition, et les instants où quelque chose a changé.
// Seule sa forme JSON est ici ; le cumul des lectures est ailleurs.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct InstantQuiParle {
    double t = 0;                           // secondes de réunion
    std::optional<QString> app;             // l'application, quand elle change
    QList<qint64> parle;                    // indices dans `noms`, croissants
    std::optional<QList<qint64>> presents;  // quand les présents changent
    std::optional<QList<qint64>> vedette;   // avec `presents`, non vide
    std::optional<QString> aveugle;         // la raison d'un instant sans lecture
    bool operator==(const InstantQuiParle&) const = default;
};
QUOREL_JSON(InstantQuiParle, t, app, parle, presents, vedette, aveugle)
QUOREL_JSON_EXTERNE(InstantQuiParle)

struct ChronologieQuiParle {
    qint64 version = 1;
    QString regles;
    QStringList noms;
    QList<qint64> soi;
    QList<InstantQuiParle> instants;
    bool operator==(const ChronologieQuiParle&) const = default;
};
QUOREL_JSON(ChronologieQuiParle, version, regles, noms, soi, instants)
QUOREL_JSON_EXTERNE(ChronologieQuiParle)
