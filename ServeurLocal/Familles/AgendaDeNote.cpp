#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesAgendaDeNote(Routeur&) {}

}  // namespace serveur
