#pragma once
// La recherche de documents (facettes, pages), l'aperçu d'un document trouvé
// et la recherche globale en deux étapes.

#include "Core/API/API.h"
#include "Core/Modeles/Recherche/RechercheGlobale.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct API::TriRecherche {
    QString by;
    QString dir;
};

// Chaque clé absente est omise (jamais null).
struct API::DemandeRecherche {
    std::optional<QString> query;
    // "relevance" ou "browse".
    std::optional<QString> mode;
    std::optional<TriRecherche> sort;
    std::optional<QList<FiltreFacette>> filters;
    std::optional<QStringList> kbSlugs;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

struct API::DemandeFacettes {
    std::optional<QStringList> kbSlugs;
};

QUOREL_JSON(API::TriRecherche, by, dir)
QUOREL_JSON_EXTERNE(API::TriRecherche)
QUOREL_JSON(API::DemandeRecherche, query, mode, sort, filters, kbSlugs, limit, offset)
QUOREL_JSON_EXTERNE(API::DemandeRecherche)
QUOREL_JSON(API::DemandeFacettes, kbSlugs)
QUOREL_JSON_EXTERNE(API::DemandeFacettes)
