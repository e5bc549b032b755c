#pragma once
// La dictée transcrite par le service et l'enregistrement du thème choisi.

#include "Core/API/API.h"
#include "Core/Apparence/Apparence.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Un `texte` absent ou nul donne le texte vide ; d'un autre type, illisible.
struct API::TexteDicte {
    std::optional<QString> texte;
};
QUOREL_JSON(API::TexteDicte, texte)
QUOREL_JSON_EXTERNE(API::TexteDicte)
