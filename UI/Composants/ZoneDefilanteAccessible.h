#pragma once
// L'interface d'accessibilité des zones défilantes. Celle de Qt 6.4 rend
// l'enfant demandé sans vérifier son rang : un lecteur d'écran qui parcourt
// l'arbre demande les enfants d'après un compte relevé plus tôt, et une
// barre de défilement cachée entre-temps le fait lire hors de la liste
// (le programme plante). Celle-ci compte les mêmes enfants et vérifie le rang.

namespace ZonesDefilantesAccessibles {
// Pose la fabrique de ces interfaces, une fois pour le programme ; avant la première fenêtre.
void installer();
}  // namespace ZonesDefilantesAccessibles
