#pragma once
// La synthèse d'une note (la demander, l'écrire sous le bail) et les recettes
// d'une ancre (les lire, choisir la recette rapide, copier, revenir à l'originale).

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Recettes/VueRecettes.h"

// Toute clé absente est omise ; `ecraser` vaut vrai ou n'est pas envoyé.
struct API::DemandeSynthese {
    std::optional<QString> modele;
    std::optional<QString> sources;
    std::optional<bool> ecraser;
};
QUOREL_JSON(API::DemandeSynthese, modele, sources, ecraser)
QUOREL_JSON_EXTERNE(API::DemandeSynthese)

struct API::RetoucheSynthese {
    QString text;
    std::optional<QString> version;
};
QUOREL_JSON(API::RetoucheSynthese, text, version)
QUOREL_JSON_EXTERNE(API::RetoucheSynthese)

struct API::DemandeDeCopie {
    QString recette;
};
QUOREL_JSON(API::DemandeDeCopie, recette)
QUOREL_JSON_EXTERNE(API::DemandeDeCopie)
