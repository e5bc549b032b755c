#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesFichiersDeNote(Routeur&) {}

}  // namespace serveur
