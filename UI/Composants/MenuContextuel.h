#pragma once
// Un menu de clic droit, ouvert et attendu (QMenu::exec). Il est fait sur le
// tas, enfant de son hôte : si l'hôte part pendant que le menu est ouvert (la
// fenêtre retaillée refait sa barre latérale), le menu part avec lui. Un menu
// sur la pile, enfant de l'hôte, serait libéré par l'hôte puis par la pile.

#include <QtCore/QPoint>

#include <functional>

class QMenu;
class QWidget;

namespace MenuContextuel {

// Remplit le menu, l'ouvre en `ou` (coordonnées de l'écran) et attend qu'il
// se ferme ; vrai quand l'hôte est encore là ensuite.
bool ouvrir(QWidget* hote, QPoint ou, const std::function<void(QMenu&)>& remplir);

}  // namespace MenuContextuel
