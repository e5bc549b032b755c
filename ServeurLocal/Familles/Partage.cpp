#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesPartage(Routeur&) {}

}  // namespace serveur
