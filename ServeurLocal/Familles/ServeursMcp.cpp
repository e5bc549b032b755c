// Les serveurs MCP personnels de la doublure, sous donnees["serveursMcp"] :
// "vue" (l'écran des serveurs tel que rendu), "enCours" (sceau → identifiant
// des connexions ouvertes) et "acces" (l'accès MCP personnel).

#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

namespace {

Json& etatServeursMcp(Appel& a) {
    Json& e = a.donnees["serveursMcp"];
    if (!e.is_object())
        e = Json::object();
    if (!e.contains("vue"))
        e["vue"] = {{"autorise", true},
                    {"avertissement", "Un serveur MCP voit ce que l'assistant lui transmet."},
                    {"serveurs", Json::array()},
                    {"modes", Json::array({{{"mode", "oauth"}, {"libelle", "Connexion OAuth"}},
                                           {{"mode", "aucun"}, {"libelle", "Sans identification"}}})}};
    if (!e.contains("enCours"))
        e["enCours"] = Json::object();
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

std::string texteServeursMcp(const Json& corps, const char* cle) {
    return corps.contains(cle) && corps[cle].is_string() ? corps[cle].get<std::string>() : std::string();
}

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

// « 1 outil », « 3 outils » : le nombre s'accorde.
std::string resumeDesOutils(size_t n) {
    return std::to_string(n) + (n > 1 ? " outils" : " outil");
}

// Le serveur de cet identifiant, ou nullptr (404 déjà répondu).
Json* trouverServeursMcp(Appel& a, Json& e) {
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
        const Json saisie = corps.contains("saisie") && corps["saisie"].is_object() ? corps["saisie"] : Json::object();
        if (saisie.value("secret", std::string()) == "refusee") {
            a.repondre(422, {{"error", "Ce serveur refuse cet identifiant."}, {"champ", "secret"}});
            return;
        }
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
        const std::string mode = corps.contains("mode") ? texteServeursMcp(corps, "mode") : "aucun";
        e["vue"]["serveurs"].push_back({{"id", nouvelId("srv_")},
                                        {"nom", corps.contains("nom") ? texteServeursMcp(corps, "nom") : hote},
                                        {"hote", hote},
                                        {"mode", mode},
                                        {"modeLibelle", mode},
                                        {"etat", mode == "oauth" ? "a_connecter" : "actif"},
                                        {"etatLibelle", mode == "oauth" ? "À connecter" : "Actif"},
                                        {"resume", resumeDesOutils(outils.size())},
                                        {"outils", outils},
                                        {"description", texteServeursMcp(corps, "description")}});
        a.repondre(200, e["vue"]);
    });

    r.ajouter("PUT", "/api/assistant/me/serveurs/{id}", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        Json* s = trouverServeursMcp(a, e);
        if (s == nullptr)
            return;
        const Json corps = a.corps();
        for (const char* cle : {"nom", "description", "mode"})
            if (corps.contains(cle))
                (*s)[cle] = texteServeursMcp(corps, cle);
        if (const std::string hote = hoteDe(texteServeursMcp(corps, "adresse")); !hote.empty())
            (*s)["hote"] = hote;
        a.repondre(200, e["vue"]);
    });

    r.ajouter("DELETE", "/api/assistant/me/serveurs/{id}", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        if (trouverServeursMcp(a, e) == nullptr)
            return;
        Json& liste = e["vue"]["serveurs"];
        for (auto it = liste.begin(); it != liste.end(); ++it)
            if (it->value("id", "") == a.params[0]) {
                liste.erase(it);
                break;
            }
        a.repondre(200, e["vue"]);
    });

    r.ajouter("POST", "/api/assistant/me/serveurs/{id}/outils", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        if (trouverServeursMcp(a, e) != nullptr)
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
                if (o == nullptr || o->value("empreinte", "") != texteServeursMcp(reglage, "empreinte")) {
                    a.repondre(409, {{"error", "La liste des outils a changé."}, {"code", "outils"}});
                    return;
                }
                if (reglage.contains("actif") && reglage["actif"].is_boolean())
                    (*o)["actif"] = reglage["actif"];
                if (reglage.contains("classe") && reglage["classe"].is_string())
                    (*o)["classe"] = reglage["classe"];
            }
        }
        if (corps.contains("accepter") && corps["accepter"].is_array()) {
            for (const auto& acceptation : corps["accepter"]) {
                Json* o = outil(acceptation);
                if (o == nullptr) {
                    a.repondre(409, {{"error", "La liste des outils a changé."}, {"code", "outils"}});
                    return;
                }
                (*o)["empreinte"] = texteServeursMcp(acceptation, "empreinte");
                (*o)["etat"] = "actif";
                o->erase("aAccepter");
            }
        }
        a.repondre(200, e["vue"]);
    });

    r.ajouter("POST", "/api/assistant/me/serveurs/{id}/connexion", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        if (trouverServeursMcp(a, e) == nullptr)
            return;
        const Json corps = a.corps();
        if (texteServeursMcp(corps, "retour") != "natif" || texteServeursMcp(corps, "fin") != "application") {
            a.refuser(400, "Demande de connexion incomplète.");
            return;
        }
        const std::string sceau = nouvelId("sceau_");
        e["enCours"][sceau] = a.params[0];
        a.repondre(
            200,
            {{"url", adresseDeConnexion(a, "serveurs", sceau, "https://connexion.quorel.test/mcp?ticket=" + sceau)}});
    });

    r.ajouter("POST", "/api/assistant/me/serveurs/terminer", [](Appel& a) {
        Json& e = etatServeursMcp(a);
        const std::string sceau = texteServeursMcp(a.corps(), "fin");
        if (sceau.empty() || !e["enCours"].contains(sceau)) {
            a.repondre(200, {{"etat", "ticket_invalide"}, {"vue", e["vue"]}});
            return;
        }
        const std::string id = e["enCours"][sceau].get<std::string>();
        e["enCours"].erase(sceau);
        for (auto& s : e["vue"]["serveurs"])
            if (s.value("id", "") == id) {
                s["etat"] = "actif";
                s["etatLibelle"] = "Actif";
            }
        a.repondre(200, {{"etat", "connecte"}, {"vue", e["vue"]}});
    });

    r.ajouter("GET", "/api/assistant/me/mcp", [](Appel& a) { a.repondre(200, etatServeursMcp(a)["acces"]); });

    r.ajouter("POST", "/api/assistant/me/mcp", [](Appel& a) {
        Json& acces = etatServeursMcp(a)["acces"];
        acces["url"] = "https://mcp.quorel.test/u/" + nouvelId("cle_");
        a.repondre(200, acces);
    });
}

}  // namespace serveur
