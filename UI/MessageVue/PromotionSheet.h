#pragma once
// La feuille « Ajouter au projet » d'une réponse : la destination (document
// ou mémoire d'équipe), le titre, le résumé d'un fait, le texte proposé.
// Elle dessine un `PromotionDeReponse` et se ferme après l'enregistrement.

#include "Core/Modeles/Models/Projet.h"

class FeuilleFormulaire;
class PromotionDeReponse;
class QWidget;
class Session;

namespace PromotionSheet {
FeuilleFormulaire* creer(Session& session, Projet projet, QString texte, QWidget* parent = nullptr);
PromotionDeReponse* modeleDe(const QWidget* feuille);
}  // namespace PromotionSheet
