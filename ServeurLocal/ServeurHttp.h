#pragma once
// Le serveur HTTP sous la doublure : l'accueil des connexions, la file de fils et
// la lecture des requêtes restent ceux de httplib ; la boucle de chaque connexion
// est la nôtre, pour garder les octets reçus (l'ordre des en-têtes, que httplib
// perd) et la main sur la socket (abandon du client, coupure sans réponse).

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>

namespace serveur {

// La connexion dont le fil courant traite une requête.
class Connexion {
public:
    // Les octets lus pour la requête en cours : ligne de requête, en-têtes, corps.
    const std::string& brut() const { return brut_; }
    // Ferme la connexion sans rien envoyer de plus.
    void couper();
    bool coupee() const { return coupee_; }
    // Attend `duree` ; faux dès que le client ferme la connexion ou que `arreter`
    // devient vrai (la connexion est alors coupée).
    bool patienter(std::chrono::milliseconds duree, const std::function<bool()>& arreter);

private:
    friend class Flux;
    friend class ServeurHttp;
    int socket_ = -1;
    std::string brut_;
    bool coupee_ = false;
};

class ServeurHttp : public httplib::Server {
public:
    ServeurHttp();
    // Route factice vers laquelle toutes les requêtes sont dirigées : le tri des
    // chemins est fait par le gestionnaire, sur le chemin brut.
    static constexpr const char* routeUnique = "\\*";
    // Nul hors du traitement d'une requête.
    static Connexion* connexionCourante();

private:
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace serveur
