#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesCommentaires(Routeur&) {}

}  // namespace serveur
