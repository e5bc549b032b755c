// Le démarrage, les organisations et les espaces de la doublure.
//
// donnees["organisations"][id] : {"id", "name", "slug", "logo", "domain",
//   "ressources", "membres": {idCompte: {"role", "email", "nom"}}} ; un espace
//   est une organisation dont le compte est membre.
// donnees["demarrage"][idCompte] : {"active", "servie", "prefs"} ; "servie" est
//   l'organisation du dernier démarrage rendu : quand "active" en diffère (changée
//   ailleurs), le démarrage suivant répond 409 "organisation_changee".
// Un compte sans rien sous "demarrage" reçoit, au premier passage, un espace à lui.

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>
#include <cctype>

namespace serveur {

namespace {

// Le modèle du compte qui lit les images : une image jointe sous « Rapide » propose d'y passer.
Json modeleQuiLitLesImages() {
    // Shared by amorcage and catalogueDuDemarrage, so both serve the same entry for this model.
    return {{"id", "claire-pro"},
            {"name", "Claire Pro"},
            {"cloud", true},
            {"nonEuLabel", "Hébergé aux États-Unis"},
            {"nonEuNotice", "Vos messages quittent l'Union européenne pour ce modèle."},
            {"vision", true},
            {"reasoningEfforts", Json::array({"low", "medium", "high"})},
            {"contextMax", 200000},
            {"inputPerMillion", 3},
            {"outputPerMillion", 15},
            {"cachePerMillion", 0.3},
            {"cacheNote", "Le cache dure cinq minutes après le dernier tour."},
            {"blurb", "Le plus approfondi : lit les images et raisonne longuement."}};
}

// Keeps ASCII letters and digits in lower case and turns each run of other bytes into one dash,
// with none at the start. In the default C locale, "Équipe & Co" gives "quipe-co". Two names can
// share a slug, so it can't serve as a key.
std::string slugDe(const std::string& nom) {
    std::string slug;
    // unsigned char is required: std::isalnum has undefined behaviour on negative values, which
    // the bytes of accented letters can be where char is signed.
    for (const unsigned char c : nom) {
        if (std::isalnum(c))
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    // A name without a single letter or digit, such as "!!!", would leave nothing, hence the
    // fallback.
    return slug.empty() ? "espace" : slug;
}

// Les deux clés de la famille existent avant qu'on garde une référence dedans :
// ajouter une clé au magasin déplace ses voisines.
void preparer(Appel& a) {
    // A key holding anything other than an object is replaced too, so later code can index both
    // without testing their type.
    for (const char* cle : {"organisations", "demarrage"})
        if (!a.donnees[cle].is_object())
            a.donnees[cle] = Json::object();
}

// Since both keys exist after the first call, later calls add nothing at the top of the store, and
// a reference obtained from etatDemarrage survives them.
Json& organisations(Appel& a) {
    preparer(a);
    return a.donnees["organisations"];
}

// Une organisation neuve dont le compte est le propriétaire.
std::string creerOrganisation(Appel& a, const std::string& nom) {
    // Only creates the organisation; the caller decides whether it becomes active. The id is both
    // the key in the store and a field, and members are keyed by account id, which is how adhesion
    // finds them.
    const std::string id = nouvelId("org_");
    organisations(a)[id] = {
        {"id", id},
        {"name", nom},
        {"slug", slugDe(nom)},
        {"membres",
         {{a.utilisateur->id, {{"role", "owner"}, {"email", a.utilisateur->email}, {"nom", a.utilisateur->nom}}}}}};
    return id;
}

// Returns the account's state, creating it on the first visit. Several routes call it for that
// effect alone, before walking the organisations, so that a new account already has its own space
// there.
Json& etatDemarrage(Appel& a) {
    preparer(a);
    if (!a.donnees["demarrage"][a.utilisateur->id].is_object()) {
        // "active" and "servie" start equal; otherwise the very first bootstrap would be taken for
        // a change made elsewhere and answered with 409.
        const std::string id = creerOrganisation(a, "Espace de " + a.utilisateur->nom);
        a.donnees["demarrage"][a.utilisateur->id] = {{"active", id}, {"servie", id}};
    }
    return a.donnees["demarrage"][a.utilisateur->id];
}

// L'adhésion du compte à cette organisation, ou nullptr.
const Json* adhesion(Appel& a, const std::string& id) {
    // Read through a const reference and find, so asking about an unknown id never creates an
    // entry. The test on "membres" must come before the access, since the const operator[]
    // requires the key to exist.
    const auto& o = organisations(a);
    const auto org = o.find(id);
    if (org == o.end() || !org->contains("membres"))
        return nullptr;
    const auto& membres = (*org)["membres"];
    const auto m = membres.find(a.utilisateur->id);
    return m == membres.end() ? nullptr : &*m;
}

// Sets both fields together because the client asked for this change itself: the next bootstrap
// must not report it as a surprise. Membership isn't checked here, so callers verify or create it
// first.
void activer(Appel& a, const std::string& id) {
    auto& d = etatDemarrage(a);
    d["active"] = id;
    d["servie"] = id;
}

Json espaces(Appel& a) {
    // d stays valid through the loop, because organisations and adhesion add no key once the state
    // exists.
    auto& d = etatDemarrage(a);
    Json liste = Json::array();
    for (const auto& [id, org] : organisations(a).items()) {
        const Json* m = adhesion(a, id);
        if (m == nullptr)
            continue;
        Json e = {{"id", id}, {"nom", texteDe(org, "name")}};
        for (const char* cle : {"slug", "logo"})
            if (org.contains(cle))
                e[cle] = org[cle];
        e["role"] = texteDe(*m, "role");
        liste.push_back(std::move(e));
    }
    Json r = Json::object();
    // "actif" is left out when nothing is active or when the account is no longer a member of that
    // organisation, so a client never gets an active space missing from the list.
    if (d["active"].is_string() && adhesion(a, d["active"].get<std::string>()) != nullptr)
        r["actif"] = d["active"];
    r["espaces"] = std::move(liste);
    return r;
}

// An organisation's own resources win as a whole; they aren't merged with the defaults. The
// default gives one knowledge base and two empty lists, so all three keys are present.
Json ressources(const Json& org) {
    if (org.contains("ressources") && org["ressources"].is_object())
        return org["ressources"];
    return {{"kb", Json::array({{{"id", "kb_documentation"}, {"slug", "documentation"}, {"name", "Documentation"}}})},
            {"connections", Json::array()},
            {"mailboxes", Json::array()}};
}

void amorcage(Appel& a) {
    // Lu avant toute référence au magasin : la lecture de l'accord y ajoute des clés.
    const Json demo = a.donnees.contains("demo") ? a.donnees["demo"] : Json::object();
    // Stays null unless the demo settings ask for it, and the key is then left out of the reply
    // further down.
    const Json accord = demo.value("accordIA", false) ? accordServi(a) : Json();
    // Obtained before d, like the accord, so that no reference into the store is held during these
    // calls.
    const Json personnalites = personnalitesServies(a);
    auto& d = etatDemarrage(a);
    // Also the state left by the loss of access below: the first call answers
    // "organisation_perdue", the following ones "aucune_organisation" until activer sets a new
    // choice.
    if (!d["active"].is_string())
        return a.repondre(400, {{"error", "Aucune organisation n'est active."}, {"code", "aucune_organisation"}});
    const std::string id = d["active"].get<std::string>();
    const Json* m = adhesion(a, id);
    // Membership is checked again at each start, since it may have been withdrawn after the
    // organisation was made active. Clearing both fields keeps the stale id from being served
    // again.
    if (m == nullptr) {
        d["active"] = nullptr;
        d["servie"] = nullptr;
        return a.repondre(400,
                          {{"error", "Vous n'avez plus accès à cette organisation."}, {"code", "organisation_perdue"}});
    }
    // With "active" at org_b and "servie" at org_a, this call answers 409 but records org_b, so
    // the client's next attempt goes through. Without that line each retry would get the same 409.
    // A null "servie" isn't treated as a change.
    if (d["servie"].is_string() && d["servie"] != d["active"]) {
        d["servie"] = id;
        return a.repondre(409, {{"error", "L'organisation active a changé."}, {"code", "organisation_changee"}});
    }
    d["servie"] = id;
    const std::string role = texteDe(*m, "role");
    const auto& org = organisations(a)[id];
    // defaultModel must name an id found in "models". The projects and conversations lists are
    // empty here unless the demo settings below replace them.
    Json boot = {{"org", {{"id", id}, {"role", role}}},
                 {"enabled", true},
                 {"memoryEnabled", true},
                 {"mcpEnabled", demo.value("mcp", false)},
                 {"voiceDictation", demo.value("dicteeServie", true)},
                 {"canPortal", role == "owner" || role == "admin"},
                 {"models", Json::array({{{"id", "quorel-rapide"},
                                          {"name", "Rapide"},
                                          {"cloud", false},
                                          {"reasoningEfforts", Json::array({"low", "medium"})}},
                                         modeleQuiLitLesImages()})},
                 {"defaultModel", "quorel-rapide"},
                 {"resources", ressources(org)},
                 {"personalities", personnalites["personalities"]},
                 {"prefs", d.contains("prefs") ? d["prefs"] : Json::object()},
                 {"projects", Json::array()},
                 {"conversations", Json::array()}};
    if (!accord.is_null())
        boot["accordIA"] = accord;
    if (personnalites.contains("defaultPersonalityId"))
        boot["defaultPersonalityId"] = personnalites["defaultPersonalityId"];
    // Applied last so that demo settings override any key built above. Replacement is by whole
    // key: a demo "models" takes the place of the full list, with no merging of entries.
    if (demo.contains("demarrage") && demo["demarrage"].is_object())
        for (const auto& [cle, valeur] : demo["demarrage"].items())
            boot[cle] = valeur;
    a.repondre(200, boot);
}

std::string domaine(const std::string& email) {
    const auto at = email.rfind('@');
    std::string d = at == std::string::npos ? std::string() : email.substr(at + 1);
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return std::tolower(c); });
    return d;
}

// An account may join when its address has the organisation's domain and it isn't a member yet.
// The empty test matters: without it, an address without a domain would match an organisation
// whose domain is empty. Only the address is put in lower case, so the stored domain must already
// be.
bool candidate(Appel& a, const std::string& id, const Json& org) {
    const std::string d = domaine(a.utilisateur->email);
    return !d.empty() && texteDe(org, "domain") == d && adhesion(a, id) == nullptr;
}

void rejoindre(Appel& a) {
    // Called for its effect: it makes sure the account has a state before the choice is handled.
    etatDemarrage(a);
    const Json corps = a.corps();
    const std::string choix = texteDe(corps, "choix");
    if (choix == "espace") {
        activer(a, creerOrganisation(a, "Espace de " + a.utilisateur->nom));
        return a.ok();
    }
    if (choix != "rejoindre")
        return a.refuser(400, "Choix inconnu.", "choix_inconnu");
    const std::string id = texteDe(corps, "organizationId");
    auto& o = organisations(a);
    // contains must come before o[id], because operator[] on a missing key would insert a null
    // organisation. An empty id, an unknown one, another domain and an existing membership share
    // the same reply.
    if (id.empty() || !o.contains(id) || !candidate(a, id, o[id]))
        return a.refuser(404, "Cette organisation ne peut pas être rejointe.", "candidature_inconnue");
    // Membership is written before activer runs, so the active organisation is one the account
    // belongs to. Someone who joins is a plain member, whereas creerOrganisation makes its creator
    // the owner.
    o[id]["membres"][a.utilisateur->id] = {
        {"role", "member"}, {"email", a.utilisateur->email}, {"nom", a.utilisateur->nom}};
    activer(a, id);
    a.ok();
}

// An empty array passes, which lets a preference be saved as an empty selection.
bool listeDeTextes(const Json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
}

}  // namespace

