#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesTour(Routeur&) {}

}  // namespace serveur
