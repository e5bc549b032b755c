// Les personnalités et les consignes de chaque utilisateur. Le magasin :
//   donnees["personnalites"][idUtilisateur] {"liste", "parDefaut", "prompt",
//                                            "consigne", "charte"} ;
//   donnees["personnalitesOrganisation"] {"consigne"?, "charte"?} : ce que
//   l'organisation impose (sa consigne, sa charte résolue).

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>

namespace serveur {

namespace {

// Une clé du magasin, lue sans l'y créer (null quand elle manque).
const Json& lu(const Json& donnees, const char* cle) {
    // Static because the function returns a reference: a local null would be gone by the time the
    // caller read it.
    static const Json rien;
    const auto it = donnees.find(cle);
    return it == donnees.end() ? rien : *it;
}

// Sent as "defaut" by consigneVue and not copied into a user's settings, so a change here also
// reaches existing users at their next request.
const char* const consigneParDefaut =
    "Rédige une synthèse claire : décisions, actions avec leurs responsables, points ouverts.";
const char* const gardeFous = "Ne rien inventer ; citer les sources ; rester en français.";

// Gives the caller's settings, creating or repairing them on the way, so even a GET may write to
// the store. Afterwards "liste" is an array and "prompt" a string, and handlers use both without
// testing them. "parDefaut", "consigne" and "charte" get no such guarantee: they may be absent and
// must be checked before reading. a.utilisateur must not be null.
Json& reglages(Appel& a) {
    auto& tous = a.donnees["personnalites"];
    if (!tous.is_object())
        tous = Json::object();
    auto& r = tous[a.utilisateur->id];
    if (!r.is_object())
        r = Json::object();
    // A value of the wrong type is replaced as if it were missing; otherwise push_back or the
    // loops over the list would throw.
    if (!r.contains("liste") || !r["liste"].is_array())
        r["liste"] = Json::array();
    if (!r.contains("prompt") || !r["prompt"].is_string())
        r["prompt"] = "";
    return r;
}

// Read-only view of what the organisation imposes. Anything but an object counts as an empty one,
// so callers can use contains straight away.
const Json& organisation(Appel& a) {
    static const Json vide = Json::object();
    const Json& o = lu(a.donnees, "personnalitesOrganisation");
    return o.is_object() ? o : vide;
}

// The charter beneath the user's own. The organisation's replaces the built-in one as a whole,
// with no merging field by field: if it held only "font", the answer would hold only "font",
// without the palette below.
Json charteDeBase(Appel& a) {
    const Json& o = organisation(a);
    if (o.contains("charte") && o["charte"].is_object())
        return o["charte"];
    return {{"palette",
             {{"primary", "#1F3A5F"},
              {"accent", "#E07A2E"},
              {"background", "#FFFFFF"},
              {"surface", "#F4F6F8"},
              {"border", "#D5DAE0"},
              {"text", "#1B1F24"},
              {"muted", "#6B7480"}}},
            {"font", "Inter"},
            {"header", Json::object()},
            {"footer", {{"show", false}}},
            {"locale", "fr-FR"},
            {"currency", "EUR"}};
}

// The short form sent to clients: "prompt" is deliberately not copied. "id" and "name" must exist,
// since reading a missing key of a const Json with [] is undefined; creation guarantees both.
Json personnaliteVue(const Json& p) {
    Json v = {{"id", p["id"]}, {"name", p["name"]}};
    if (p.contains("description"))
        v["description"] = p["description"];
    return v;
}

// Linear search. The pointer aims inside the list, so it holds only until an element is added or
// removed.
Json* trouverPersonnalites(Json& liste, const std::string& id) {
    for (auto& p : liste)
        if (p.value("id", std::string()) == id)
            return &p;
    return nullptr;
}

// Les champs d'une personnalité : textes quand présents, nom non vide.
bool champsValides(const Json& c, bool creation) {
    // A null is not a string, so {"description": null} is refused; leaving a field unchanged means
    // omitting it.
    for (const char* cle : {"name", "description", "prompt"})
        if (c.contains(cle) && !c[cle].is_string())
            return false;
    if (creation && !c.contains("name"))
        return false;
    // The loop above has already proved that "name" is a string if present, so get cannot throw
    // here. {"name": ""} fails in both modes, while {} passes for a change and fails for a
    // creation.
    return !c.contains("name") || !c["name"].get<std::string>().empty();
}

// Checks an object against a closed list of keys. The listed keys are all optional, so {} passes,
// but an unlisted one is enough to refuse. With text "text" and boolean "show", {"show": true}
// passes, {"show": "oui"} fails on its type and {"couleur": "x"} fails as unknown.
bool objetDeTextes(const Json& v, std::initializer_list<const char*> textes,
                   std::initializer_list<const char*> booleens = {}) {
    if (!v.is_object())
        return false;
    // Sans liaison structurée : clang 14 ne la laisse pas prendre par un lambda.
    for (const auto& item : v.items()) {
        const std::string cle = item.key();
        const Json& valeur = item.value();
        const bool texte = std::any_of(textes.begin(), textes.end(), [&](const char* c) { return cle == c; });
        const bool booleen = std::any_of(booleens.begin(), booleens.end(), [&](const char* c) { return cle == c; });
        if ((texte && !valeur.is_string()) || (booleen && !valeur.is_boolean()) || (!texte && !booleen))
            return false;
    }
    return true;
}

// Every top-level key is optional too. "bon" starts false, so a key matched by no branch refuses
// the whole charter; a new charter field therefore needs its branch here before it can be saved.
bool charteValide(const Json& s) {
    if (!s.is_object())
        return false;
    for (const auto& [cle, v] : s.items()) {
        bool bon = false;
        if (cle == "palette")
            bon = objetDeTextes(v, {"primary", "accent", "background", "surface", "border", "text", "muted"});
        else if (cle == "header")
            bon = objetDeTextes(v, {"title", "subtitle"}, {"showLogo"});
        else if (cle == "footer")
            bon = objetDeTextes(v, {"text"}, {"show"});
        else if (cle == "font" || cle == "logoDataUrl" || cle == "locale" || cle == "currency")
            bon = v.is_string();
        if (!bon)
            return false;
    }
    return true;
}

// Keeps the sources apart instead of choosing between them: "consigne" appears only if the user
// wrote one, "org" only if the organisation imposes one, while "defaut" and "gardeFous" are always
// there.
Json consigneVue(Appel& a) {
    const Json& r = reglages(a);
    Json v = Json::object();
    if (r.contains("consigne") && r["consigne"].is_string())
        v["consigne"] = r["consigne"];
    v["defaut"] = consigneParDefaut;
    v["gardeFous"] = gardeFous;
    const Json& o = organisation(a);
    if (o.contains("consigne") && o["consigne"].is_string())
        v["org"] = o["consigne"];
    return v;
}

void routesDesPersonnalites(Routeur& r) {
    r.ajouter("GET", "/api/assistant/personalities", [](Appel& a) { a.repondre(200, personnalitesServies(a)); });

    r.ajouter("POST", "/api/assistant/personalities", [](Appel& a) {
        const Json c = a.corps();
        if (!champsValides(c, true)) {
            a.refuser(400, "Le nom de la personnalité est requis.");
            return;
        }
        // Built from known fields only: other keys in the body are dropped, and an "id" sent by
        // the client has no effect.
        Json p = {{"id", nouvelId("pers_")}, {"name", c["name"]}};
        for (const char* cle : {"description", "prompt"})
            if (c.contains(cle))
                p[cle] = c[cle];
        reglages(a)["liste"].push_back(p);
        a.repondre(200, {{"personality", personnaliteVue(p)}});
    });

    r.ajouter("PATCH", "/api/assistant/personalities/{id}", [](Appel& a) {
        Json* p = trouverPersonnalites(reglages(a)["liste"], a.params[0]);
        const Json c = a.corps();
        // The existence test comes before the field test, so an unknown id answers 404 even when
        // the body is invalid too.
        if (p == nullptr) {
            a.refuser(404, "Personnalité introuvable.");
            return;
        }
        if (!champsValides(c, false)) {
            a.refuser(400, "Champs invalides.");
            return;
        }
        // Only the keys sent are written: {"prompt": "x"} changes the prompt and keeps the name
        // and description.
        for (const char* cle : {"name", "description", "prompt"})
            if (c.contains(cle))
                (*p)[cle] = c[cle];
        a.repondre(200, {{"personality", personnaliteVue(*p)}});
    });

    r.ajouter("DELETE", "/api/assistant/personalities/{id}", [](Appel& a) {
        Json& reg = reglages(a);
        Json& liste = reg["liste"];
        // A plain find_if rather than trouverPersonnalites, because erase needs an iterator and
        // not a pointer.
        const auto it = std::find_if(liste.begin(), liste.end(),
                                     [&](const Json& p) { return p.value("id", std::string()) == a.params[0]; });
        if (it == liste.end()) {
            a.refuser(404, "Personnalité introuvable.");
            return;
        }
        liste.erase(it);
        // Without this, the default would keep naming a personality that has just been removed.
        // When there is no default, value gives null, which never equals a text.
        if (reg.value("parDefaut", Json()) == Json(a.params[0]))
            reg.erase("parDefaut");
        a.ok();
    });

    r.ajouter("PUT", "/api/assistant/me/personality", [](Appel& a) {
        const Json c = a.corps();
        Json& reg = reglages(a);
        // A missing key and a null differ: the first is a 400, the second is the request to have
        // no default any more.
        if (!c.contains("personalityId") || !(c["personalityId"].is_null() || c["personalityId"].is_string())) {
            a.refuser(400, "Personnalité attendue.");
            return;
        }
        if (c["personalityId"].is_null()) {
            reg.erase("parDefaut");
        } else if (trouverPersonnalites(reg["liste"], c["personalityId"].get<std::string>()) == nullptr) {
            a.refuser(404, "Personnalité introuvable.");
            return;
        } else {
            // Reached only once the id has been found in the user's own list, so a default always
            // names an existing personality when it is set.
            reg["parDefaut"] = c["personalityId"];
        }
        a.ok();
    });
}

void routesDesConsignes(Routeur& r) {
    r.ajouter("GET", "/api/assistant/me/prompt", [](Appel& a) {
        a.repondre(200, {{"prompt", reglages(a)["prompt"]}});
    });

    r.ajouter("PUT", "/api/assistant/me/prompt", [](Appel& a) {
        const Json c = a.corps();
        if (!c.contains("prompt") || !c["prompt"].is_string()) {
            a.refuser(400, "Consigne attendue.");
            return;
        }
        // An empty text is accepted and stored, which gives back the state reglages creates for a
        // new user.
        reglages(a)["prompt"] = c["prompt"];
        a.ok();
    });

    r.ajouter("GET", "/api/assistant/me/compte-rendu", [](Appel& a) { a.repondre(200, consigneVue(a)); });

    r.ajouter("PUT", "/api/assistant/me/compte-rendu", [](Appel& a) {
        const Json c = a.corps();
        if (!c.contains("consigne") || !c["consigne"].is_string()) {
            a.refuser(400, "Consigne attendue.");
            return;
        }
        Json& reg = reglages(a);
        // An empty text removes the key instead of storing "", so consigneVue leaves "consigne"
        // out again, as for a user who never wrote one.
        if (c["consigne"].get<std::string>().empty())
            reg.erase("consigne");
        else
            reg["consigne"] = c["consigne"];
        a.repondre(200, consigneVue(a));
    });

    // The user's charter and the base travel side by side, unmerged; "override" is absent when the
    // user has none.
    r.ajouter("GET", "/api/assistant/me/livrables", [](Appel& a) {
        const Json& reg = reglages(a);
        Json vue = Json::object();
        if (reg.contains("charte") && reg["charte"].is_object())
            vue["override"] = reg["charte"];
        vue["base"] = charteDeBase(a);
        a.repondre(200, vue);
    });

    r.ajouter("PUT", "/api/assistant/me/livrables", [](Appel& a) {
        const Json c = a.corps();
        // The null test comes first because charteValide refuses null, which here means "remove my
        // charter". {"style": {}} is valid and is stored as an empty charter.
        if (!c.contains("style") || !(c["style"].is_null() || charteValide(c["style"]))) {
            a.refuser(400, "Charte invalide.");
            return;
        }
        Json& reg = reglages(a);
        // The new charter replaces the old one entirely: a field left out of "style" does not
        // survive from the previous version.
        if (c["style"].is_null())
            reg.erase("charte");
        else
            reg["charte"] = c["style"];
        a.ok();
    });
}

}  // namespace

// Outside the anonymous namespace, so other families can serve the same view as the GET route.
// "defaultPersonalityId" is left out, not sent as null, when no default is set.
Json personnalitesServies(Appel& a) {
    Json& reg = reglages(a);
    Json liste = Json::array();
    for (const auto& p : reg["liste"])
        liste.push_back(personnaliteVue(p));
    Json vue = {{"personalities", liste}};
    if (reg.contains("parDefaut") && reg["parDefaut"].is_string())
        vue["defaultPersonalityId"] = reg["parDefaut"];
    return vue;
}

void routesPersonnalites(Routeur& r) {
    r.magasin("personnalites", {"personnalites", "personnalitesOrganisation"});
    routesDesPersonnalites(r);
    routesDesConsignes(r);
}

}  // namespace serveur