// Rebuilds the full catalogue at each call, so a caller may change its copy freely. Entries don't
// all carry the same keys: "ancien-modele" has no "cloud", "outputPerMillion" or
// "cachePerMillion", so readers must cope with absent ones.
Json catalogueDuDemarrage() {
    Json modeles = Json::array({
        {{"id", "quorel-rapide"},
         {"name", "Rapide"},
         {"cloud", false},
         {"reasoningEfforts", Json::array({"low", "medium"})},
         {"contextMax", 128000},
         {"inputPerMillion", 0.15},
         {"outputPerMillion", 0.6},
         {"cachePerMillion", 0.015},
         {"blurb", "Le modèle de tous les jours : des réponses courtes, hébergé en France."}},
        modeleQuiLitLesImages(),
        {{"id", "vision-mini"},
         {"name", "Vision Mini"},
         {"cloud", true},
         {"reasoningEfforts", Json::array()},
         {"vision", true},
         {"contextMax", 1500},
         {"inputPerMillion", 0.5},
         {"outputPerMillion", 1.5},
         {"cachePerMillion", 0}},
        {{"id", "local-libre"},
         {"name", "Local libre"},
         {"cloud", false},
         {"reasoningEfforts", Json::array()},
         {"contextMax", 999},
         {"inputPerMillion", 0},
         {"outputPerMillion", 0},
         {"cachePerMillion", 0}},
        {{"id", "ancien-modele"},
         {"name", "Ancien modèle"},
         {"reasoningEfforts", Json::array()},
         {"contextMax", 0},
         {"inputPerMillion", 1.2}},
        {{"id", "raisonneur"},
         {"name", "Raisonneur"},
         {"cloud", true},
         {"reasoningEfforts", Json::array({"high"})},
         {"contextMax", 64000},
         {"inputPerMillion", 1.25},
         {"outputPerMillion", 5},
         {"cachePerMillion", 0.125}},
    });
    // Levels are referred to by "id", not by rank: the defaultNiveau of 2 below means "equilibre",
    // while index 2 of this array is "approfondi". Only that level has "details".
    Json niveaux = Json::array({
        {{"id", 1}, {"cle", "rapide"}, {"libelle", "Rapide"}, {"description", "Répond tout de suite."}},
        {{"id", 2},
         {"cle", "equilibre"},
         {"libelle", "Équilibré"},
         {"description", "Réfléchit un peu avant de répondre."},
         {"details", Json::array({"Vérifie ses sources", "Résume les longs documents"})}},
        {{"id", 3}, {"cle", "approfondi"}, {"libelle", "Approfondi"}, {"description", "Prend son temps."}},
    });
    // Wider than the default lists from ressources(), but "kb_documentation" has the same id in
    // both, so a selection of it stays valid from one to the other.
    Json ressources = {
        {"kb", Json::array({{{"id", "kb_documentation"}, {"slug", "documentation"}, {"name", "Documentation"}},
                            {{"id", "kb_rh"}, {"slug", "rh"}, {"name", "Ressources humaines"}},
                            {{"id", "kb_ventes"}, {"slug", "ventes"}, {"name", "Ventes"}}})},
        {"connections", Json::array({{{"id", "cx_drive"}, {"slug", "drive"}, {"name", "Drive de l'équipe"}},
                                     {{"id", "cx_crm"}, {"slug", "crm"}, {"name", "CRM"}}})},
        {"mailboxes", Json::array({{{"id", "mb_contact"}, {"slug", "contact"}, {"name", "contact@quorel.test"}}})},
        {"compte",
         {{"appId", "google"},
          {"libelle", "Mon compte Google"},
          {"fournisseurLibelle", "Google"},
          {"etat", "connecte"},
          {"adresse", "zoe@example.org"},
          {"services", Json::array({{{"cle", "mail"}, {"libelle", "E-mails"}, {"niveau", "lecture"},
                                     {"niveauLibelle", "Lecture"}},
                                    {{"cle", "agenda"}, {"libelle", "Agenda"}, {"niveau", "ecriture"},
                                     {"niveauLibelle", "Lecture et écriture"}}})}}}};
    return {{"models", modeles},
            {"defaultModel", "quorel-rapide"},
            {"niveaux", niveaux},
            {"defaultNiveau", 2},
            {"hebergement", {{"reglages", ""}, {"selecteur", "Les modèles hors UE sont signalés."}}},
            {"resources", ressources}};
}

