#pragma once
// Les chiffres d'égale chasse, pour les nombres qui changent sur place ou se
// lisent en colonne. Qt 6.4 ne demande pas la variante tabulaire d'une face :
// on garde une face dont les chiffres par défaut sont déjà d'égale chasse.

#include <QtGui/QFont>

namespace Typographie {

// Les chiffres 0 à 9 de la face ont-ils tous la même avance ?
bool chiffresDEgaleChasse(const QFont& face);
// La face elle-même quand ses chiffres sont d'égale chasse ; sinon, à la même
// taille et à la même graisse, la première face de repli dont ils le sont.
QFont chiffresTabulaires(QFont face);

}  // namespace Typographie
