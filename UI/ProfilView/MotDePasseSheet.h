#pragma once
// La feuille du mot de passe : le message d'erreur au-dessus des champs,
// « Mot de passe actuel » (changement seulement) et « Nouveau mot de passe »,
// masqués. Elle dessine un `MotDePasseModele` ; « Annuler » la ferme même
// pendant l'envoi, qui va à son terme.

#include "Core/Profil/MotDePasseModele.h"

class FeuilleFormulaire;
class QWidget;
class Session;

namespace MotDePasseSheet {
FeuilleFormulaire* creer(Session& session, bool aUnMotDePasse, QString compteExterne, MotDePasseModele::Fait fait,
                         QWidget* parent = nullptr);
MotDePasseModele* modeleDe(const QWidget* feuille);
}  // namespace MotDePasseSheet
