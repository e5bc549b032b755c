#pragma once
// Les conversations de la doublure, partagées par les routes des conversations,
// du tour de discussion, des actions et de l'espace de travail. Elles vivent
// sous donnees["conversations"][id] ; chacune garde son propriétaire, ses
// messages (avec leur position) et sa file d'attente.

#include "ServeurLocal/Familles/Famille.h"

namespace serveur::conversations {

// La conversation de cet utilisateur, ou nullptr (inconnue ou à un autre).
Json* trouver(Appel& a, const std::string& id);
// Une conversation neuve, rangée ; rend sa place.
Json& creer(Appel& a, const Json& modele);
// Ajoute un message à la fin (position suivante) ; rend son identifiant.
std::string ajouterMessage(Json& conversation, const std::string& role, const std::string& contenu);
// La ligne de liste d'une conversation, telle que servie.
Json resume(const Json& conversation);
// L'état de la réponse tel que servi (avec la file), ou null.
Json etatDeReponse(const Json& conversation);
// {"enAttente": [...]}.
Json vueDeLAttente(const Json& conversation);
// Une réponse scriptée mise en file (Tour.cpp) : chaque lecture de la
// conversation en écrit un morceau de plus, puis la conclut.
void avancerLeScript(Appel& a, Json& conversation);
// Un récit d'activité complet (plan, pensée, gestes de chaque sorte), tel que
// le service l'envoie ; avec `enCours`, il porte aussi ce que l'agent fait.
Json activiteDeDemonstration(bool enCours = false);

}  // namespace serveur::conversations
