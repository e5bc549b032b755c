// Le compte de la doublure : profil, mot de passe, photo, suppression,
// transfert de contenu et consommation.
//
// donnees["compte"][idCompte] : {"prenom", "nom", "marketingOptin",
//   "aUnMotDePasse", "empreinteMotDePasse" (SHA-256 en hexadécimal, jamais le
//   mot de passe), "image", "usage": {période: {...}} (un relevé imposé),
//   "questions": [instants en secondes des questions posées], "transferts": [...],
//   "supprime"}. Les organisations et leurs membres sont ceux du démarrage
//   (donnees["organisations"]). La doublure ne voit pas le mot de passe de la
//   connexion : tant qu'aucun n'a été posé ici, tout mot de passe non vide passe.

#include "ServeurLocal/Familles/Famille.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace serveur {

namespace {

// Both words are compared exactly in refusDePreuve: "supprimer" does not pass for "SUPPRIMER". The
// instructions handed to preuve spell them out again as plain text, so a word and its instruction
// must change together.
constexpr const char* motDeSuppression = "SUPPRIMER";
constexpr const char* motDeTransfert = "TRANSFERER";

// Le nom du compte se partage en prénom (son premier mot) et nom (le reste).
std::pair<std::string, std::string> nomsDuCompte(const std::string& complet) {
    // The whole name goes through rogne before the search, so that a leading space is not taken
    // for the end of the first name. "Ana de Souza" gives "Ana" and "de Souza"; a single word
    // gives that word and an empty last name.
    const std::string t = rogne(complet);
    const auto espace = t.find_first_of(" \t");
    if (espace == std::string::npos)
        return {t, ""};
    return {t.substr(0, espace), rogne(t.substr(espace))};
}

// Finds the caller's entry or creates it, and returns a reference into a.donnees, so what a route
// writes through it is stored directly. Even a plain read can therefore add an entry. It needs
// a.utilisateur to be set, since the id and the name are read from it without a test.
Json& compte(Appel& a) {
    if (!a.donnees["compte"].is_object())
        a.donnees["compte"] = Json::object();
    auto& c = a.donnees["compte"][a.utilisateur->id];
    if (!c.is_object())
        c = Json::object();
    const auto [prenom, nom] = nomsDuCompte(a.utilisateur->nom);
    // Only missing keys are filled in. A value set by a route or placed beforehand survives every
    // later call, and an entry holding nothing but "questions" still ends up with the four keys
    // that profil and preuve read without checking.
    for (const auto& [cle, defaut] : {std::pair<const char*, Json>{"prenom", prenom},
                                      {"nom", nom},
                                      {"marketingOptin", false},
                                      {"aUnMotDePasse", true}})
        if (!c.contains(cle))
            c[cle] = defaut;
    return c;
}

// The names come from the stored entry, not from a.utilisateur, so a change made by the PUT route
// shows at once; the id and e-mail still come from a.utilisateur. The outer rogne takes off the
// joining space when one of the two names is empty.
Json profil(Appel& a) {
    const Json& c = compte(a);
    const std::string prenom = texteDe(c, "prenom");
    const std::string nom = texteDe(c, "nom");
    Json p = {{"id", a.utilisateur->id},
              {"email", a.utilisateur->email},
              {"nom", nom},
              {"prenom", prenom},
              {"nomComplet", rogne(prenom + " " + nom)}};
    if (c.contains("image"))
        p["image"] = c["image"];
    p["emailVerifie"] = true;
    p["deuxFacteurs"] = false;
    p["marketingOptin"] = c["marketingOptin"];
    p["aUnMotDePasse"] = c["aUnMotDePasse"];
    // Les fournisseurs que l'écran de connexion offre, et eux seuls.
    const Json offerts = a.capacites != nullptr ? Json::parse(*a.capacites, nullptr, false) : Json();
    // Json::parse is called with exceptions off: unreadable text gives a discarded value, which is
    // not an object, so all three flags come out false, as they do when a.capacites is null. Only
    // a real boolean true counts; the string "true" does not.
    for (const char* f : {"google", "microsoft", "apple"}) {
        const bool offert =
            offerts.is_object() && offerts.contains(f) && offerts[f].is_boolean() && offerts[f].get<bool>();
        p[std::string(f) + "Disponible"] = offert;
    }
    return p;
}

// Le mot de passe donné est-il celui du compte ?
bool motDePasseJuste(const Json& c, const std::string& donne) {
    // This test has to come first: while no hash is stored the last line accepts whatever reaches
    // it, and an empty password would pass too.
    if (donne.empty())
        return false;
    const std::string attendu = texteDe(c, "empreinteMotDePasse");
    return attendu.empty() || attendu == empreinteSha256(donne);
}

// Les organisations dont le compte est membre : (id, organisation).
std::vector<std::pair<std::string, const Json*>> mesOrganisations(Appel& a) {
    // The pointers lead into a.donnees["organisations"] and hold only while that object is left
    // alone. Callers use them to build a view and drop them before anything is erased. The lookup
    // uses find, so asking for the list does not create the key.
    std::vector<std::pair<std::string, const Json*>> r;
    const auto it = a.donnees.find("organisations");
    if (it == a.donnees.end() || !it->is_object())
        return r;
    for (const auto& [id, org] : it->items())
        if (org.contains("membres") && org["membres"].is_object() && org["membres"].contains(a.utilisateur->id))
            r.emplace_back(id, &org);
    return r;
}

// Writes the three fields that refusDePreuve later reads back from the same view. c must come from
// compte, which guarantees "aUnMotDePasse": reading a missing key of a const Json with [] is not
// allowed.
void preuve(Json& vue, const Json& c, const char* mot, const char* consigneMot) {
    if (c["aUnMotDePasse"] == true) {
        vue["preuve"] = "mot_de_passe";
        vue["consigne"] = "Saisissez votre mot de passe pour confirmer.";
        vue["mot"] = "";
    } else {
        vue["preuve"] = "mot";
        vue["consigne"] = consigneMot;
        vue["mot"] = mot;
    }
}

Json vueSuppression(Appel& a) {
    const Json& c = compte(a);
    Json bloquants = Json::array();
    for (const auto& [id, org] : mesOrganisations(a)) {
        const auto& membres = (*org)["membres"];
        // An organisation blocks deletion only if it would be left with members and no owner. An
        // owner who is alone blocks nothing, nor does a plain member. One owner with two ordinary
        // members blocks; two owners do not, because the any_of below finds the other one.
        if (texteDe(membres[a.utilisateur->id], "role") != "owner" || membres.size() < 2)
            continue;
        const bool autreProprietaire = std::any_of(membres.items().begin(), membres.items().end(), [&](const auto& m) {
            return m.key() != a.utilisateur->id && texteDe(m.value(), "role") == "owner";
        });
        if (!autreProprietaire)
            bloquants.push_back({{"code", "proprietaire_unique"},
                                 {"phrase", "Vous êtes le seul propriétaire de « " + texteDe(*org, "name") +
                                                " » : confiez-en la propriété à un autre membre."}});
    }
    // "peut" is derived from the list, so the two cannot disagree. The POST route builds this view
    // again and relies on "peut" alone to decide whether to go on.
    Json vue = {{"peut", bloquants.empty()},
                {"description", "Votre compte et tout ce qui vous appartient seront effacés."},
                {"emporte", Json::array({"Vos discussions", "Vos notes", "Vos fichiers"})},
                {"bloquants", bloquants}};
    preuve(vue, c, motDeSuppression, "Tapez SUPPRIMER pour confirmer.");
    return vue;
}

// La preuve du corps convient-elle à la vue ? Rend "" ou la phrase du refus.
std::string refusDePreuve(const Json& vue, const Json& c, const Json& corps) {
    // The kind of proof is taken from the view and not from the body, so a client cannot send the
    // word when the account has a password. The view must already have gone through preuve.
    if (vue["preuve"] == "mot_de_passe")
        return motDePasseJuste(c, texteDe(corps, "motDePasse")) ? "" : "Mot de passe incorrect.";
    return texteDe(corps, "mot") == texteDe(vue, "mot") ? "" : "Le mot de confirmation ne correspond pas.";
}

// Builds the view for both the GET and the POST route, so what the screen announces and what is
// then accepted follow the same rules. organisation is taken by value because it may be filled in
// below.
Json vueTransfert(Appel& a, std::string organisation, const std::string& email) {
    const Json& c = compte(a);
    const auto miennes = mesOrganisations(a);
    // Sans choix, la vue nomme la seule organisation du compte : l'adresse du
    // membre se saisit tout de suite (avec plusieurs, on choisit d'abord).
    if (organisation.empty() && miennes.size() == 1)
        organisation = miennes.front().first;
    Json organisations = Json::array();
    // choisie stays null when nothing was chosen among several organisations, or when the id is
    // not one of the caller's own. The view then carries no blocker, yet "peut" is false because
    // no target was found.
    const Json* choisie = nullptr;
    for (const auto& [id, org] : miennes) {
        organisations.push_back({{"id", id}, {"nom", texteDe(*org, "name")}});
        if (id == organisation)
            choisie = org;
    }
    Json vue = {{"organisations", organisations}};
    const std::string adresse = minuscules(rogne(email));
    Json bloquants = Json::array();
    bool cible = false;
    if (choisie != nullptr) {
        vue["organisation"] = {{"id", organisation}, {"nom", texteDe(*choisie, "name")}};
        for (const auto& m : (*choisie)["membres"].items()) {
            // The empty case is skipped explicitly: otherwise a member whose e-mail text is empty
            // would match an empty address and become the target. Both sides are put in lower
            // case, so capitals make no difference.
            if (adresse.empty() || minuscules(texteDe(m.value(), "email")) != adresse)
                continue;
            if (m.key() == a.utilisateur->id) {
                bloquants.push_back({{"code", "soi_meme"}, {"message", "Choisissez un autre membre que vous."}});
            } else {
                vue["cible"] = {{"nom", texteDe(m.value(), "nom")}, {"email", texteDe(m.value(), "email")}};
                cible = true;
            }
        }
        // At most one of these two reasons is added. The second also requires an empty list, so
        // that someone who typed their own address reads only "soi_meme" and not that the address
        // is unknown.
        if (adresse.empty())
            bloquants.push_back({{"code", "personne_manquante"},
                                 {"message",
                                  "Indiquez l'adresse du membre de cette organisation qui reprend votre "
                                  "contenu."}});
        else if (!cible && bloquants.empty())
            bloquants.push_back(
                {{"code", "personne_inconnue"}, {"message", "Aucun membre de cette organisation n'a cette adresse."}});
    }
    if (!adresse.empty())
        vue["email"] = adresse;
    // Both halves are needed: the list can be empty without a target, when no organisation is
    // chosen, and a target could stand beside a blocker if two members shared one address.
    vue["peut"] = cible && bloquants.empty();
    vue["description"] = "Vos notes et discussions de cette organisation passent au membre choisi.";
    vue["part"] = Json::array({"Vos notes", "Vos discussions"});
    vue["reste"] = Json::array({"Vos réglages personnels"});
    vue["bloquants"] = bloquants;
    preuve(vue, c, motDeTransfert, "Tapez TRANSFERER pour confirmer.");
    return vue;
}

// Ce qu'une question coûte, à la louche de la doublure.
constexpr double co2ParQuestion = 2.5;     // grammes
constexpr double coutParQuestion = 0.004;  // euros
constexpr int64_t uneJournee = 24 * 3600;
// One day more than the longest period the usage route asks for (365 days), so the pruning in
// compterUneQuestion does not remove a question that the yearly figure would still count.
constexpr int64_t conservationDesQuestions = 366 * uneJournee;

int64_t secondesMaintenant() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// La consommation des `jours` derniers jours : les questions posées depuis.
Json usageCompte(const Json& c, int jours) {
    // Counts the instants strictly later than now minus the period; for 7 days that is 7 * 86400 =
    // 604800 seconds back. Ten questions give 25 grams and 0.04 euros. Entries that are not
    // integers are ignored, and a missing list gives zeros.
    int64_t n = 0;
    const int64_t depuis = secondesMaintenant() - jours * uneJournee;
    if (c.contains("questions") && c["questions"].is_array())
        for (const auto& q : c["questions"])
            if (q.is_number_integer() && q.get<int64_t>() > depuis)
                ++n;
    return {{"requests", n},
            {"co2Grams", static_cast<double>(n) * co2ParQuestion},
            {"costEur", static_cast<double>(n) * coutParQuestion}};
}

}  // namespace

