#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesActions(Routeur&) {}

}  // namespace serveur
