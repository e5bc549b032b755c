// La synthèse des notes (donnees["notes"][id]["synthese"]) et les recettes :
// donnees["recettes"] = {"catalogue": [recettes prêtes], "choix": {ancre:
// {moment: recette}}, "copies": [recettes personnelles, chacune tenue par une note]}.
// Sans catalogue déposé, un catalogue de départ.

#include "ServeurLocal/Familles/Bail.h"
#include "ServeurLocal/Familles/Famille.h"
#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace serveur {

namespace {

// Serves the summary of a note and the recipes that can be applied to notes. noteDeSynthese points
// to the stored note, which the summary routes change in place before replying with a reshaped
// copy from servieSynthese. The recipe routes start from recettes, which fills in missing keys
// that recette and vueRecettes then rely on. A quick choice stores only a recipe id per anchor and
// moment, so deleting a personal copy must also clear the choices that name it.
std::string texteSynthese(const Json& o, const char* cle) {
    const auto it = o.find(cle);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Tests each level before indexing, because operator[] would create a missing key and a mere
// lookup would leave an empty note behind. The pointer leads to the stored note itself, not to a
// copy.
Json* noteDeSynthese(Appel& a, const std::string& id) {
    if (!a.donnees.contains("notes") || !a.donnees["notes"].is_object() || !a.donnees["notes"].contains(id))
        return nullptr;
    return &a.donnees["notes"][id];
}

// La note telle que sa lecture la rend (version en texte, clés obligatoires, chemin du dossier).
Json servieSynthese(const Appel& a, const Json& n) {
    // Works on a copy, so the stored version stays a number: version 1 is served as "1" while the
    // data still holds 1.
    Json s = n;
    poserLeCheminDuDossier(a, s);
    if (s.contains("version") && s["version"].is_number_integer())
        s["version"] = std::to_string(s["version"].get<std::int64_t>());
    for (const char* cle : {"title", "text"})
        if (!s.contains(cle) || !s[cle].is_string())
            s[cle] = "";
    if (!s.contains("type") || !s["type"].is_string())
        s["type"] = "note";
    // A fixed date, not the current time, so a note without one is served the same way on each
    // read.
    if (!s.contains("updatedAt") || !s["updatedAt"].is_string())
        s["updatedAt"] = "2026-01-01T00:00:00.000Z";
    return s;
}

// Built once and constant: recettes copies it into the store, and later changes touch that copy
// only. "r_points_cles" has no `copiable` flag, so the copy route turns it down.
const Json& catalogueDeDepart() {
    static const Json c = Json::array({
        Json{{"id", "r_compte_rendu"},
             {"libelle", "Compte rendu"},
             {"description", "Le compte rendu de la réunion : décisions, actions, prochaines étapes."},
             {"moments", Json::array({"apres"})},
             {"origine", "pret"},
             {"ecrit", true},
             {"copiable", true}},
        Json{{"id", "r_ordre_du_jour"},
             {"libelle", "Ordre du jour"},
             {"description", "Les points à aborder pendant la réunion."},
             {"moments", Json::array({"avant"})},
             {"origine", "pret"},
             {"copiable", true}},
        Json{{"id", "r_points_cles"},
             {"libelle", "Points clés"},
             {"description", "Les points clés, au fil de la réunion."},
             {"moments", Json::array({"pendant"})},
             {"origine", "pret"}},
    });
    return c;
}

// Fills each missing key on its own, so data that sets only a catalogue still gets empty `choix`
// and `copies`.
Json& recettes(Appel& a) {
    Json& r = a.donnees["recettes"];
    if (!r.is_object())
        r = Json::object();
    if (!r.contains("catalogue"))
        r["catalogue"] = catalogueDeDepart();
    if (!r.contains("choix"))
        r["choix"] = Json::object();
    if (!r.contains("copies"))
        r["copies"] = Json::array();
    return r;
}

// Needs an `r` that came from recettes, because a const object must not be indexed by a missing
// key. The catalogue is searched first and wins if an id is in both lists. The pointer goes into
// those lists and may lapse when they change.
const Json* recette(const Json& r, const std::string& id) {
    for (const char* liste : {"catalogue", "copies"})
        for (const auto& x : r[liste])
            if (texteSynthese(x, "id") == id)
                return &x;
    return nullptr;
}

// Compares one byte at a time. The casts are needed because tolower has undefined behaviour on a
// negative char.
bool contientSansCasseSynthese(const std::string& botte, const std::string& aiguille) {
    const auto it = std::search(botte.begin(), botte.end(), aiguille.begin(), aiguille.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
    return it != botte.end();
}

// A recipe without `moments` matches no moment, and entries that aren't text are passed over.
bool aLeMoment(const Json& x, const std::string& moment) {
    for (const auto& m : x.value("moments", Json::array()))
        if (m.is_string() && m.get<std::string>() == moment)
            return true;
    return false;
}

// La vue des recettes d'une ancre, filtrée par la recherche et le moment.
Json vueRecettes(Appel& a, const std::string& ancre, const std::string& q, const std::string& moment) {
    Json& r = recettes(a);
    // Tested with contains first, so viewing an anchor that has no choices doesn't add an empty
    // entry for it.
    const Json choisies = r["choix"].contains(ancre) ? r["choix"][ancre] : Json::object();
    // Takes the recipe by value, so `rapidePour` lands only in the reply. If an anchor has chosen
    // the same recipe for "avant" and "apres", that recipe lists both moments.
    auto habiller = [&](Json x) {
        Json rapide = Json::array();
        for (const auto& [m, id] : choisies.items())
            if (id.is_string() && id.get<std::string>() == texteSynthese(x, "id"))
                rapide.push_back(m);
        x["rapidePour"] = rapide;
        return x;
    };
    Json pretes = Json::array(), perso = Json::array();
    for (const char* liste : {"catalogue", "copies"}) {
        for (const auto& x : r[liste]) {
            // A match in either the label or the description is enough to keep the recipe.
            if (!q.empty() && !contientSansCasseSynthese(texteSynthese(x, "libelle"), q) &&
                !contientSansCasseSynthese(texteSynthese(x, "description"), q))
                continue;
            const bool personnelle = vrai(x, "perso");
            // "perso" isn't a moment but selects the personal recipes, and an empty moment keeps
            // them all. A personal recipe for "apres" therefore shows under both "perso" and
            // "apres".
            if (moment == "perso" ? !personnelle : (!moment.empty() && !aLeMoment(x, moment)))
                continue;
            (personnelle ? perso : pretes).push_back(habiller(x));
        }
    }
    Json choix = Json::object();
    const Json titres{{"avant", "Avant la réunion"}, {"pendant", "Pendant la réunion"}, {"apres", "Après la réunion"}};
    // These lists ignore `q` and `moment`, so the choice offered for each moment stays complete
    // while the sections above are filtered.
    for (const auto& [m, titre] : titres.items()) {
        Json offertes = Json::array();
        for (const char* liste : {"catalogue", "copies"})
            for (const auto& x : r[liste])
                if (aLeMoment(x, m))
                    offertes.push_back(habiller(x));
        choix[m] = offertes;
    }
    Json vue{{"sections", Json::array({Json{{"cle", "pretes"}, {"titre", "Recettes prêtes"}, {"recettes", pretes}},
                                       Json{{"cle", "perso"}, {"titre", "Mes recettes"}, {"recettes", perso}}})},
             {"choix", choix},
             {"choisies", choisies},
             {"titresDuChoix", titres},
             {"explication", "Une recette s'applique à la note et écrit son résultat à sa suite."}};
    // Hors d'une note, la carte de la consigne de synthèse (personnalisée quand
    // l'utilisateur en a écrit une).
    if (ancre.empty()) {
        // Read through a const reference after a contains test, so showing the card doesn't create
        // the `personnalites` key.
        const Json& donnees = a.donnees;
        const Json tous = donnees.contains("personnalites") ? donnees["personnalites"] : Json::object();
        const Json moi = tous.is_object() ? tous.value(a.utilisateur->id, Json::object()) : Json::object();
        const bool personnalisee = moi.is_object() && moi.contains("consigne");
        vue["synthese"] = {{"titre", "Consigne de synthèse"},
                           {"texte", personnalisee ? "Votre consigne guide chaque synthèse."
                                                   : "La synthèse suit la consigne de Quorel."},
                           {"bouton", "Modifier la consigne"},
                           {"personnalisee", personnalisee}};
    }
    // substr(5) removes the five characters of "note:", so "note:n_1" looks up "n_1". An anchor
    // that names an unknown note gets the view without these two keys.
    if (ancre.rfind("note:", 0) == 0 && noteDeSynthese(a, ancre.substr(5))) {
        vue["situation"] = "apres";
        vue["rangee"] = Json{{"apres", choix["apres"]}};
    }
    return vue;
}

}  // namespace

// Returns null when no recipe has this id, so the caller has to test for it. The recipe's
// description goes out as `consigne`, and the key is left out when it is empty.
Json recetteDuMessage(Appel& a, const std::string& id, const std::string& texte) {
    const Json* x = recette(recettes(a), id);
    if (x == nullptr)
        return nullptr;
    Json r{{"id", id}, {"libelle", texteSynthese(*x, "libelle")}, {"texte", texte}};
    if (const std::string description = texteSynthese(*x, "description"); !description.empty())
        r["consigne"] = description;
    return r;
}

void routesSynthese(Routeur& r) {
    r.magasin("synthese", {"recettes"});
    // ---- Synthèse ----

    r.ajouter("POST", "/api/assistant/notes/{id}/synthese", [](Appel& a) {
        Json* n = noteDeSynthese(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        const Json c = a.corps();
        for (const char* cle : {"modele", "sources"})
            if (c.contains(cle) && !c[cle].is_string())
                return a.refuser(400, "Champ illisible.");
        // Absent and true are accepted; false gets a 400 instead of counting as absent.
        if (c.contains("ecraser") && !vrai(c, "ecraser"))
            return a.refuser(400, "« ecraser » ne vaut que vrai.");
        // Only a summary with text blocks a new one. An entry without text, such as a first one
        // still waiting, can be asked for again without `ecraser`.
        if (n->contains("synthese") && !texteSynthese((*n)["synthese"], "texte").empty() && !vrai(c, "ecraser"))
            return a.refuser(409, "Cette note a déjà une synthèse.", "synthese_existante");
        // Une note marquée "syntheseDifferee" : la rédaction reste "en_attente" (le texte
        // d'avant gardé) jusqu'à ce que le test la passe "en_cours", puis la finisse.
        // Une rédaction demandée, la note n'offre plus de la générer mais de la régénérer.
        (*n)["actionSynthese"] = Json{{"action", "regenerer"}};
        // Starts from the existing object, so its version survives along with its text; the
        // immediate path below builds a new one instead.
        if (vrai(*n, "syntheseDifferee")) {
            Json s = n->contains("synthese") && (*n)["synthese"].is_object() ? (*n)["synthese"] : Json::object();
            s["etat"] = "en_attente";
            if (c.contains("modele"))
                s["modele"] = c["modele"];
            (*n)["synthese"] = s;
            return a.repondre(200, servieSynthese(a, *n));
        }
        // Replaces the old object whole: an earlier `editedAt` disappears and the version starts
        // at "1".
        Json s{{"texte", "Synthèse de « " + texteSynthese(*n, "title") + " »."},
               {"etat", "prete"},
               {"generatedAt", maintenant()},
               {"version", "1"}};
        if (c.contains("modele"))
            s["modele"] = c["modele"];
        (*n)["synthese"] = s;
        a.repondre(200, servieSynthese(a, *n));
    });

    r.ajouter("PUT", "/api/assistant/notes/{id}/synthese", [](Appel& a) {
        Json* n = noteDeSynthese(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        // Checked before the body is read, so a client without a valid lease gets that answer even
        // if its text is missing too.
        if (!bailValable(a, a.params[0]))
            return refuserBailPerdu(a, a.params[0]);
        const Json c = a.corps();
        if (!c.contains("text") || !c["text"].is_string())
            return a.refuser(400, "Le texte manque.");
        Json& s = (*n)["synthese"];
        if (!s.is_object())
            s = Json::object();
        // A summary without a version counts as "0". With "3" stored, a request with "3" passes
        // and the version becomes "4"; "2" gets the 409, and so does the number 3, since only text
        // is accepted. A request without `version` skips the comparison.
        const std::string actuelle = texteSynthese(s, "version").empty() ? "0" : texteSynthese(s, "version");
        if (c.contains("version") && (!c["version"].is_string() || c["version"].get<std::string>() != actuelle))
            return a.refuser(409, "La synthèse a été modifiée ailleurs.", "modifiee_ailleurs");
        s["texte"] = c["text"];
        s["editedAt"] = maintenant();
        s["version"] = std::to_string(std::atoll(actuelle.c_str()) + 1);
        a.repondre(200, servieSynthese(a, *n));
    });

    // ---- Recettes ----

    r.ajouter("GET", "/api/assistant/recettes",
              [](Appel& a) { a.repondre(200, vueRecettes(a, a.param("ancre"), a.param("q"), a.param("moment"))); });

    r.ajouter("PUT", "/api/assistant/recettes/rapide", [](Appel& a) {
        const Json c = a.corps();
        if (!c.contains("moment") || !c["moment"].is_string() || c["moment"].get<std::string>().empty())
            return a.refuser(400, "Le moment manque.");
        // Null and absent differ: null clears the choice, while a missing key is an error, so
        // leaving it out can't wipe a choice.
        if (!c.contains("recette") || (!c["recette"].is_string() && !c["recette"].is_null()))
            return a.refuser(400, "La recette manque.");
        Json& r = recettes(a);
        const std::string ancre = a.param("ancre");
        const std::string moment = c["moment"].get<std::string>();
        if (c["recette"].is_null()) {
            // Tested first so that clearing a choice that was never made adds no empty entry.
            // Clearing twice isn't an error.
            if (r["choix"].contains(ancre))
                r["choix"][ancre].erase(moment);
        } else {
            // Checked before the write, so an unknown id never enters `choix` through this route.
            if (!recette(r, c["recette"].get<std::string>()))
                return a.refuser(404, "Recette introuvable.");
            r["choix"][ancre][moment] = c["recette"];
        }
        a.repondre(200, vueRecettes(a, ancre, "", ""));
    });

    r.ajouter("POST", "/api/assistant/recettes/copie", [](Appel& a) {
        const Json c = a.corps();
        if (!c.contains("recette") || !c["recette"].is_string())
            return a.refuser(400, "La recette manque.");
        Json& r = recettes(a);
        const Json* origine = recette(r, c["recette"].get<std::string>());
        if (!origine)
            return a.refuser(404, "Recette introuvable.");
        // The copies made below carry no `copiable` flag, so they can't be copied in turn.
        if (!vrai(*origine, "copiable"))
            return a.refuser(409, "Cette recette ne se copie pas.");
        // Taken by value because `origine` points into the stored recipes, which change below.
        const Json o = *origine;
        const std::string id = nouvelId("n_");
        Json n{{"id", id},
               {"title", texteSynthese(o, "libelle")},
               {"text", texteSynthese(o, "description")},
               {"version", 1},
               {"type", "recette"},
               {"updatedAt", maintenant()}};
        // The recipe's id is the note's with "note:" in front: note "n_1" goes with recipe
        // "note:n_1". `copieDe` keeps the source's id, which lets the delete route find the copy
        // by either one.
        r["copies"].push_back(Json{{"id", "note:" + id},
                                   {"libelle", texteSynthese(o, "libelle")},
                                   {"description", texteSynthese(o, "description")},
                                   {"moments", o.value("moments", Json::array())},
                                   {"origine", "note"},
                                   {"perso", true},
                                   {"modifiable", true},
                                   {"copieDe", texteSynthese(o, "id")}});
        // Après : une clé neuve des données peut déplacer les recettes que `r` désigne.
        a.donnees["notes"][id] = n;
        a.repondre(200, Json{{"id", id}, {"note", servieSynthese(a, n)}});
    });

    r.ajouter("DELETE", "/api/assistant/recettes/copie", [](Appel& a) {
        const std::string voulue = a.param("recette");
        Json& r = recettes(a);
        Json& copies = r["copies"];
        const auto avant = copies.size();
        std::vector<std::string> retirees;
        Json gardees = Json::array();
        // `voulue` may be the source's id or the copy's own. With two copies of "r_compte_rendu",
        // that id removes both, while "note:n_1" removes one.
        for (const auto& x : copies) {
            if (texteSynthese(x, "copieDe") == voulue || texteSynthese(x, "id") == voulue)
                retirees.push_back(texteSynthese(x, "id"));
            else
                gardees.push_back(x);
        }
        // Equal sizes mean that nothing matched, and the refusal leaves the stored list as it was.
        if (gardees.size() == avant)
            return a.refuser(404, "Aucune version personnelle de cette recette.");
        copies = gardees;
        // Goes through every anchor, not just the one in the request, since any of them may have
        // chosen a removed copy. Without this, choices would name recipes that recette no longer
        // finds.
        for (auto& [ancre, parMoment] : r["choix"].items())
            for (const auto& id : retirees)
                for (auto it = parMoment.begin(); it != parMoment.end();) {
                    // erase returns the next entry, so the iterator is advanced by hand only in
                    // the other branch.
                    if (it->is_string() && it->get<std::string>() == id)
                        it = parMoment.erase(it);
                    else
                        ++it;
                }
        a.repondre(200, vueRecettes(a, a.param("ancre"), "", ""));
    });
}

}  // namespace serveur
