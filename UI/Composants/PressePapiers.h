#pragma once
// Le presse-papiers des textes mis en forme, et les indications de saisie
// que portent les champs (sans effet sur ce système : le clavier et les
// majuscules ne changent pas).

#include <QtCore/QString>

enum class TypeDeClavier { defaut, emailAddress, URL, numberPad, decimalPad };
enum class Capitalisation { sentences, words, characters, never };

namespace PressePapiers {
// Remplace le contenu du presse-papiers : le HTML quand il n'est pas vide,
// et toujours le texte brut.
void poser(const QString& texte, const QString& html);
}  // namespace PressePapiers
