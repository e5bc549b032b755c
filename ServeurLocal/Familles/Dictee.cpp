#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesDictee(Routeur&) {}

}  // namespace serveur
