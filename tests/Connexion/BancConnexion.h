#pragma once
// Le banc des écrans de connexion : celui de la session (doublure sur la
// boucle locale, Zoé et Yves qui a un second facteur, horloge virtuelle), avec
// le navigateur des fournisseurs en doublure.

#include "Plateforme/AuthentificationNavigateur.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QStandardPaths>

class BancConnexion : public BancSession {
public:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        Plateforme::AuthentificationNavigateur::installer(&navigateur);
        BancSession::SetUp();
    }
    void TearDown() override {
        BancSession::TearDown();
        Plateforme::AuthentificationNavigateur::installer(nullptr);
    }

    // Une réponse imposée une fois à cette route.
    void scripter(const std::string& methode, const std::string& chemin, int statut, std::string corps = {},
                  std::chrono::milliseconds delai = std::chrono::milliseconds(0)) {
        ReponseScriptee r;
        r.statut = statut;
        r.corps = std::move(corps);
        r.delai = delai;
        serveur.scripter(methode, chemin, r);
    }
    // La connexion coupée sans réponse, à chaque essai du client.
    void couper(const std::string& methode, const std::string& chemin) {
        ReponseScriptee r;
        r.couper = true;
        r.fois = 0;
        serveur.scripter(methode, chemin, r);
    }

    Plateforme::AuthentificationNavigateurDouble navigateur;
};
