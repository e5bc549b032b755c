#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesComptesConnectes(Routeur&) {}

}  // namespace serveur
