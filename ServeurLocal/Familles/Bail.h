#pragma once
// Les baux des notes, tels que la doublure les garde, un par genre et par note :
// le bail d'édition sous donnees["baux"][id], celui d'un enregistrement sous
// donnees["bauxDEnregistrement"][id], chacun {"token", "kind", "holder"
// (libellé du titulaire), "expiry" (ISO 8601 UTC)}. Les écritures gardées de
// toutes les familles se contrôlent sur le bail d'édition.

#include "ServeurLocal/Familles/Famille.h"

#include <string>

namespace serveur {

// Vrai quand l'écriture peut passer : aucun bail d'édition vivant sur la note,
// ou le jeton de X-Quorel-Bail est celui de ce bail.
bool bailValable(const Appel& a, const std::string& noteId);

// Le refus d'une écriture gardée dont l'auteur a perdu le bail (409, avec le
// libellé du titulaire dans la phrase).
void refuserBailPerdu(const Appel& a, const std::string& noteId);

}  // namespace serveur
