#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesReunions(Routeur&) {}

}  // namespace serveur
