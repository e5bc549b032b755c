#pragma once
// Des enregistrements dont le codec est compilé à part, dans CodecApart.cpp,
// jumeaux de ceux de JsonTest.cpp qui gardent le codec en ligne.

#include "Core/Json/Json.h"

namespace Apart {

enum class Humeur { gaie, triste };
QUOREL_JSON_NOMS(Humeur, {Humeur::gaie, "gaie"}, {Humeur::triste, "triste"})

struct Personne {
    QString nom;
    std::optional<QString> surnom;
    qint64 age = 0;
    double taille = 0;
    bool actif = false;
    std::optional<Humeur> humeur;
};
QUOREL_JSON(Personne, nom, surnom, age, taille, actif, humeur)
QUOREL_JSON_EXTERNE(Personne)

struct Groupe {
    QString titre;
    QList<Personne> membres;
    Json::ListeTolerante<Personne> invites;
    std::optional<QList<QString>> etiquettes;
};
QUOREL_JSON(Groupe, titre, membres, invites, etiquettes)
QUOREL_JSON_EXTERNE(Groupe)

// Ne se lit qu'à l'entrée.
struct Mot {
    QString classe;
};
[[maybe_unused]] inline auto champsJson(const Mot*) {
    return std::tuple{Json::champ("class", &Mot::classe)};
}
QUOREL_JSON_EXTERNE_DECODAGE(Mot)

}  // namespace Apart
