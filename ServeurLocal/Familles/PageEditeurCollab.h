#pragma once
// Le côté collaboratif de la page de l'éditeur de la doublure (PageEditeur.cpp).

namespace serveur {

// Le script qui donne à `editeur` (l'objet de la page) ses entrées de
// collaboration ; il voit `zone`, `etat`, `poster` et `editeur`.
extern const char* const scriptCollabDeLaPage;

}  // namespace serveur
