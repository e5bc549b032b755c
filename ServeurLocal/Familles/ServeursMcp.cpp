#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesServeursMcp(Routeur&) {}

}  // namespace serveur
