#pragma once
// Le bail d'écriture d'une note : le prendre, le renouveler, le forcer, le rendre.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"

// Le corps de toute demande de bail. `force` et `relacher` ne valent que vrai :
// faux, ils ne sont pas envoyés.
struct API::DemandeBail {
    QString holder;
    std::optional<QString> label;
    std::optional<QString> kind;
    std::optional<bool> force;
    std::optional<bool> relacher;
};
QUOREL_JSON(API::DemandeBail, holder, label, kind, force, relacher)
QUOREL_JSON_EXTERNE(API::DemandeBail)
