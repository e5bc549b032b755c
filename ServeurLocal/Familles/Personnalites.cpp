#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesPersonnalites(Routeur&) {}

}  // namespace serveur
