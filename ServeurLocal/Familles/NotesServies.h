#pragma once
// Ce que les familles du contenu des notes lisent du magasin partagé des notes
// (tenu par la famille des notes) : l'existence d'une note, sa forme servie, et
// le contrôle du bail sur une écriture gardée.

#include "ServeurLocal/Familles/Bail.h"
#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

// Les clés du magasin que lisent ces familles, créées d'avance au début de chaque
// traitement : ajouter une clé à un objet du magasin (ordered_json) recopie ses
// voisines, et une référence tenue sur l'une d'elles ne vaudrait plus rien.
inline void preparer(Json& donnees) {
    for (const char* cle :
         {"notes", "baux", "reunions", "quiParle", "fichiersDeNote", "arborescence", "partage", "partageMembres",
          "commentaires", "commentairesMentionnables", "commentairesPreferences", "historique"}) {
        if (!donnees.contains(cle)) {
            donnees[cle] = Json();
        }
    }
}

// Une sous-page : sa note parente sous "parent" (comme l'arborescence les lit) ou "parentId".
inline bool estSousPage(const Json& note) {
    for (const char* cle : {"parent", "parentId"}) {
        const auto it = note.find(cle);
        if (it != note.end() && it->is_string())
            return true;
    }
    return false;
}

// L'arbre des dossiers tel que toute page de la bibliothèque le sert :
// {"folders": …, "paths": …}, d'un seul magasin.
Json arbreDesDossiers(Appel& a);
// Les comptes des notes (sous-pages à part) : {"toutes": n, "dossiers": {id: n}}.
Json comptesDesNotes(Appel& a);

inline Json* noteDuMagasin(Appel& a, const std::string& id) {
    auto& notes = a.donnees["notes"];
    if (!notes.is_object() || !notes.contains(id)) {
        return nullptr;
    }
    return &notes[id];
}

// La note telle qu'une réponse la rend : sa version en texte, et son genre et
// sa date quand le magasin ne les a pas.
inline Json noteServie(const Json& note) {
    Json n = note;
    if (n.contains("version") && n["version"].is_number()) {
        n["version"] = std::to_string(n["version"].get<long long>());
    }
    if (!n.contains("type")) {
        n["type"] = "note";
    }
    if (!n.contains("updatedAt")) {
        n["updatedAt"] = maintenant();
    }
    return n;
}

// Une écriture gardée sur une note à bail : le jeton reçu doit être celui du
// bail vivant. Refuse (409, avec le titulaire dans la phrase) et rend vrai sinon.
inline bool bailRefuse(Appel& a, const std::string& noteId) {
    if (bailValable(a, noteId)) {
        return false;
    }
    refuserBailPerdu(a, noteId);
    return true;
}

// Monte la version d'une note changée.
inline void nouvelleVersion(Json& note) {
    long long v = 0;
    if (note.contains("version") && note["version"].is_number_integer()) {
        v = note["version"].get<long long>();
    }
    note["version"] = v + 1;
    note["updatedAt"] = maintenant();
}

}  // namespace serveur
