#pragma once
// Le lecteur des données de chemin SVG (M L H V C S Q A Z, absolues en
// majuscules, relatives en minuscules). Il n'échoue jamais : ce qu'il ne
// sait pas lire termine la lecture et garde le chemin déjà tracé.

#include <QtCore/QString>
#include <QtGui/QPainterPath>

namespace TraceSVG {
QPainterPath chemin(const QString& donnees);
}
