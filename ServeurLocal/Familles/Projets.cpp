#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesProjets(Routeur&) {}

}  // namespace serveur
