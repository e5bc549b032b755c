#pragma once
// Les petites vues d'une valeur de propriété, sans leur dessin : le nom d'une
// personne dans sa rangée, son infobulle, le rang de sa teinte, le complément
// d'une étiquette et les menus contextuels des deux.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <functional>
#include <optional>

namespace PucesDeValeur {

// Le côté de l'avatar d'une personne dans sa rangée.
constexpr double coteDeLigne = 18;

// `court` s'il est servi, sinon `texte`.
QString nomDeLigne(const ValeurPropriete& v);
// Texte, adresse (sauf égale au texte) et note, les vides ôtés, joints par " · ".
QString infobulleDePersonne(const ValeurPropriete& v);
// Le rang de teinte servi ramené dans la liste des six teintes (le signe gardé).
std::optional<int> rangDeTeinte(std::optional<qint64> teinte);
// "· " et la note d'une étiquette, absent sans note.
std::optional<QString> complementDEtiquette(const ValeurPropriete& v);
// L'adresse et la note en lignes simples (personne seulement), le filtre, puis « Retirer » si on peut écrire.
ElementsMenu menuDePersonne(const ValeurPropriete& v, std::function<void()> filtrer, std::function<void()> retirer);
ElementsMenu menuDEtiquette(const ValeurPropriete& v, std::function<void()> filtrer, std::function<void()> retirer);

}  // namespace PucesDeValeur
