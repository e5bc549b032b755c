#pragma once
// Le menu « Plus d'actions » d'une page de note, ouvert en un point : les
// entrées du modèle dans le panneau des menus (clavier et pointeur), qui se
// ferme avant de lancer l'entrée choisie. Le panneau d'enregistrement de
// l'export et le retrait du focus du mode lecture se branchent ici.

#include "Core/PageNote/ActionsDeNote.h"

#include <QtCore/QPoint>

class QWidget;

namespace MenuDeNote {

// Ouvre le menu au point global donné, sur la fenêtre de `vue` ; rend la
// fenêtre surgissante (détruite à sa fermeture).
QWidget* ouvrir(ActionsDeNote& actions, QWidget* vue, QPoint point);

// Branche sur la fenêtre de `vue` ce qui demande un écran : la boîte
// d'enregistrement du bureau et le retrait du focus.
void brancher(ActionsDeNote& actions, QWidget* vue);

}  // namespace MenuDeNote
