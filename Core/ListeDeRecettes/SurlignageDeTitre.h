#pragma once
// Le passage d'un titre de recette qui répond à la recherche : la première
// occurrence de la recherche rognée, casse et diacritiques pliés caractère par
// caractère (ni la chasse, ni les ligatures, ni la ponctuation, ni les blancs),
// rendue en trois morceaux du titre lui-même (casse et accents gardés) ; rien
// quand la recherche est vide ou absente du titre.

#include <QtCore/QString>

#include <optional>

namespace Surlignage {

struct Passage {
    QString avant;
    QString passage;
    QString apres;
    bool operator==(const Passage&) const = default;
};

std::optional<Passage> passage(const QString& texte, const QString& recherche);

}  // namespace Surlignage
