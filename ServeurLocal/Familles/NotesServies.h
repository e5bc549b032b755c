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
// Le chemin du dossier de la note servie ("folderPath"), lu dans l'arbre du
// moment quand il y tient son dossier. Ne touche pas au magasin.
void poserLeCheminDuDossier(const Appel& a, Json& note);
// L'accès du lecteur que porte la note servie ("acces") quand elle est
// partagée : reçue d'un autre, son rôle, ses droits, son propriétaire et la
// phrase de son bandeau ; partagée par soi, la phrase qui nomme avec qui. Une
// note qui n'est pas partagée n'en porte pas (Partage.cpp).
void poserLAccesDuLecteur(const Appel& a, Json& note);

inline Json* noteDuMagasin(Appel& a, const std::string& id) {
    auto& notes = a.donnees["notes"];
    if (!notes.is_object() || !notes.contains(id)) {
        return nullptr;
    }
    return &notes[id];
}

// La note telle qu'une réponse la rend : sa version en texte, son genre et
// sa date quand le magasin ne les a pas, et le chemin de son dossier.
inline Json noteServie(const Appel& a, const Json& note) {
    Json n = note;
    poserLeCheminDuDossier(a, n);
    poserLAccesDuLecteur(a, n);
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

// Le rôle de l'appelant sur une note : celui de son invitation quand le partage
// de la note nomme un autre propriétaire, sinon celui de la note reçue d'un
// autre ("partage" de la note, "lecture" par défaut), sinon propriétaire ; ""
// sans session, ou invité sans (ou plus d') invitation.
inline std::string roleSurLaNote(const Appel& a, const std::string& noteId) {
    if (a.utilisateur == nullptr)
        return {};
    const Json& donnees = a.donnees;
    const std::string moi = a.utilisateur->id;
    if (const auto partages = donnees.find("partage"); partages != donnees.end() && partages->is_object())
        if (const auto p = partages->find(noteId);
            p != partages->end() && p->is_object() && p->value("proprietaire", moi) != moi) {
            std::string role;
            const std::string email = minuscules(a.utilisateur->email);
            if (const auto personnes = p->find("personnes"); personnes != p->end() && personnes->is_array())
                for (const auto& x : *personnes)
                    if (x.is_object() && minuscules(x.value("adresse", "")) == email &&
                        x.value("statut", "") != "retiree")
                        role = x.value("role", "");
            return role;
        }
    if (const auto notes = donnees.find("notes"); notes != donnees.end() && notes->is_object())
        if (const auto n = notes->find(noteId); n != notes->end() && n->is_object())
            if (const auto recu = n->find("partage"); recu != n->end() && recu->is_object())
                return recu->value("role", std::string("lecture"));
    return "proprietaire";
}

// Ce que l'appelant peut faire d'une note, d'après son rôle
// ("proprietaire", "lecture", "commentaire", "edition", ou rien).
struct DroitsSurLaNote {
    std::string role;
    bool commenter = false;
    bool modifier = false;
    bool gerer = false;
};

inline DroitsSurLaNote droitsSurLaNote(Appel& a, const std::string& noteId) {
    DroitsSurLaNote d;
    d.role = roleSurLaNote(a, noteId);
    d.gerer = d.role == "proprietaire";
    d.modifier = d.gerer || d.role == "edition";
    d.commenter = d.modifier || d.role == "commentaire";
    return d;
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

// Au-delà de ce temps sans écriture (en secondes), une écriture ouvre une autre séance.
constexpr long separationDesSeances = 10 * 60;

// Avant l'écriture du texte ou du titre de cette note (`avant`, une copie de son
// état d'alors) : garde cet état comme la version la plus récente de son
// historique quand il date d'une autre séance d'écriture. Un texte vide, un état
// déjà gardé tel quel ne se gardent pas. Ajoute des clés au magasin : une
// référence tenue dans `a.donnees` ne vaut plus rien après l'appel.
void garderLEtatDAvant(Appel& a, const std::string& id, const Json& avant);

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
