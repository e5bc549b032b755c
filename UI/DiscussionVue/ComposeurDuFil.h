#pragma once
// Le composeur d'une vue de fil, pour l'écran de discussion comme pour le
// panneau d'une note : ses pièces suivent la saisie que la vue lit, il envoie
// par la vue et ouvre ses feuilles par la liaison de la vue.

class ComposeurDeDiscussion;
class DiscussionVue;
class PiecesDuComposeur;
class QWidget;
class SaisieDuFil;

namespace ComposeurDuFil {
// Les pièces de la saisie et celles du composeur, dans les deux sens.
void lierLesPieces(SaisieDuFil& saisie, PiecesDuComposeur& pieces);
// L'envoi et les feuilles du composeur passent par la vue.
void relier(DiscussionVue& vue, ComposeurDeDiscussion& composeur);
// Un composeur neuf sur la saisie de la vue (son texte, ses pièces), avec son
// menu « + » ; la fabrique que la vue prend (`installerFabriqueDeComposeur`).
QWidget* creer(DiscussionVue& vue, SaisieDuFil& saisie);
}  // namespace ComposeurDuFil
