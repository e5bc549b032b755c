#pragma once
// Le magasin de la doublure gardé dans un fichier, d'un lancement à l'autre :
// un document JSON {"format": 1, "authentification": {…}, "familles": {…}},
// une entrée par famille (ce que sa déclaration du magasin écrit et relit),
// plus "divers" pour les clés qu'aucune famille ne déclare.

#include "ServeurLocal/Familles/Famille.h"

#include <optional>
#include <string>
#include <vector>

namespace serveur {

inline constexpr const char* entreeDivers = "divers";

// Le document qui garde `donnees` et l'authentification (comptes et sessions).
Json documentGarde(const std::vector<MagasinDeFamille>& magasins, const Json& donnees, const Json& authentification);

// Remet dans `donnees` les entrées des familles d'un document ; rend son
// authentification (un objet vide quand il n'en porte pas).
Json relireDocument(const std::vector<MagasinDeFamille>& magasins, const Json& document, Json& donnees);

// Le contenu du fichier, rien quand il n'existe pas ; lève std::runtime_error
// quand il existe sans pouvoir être lu.
std::optional<std::string> lireFichier(const std::string& chemin);

// Remplace le fichier d'un coup (un fichier à côté, 0600, puis renommé) ; son
// dossier est créé 0700 quand il manque. Rend "" ou la raison de l'échec.
std::string ecrireAtomiquement(const std::string& chemin, const std::string& contenu);

}  // namespace serveur
