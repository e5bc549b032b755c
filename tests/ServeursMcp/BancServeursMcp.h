#pragma once
// Le banc des serveurs MCP : la session connectée de la doublure, ses
// messages passagers notés, et des vues servies écrites en JSON.

#include "tests/Connexion/BancComptes.h"

#include <nlohmann/json.hpp>

namespace ServeursServis {

using J = nlohmann::ordered_json;

// Un serveur servi (les champs obligatoires, `plus` par-dessus).
inline J serveur(const std::string& id, const J& plus = J::object()) {
    J s = {{"id", id},
           {"nom", "Nom " + id},
           {"hote", id + ".example.org"},
           {"mode", "oauth"},
           {"modeLibelle", "OAuth"},
           {"etat", "a_connecter"},
           {"etatLibelle", "À connecter"},
           {"resume", "0 outil"},
           {"outils", J::array()}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

// La vue des serveurs, autorisée, avec un mode ; `plus` par-dessus.
inline J vue(const J& serveurs, const J& plus = J::object()) {
    J v = {{"autorise", true},
           {"avertissement", "Lu pour vous."},
           {"serveurs", serveurs},
           {"modes", J::array({{{"mode", "aucun"}, {"libelle", "Sans identification"}}})}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        v[it.key()] = it.value();
    return v;
}

}  // namespace ServeursServis

class BancServeursMcp : public BancComptes {
protected:
    void deposerVue(const nlohmann::ordered_json& serveurs) {
        serveur.deposer("/serveursMcp/vue", ServeursServis::vue(serveurs).dump());
    }
};
