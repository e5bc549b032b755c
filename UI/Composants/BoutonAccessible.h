#pragma once
// L'interface d'accessibilité de nos boutons. Celle de Qt 6.4 bascule un
// bouton cochable (l'action « toggle » d'un lecteur d'écran) sans émettre
// `clicked` : l'écran qui écoute le clic ne fait rien, et la rangée peut se
// montrer cochée sans que rien n'ait été choisi. Celle-ci bascule par le même
// chemin qu'un clic ou la touche Espace : une fois, et l'écran agit.
// Un bouton qui porte la propriété `selectionnee` se dit sélectionnable, et
// sélectionné selon sa valeur (la rangée courante d'une liste).

namespace BoutonsAccessibles {
// Pose la fabrique de ces interfaces, une fois pour le programme ; après
// l'application, avant la première fenêtre (sans application, ne fait rien).
void installer();
}  // namespace BoutonsAccessibles
