#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesBail(Routeur&) {}

}  // namespace serveur
