#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesFichiersAssistant(Routeur&) {}

}  // namespace serveur
