#pragma once
// Un fichier de la même installation que le programme qui tourne, donné par
// son chemin relatif au dossier de ce programme (fixé à la construction) :
// toute installation, sous tout préfixe, trouve les siens. Un chemin absolu
// reste tel quel.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>

namespace Plateforme {

inline QString cheminInstalle(const QString& relatif) {
    if (QDir::isAbsolutePath(relatif))
        return relatif;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relatif);
}

}  // namespace Plateforme
