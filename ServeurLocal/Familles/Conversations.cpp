#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesConversations(Routeur&) {}

}  // namespace serveur
