// Les comptes connectés et l'agenda de la doublure. Tout vit sous
// donnees["comptesConnectes"] : "vue" (l'écran des comptes), "enCours" (sceau
// → service des connexions ouvertes), "connecteurs", "icones", "accueil" (le
// bloc d'agenda de l'accueil, sans sa fenêtre), "preferences" et "agenda".
// Un test y dépose l'état qu'il veut avant de lancer ses requêtes.

#include "ServeurLocal/Familles/Famille.h"

#include <cstdlib>

namespace serveur {

namespace {

// Each part is filled in separately and only when missing, so a test can place just "agenda" and
// get defaults for the rest. "connecteurs" and "icones" are left out on purpose of this filling:
// their routes answer with a default without storing it. The reference returned leads into
// donnees, so writes through it persist.
Json& etatDe(Json& donnees) {
    Json& e = donnees["comptesConnectes"];
    if (!e.is_object())
        e = Json::object();
    if (!e.contains("vue"))
        e["vue"] = {{"comptes", Json::array()},
                    {"avertissement", "L'assistant lit seulement ce que vous autorisez pour chaque compte."}};
    if (!e.contains("enCours"))
        e["enCours"] = Json::object();
    if (!e.contains("accueil"))
        e["accueil"] = {
            {"etat", "non_connecte"},
            {"jours", Json::array()},
            {"invitation", {{"titre", "Votre agenda"}, {"texte", "Connectez un agenda."}, {"bouton", "Connecter"}}}};
    if (!e.contains("preferences"))
        e["preferences"] = {
            {"titre", "Agenda de l'accueil"},
            {"reglages", Json::array({{{"cle", "week-ends"},
                                       {"titre", "Afficher les week-ends"},
                                       {"texte", "Les samedis et dimanches paraissent dans l'agenda."},
                                       {"actif", false}}})},
            {"agendas",
             {{"titre", "Agendas affichés"},
              {"etat", "liste"},
              {"reinitialiser", "Rétablir"},
              {"liste",
               Json::array({{{"id", "principal"}, {"nom", "Principal"}, {"principal", true}, {"actif", true}}})}}}};
    if (!e.contains("agenda"))
        e["agenda"] = {{"reunions", Json::array()}};
    return e;
}

Json& etat(Appel& a) {
    return etatDe(a.donnees);
}

// Un entier décimal positif ou nul, ou -1.
long long entier(const std::string& s) {
    // The limit of 12 digits keeps atoll well inside the range of long long. "007" gives 7, while
    // "", "-3" and "1.5" give -1, so callers can refuse every unusable text with one comparison.
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoll(s.c_str());
}

// "AAAA-MM-JJTHH:MM:SSZ" : la forme qu'envoie le client, comparable en texte.
bool instantUtc(const std::string& s) {
    // The length is tested first, which makes the fixed positions read afterwards valid. Since
    // every field has a fixed width and runs from year to second, comparing two such texts orders
    // them in time.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Changes only the letters A to Z and leaves every other byte alone, so multi-byte characters are
// not broken: "RÉUNION" becomes "rÉunion". The agenda search passes both the query and the title
// through it.
std::string enMinuscules(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Le bloc d'agenda de l'accueil pour cette fenêtre.
Json agendaDePage(Json& e, long long page) {
    // A copy, so the window is added to the answer and not to the stored block. Page 0 has no
    // "precedente" and gives "suivante" 1; page 3 gives 2 and 4.
    Json bloc = e["accueil"];
    Json fenetre = {{"page", page}};
    if (page > 0)
        fenetre["precedente"] = page - 1;
    fenetre["suivante"] = page + 1;
    bloc["fenetre"] = fenetre;
    return bloc;
}

}  // namespace

// Gives the same block as the agenda route to code that holds only the data and no Appel. The page
// is not checked here, whereas the route refuses a negative one first.
Json agendaDAccueilDeLaPage(Json& donnees, long long page) {
    return agendaDePage(etatDe(donnees), page);
}

void routesComptesConnectes(Routeur& r) {
    r.magasin("comptesConnectes", {"comptesConnectes"});
    r.ajouter("GET", "/api/assistant/me/comptes", [](Appel& a) { a.repondre(200, etat(a)["vue"]); });

    r.ajouter("POST", "/api/assistant/me/comptes/{service}", [](Appel& a) {
        const Json corps = a.corps();
        if (corps.value("retour", "") != "natif" || corps.value("fin", "") != "application") {
            a.refuser(400, "Demande de connexion incomplète.");
            return;
        }
        Json& e = etat(a);
        const std::string sceau = nouvelId("sceau_");
        // Remembers which service this seal was opened for. The "terminer" route receives only the
        // seal and finds the service again through this entry.
        e["enCours"][sceau] = a.params[0];
        a.repondre(200, {{"url", adresseDeConnexion(a, "comptes", sceau,
                                                    "https://connexion.quorel.test/autoriser?ticket=" + sceau)}});
    });

    r.ajouter("POST", "/api/assistant/me/comptes/terminer", [](Appel& a) {
        Json& e = etat(a);
        const Json corps = a.corps();
        const std::string sceau =
            corps.contains("fin") && corps["fin"].is_string() ? corps["fin"].get<std::string>() : "";
        // An unknown or already used seal is answered with 200 and a state, not an error, and the
        // current view comes with it.
        if (sceau.empty() || !e["enCours"].contains(sceau)) {
            a.repondre(200, {{"etat", "ticket_invalide"}, {"vue", e["vue"]}});
            return;
        }
        const std::string service = e["enCours"][sceau].get<std::string>();
        // A seal serves once: sent a second time, it gives "ticket_invalide". The service was
        // copied into its own string beforehand, because the entry it came from disappears here.
        e["enCours"].erase(sceau);
        // Un compte déjà proposé sous cet appId devient connecté ; sinon un compte neuf s'ajoute.
        for (auto& compte : e["vue"]["comptes"]) {
            if (compte.value("appId", "") == service) {
                compte["etat"] = "connecte";
                compte["adresse"] = a.utilisateur->email;
                a.repondre(200, {{"etat", "connecte"}, {"vue", e["vue"]}});
                return;
            }
        }
        // The new account gets a generated appId, the key by which the DELETE route finds it. The
        // service goes into "fournisseur", which the loop above does not look at.
        e["vue"]["comptes"].push_back({{"appId", nouvelId("app_")},
                                       {"fournisseur", service},
                                       {"fournisseurLibelle", service},
                                       {"nom", a.utilisateur->email},
                                       {"etat", "connecte"},
                                       {"adresse", a.utilisateur->email},
                                       {"capacites", Json::array()}});
        a.repondre(200, {{"etat", "connecte"}, {"vue", e["vue"]}});
    });

    r.ajouter("DELETE", "/api/assistant/me/comptes/{id}", [](Appel& a) {
        Json& comptes = etat(a)["vue"]["comptes"];
        for (auto it = comptes.begin(); it != comptes.end(); ++it) {
            if (it->value("appId", "") == a.params[0]) {
                // Un compte que l'organisation propose reste à connecter ; un autre s'en va.
                if (it->value("propose", false)) {
                    (*it)["etat"] = "non_connecte";
                    it->erase("adresse");
                } else {
                    // Erasing invalidates the iterator, so the loop must not go on; the answer and
                    // the return that follow see to that.
                    comptes.erase(it);
                }
                a.repondre(200, etat(a)["vue"]);
                return;
            }
        }
        a.refuser(404, "Ce compte n'est plus connecté.");
    });

    r.ajouter("GET", "/api/assistant/me/connecteurs", [](Appel& a) {
        Json vue;
        // When this returns true, vue is the whole answer and the stored state is not consulted.
        if (connecteursDeDemonstration(a, vue)) {
            a.repondre(200, vue);
            return;
        }
        Json& e = etat(a);
        // vue is a copy of the stored value or a default, so adding "comptes" below does not write
        // the accounts into "connecteurs". They are taken from the same "vue" as the accounts
        // route, so both screens agree.
        vue = e.contains("connecteurs") ? e["connecteurs"]
                                        : Json{{"titre", "Connecteurs"},
                                               {"presentation", "Les services que l'assistant peut joindre."},
                                               {"lignes", Json::array()}};
        vue["comptes"] = e["vue"];
        a.repondre(200, vue);
    });

    r.ajouter("GET", "/api/assistant/me/connecteurs/icones", [](Appel& a) {
        Json& e = etat(a);
        a.repondre(200, e.contains("icones") ? e["icones"]
                                             : Json{{"boite", 24}, {"fond", "#FFFFFF"}, {"icones", Json::object()}});
    });

    r.ajouter("GET", "/api/assistant/accueil/agenda", [](Appel& a) {
        const long long page = entier(a.param("page"));
        if (page < 0) {
            a.refuser(400, "Page invalide.");
            return;
        }
        a.repondre(200, agendaDePage(etat(a), page));
    });

    r.ajouter("GET", "/api/assistant/me/agenda", [](Appel& a) { a.repondre(200, etat(a)["preferences"]); });

    r.ajouter("PUT", "/api/assistant/me/agenda", [](Appel& a) {
        const long long page = entier(a.param("page"));
        const Json corps = a.corps();
        Json& e = etat(a);
        Json& prefs = e["preferences"];
        // Checked before any preference is touched, because the page is needed for the answer: a
        // bad page must not leave a change behind.
        if (page < 0) {
            a.refuser(400, "Page invalide.");
            return;
        }
        const bool actifLu = corps.contains("actif") && corps["actif"].is_boolean();
        // Three bodies are accepted, and the exact size rules out mixtures: {"cle": "week-ends",
        // "actif": true}, {"agenda": "principal", "actif": false} and {"agendas": null}. The last
        // makes every listed agenda active again and leaves "reglages" alone. The type tests come
        // before get, which would throw on a value that is not a string.
        if (corps.size() == 2 && corps.contains("cle") && corps["cle"].is_string() && actifLu) {
            bool trouve = false;
            for (auto& reglage : prefs["reglages"])
                if (reglage.value("cle", "") == corps["cle"].get<std::string>()) {
                    // prefs is a reference into the state, so this is already stored, and the
                    // answer below shows the new value.
                    reglage["actif"] = corps["actif"];
                    trouve = true;
                }
            if (!trouve) {
                a.refuser(404, "Réglage inconnu.");
                return;
            }
        } else if (corps.size() == 2 && corps.contains("agenda") && corps["agenda"].is_string() && actifLu) {
            bool trouve = false;
            for (auto& agenda : prefs["agendas"]["liste"])
                if (agenda.value("id", "") == corps["agenda"].get<std::string>()) {
                    agenda["actif"] = corps["actif"];
                    trouve = true;
                }
            if (!trouve) {
                a.refuser(404, "Agenda inconnu.");
                return;
            }
        } else if (corps.size() == 1 && corps.contains("agendas") && corps["agendas"].is_null()) {
            for (auto& agenda : prefs["agendas"]["liste"])
                agenda["actif"] = true;
        } else {
            a.refuser(400, "Changement illisible.");
            return;
        }
        a.repondre(200, {{"preferences", prefs}, {"agenda", agendaDePage(e, page)}});
    });

    r.ajouter("GET", "/api/assistant/agenda", [](Appel& a) {
        Json vue = etat(a)["agenda"];
        if (a.aParam("heures")) {
            // Zero is refused along with unreadable text, which entier turns into -1. A valid
            // duration does not filter anything: the agenda is returned as it was placed.
            if (entier(a.param("heures")) <= 0) {
                a.refuser(400, "Durée invalide.");
                return;
            }
            a.repondre(200, vue);
            return;
        }
        const std::string de = a.param("de"), fin = a.param("a"), q = enMinuscules(a.param("q"));
        if (!instantUtc(de) || !instantUtc(fin)) {
            a.refuser(400, "Période invalide.");
            return;
        }
        Json gardees = Json::array();
        for (const auto& reunion : vue["reunions"]) {
            const std::string debut = reunion.value("debut", "");
            // Both bounds are included. The comparison is on text, so "debut" must have the form
            // instantUtc checks; a meeting without one counts as "" and falls before any start.
            if (debut < de || debut > fin)
                continue;
            if (!q.empty() && enMinuscules(reunion.value("titre", "")).find(q) == std::string::npos)
                continue;
            gardees.push_back(reunion);
        }
        // vue is a copy of the stored agenda, so the filtered list affects this answer only and
        // the next request starts again from all the meetings.
        vue["reunions"] = gardees;
        a.repondre(200, vue);
    });
}

}  // namespace serveur
