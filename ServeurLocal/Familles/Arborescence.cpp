// La forme de la bibliothèque : suppression d'une note (et de ses sous-pages,
// les notes dont "parent" la nomme), blocs ajoutés en fin de note,
// drapeau de recette, et l'arbre des dossiers sous "arborescence".

#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <set>

namespace serveur {

namespace {

// Gives the folder table by reference and puts an empty object in place of a missing or non-object
// value, so callers can use contains and [] at once. The table lives inside a.donnees: a new
// top-level key added there can move it and leave the reference dangling.
Json& dossiers(Appel& a) {
    preparer(a.donnees);
    auto& d = a.donnees["arborescence"]["dossiers"];
    if (!d.is_object()) {
        d = Json::object();
    }
    return d;
}

// Climbs from the folder to its root, putting each name in front: Contrats, under Brasserie du
// Port, under Clients, gives "Clients/Brasserie du Port/Contrats". An unknown id gives "", and an
// unknown parent ends the climb. The set of ids already seen stops a loop of parents. Names must
// be strings, which the routes below check before storing them.
std::string cheminDe(const Json& tous, const std::string& id) {
    std::string chemin;
    std::set<std::string> vus;
    for (std::string courant = id; tous.contains(courant) && vus.insert(courant).second;) {
        const auto& d = tous[courant];
        chemin = chemin.empty() ? d["name"].get<std::string>() : d["name"].get<std::string>() + "/" + chemin;
        courant = d.value("parentId", std::string());
    }
    return chemin;
}

// Counts the known ancestors, starting at the parent: a root folder is 0, and Contrats under
// Brasserie du Port under Clients is 2. The id must be in the table, since its entry is read
// without a check.
int profondeurDe(const Json& tous, const std::string& id) {
    int p = 0;
    std::set<std::string> vus;
    for (std::string courant = tous[id].value("parentId", std::string());
         tous.contains(courant) && vus.insert(courant).second;
         courant = tous[courant].value("parentId", std::string())) {
        ++p;
    }
    return p;
}

// Vrai quand `id` est `ancetre` ou se trouve sous lui.
bool sous(const Json& tous, std::string id, const std::string& ancetre) {
    // The ids already climbed through; meeting one again ends the loop, so parents that name each
    // other give false instead of hanging.
    std::set<std::string> vus;
    while (!id.empty() && vus.insert(id).second) {
        if (id == ancetre) {
            return true;
        }
        // A root folder or an unknown id yields "", which ends the climb.
        id = tous.contains(id) ? tous[id].value("parentId", std::string()) : std::string();
    }
    return false;
}

// Erases the note before looking for its children, so notes that name each other as parent still
// come to an end. The id must not refer to a key held inside notes, because it is read again after
// the erase.
void supprimerAvecDescendance(Json& notes, const std::string& id) {
    notes.erase(id);
    // Keys are gathered first and the recursion runs afterwards: erasing during the walk would
    // invalidate the iterator.
    std::vector<std::string> enfants;
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        if (it.value().is_object() && it.value().value("parent", std::string()) == id) {
            enfants.push_back(it.key());
        }
    }
    for (const auto& e : enfants) {
        supprimerAvecDescendance(notes, e);
    }
}

}  // namespace

// Works on a const Appel, so it looks the tree up with find and creates nothing, unlike
// dossiers(). When the folder is missing or unknown, the note is left as it came.
void poserLeCheminDuDossier(const Appel& a, Json& note) {
    const auto id = note.find("folderId");
    const Json& donnees = a.donnees;
    const auto arbre = donnees.find("arborescence");
    const Json* tous = nullptr;
    if (arbre != donnees.end() && arbre->is_object())
        if (const auto d = arbre->find("dossiers"); d != arbre->end() && d->is_object())
            tous = &*d;
    // The right side of the assignment is evaluated first, so the iterator on "folderId" is read
    // before the new "folderPath" key can move the note's members.
    if (id != note.end() && id->is_string() && tous && tous->contains(id->get<std::string>()))
        note["folderPath"] = cheminDe(*tous, id->get<std::string>());
}

