// Les serveurs MCP personnels de la doublure, sous donnees["serveursMcp"] :
// "vue" (l'écran des serveurs tel que rendu), "identifiants" (identifiant du
// serveur → ses identifiants, jamais rendus), "enCours" (sceau → identifiant
// des connexions ouvertes) et "acces" (l'accès MCP personnel).
//
// Un serveur dont tous les outils sont bloqués est éteint ; en permettre un le
// rallume. Un serveur arrêté (il ne répondait plus) repart quand ses outils
// sont relus.

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace serveur {

// Answers the routes that list, probe, add, edit, delete and connect personal MCP servers, without
// calling a real one. Routes that touch saved data first go through etatServeursMcp, which fills
// in missing defaults and hands back a reference into the store, so changes made through it are
// kept. Typed credentials pass refusDesIdentifiants before identifiantsGardes stores them, so a
// refused request changes no server. The summary, the on/off state and the connect button are
// derived fields, recomputed by resumeDesOutils, accorderLAllumage and offrirLaConnexionMcp after
// the data they depend on.
Json modeDEnTeteMcp() {
    return {{"mode", "entete"},
            {"libelle", "En-tête personnalisé"},
            {"aide", "Un en-tête HTTP joint à chaque appel du serveur."},
            {"champs", Json::array({{{"cle", "entete"},
                                     {"libelle", "Nom de l'en-tête"},
                                     {"aide", "Par exemple Authorization ou X-Api-Key."},
                                     {"requis", true},
                                     {"manquant", "Indiquez le nom de l'en-tête."}},
                                    {{"cle", "valeur"},
                                     {"libelle", "Valeur de l'en-tête"},
                                     {"aide", "Par exemple « Bearer » suivi du jeton. Chiffrée, jamais réaffichée."},
                                     {"secret", true},
                                     {"requis", true},
                                     {"manquant", "Collez la valeur de l'en-tête."}}})},
            {"lectureDesOutils", true},
            {"sansOutils", "Lisez les outils avec cet en-tête avant d'enregistrer."}};
}

// Must run after `etat` and `hote` are set, since the button is derived from both. In any state
// but "a_connecter" the key is erased, which also removes a button left from before the connection
// was made.
void offrirLaConnexionMcp(Json& s) {
    if (texteDe(s, "etat") == "a_connecter")
        s["connexion"] = {{"libelle", "Connecter"},
                          {"principal", true},
                          {"chez", "Vous autorisez l'accès sur " + texteDe(s, "hote") + "."}};
    else
        s.erase("connexion");
}

namespace {

// Les en-têtes que la connexion au serveur pose elle-même : aucun ne se remplace.
constexpr const char* entetesReserves[] = {
    "host", "content-length", "content-type", "transfer-encoding", "connection",          "upgrade",
    "te",   "trailer",        "keep-alive",   "mcp-session-id",    "mcp-protocol-version"};

// Un caractère d'un jeton HTTP (RFC 9110, tchar).
bool caractereDeJeton(unsigned char c) {
    // The parameter is unsigned because isalnum has undefined behaviour on a negative char.
    // "X-Api-Key" passes character by character, while a space or a colon fails.
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Le refus d'un en-tête tapé, ou null : un nom fait d'un jeton qui n'est pas
// réservé ; une valeur sans retour à la ligne ni caractère nul, qui ne pourrait
// qu'ajouter un en-tête de plus à la requête. `complet` : les deux sont exigés ;
// sinon seul ce qui est tapé se lit, le reste étant gardé.
Json refusDeLEntete(const Json& saisie, bool complet) {
    // With `complet` false an absent key is skipped, but a key sent empty is still refused:
    // {"valeur": ""} gives an error either way.
    if (complet || saisie.contains("entete")) {
        const std::string nom = rogne(texteDe(saisie, "entete"));
        if (nom.empty())
            return {{"error", "Indiquez le nom de l'en-tête."}, {"champ", "entete"}};
        if (!std::all_of(nom.begin(), nom.end(),
                         [](char c) { return caractereDeJeton(static_cast<unsigned char>(c)); }))
            return {{"error", "Un nom d'en-tête ne porte ni espace ni « : »."}, {"champ", "entete"}};
        // The name is lowered before the comparison, so "Content-Type" is caught by
        // "content-type". Names added to the list must therefore be in lower case.
        for (const char* r : entetesReserves)
            if (minuscules(nom) == r)
                return {{"error", "Quorel pose lui-même l'en-tête " + nom + "."}, {"champ", "entete"}};
    }
    if (complet || saisie.contains("valeur")) {
        const std::string valeur = texteDe(saisie, "valeur");
        if (valeur.empty())
            return {{"error", "Collez la valeur de l'en-tête."}, {"champ", "valeur"}};
        // The length 3 is explicit because the literal holds a null character: without it the view
        // would end after \r\n and a null in the value would go unnoticed.
        if (valeur.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return {{"error", "La valeur d'un en-tête tient sur une ligne."}, {"champ", "valeur"}};
    }
    // Callers test is_null() to learn that nothing was refused; anything else is sent as the body
    // of a 422.
    return nullptr;
}

// Each key is filled in only when missing, so data set beforehand with just some of them keeps its
// content. The reference points into a.donnees, so nothing has to be written back after a change.
Json& etatServeursMcp(Appel& a) {
    Json& e = a.donnees["serveursMcp"];
    if (!e.is_object())
        e = Json::object();
    if (!e.contains("vue"))
        e["vue"] = {{"autorise", true},
                    {"avertissement", "Un serveur MCP voit ce que l'assistant lui transmet."},
                    {"serveurs", Json::array()},
                    {"modes", Json::array({{{"mode", "oauth"}, {"libelle", "Connexion OAuth"}},
                                           modeDEnTeteMcp(),
                                           {{"mode", "aucun"}, {"libelle", "Sans identification"}}})}};
    // Anything but an object is replaced, because the routes index this value by server id.
    if (!e.contains("identifiants") || !e["identifiants"].is_object())
        e["identifiants"] = Json::object();
    if (!e.contains("enCours"))
        e["enCours"] = Json::object();
    // The key in the address is drawn once and stored, so repeated reads give the same address
    // until the POST route on the access draws another.
    if (!e.contains("acces"))
        e["acces"] = {{"enabled", true},
                      {"url", "https://mcp.quorel.test/u/" + nouvelId("cle_")},
                      {"serverUrl", "https://mcp.quorel.test/mcp"}};
    return e;
}

// L'hôte d'une adresse "schéma://hôte/…" ; "" sans "://".
std::string hoteDe(const std::string& adresse) {
    const auto debut = adresse.find("://");
    if (debut == std::string::npos)
        return {};
    const auto fin = adresse.find_first_of("/?#", debut + 3);
    return adresse.substr(debut + 3, fin == std::string::npos ? std::string::npos : fin - debut - 3);
}

// A missing key and a value of another type both read as empty text; a route that must tell an
// absent key apart calls contains itself. The contains test comes first because a const object
// must not be indexed by a missing key.
std::string texteServeursMcp(const Json& corps, const char* cle) {
    return corps.contains(cle) && corps[cle].is_string() ? corps[cle].get<std::string>() : std::string();
}

// Rebuilds the tool from a fixed set of keys, so extra ones in a request, such as `aAccepter`,
// don't reach the store. A tool sent without `actif` starts blocked. `etat` is "actif" either way:
// it is separate from the `actif` flag, which says whether the tool is permitted.
Json outilServi(const Json& vu) {
    const bool actif = vu.value("actif", false);
    const std::string classe = vu.value("classe", "lecture");
    return {{"nom", vu.value("nom", "")},
            {"description", "Outil " + vu.value("nom", "")},
            {"empreinte", vu.value("empreinte", "")},
            {"actif", actif},
            {"classe", classe},
            {"etat", "actif"},
            {"reglable", true}};
}

// « 1 outil », « 3 outils », « 4 outils, 1 à accepter » : le nombre s'accorde.
std::string resumeDesOutils(const Json& outils) {
    // Anything but an array counts as no tools. The plural starts at 2, so zero gives "0 outil".
    const size_t n = outils.is_array() ? outils.size() : 0;
    size_t aAccepter = 0;
    for (const auto& o : outils)
        if (o.contains("aAccepter"))
            ++aAccepter;
    std::string r = std::to_string(n) + (n > 1 ? " outils" : " outil");
    if (aAccepter > 0)
        r += ", " + std::to_string(aAccepter) + " à accepter";
    return r;
}

// Allumé ou éteint selon ses outils : aucun outil permis, l'assistant ne
// l'appelle plus ; un seul permis le rallume. Un serveur sans outils, ou dans
// un autre état, reste tel quel.
void accorderLAllumage(Json& s) {
    // A server in "a_connecter", for instance, leaves here unchanged even when all its tools are
    // blocked, so it doesn't lose its pending connection to "eteint".
    const std::string etat = texteDe(s, "etat");
    if ((etat != "actif" && etat != "eteint") || !s["outils"].is_array() || s["outils"].empty())
        return;
    const bool unPermis =
        std::any_of(s["outils"].begin(), s["outils"].end(), [](const Json& o) { return o.value("actif", false); });
    if (unPermis) {
        s["etat"] = "actif";
        s["etatLibelle"] = "Actif";
        // Drops the text left by an earlier switch-off, which would otherwise stay on a running
        // server.
        s.erase("message");
    } else {
        s["etat"] = "eteint";
        s["etatLibelle"] = "Éteint";
        s["message"] =
            "Tous ses outils sont bloqués : l'assistant ne l'appelle plus. Permettez-en un dans « Outils » "
            "pour le rallumer.";
    }
}

// Le mode servi de ce code, ou null.
Json modeServi(const Json& vue, const std::string& code) {
    // Returns a copy, so the result stays usable when the view changes afterwards.
    if (vue.contains("modes") && vue["modes"].is_array())
        for (const auto& m : vue["modes"])
            if (texteDe(m, "mode") == code)
                return m;
    return nullptr;
}

// Le libellé du mode servi ; son code quand il n'est pas servi.
std::string libelleDuMode(const Json& servi, const std::string& code) {
    return servi.is_object() && !texteDe(servi, "libelle").empty() ? texteDe(servi, "libelle") : code;
}

// Ce que la doublure garde des identifiants tapés pour ce mode : les champs
// non secrets tels quels, d'un secret son empreinte seule (elle n'appelle
// aucun serveur, elle n'a pas besoin de le relire). `garde` : ce qui l'était
// déjà, que les champs laissés vides gardent.
Json identifiantsGardes(const Json& mode, const Json& saisie, Json garde = Json::object()) {
    // A mode that declares no fields, as "oauth" and "aucun" do by default, gives `garde` back
    // untouched, whatever was typed.
    if (!mode.is_object() || !mode.contains("champs") || !mode["champs"].is_array())
        return garde;
    for (const auto& champ : mode["champs"]) {
        const std::string cle = texteDe(champ, "cle");
        const std::string valeur = texteDe(saisie, cle.c_str());
        if (cle.empty() || valeur.empty())
            continue;
        // With the header mode, {"entete": "X-Api-Key", "valeur": "abc"} keeps the name as typed
        // and only a hash of "abc". Keys that the mode doesn't declare are not read, so they don't
        // reach the store.
        garde[cle] = vrai(champ, "secret") ? Json{{"sha256", empreinteSha256(valeur)}} : Json(valeur);
    }
    return garde;
}

// Le refus des identifiants tapés pour ce mode, ou null.
Json refusDesIdentifiants(const std::string& mode, const Json& saisie, bool complet = true) {
    // Only the header mode has rules here; any other code, even an unknown one, is accepted.
    return mode == "entete" ? refusDeLEntete(saisie, complet) : Json(nullptr);
}

Json saisieDe(const Json& corps) {
    return corps.contains("saisie") && corps["saisie"].is_object() ? corps["saisie"] : Json::object();
}

// Le serveur de cet identifiant, ou nullptr (404 déjà répondu).
Json* trouverServeursMcp(Appel& a, Json& e) {
    // The pointer goes into the stored array, so it holds only until a server is added or removed.
    // As the 404 is already sent, callers return at once on nullptr.
    for (auto& s : e["vue"]["serveurs"])
        if (s.value("id", "") == a.params[0])
            return &s;
    a.repondre(404, {{"error", "Ce serveur n'existe plus."}});
    return nullptr;
}

}  // namespace

void routesServeursMcp(Routeur& r) {
    r.magasin("serveursMcp", {"serveursMcp"});
    r.ajouter("GET", "/api/assistant/me/serveurs", [](Appel& a) { a.repondre(200, etatServeursMcp(a)["vue"]); });

    // Uses no stored state: the answer depends on the request alone, so the same address can be
    // probed again with other settings.
    r.ajouter("POST", "/api/assistant/me/serveurs/sonde", [](Appel& a) {
        const Json corps = a.corps();
        const std::string hote = hoteDe(texteServeursMcp(corps, "adresse"));
        if (hote.empty()) {
            a.repondre(422, {{"error", "Cette adresse n'est pas celle d'un serveur MCP."}, {"champ", "adresse"}});
            return;
        }
        Json vue = {{"hote", hote},
                    {"modePropose", corps.contains("mode") ? texteServeursMcp(corps, "mode") : "oauth"},
                    {"phrase", "Un serveur MCP répond sur " + hote + "."},
                    {"listeIncomplete", false},
                    {"nomPropose", hote}};
        // Un hôte "tiers.…" : l'autorisation vient d'un autre service, qui n'inscrit pas les clients seul.
        const bool tiers = hote.rfind("tiers.", 0) == 0;
        // For "tiers.x" the issuer becomes "auth.tiers.x". The proposed mode goes back to "oauth"
        // whatever mode was asked for, and no tools are listed further down.
        if (tiers) {
            vue["modePropose"] = "oauth";
            vue["emetteur"] = {{"hote", "auth." + hote},
                               {"tiers", true},
                               {"phrase", "L'autorisation est délivrée par auth." + hote + ", un autre service."},
                               {"confirmation", "Je fais confiance à auth." + hote}};
            vue["clientRequis"] = true;
            vue["rappelOAuth"] = "https://app.quorel.test/oauth/retour";
            vue["documentation"] = {{"url", "https://" + hote + "/docs/clients"},
                                    {"hote", hote},
                                    {"texte", "Créer un client chez " + hote}};
        }
        const Json saisie = saisieDe(corps);
        // The typed secret "refusee" is the fixed value that produces a refusal, since no real
        // server is there to give one.
        if (saisie.value("secret", std::string()) == "refusee") {
            a.repondre(422, {{"error", "Ce serveur refuse cet identifiant."}, {"champ", "secret"}});
            return;
        }
        // An absent mode reads as empty text, which has no rules, so a first probe with only an
        // address passes. With "entete" both fields are required, because `complet` defaults to
        // true.
        if (const Json refus = refusDesIdentifiants(texteServeursMcp(corps, "mode"), saisie); !refus.is_null()) {
            a.repondre(422, refus);
            return;
        }
        // Tools appear only once a mode is named: a probe with the address alone proposes a mode,
        // and a second one that names it gets the single tool "chercher", already permitted.
        if (corps.contains("mode") && !tiers)
            vue["outils"] =
                Json::array({outilServi({{"nom", "chercher"}, {"empreinte", "e-chercher"}, {"actif", true}})});
        a.repondre(200, vue);
    });

    r.ajouter("POST", "/api/assistant/me/serveurs", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        const Json corps = a.corps();
        const std::string hote = hoteDe(texteServeursMcp(corps, "adresse"));
        if (hote.empty()) {
            a.repondre(422, {{"error", "Indiquez l'adresse du serveur."}, {"champ", "adresse"}});
            return;
        }
        Json outils = Json::array();
        if (corps.contains("outils") && corps["outils"].is_array())
            for (const auto& o : corps["outils"])
                outils.push_back(outilServi(o));
        // Without a mode the server is taken as needing no credentials, unlike the probe, which
        // proposes "oauth" in that case.
        const std::string mode = corps.contains("mode") ? texteServeursMcp(corps, "mode") : "aucun";
        const Json servi = modeServi(e["vue"], mode);
        const Json saisie = saisieDe(corps);
        if (const Json refus = refusDesIdentifiants(mode, saisie); !refus.is_null()) {
            a.repondre(422, refus);
            return;
        }
        // Drawn only after every refusal has had its chance, so a rejected request leaves no
        // half-made server.
        const std::string id = nouvelId("srv_");
        // The credentials share the server's id but sit outside `vue`, because the whole view goes
        // out in replies. Deleting a server therefore has to clear both places.
        e["identifiants"][id] = identifiantsGardes(servi, saisie);
        Json s = {{"id", id},
                  {"nom", corps.contains("nom") ? texteServeursMcp(corps, "nom") : hote},
                  {"hote", hote},
                  {"mode", mode},
                  {"modeLibelle", libelleDuMode(servi, mode)},
                  {"etat", mode == "oauth" ? "a_connecter" : "actif"},
                  {"etatLibelle", mode == "oauth" ? "À connecter" : "Actif"},
                  {"resume", resumeDesOutils(outils)},
                  {"outils", outils},
                  {"description", texteServeursMcp(corps, "description")}};
        // Works on the finished object: a server added with all its tools blocked is stored as
        // "eteint" at once. In "oauth" mode it stays "a_connecter" and gets its button from the
        // next call.
        accorderLAllumage(s);
        offrirLaConnexionMcp(s);
        e["vue"]["serveurs"].push_back(std::move(s));
        a.repondre(200, e["vue"]);
    });

    r.ajouter("PUT", "/api/assistant/me/serveurs/{id}", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        Json* s = trouverServeursMcp(a, e);
        if (s == nullptr)
            return;
        const Json corps = a.corps();
        const std::string mode = corps.contains("mode") ? texteServeursMcp(corps, "mode") : texteDe(*s, "mode");
        const Json servi = modeServi(e["vue"], mode);
        const Json saisie = saisieDe(corps);
        const std::string hote = hoteDe(texteServeursMcp(corps, "adresse"));
        // Le même mode et aucune adresse : les identifiants gardés restent, ceux tapés les remplacent un à un.
        const bool garder = mode == texteDe(*s, "mode") && hote.empty();
        // Sending only a new name leaves `garder` true, so empty credentials pass. With another
        // mode or a new address it is false, and the header mode asks for both fields again
        // because nothing is carried over.
        if (const Json refus = refusDesIdentifiants(mode, saisie, !garder); !refus.is_null()) {
            a.repondre(422, refus);
            return;
        }
        Json& gardes = e["identifiants"][a.params[0]];
        // The old credentials are copied into the parameter before the result is assigned over
        // them, so reading and writing the same entry don't clash. When `garder` is false the
        // start is an empty object, and what was kept for the former mode or host is dropped.
        gardes = identifiantsGardes(servi, saisie, garder && gardes.is_object() ? gardes : Json::object());
        for (const char* cle : {"nom", "description"})
            if (corps.contains(cle))
                (*s)[cle] = texteServeursMcp(corps, cle);
        // Has to stay after `garder` is worked out, since that compares the requested mode with
        // the one still stored.
        if (mode != texteDe(*s, "mode")) {
            (*s)["mode"] = mode;
            (*s)["modeLibelle"] = libelleDuMode(servi, mode);
        }
        if (!hote.empty())
            (*s)["hote"] = hote;
        a.repondre(200, e["vue"]);
    });

    r.ajouter("DELETE", "/api/assistant/me/serveurs/{id}", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        if (trouverServeursMcp(a, e) == nullptr)
            return;
        e["identifiants"].erase(a.params[0]);
        Json& liste = e["vue"]["serveurs"];
        for (auto it = liste.begin(); it != liste.end(); ++it)
            if (it->value("id", "") == a.params[0]) {
                // Erasing invalidates the iterator, so the loop must stop right after.
                liste.erase(it);
                break;
            }
        a.repondre(200, e["vue"]);
    });

    // Relire les outils relance un serveur arrêté.
    r.ajouter("POST", "/api/assistant/me/serveurs/{id}/outils", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        Json* s = trouverServeursMcp(a, e);
        if (s == nullptr)
            return;
        // The state returns to "actif" before the tools are weighed, because accorderLAllumage
        // ignores "arrete" and "erreur". A stopped server whose tools are all blocked thus ends as
        // "eteint", not "actif".
        if (const std::string etat = texteDe(*s, "etat"); etat == "arrete" || etat == "erreur") {
            (*s)["etat"] = "actif";
            (*s)["etatLibelle"] = "Actif";
            s->erase("message");
        }
        (*s)["resume"] = resumeDesOutils((*s)["outils"]);
        accorderLAllumage(*s);
        a.repondre(200, e["vue"]);
    });

    r.ajouter("PUT", "/api/assistant/me/serveurs/{id}/outils", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        Json* s = trouverServeursMcp(a, e);
        if (s == nullptr)
            return;
        const Json corps = a.corps();
        // Chaque réglage nomme la définition qu'il vise : une empreinte périmée est refusée.
        auto outil = [&](const Json& demande) -> Json* {
            for (auto& o : (*s)["outils"])
                if (o.value("nom", "") == texteServeursMcp(demande, "nom"))
                    return &o;
            return nullptr;
        };
        if (corps.contains("reglages") && corps["reglages"].is_array()) {
            for (const auto& reglage : corps["reglages"]) {
                Json* o = outil(reglage);
                // A setting sent with fingerprint "e1" for a tool now stored with "e2" gets the
                // 409, just like an unknown name.
                if (o == nullptr || o->value("empreinte", "") != texteServeursMcp(reglage, "empreinte")) {
                    a.repondre(409, {{"error", "La liste des outils a changé."}, {"code", "outils"}});
                    return;
                }
                // Each key is optional, and a value of the wrong type is ignored rather than
                // refused.
                if (reglage.contains("actif") && reglage["actif"].is_boolean())
                    (*o)["actif"] = reglage["actif"];
                if (reglage.contains("classe") && reglage["classe"].is_string())
                    (*o)["classe"] = reglage["classe"];
            }
        }
        // Handled after the settings, so a setting in the same request is compared with the
        // fingerprint from before the acceptance.
        if (corps.contains("accepter") && corps["accepter"].is_array()) {
            for (const auto& acceptation : corps["accepter"]) {
                Json* o = outil(acceptation);
                if (o == nullptr) {
                    a.repondre(409, {{"error", "La liste des outils a changé."}, {"code", "outils"}});
                    return;
                }
                (*o)["empreinte"] = texteServeursMcp(acceptation, "empreinte");
                (*o)["etat"] = "actif";
                // resumeDesOutils counts this key, so removing it is what lowers the "à accepter"
                // figure.
                o->erase("aAccepter");
            }
        }
        (*s)["resume"] = resumeDesOutils((*s)["outils"]);
        // Must follow the changes above to see their result: blocking the last permitted tool
        // switches the server off here, and permitting one switches it back on.
        accorderLAllumage(*s);
        a.repondre(200, e["vue"]);
    });

    r.ajouter("POST", "/api/assistant/me/serveurs/{id}/connexion", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        if (trouverServeursMcp(a, e) == nullptr)
            return;
        const Json corps = a.corps();
        // In this route `fin` must be the fixed word "application"; in the route that ends the
        // connection, the same key carries the seal.
        if (texteServeursMcp(corps, "retour") != "natif" || texteServeursMcp(corps, "fin") != "application") {
            a.refuser(400, "Demande de connexion incomplète.");
            return;
        }
        // Each request draws a new seal, so several connections can be open for one server and
        // each is finished on its own.
        const std::string sceau = nouvelId("sceau_");
        e["enCours"][sceau] = a.params[0];
        a.repondre(
            200,
            {{"url", adresseDeConnexion(a, "serveurs", sceau, "https://connexion.quorel.test/mcp?ticket=" + sceau)}});
    });

    r.ajouter("POST", "/api/assistant/me/serveurs/terminer", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        const std::string sceau = texteServeursMcp(a.corps(), "fin");
        // An unknown or already used seal is answered with status 200, so the client has to read
        // `etat` to know the outcome.
        if (sceau.empty() || !e["enCours"].contains(sceau)) {
            a.repondre(200, {{"etat", "ticket_invalide"}, {"vue", e["vue"]}});
            return;
        }
        // The id is copied out before its entry is erased. The erasure makes a seal good for one
        // use: a second call with it gets "ticket_invalide".
        const std::string id = e["enCours"][sceau].get<std::string>();
        e["enCours"].erase(sceau);
        for (auto& s : e["vue"]["serveurs"])
            if (s.value("id", "") == id) {
                // The state must change before offrirLaConnexionMcp runs, which then takes the
                // "Connecter" button away.
                s["etat"] = "actif";
                s["etatLibelle"] = "Actif";
                offrirLaConnexionMcp(s);
            }
        a.repondre(200, {{"etat", "connecte"}, {"vue", e["vue"]}});
    });

    r.ajouter("GET", "/api/assistant/me/mcp", [](Appel& a) { a.repondre(200, etatServeursMcp(a)["acces"]); });

    r.ajouter("POST", "/api/assistant/me/mcp", [](Appel& a) {
        Json& acces = etatServeursMcp(a)["acces"];
        // Replaces only `url`; `enabled` and `serverUrl` stay as they were.
        acces["url"] = "https://mcp.quorel.test/u/" + nouvelId("cle_");
        a.repondre(200, acces);
    });
}

}  // namespace serveur
