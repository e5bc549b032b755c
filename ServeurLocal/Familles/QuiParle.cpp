// La lecture des intervenants : règles servies, noms en direct, relevés du
// programme d'essai, inscription à l'essai et renommage d'un intervenant.

#include "ServeurLocal/Familles/NotesServies.h"

namespace serveur {

// Defined in QuiParleDirect.cpp; the live route below calls it only after checking that both keys
// it reads are there.
Json nommerLesParoles(const Json& corps);

namespace {

// Returns a reference into a.donnees, so handlers change the stored state in place. What is
// missing is put back on each call and what exists is kept.
Json& etatQuiParle(Appel& a) {
    preparer(a.donnees);
    auto& q = a.donnees["quiParle"];
    if (!q.is_object()) {
        q = Json::object();
    }
    if (!q.contains("beta")) {
        // Les noms des personnes qui parlent sont de la bêta : rien sans elle.
        q["beta"] = {{"beta", false},
                     {"proposee", true},
                     {"niveau", "aucun"},
                     {"releves", {{"nombre", 0}, {"conservationJours", 30}}}};
    }
    // This must come after "beta", whose level is copied here once. Later changes reach the copy
    // only through the PUT route.
    if (!q.contains("regles")) {
        // Le document de lecture servi : niveau, règles (sans application) et mots.
        q["regles"] = {
            {"niveau", texteDe(q["beta"], "niveau")},
            {"regles", {{"version", 1}, {"edition", "2026-12"}, {"applications", Json::array()}}},
            {"mots", {{"version", 1}, {"edition", "2026-12"}, {"jeux", Json::object()}, {"hotes", Json::array()}}}};
    }
    return q;
}

bool noteConnue(Appel& a, const std::string& id) {
    const auto& notes = a.donnees["notes"];
    return notes.is_object() && notes.contains(id);
}

}  // namespace

void routesQuiParle(Routeur& r) {
    r.magasin("quiParle", {"quiParle"});
    r.ajouter("GET", "/api/assistant/qui-parle/regles", [](Appel& a) { a.repondre(200, etatQuiParle(a)["regles"]); });

    r.ajouter("GET", "/api/assistant/me/beta", [](Appel& a) { a.repondre(200, etatQuiParle(a)["beta"]); });

    r.ajouter("PUT", "/api/assistant/me/beta", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        const auto beta = corps.find("beta");
        // A string or a number is refused like a missing key, before the beta state is touched.
        if (beta == corps.end() || !beta->is_boolean()) {
            return a.refuser(400, "Choix illisible.");
        }
        auto& vue = etatQuiParle(a)["beta"];
        // Only switching on needs the offer; leaving the beta is accepted even when it is no
        // longer offered.
        if (beta->get<bool>() && !vue["proposee"].get<bool>()) {
            return a.refuser(403, "L'essai n'est pas ouvert à ce compte.");
        }
        vue["beta"] = beta->get<bool>();
        // Le niveau de la bêta la suit ; un niveau d'une autre sorte reste.
        const std::string niveau = texteDe(vue, "niveau");
        // Switching on turns "aucun" into "beta" here and in the rules document, so that both GET
        // routes give the same level.
        if (niveau == "aucun" || niveau == "beta") {
            vue["niveau"] = beta->get<bool>() ? "beta" : "aucun";
            etatQuiParle(a)["regles"]["niveau"] = vue["niveau"];
        }
        // Choosing true again moves the date forward; choosing false removes the key altogether.
        if (beta->get<bool>()) {
            vue["depuis"] = maintenant();
        } else {
            vue.erase("depuis");
        }
        a.repondre(200, vue);
    });

    r.ajouter("DELETE", "/api/assistant/qui-parle/releves", [](Appel& a) {
        preparer(a.donnees);
        auto& vue = etatQuiParle(a)["beta"];
        vue["releves"]["nombre"] = 0;
        a.repondre(200, vue);
    });

    r.ajouter("POST", "/api/assistant/qui-parle/releves", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        const auto releves = corps.find("releves");
        if (releves == corps.end() || !releves->is_array()) {
            return a.refuser(400, "Relevés illisibles.");
        }
        auto& vue = etatQuiParle(a)["beta"];
        int recus = 0;
        int refuses = 0;
        Json motifs = Json::array();
        for (const auto& releve : *releves) {
            // Each sample is judged alone and the answer stays 200 even if all are refused. The
            // beta test comes first, so a malformed sample sent without the beta is counted under
            // "niveau".
            if (!vue["beta"].get<bool>()) {
                ++refuses;
                motifs.push_back("niveau");
            } else if (!releve.is_object()) {
                ++refuses;
                motifs.push_back("forme");
            } else {
                ++recus;
            }
        }
        // The total grows across calls: with 4 stored and three samples of which one is a string,
        // recus is 2, motifs is ["forme"] and the total becomes 6.
        vue["releves"]["nombre"] = vue["releves"]["nombre"].get<int>() + recus;
        a.repondre(200, {{"recus", recus}, {"refuses", refuses}, {"motifs", motifs}, {"vue", vue}});
    });

    r.ajouter("POST", "/api/assistant/qui-parle/direct", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        // A missing key becomes null and fails the type test. nommerLesParoles relies on this,
        // since it indexes a const object without looking for the keys first.
        if (!corps.value("chronologie", Json()).is_object() || !corps.value("paroles", Json()).is_array()) {
            return a.refuser(400, "Demande illisible.");
        }
        a.repondre(200, nommerLesParoles(corps));
    });

    r.ajouter("PATCH", "/api/assistant/notes/reunions/{noteId}/locuteurs", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        if (!corps.value("de", Json()).is_string() || !corps.value("vers", Json()).is_string()) {
            return a.refuser(400, "Renommage illisible.");
        }
        if (!noteConnue(a, a.params[0])) {
            return a.refuser(404, "Note introuvable.");
        }
        // The first renaming creates the list for this note; later ones are added behind it, so
        // their order is kept.
        a.donnees["quiParle"]["renommages"][a.params[0]].push_back({{"de", corps["de"]}, {"vers", corps["vers"]}});
        a.ok();
    });
}

}  // namespace serveur
