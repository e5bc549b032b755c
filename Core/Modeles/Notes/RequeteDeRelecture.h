#pragma once
// Relire page par page une liste de notes déjà chargée, puis la recomposer.

#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QList>

struct RequeteDeRelecture {
    qint64 offset = 0;
    qint64 limit = 0;
    bool operator==(const RequeteDeRelecture&) const = default;
};

// Les requêtes qui couvrent `charges` notes (au moins une page), `max` au plus chacune.
QList<RequeteDeRelecture> planDeRelecture(qint64 charges, qint64 page, qint64 max);
// Les pages lues dans l'ordre des requêtes : la dernière, avec les notes de
// toutes (chaque note une fois, à sa première place) et l'offset 0.
VueNotes assemblerRelecture(const QList<VueNotes>& pages);
