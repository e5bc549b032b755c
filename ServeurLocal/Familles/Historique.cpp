#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesHistorique(Routeur&) {}

}  // namespace serveur
