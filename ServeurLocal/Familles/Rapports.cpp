#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesRapports(Routeur&) {}

}  // namespace serveur