// Adds the present instant and prunes the list in the same pass, so it does not grow without
// limit. The kept entries go into a separate array that replaces the old one only after the loop,
// since c["questions"] must not change while it is being walked.
void compterUneQuestion(Appel& a) {
    auto& c = compte(a);
    const int64_t t = secondesMaintenant();
    Json gardees = Json::array();
    if (c.contains("questions") && c["questions"].is_array())
        for (const auto& q : c["questions"])
            if (q.is_number_integer() && q.get<int64_t>() > t - conservationDesQuestions)
                gardees.push_back(q);
    gardees.push_back(t);
    c["questions"] = std::move(gardees);
}

// Reads without creating anything: the Appel is const, so compte, which may insert an entry,
// cannot be used here. With no stored first name, the account name is split the same way as for
// the defaults, which gives the same answer compte would have stored.
std::string prenomDuCompte(const Appel& a) {
    const auto comptes = a.donnees.find("compte");
    if (comptes != a.donnees.end() && comptes->is_object()) {
        const auto c = comptes->find(a.utilisateur->id);
        if (c != comptes->end() && c->is_object() && c->contains("prenom"))
            return texteDe(*c, "prenom");
    }
    return nomsDuCompte(a.utilisateur->nom).first;
}

void routesCompte(Routeur& r) {
    r.magasin("compte", {"compte"});
    r.ajouter("GET", "/api/assistant/me/profil", [](Appel& a) { a.repondre(200, profil(a)); });

    r.ajouter("PUT", "/api/assistant/me/profil", [](Appel& a) {
        const Json corps = a.corps();
        // Every check comes before the first write, so a refused body leaves the profile
        // untouched, even when one of its fields was valid.
        for (const char* cle : {"prenom", "nom"})
            if (corps.contains(cle) && !corps[cle].is_string())
                return a.refuser(400, "Nom illisible.", "champ_invalide");
        if (corps.contains("marketingOptin") && !corps["marketingOptin"].is_boolean())
            return a.refuser(400, "Choix illisible.", "champ_invalide");
        auto& c = compte(a);
        // A key absent from the body keeps its value. An empty string is stored as it is, and
        // compte does not put the default back, because the key exists.
        for (const char* cle : {"prenom", "nom"})
            if (corps.contains(cle))
                c[cle] = rogne(corps[cle].get<std::string>());
        if (corps.contains("marketingOptin"))
            c["marketingOptin"] = corps["marketingOptin"];
        a.repondre(200, profil(a));
    });

    r.ajouter("POST", "/api/assistant/me/motdepasse", [](Appel& a) {
        const Json corps = a.corps();
        const std::string nouveau = texteDe(corps, "nouveau");
        if (nouveau.size() < 8)
            return a.refuser(400, "Le nouveau mot de passe doit compter au moins 8 caractères.",
                             "mot_de_passe_trop_court");
        auto& c = compte(a);
        // The current password is asked for only if the account has one; an account without one
        // sets its first here. A missing password (400) is told apart from a wrong one (403).
        if (c["aUnMotDePasse"] == true) {
            if (texteDe(corps, "ancien").empty())
                return a.refuser(400, "Saisissez votre mot de passe actuel.", "ancien_requis");
            if (!motDePasseJuste(c, texteDe(corps, "ancien")))
                return a.refuser(403, "Le mot de passe actuel est incorrect.", "mot_de_passe_incorrect");
        }
        // From here on motDePasseJuste compares hashes instead of accepting any non-empty text.
        // Setting "aUnMotDePasse" also makes later deletion and transfer views ask for the
        // password instead of the word.
        c["empreinteMotDePasse"] = empreinteSha256(nouveau);
        c["aUnMotDePasse"] = true;
        // Comme les bibliothèques de connexion : une session neuve après le changement.
        if (a.nouvelleSession)
            a.nouvelleSession();
        a.repondre(200, profil(a));
    });

    r.ajouter("POST", "/api/assistant/me/avatar", [](Appel& a) {
        if (!a.req.is_multipart_form_data() || !a.req.has_file("file"))
            return a.refuser(400, "Aucune image reçue.", "image_manquante");
        const auto fichier = a.req.get_file_value("file");
        // rfind with position 0 can only match at the very start, so this is a prefix test:
        // "image/png" passes, "text/image/" does not.
        if (fichier.content.empty() || fichier.content_type.rfind("image/", 0) != 0)
            return a.refuser(400, "Image illisible.", "image_invalide");
        auto& c = compte(a);
        // Each upload draws a new id, so the address changes with the picture. The entry keeps
        // only the file's name, type, size and hash, not its bytes.
        c["image"] = "/api/files/" + nouvelId("avatar_");
        c["avatarRecu"] = {{"nom", fichier.filename},
                           {"type", fichier.content_type},
                           {"octets", fichier.content.size()},
                           {"empreinte", empreinteSha256(fichier.content)}};
        a.repondre(200, profil(a));
    });

    r.ajouter("GET", "/api/assistant/me/suppression", [](Appel& a) { a.repondre(200, vueSuppression(a)); });
    r.ajouter("POST", "/api/assistant/me/suppression", [](Appel& a) {
        // The view is computed afresh, so an organisation that lost its other owner since the GET
        // blocks the deletion. State is checked before proof: a blocked account gets 409 whatever
        // password it sends.
        const Json vue = vueSuppression(a);
        if (vue["peut"] != true)
            return a.repondre(409, {{"error", "La suppression n'est pas possible pour l'instant."},
                                    {"code", "suppression_bloquee"},
                                    {"vue", vue}});
        const std::string refus = refusDePreuve(vue, compte(a), a.corps());
        if (!refus.empty())
            return a.repondre(403, {{"error", refus}, {"code", "preuve_refusee"}, {"vue", vue}});
        // Le compte quitte ses organisations ; le démarrage suivant n'en trouve plus.
        if (a.donnees.contains("organisations") && a.donnees["organisations"].is_object())
            for (auto& [id, org] : a.donnees["organisations"].items())
                if (org.contains("membres") && org["membres"].is_object())
                    org["membres"].erase(a.utilisateur->id);
        a.donnees["demarrage"][a.utilisateur->id] = {{"active", nullptr}};
        // The entry stays in the store and is only marked, after the memberships are gone. The
        // view had to be built before that, since it finds the organisations through those
        // memberships.
        compte(a)["supprime"] = true;
        a.ok();
    });

    r.ajouter("GET", "/api/assistant/me/transfert",
              [](Appel& a) { a.repondre(200, vueTransfert(a, a.param("organisation"), a.param("email"))); });
    r.ajouter("POST", "/api/assistant/me/transfert", [](Appel& a) {
        const Json corps = a.corps();
        const std::string organisation = texteDe(corps, "organisation");
        const std::string email = texteDe(corps, "email");
        const Json vue = vueTransfert(a, organisation, email);
        if (vue["peut"] != true)
            return a.repondre(
                409, {{"error", "Le transfert n'est pas possible."}, {"code", "transfert_impossible"}, {"vue", vue}});
        const std::string refus = refusDePreuve(vue, compte(a), corps);
        if (!refus.empty())
            return a.repondre(403, {{"error", refus}, {"code", "preuve_refusee"}, {"vue", vue}});
        // The first transfer finds no "transferts" key; push_back on the null value that []
        // creates turns it into an array. The address recorded is the one from the view, trimmed
        // and in lower case, not the raw text of the body.
        compte(a)["transferts"].push_back(
            {{"organisation", organisation}, {"email", vue["email"]}, {"le", maintenant()}});
        a.ok();
    });

    r.ajouter("GET", "/api/assistant/me/usage", [](Appel& a) {
        const std::string periode = a.param("period");
        if (periode != "semaine" && periode != "mois" && periode != "annee")
            return a.refuser(400, "Période inconnue.", "periode_inconnue");
        const Json& c = compte(a);
        Json usage = usageCompte(c, periode == "semaine" ? 7 : periode == "mois" ? 30 : 365);
        // A figure placed under "usage" for this period replaces the computed one entirely;
        // nothing is merged. With only "mois" placed, "semaine" and "annee" are still counted from
        // the questions.
        if (c.contains("usage") && c["usage"].contains(periode))
            usage = c["usage"][periode];
        a.repondre(200, {{"usage", usage}});
    });
}

}  // namespace serveur
