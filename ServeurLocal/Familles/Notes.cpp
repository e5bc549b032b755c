#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesNotes(Routeur&) {}

}  // namespace serveur
