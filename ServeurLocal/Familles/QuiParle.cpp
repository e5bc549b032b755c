#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesQuiParle(Routeur&) {}

}  // namespace serveur