void routesDemarrage(Routeur& r) {
    r.magasin("demarrage", {"demarrage", "organisations"});
    r.ajouter("GET", "/api/assistant/bootstrap", amorcage);

    // Answers with a bare array and doesn't say which organisation is active, unlike the espaces
    // route.
    r.ajouter("GET", "/api/auth/organization/list", [](Appel& a) {
        etatDemarrage(a);
        Json liste = Json::array();
        for (const auto& [id, org] : organisations(a).items()) {
            if (adhesion(a, id) == nullptr)
                continue;
            Json o = {{"id", id}, {"name", texteDe(org, "name")}};
            for (const char* cle : {"slug", "logo"})
                if (org.contains(cle))
                    o[cle] = org[cle];
            liste.push_back(std::move(o));
        }
        a.repondre(200, liste);
    });

    r.ajouter("POST", "/api/auth/organization/set-active", [](Appel& a) {
        etatDemarrage(a);
        const std::string id = texteDe(a.corps(), "organizationId");
        if (id.empty())
            return a.refuser(400, "organizationId manquant.");
        // This check also protects the reply below, where organisations(a)[id] would insert an
        // empty entry for an unknown id.
        if (adhesion(a, id) == nullptr)
            return a.refuser(403, "Vous n'êtes pas membre de cette organisation.", "organisation_inconnue");
        activer(a, id);
        a.repondre(200, {{"id", id}, {"name", texteDe(organisations(a)[id], "name")}});
    });

    r.ajouter("GET", "/api/assistant/rejoindre", [](Appel& a) {
        etatDemarrage(a);
        Json candidates = Json::array();
        for (const auto& [id, org] : organisations(a).items()) {
            // Organisations the account already belongs to are filtered out by candidate, the same
            // test rejoindre applies again when the choice comes back.
            if (!candidate(a, id, org))
                continue;
            Json c = {{"id", id}, {"name", texteDe(org, "name")}};
            if (org.contains("logo"))
                c["logo"] = org["logo"];
            c["domain"] = texteDe(org, "domain");
            // Counts the entries of "membres", one per account; an organisation without that key
            // counts 0.
            c["members"] = org.contains("membres") ? org["membres"].size() : 0;
            candidates.push_back(std::move(c));
        }
        a.repondre(200, {{"candidates", std::move(candidates)}});
    });
    r.ajouter("POST", "/api/assistant/rejoindre", rejoindre);

    r.ajouter("GET", "/api/assistant/espaces", [](Appel& a) { a.repondre(200, espaces(a)); });
    r.ajouter("POST", "/api/assistant/espaces", [](Appel& a) {
        const std::string id = texteDe(a.corps(), "organizationId");
        if (id.empty())
            return a.refuser(400, "organizationId manquant.");
        etatDemarrage(a);
        if (adhesion(a, id) == nullptr)
            return a.refuser(403, "Vous n'êtes pas membre de cet espace.", "espace_inconnu");
        // Activation comes before espaces builds the reply, so "actif" already shows the new
        // choice.
        activer(a, id);
        a.repondre(200, espaces(a));
    });
    r.ajouter("POST", "/api/assistant/espaces/nouveau", [](Appel& a) {
        // Trimmed before the test, so a name made only of spaces is refused like an empty one.
        const std::string nom = rogne(texteDe(a.corps(), "nom"));
        if (nom.empty())
            return a.refuser(400, "Donnez un nom à l'espace.", "nom_manquant");
        etatDemarrage(a);
        // The organisation is fully created before activer starts, as its id is the argument. The
        // creator is its owner, so the list returned below includes it as active.
        activer(a, creerOrganisation(a, nom));
        a.repondre(200, espaces(a));
    });

    r.ajouter("PUT", "/api/assistant/me/preferences", [](Appel& a) {
        if (!a.corpsObjet())
            return a.refuser(400, "Préférences illisibles.");
        const Json corps = a.corps();
        // Built aside and stored only once each list has been checked, so a refused request leaves
        // the previous preferences whole.
        Json prefs = Json::object();
        for (const char* cle : {"kb", "connections", "mailboxes", "kbProposees", "connectionsProposees"}) {
            // A key that isn't sent is not carried over: the new object replaces the old one, so
            // sending only "kb" drops a saved "mailboxes". Keys outside the five listed are
            // ignored without an error.
            if (!corps.contains(cle))
                continue;
            if (!listeDeTextes(corps[cle]))
                return a.refuser(400, "Préférences illisibles.");
            prefs[cle] = corps[cle];
        }
        // amorcage serves this object back as "prefs" at the next start. The preferences belong to
        // the account, not to an organisation, so they stay the same when the active space
        // changes.
        etatDemarrage(a)["prefs"] = std::move(prefs);
        a.ok();
    });
}

}  // namespace serveur