// {"folders": …, "paths": …} de l'arbre actuel.
Json arbreDesDossiers(Appel& a) {
    preparer(a.donnees);
    // The reply is a flat list; nesting is carried by "parentId", "path" and "depth", recomputed
    // here from the table and not stored in it.
    const auto& tous = dossiers(a);
    Json folders = Json::array();
    Json paths = Json::array();
    for (auto it = tous.begin(); it != tous.end(); ++it) {
        Json f = {{"id", it.key()}};
        if (it.value().contains("parentId")) {
            f["parentId"] = it.value()["parentId"];
        }
        f["name"] = it.value()["name"];
        f["path"] = cheminDe(tous, it.key());
        f["depth"] = profondeurDe(tous, it.key());
        // Optional fields are copied when present, so an unlocked folder has no "locked" key at
        // all instead of a null.
        for (const char* cle : {"locked", "genre", "projectId", "icon", "color"}) {
            if (it.value().contains(cle)) {
                f[cle] = it.value()[cle];
            }
        }
        folders.push_back(f);
        paths.push_back({{"id", it.key()}, {"path", f["path"]}});
    }
    return {{"folders", folders}, {"paths", paths}};
}

// Counts notes that are not sub-pages, in total and by the folder that holds them directly. Five
// notes, two in A, one in B and two without a folder, give toutes 5, A 2, B 1: the folder counts
// need not add up to the total, and a parent folder does not include those below it.
Json comptesDesNotes(Appel& a) {
    preparer(a.donnees);
    std::int64_t toutes = 0;
    Json parDossier = Json::object();
    if (a.donnees["notes"].is_object()) {
        for (const auto& [id, n] : a.donnees["notes"].items()) {
            if (!n.is_object() || estSousPage(n))
                continue;
            ++toutes;
            const auto f = n.find("folderId");
            if (f != n.end() && f->is_string())
                parDossier[f->get<std::string>()] = parDossier.value(f->get<std::string>(), 0) + 1;
        }
    }
    return {{"toutes", toutes}, {"dossiers", parDossier}};
}

