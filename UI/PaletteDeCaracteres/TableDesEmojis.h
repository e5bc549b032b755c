#pragma once
// Les émojis entièrement qualifiés d'Unicode, dans l'ordre du fichier de test
// des émojis, rangés par groupe (sans le groupe des composants). La table
// brute est engendrée à la construction.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TableDesEmojis {

struct Brute {
    int groupe;
    const char32_t* texte;
};
extern const Brute entreesBrutes[];
extern const int nombreDEntreesBrutes;
extern const char* const nomsBruts[];
extern const int nombreDeNomsBruts;

struct Groupe {
    QString nom;  // en français
    QStringList emojis;
};
// Construite une fois ; vide quand la table l'est.
const QList<Groupe>& groupes();
// Le nom français d'un groupe d'Unicode ; le nom reçu quand il n'est pas connu.
QString nomFrancais(const QString& groupe);

}  // namespace TableDesEmojis
