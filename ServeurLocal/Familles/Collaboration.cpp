#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesCollaboration(Routeur&) {}

}  // namespace serveur
