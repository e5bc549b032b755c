#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesArborescence(Routeur&) {}

}  // namespace serveur
