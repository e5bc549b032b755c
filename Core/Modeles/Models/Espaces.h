#pragma once
// Les espaces de l'utilisateur et celui qui est actif.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct Espaces {
    // Identifié par `id` ; l'égalité et le hachage portent sur les cinq champs.
    struct Espace {
        QString id;
        QString nom;
        std::optional<QString> slug;
        std::optional<QString> logo;
        QString role;
        bool operator==(const Espace&) const = default;
    };

    std::optional<QString> actif;
    QList<Espace> espaces;

    // L'espace dont l'id est `actif` ; aucun quand `actif` manque ou ne nomme aucun espace.
    const Espace* espaceActif() const;
    bool operator==(const Espaces&) const = default;
};
size_t qHash(const Espaces::Espace& e, size_t graine = 0);
QUOREL_JSON(Espaces::Espace, id, nom, slug, logo, role)
QUOREL_JSON_EXTERNE(Espaces::Espace)
QUOREL_JSON(Espaces, actif, espaces)
QUOREL_JSON_EXTERNE(Espaces)
