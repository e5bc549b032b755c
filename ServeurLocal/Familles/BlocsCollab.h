#pragma once
// Les blocs d'une note éditée à plusieurs : la note les garde sous "blocs"
// ([{"id", "texte", "par"}], faits de son texte au premier besoin : un bloc
// par paragraphe), son texte en est la suite. Les opérations d'un titulaire
// s'y fusionnent : un bloc tenu par un autre éditeur est refusé, un bloc
// absent est un conflit, un numéro déjà acquitté n'est pas rejoué.

#include "ServeurLocal/Familles/Famille.h"

#include <cstdint>
#include <string>

namespace serveur {

// Au-delà, une présence qui ne bat plus n'est plus comptée ; réglable sous
// "/collab/delaiPresenceMs".
constexpr std::int64_t delaiPresenceMs = 30000;

std::int64_t maintenantMs();
Json& blocsDe(Json& note);
// Retire les présences de la note qui n'ont pas battu à temps.
void oublierLesPresencesEchues(Json& donnees, const std::string& note);
// Le libellé de l'éditeur (autre que `titulaire`) qui tient ce bloc, "" sinon.
std::string tenuPar(Json& donnees, const std::string& note, const std::string& bloc, const std::string& titulaire);

struct Fusion {
    Json acquittes = Json::array();
    Json refuses = Json::array();
    Json conflits = Json::array();
    bool rejeu = false;
    bool change = false;
};
Fusion fusionner(Json& donnees, const std::string& idNote, Json& note, const std::string& titulaire, const Json& corps);

}  // namespace serveur
