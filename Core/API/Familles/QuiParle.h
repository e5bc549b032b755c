#pragma once
// La lecture des intervenants : règles servies, noms en direct, relevés et
// inscription au programme d'essai, renommage d'un intervenant d'une réunion.

#include "Core/API/API.h"
#include "Core/Modeles/QuiParle/VueBeta.h"

#include <QtCore/QStringList>

struct API::AccuseDeReleves {
    qint64 recus = 0;
    qint64 refuses = 0;
    QStringList motifs;
    VueBeta vue;
    // Un motif de refus que le client sait nommer ; tout autre est un refus sans motif connu.
    static bool motifConnu(const QString& motif);
};
QUOREL_JSON(API::AccuseDeReleves, recus, refuses, motifs, vue)
QUOREL_JSON_EXTERNE(API::AccuseDeReleves)

struct API::RenommageLocuteur {
    QString de;
    QString vers;
    // Le nouveau libellé rogné des espaces et tabulations, quand il vaut d'être
    // envoyé : ni vide, ni égal à l'ancien.
    static std::optional<QString> aEnvoyer(const QString& de, const QString& vers);
};
QUOREL_JSON(API::RenommageLocuteur, de, vers)
QUOREL_JSON_EXTERNE(API::RenommageLocuteur)

struct API::ChoixBeta {
    bool beta = false;
};
QUOREL_JSON(API::ChoixBeta, beta)
QUOREL_JSON_EXTERNE(API::ChoixBeta)
