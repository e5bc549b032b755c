#pragma once
// La page d'accord à la mesure d'usage, et le corps qui change ce choix.

#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// Lue strictement : toutes ses clés sont requises.
struct VueMesureDUsage {
    QString titre;
    QString texte;
    bool actif = false;
    QString etat;
    QString politiqueUrl;

    // La politique de confidentialité quand c'est une adresse http(s) avec un hôte.
    std::optional<QUrl> politique() const;

    bool operator==(const VueMesureDUsage&) const = default;
};
QUOREL_JSON(VueMesureDUsage, titre, texte, actif, etat, politiqueUrl)
QUOREL_JSON_EXTERNE(VueMesureDUsage)

namespace MesureDUsage {

struct Corps {
    bool actif = false;
    bool operator==(const Corps&) const = default;
};
QUOREL_JSON(Corps, actif)
QUOREL_JSON_EXTERNE(Corps)

}  // namespace MesureDUsage
