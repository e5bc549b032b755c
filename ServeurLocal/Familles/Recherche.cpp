#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesRecherche(Routeur&) {}

}  // namespace serveur