void routesArborescence(Routeur& r) {
    r.magasin("arborescence", {"arborescence"});
    r.ajouter("DELETE", "/api/assistant/notes/{id}", [](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        auto& notes = a.donnees["notes"];
        // Sub-pages go along when asked for with descendance=1; otherwise they stay in the store
        // and their "parent" still names the erased note.
        if (a.param("descendance") == "1") {
            supprimerAvecDescendance(notes, a.params[0]);
        } else {
            notes.erase(a.params[0]);
        }
        a.ok();
    });

    r.ajouter("POST", "/api/assistant/notes/{id}/blocs", [](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        if (bailRefuse(a, a.params[0])) {
            return;
        }
        const Json corps = a.corps();
        // On a body that is not an object, find returns end(), so such a body gets the same 400 as
        // a missing list.
        const auto ops = corps.find("operations");
        if (ops == corps.end() || !ops->is_array()) {
            return a.refuser(400, "Ajout illisible.");
        }
        // All operations are checked before the text is touched, so one bad entry refuses the
        // whole request and leaves the note unchanged. Adding at the end ("fin") is the one
        // position accepted.
        for (const auto& op : *ops) {
            if (!op.is_object() || !op.contains("apres") || op["apres"] != "fin" || !op.contains("markdown") ||
                !op["markdown"].is_string()) {
                return a.refuser(400, "Ajout illisible.");
            }
        }
        // Lue après le contrôle du bail, qui peut ajouter au magasin.
        Json* note = noteDuMagasin(a, a.params[0]);
        // A missing or non-text "text" counts as empty. The blank line goes between pieces and not
        // before the first: "A" plus "B" and "C" gives "A\n\nB\n\nC", while an empty note plus "B"
        // gives "B".
        std::string texte = (*note)["text"].is_string() ? (*note)["text"].get<std::string>() : std::string();
        for (const auto& op : *ops) {
            texte += (texte.empty() ? "" : "\n\n") + op["markdown"].get<std::string>();
        }
        (*note)["text"] = texte;
        nouvelleVersion(*note);
        a.repondre(200, noteServie(a, *note));
    });

    r.ajouter("PATCH", "/api/assistant/notes/{id}", [](Appel& a) {
        preparer(a.donnees);
        Json* note = noteDuMagasin(a, a.params[0]);
        if (note == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        const Json corps = a.corps();
        if (corps.contains("recette")) {
            if (!corps["recette"].is_boolean()) {
                return a.refuser(400, "Recette illisible.");
            }
            (*note)["recette"] = corps["recette"];
        }
        // Copied as received, whatever its type, null included; "recette" is the field that must
        // be a boolean.
        if (corps.contains("moment")) {
            (*note)["moment"] = corps["moment"];
        }
        nouvelleVersion(*note);
        a.repondre(200, noteServie(a, *note));
    });

    r.ajouter("POST", "/api/assistant/notes/dossiers", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        if (!corps.value("name", Json()).is_string() || corps["name"].get<std::string>().empty()) {
            return a.refuser(400, "Nom de dossier manquant.");
        }
        auto& tous = dossiers(a);
        Json dossier = {{"name", corps["name"]}};
        // A null parent means the root, like a missing one. The key is then left out, because
        // value("parentId", std::string()) throws on a stored null.
        if (corps.contains("parentId") && !corps["parentId"].is_null()) {
            if (!corps["parentId"].is_string() || !tous.contains(corps["parentId"].get<std::string>())) {
                return a.refuser(404, "Dossier parent introuvable.");
            }
            dossier["parentId"] = corps["parentId"];
        }
        const std::string id = nouvelId("d_");
        tous[id] = dossier;
        Json reponse = {{"id", id}};
        // The tree is read after the insertion, so the reply holds the new folder beside its "id".
        reponse.update(arbreDesDossiers(a));
        a.repondre(200, reponse);
    });

    r.ajouter("PATCH", "/api/assistant/notes/dossiers/{id}", [](Appel& a) {
        preparer(a.donnees);
        auto& tous = dossiers(a);
        const std::string id = a.params[0];
        if (!tous.contains(id)) {
            return a.refuser(404, "Dossier introuvable.");
        }
        const Json corps = a.corps();
        if (corps.contains("name")) {
            if (!corps["name"].is_string() || corps["name"].get<std::string>().empty()) {
                return a.refuser(400, "Nom de dossier manquant.");
            }
            tous[id]["name"] = corps["name"];
        }
        if (corps.contains("parentId")) {
            if (corps["parentId"].is_null()) {
                // Erased instead of set to null: the climbs in cheminDe, profondeurDe and sous
                // read this key as a string and would throw.
                tous[id].erase("parentId");
            } else if (!corps["parentId"].is_string() || !tous.contains(corps["parentId"].get<std::string>())) {
                return a.refuser(404, "Dossier parent introuvable.");
            } else if (sous(tous, corps["parentId"].get<std::string>(), id)) {
                // Keeps the tree free of loops. Moving Clients under Contrats climbs from Contrats
                // to Brasserie du Port to Clients, meets the moved folder and is refused; naming
                // the folder as its own parent is refused at the first step.
                return a.refuser(409, "Un dossier ne va pas sous lui-même.");
            } else {
                tous[id]["parentId"] = corps["parentId"];
            }
        }
        // The whole tree goes back, since a rename or a move also changes the paths, and possibly
        // the depths, of the folders below.
        a.repondre(200, arbreDesDossiers(a));
    });

    r.ajouter("DELETE", "/api/assistant/notes/dossiers/{id}", [](Appel& a) {
        preparer(a.donnees);
        auto& tous = dossiers(a);
        const std::string id = a.params[0];
        if (!tous.contains(id)) {
            return a.refuser(404, "Dossier introuvable.");
        }
        // The folder itself and all those under it, listed before anything is erased because sous
        // still needs the parent links.
        std::vector<std::string> partis;
        for (auto it = tous.begin(); it != tous.end(); ++it) {
            if (sous(tous, it.key(), id)) {
                partis.push_back(it.key());
            }
        }
        const bool avecNotes = a.param("avec_notes") == "1";
        auto& notes = a.donnees["notes"];
        std::vector<std::string> aSupprimer;
        if (notes.is_object()) {
            for (auto& [nid, n] : notes.items()) {
                // A note without a folder gives "", which can't match: sous returns false for an
                // empty id, so "" does not enter the list.
                const std::string dossier = n.is_object() ? n.value("folderId", std::string()) : std::string();
                if (std::find(partis.begin(), partis.end(), dossier) != partis.end()) {
                    aSupprimer.push_back(nid);
                }
            }
        }
        // Un dossier qui tient des notes ne part qu'avec elles, demandé.
        if (!aSupprimer.empty() && !avecNotes) {
            return a.refuser(409, "Ce dossier contient " + std::to_string(aSupprimer.size()) +
                                      (aSupprimer.size() > 1 ? " notes." : " note."));
        }
        // Reached once the refusal is ruled out, so a 409 leaves both notes and folders as they
        // were. Notes go by their "folderId"; the "parent" links are not followed here.
        for (const auto& nid : aSupprimer) {
            notes.erase(nid);
        }
        for (const auto& d : partis) {
            tous.erase(d);
        }
        a.repondre(200, arbreDesDossiers(a));
    });
}

}  // namespace serveur
