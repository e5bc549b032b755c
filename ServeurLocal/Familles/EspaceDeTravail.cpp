#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesEspaceDeTravail(Routeur&) {}

}  // namespace serveur
