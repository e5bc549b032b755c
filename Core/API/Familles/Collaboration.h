#pragma once
// La présence d'un éditeur sur une note et ses opérations de blocs.

#include "Core/API/API.h"

// Les deux clés sont toujours écrites ; `relacher` vaut toujours vrai.
struct API::RelachePouls {
    QString holder;
    bool relacher = true;
};
QUOREL_JSON(API::RelachePouls, holder, relacher)
QUOREL_JSON_EXTERNE(API::RelachePouls)
