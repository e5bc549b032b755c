#pragma once
// Un fichier que le programme tient dans ses propres dossiers (boîte de partage,
// journaux, brouillons, rapports, réglages, caches), lu sans jamais se figer ni
// déborder : ouvert sans attendre (une FIFO à sa place ne bloque rien), seulement
// s'il est un fichier ordinaire d'au plus `limite` octets, dont on ne lit jamais
// davantage (un fichier qui grandit pendant la lecture est illisible). Un lien à
// sa place se suit ou, pour ce qui ne doit jamais mener ailleurs, se refuse.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace FichierAMoi {

enum class Etat { lu, absent, illisible };
enum class Liens { suivis, refuses };

struct Lecture {
    Etat etat = Etat::absent;
    QByteArray octets;  // seulement quand `etat` est `lu`
};

Lecture lire(const QString& chemin, qint64 limite, Liens liens = Liens::suivis);

// Un fichier illisible quitte sa place sans être effacé : renommé à côté,
// "<nom>.illisible-<date UTC>" (puis "-2", "-3"… à la même seconde), lisible du
// seul utilisateur, sans jamais remplacer une copie déjà mise de côté. Rend le
// chemin de la copie ; aucun quand le renommage échoue (le fichier reste à sa
// place : à l'appelant de l'effacer s'il ne doit pas se relire).
std::optional<QString> mettreDeCote(const QString& chemin);

}  // namespace FichierAMoi
