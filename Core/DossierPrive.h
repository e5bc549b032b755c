#pragma once
// Le dossier temporaire du programme : dans celui du système (partagé par tous
// les utilisateurs), un dossier à nous, 0700, créé au premier appel et effacé à
// la sortie du programme.

#include <QtCore/QString>

namespace DossierPrive {

// Son chemin ; vide s'il n'a pas pu être créé.
QString temporaire();

// Vrai pour un nom fait seulement de [A-Za-z0-9_-] (ni vide, ni "." ni "..") :
// seul un tel nom venu d'ailleurs peut nommer un dossier ou un fichier à nous.
bool nomSimple(const QString& nom);

}  // namespace DossierPrive
