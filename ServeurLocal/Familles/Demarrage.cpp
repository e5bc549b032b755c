#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesDemarrage(Routeur&) {}

}  // namespace serveur
