#pragma once
// Les tableaux à barres verticales : lecture en grille de cellules,
// écriture, déplacement de lignes et de colonnes.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

// Une grille : des lignes de cellules ; la ligne 0 est l'en-tête.
using LignesDeTableau = QList<QStringList>;

// La ligne de tirets qui suit l'en-tête ("| --- | :-: |").
bool estLigneDeTirets(QStringView ligne);
// Les cellules brutes d'une ligne, échappements gardés.
QStringList decouperCellules(QStringView ligne);
LignesDeTableau parserTableau(QStringView markdown);
QString serialiserTableau(const LignesDeTableau& grille);
// Le Markdown avec une ligne du corps déplacée, ou le texte tel quel.
QString deplacerLigneTableau(const QString& markdown, qsizetype de, qsizetype vers);
// Le Markdown avec une colonne déplacée, ou le texte tel quel.
QString deplacerColonneTableau(const QString& markdown, qsizetype de, qsizetype vers);
