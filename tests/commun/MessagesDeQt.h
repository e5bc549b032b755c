#pragma once
// Les avertissements par lesquels Qt dit le programme mal formé (un objet
// partagé détruit directement, un signal ou une méthode introuvable, une
// minuterie ou un enfant hors du fil de son objet…) font échouer les tests :
// pendant un test, celui-ci échoue ; hors de tout test, le programme sort en
// échec. Le gestionnaire précédent reçoit toujours tout.

#include <QtCore/QString>

namespace Tests {

// À poser au début du main, avant l'application.
void surveillerLesMessagesDeQt();

// Un tel avertissement ? Les tests du vrai programme lisent aussi sa sortie ainsi.
bool ditLeProgrammeMalForme(const QString& message);

// Le code de sortie du main : celui des tests, ou 1 quand un tel avertissement
// est venu hors de tout test. Ensuite, jusqu'à la fin du processus, le
// prochain arrête le processus en échec.
int codeDeSortie(int codeDesTests);

}  // namespace Tests
