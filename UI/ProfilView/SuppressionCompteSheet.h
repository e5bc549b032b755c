#pragma once
// La feuille de suppression du compte : ce qui sera supprimé, ce qui empêche
// la suppression ou le champ de la preuve, le message d'erreur dessous. Elle
// dessine un `SuppressionCompteModele` ; pendant l'envoi elle ne se ferme pas.

#include "Core/Profil/SuppressionCompteModele.h"

class FeuilleFormulaire;
class QWidget;
class Session;

namespace SuppressionCompteSheet {
// La lecture de la vue part aussitôt.
FeuilleFormulaire* creer(Session& session, QWidget* parent = nullptr);
SuppressionCompteModele* modeleDe(const QWidget* feuille);
}  // namespace SuppressionCompteSheet
