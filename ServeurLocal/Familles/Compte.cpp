#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

void routesCompte(Routeur& r) {
    r.ajouter("GET", "/api/assistant/me/profil", [](Appel& a) {
        a.repondre(200, {{"id", a.utilisateur->id}, {"name", a.utilisateur->nom}, {"email", a.utilisateur->email}});
    });
}

}  // namespace serveur
