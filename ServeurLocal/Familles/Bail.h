#pragma once
// Le bail d'écriture des notes, tel que la doublure le garde : donnees["baux"][id]
// = {"token", "kind", "holder" (libellé du titulaire), "expiry" (ISO 8601 UTC)}.
// Les écritures gardées de toutes les familles s'y contrôlent.

#include "ServeurLocal/Familles/Famille.h"

#include <string>

namespace serveur {

// Vrai quand l'écriture peut passer : aucun bail vivant sur la note, ou le
// jeton de X-Quorel-Bail est celui du bail.
bool bailValable(const Appel& a, const std::string& noteId);

// Le refus d'une écriture gardée dont l'auteur a perdu le bail (409, avec le
// libellé du titulaire dans la phrase).
void refuserBailPerdu(const Appel& a, const std::string& noteId);

}  // namespace serveur
