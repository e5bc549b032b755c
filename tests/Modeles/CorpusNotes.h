#pragma once
// Un corpus de notes qui mêle toutes les sortes de blocs, pour les tests de
// propriétés et les mesures.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Corpus {

// Des notes écrites à la main : chaque sorte de bloc, imbrications, texte non ASCII.
QStringList notesEcrites();
// Des notes tirées de fragments avec une graine fixe (reproductibles).
QStringList notesTirees(int combien, int graine);
// Une note d'au moins `octets` octets UTF-8, faite de blocs mêlés.
QString grandeNote(qsizetype octets);

}  // namespace Corpus
