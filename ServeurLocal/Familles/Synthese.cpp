#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesSynthese(Routeur&) {}

}  // namespace serveur
