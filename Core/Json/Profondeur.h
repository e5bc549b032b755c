#pragma once
// La profondeur d'imbrication d'un texte JSON, mesurée d'un seul passage sur
// les octets (sans récursion) : copier ou écrire une valeur plus profonde
// épuiserait la pile.

#include <QtCore/QByteArray>

#include <cstddef>

namespace Json {

// Au-delà, un texte JSON ne se lit pas.
inline constexpr std::size_t PROFONDEUR_MAX = 256;

// Vrai quand aucun tableau ni objet n'est imbriqué à plus de `limite` niveaux
// (les crochets et accolades dans les textes ne comptent pas).
bool profondeurAdmise(const QByteArray& octets, std::size_t limite = PROFONDEUR_MAX);

}  // namespace Json
