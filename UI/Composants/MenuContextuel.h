#pragma once
// Un menu de clic droit : le panneau des menus de l'application, en un point
// de l'écran. Il ne bloque pas ; sa fenêtre, portée par celle de l'hôte, se
// ferme si l'hôte part pendant qu'il est ouvert (la fenêtre retaillée refait
// sa barre latérale), et ses entrées ne visent alors plus rien.

#include "Core/Apparence/ElementMenu.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

class QWidget;

namespace MenuContextuel {

// Ouvre le menu de ces entrées en `ou` (coordonnées de l'écran), nommé `nom`
// (celui de l'hôte quand il est vide) ; rend sa fenêtre, détruite à sa
// fermeture, ou nul quand aucune entrée ne reste.
QWidget* ouvrir(QWidget* hote, QPoint ou, const QString& nom, const ElementsMenu& elements);

}  // namespace MenuContextuel
