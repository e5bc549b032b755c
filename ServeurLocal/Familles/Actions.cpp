#include "ServeurLocal/Familles/Bail.h"
#include "ServeurLocal/Familles/Conversations.h"

#include <algorithm>

namespace serveur {

namespace {

// L'état des actions d'une conversation, sous donnees["actions"][id] ; le
// réglage d'une discussion pas encore créée ("") est propre au compte.
Json& etatDe(Appel& a, const std::string& conversationId) {
    auto& toutes = a.donnees["actions"];
    if (!toutes.is_object())
        toutes = Json::object();
    const std::string cle = conversationId.empty() ? "compte:" + a.utilisateur->id : conversationId;
    Json& e = toutes[cle];
    if (!e.is_object())
        e = Json::object();
    for (const auto& [k, defaut] : {std::pair<const char*, Json>{"actions", Json::array()},
                                    {"autoConfirm", false},
                                    {"autoConfirmCategories", Json::array()},
                                    {"orgImpose", false}})
        if (!e.contains(k))
            e[k] = defaut;
    return e;
}

bool categorieConnue(const std::string& c) {
    static const char* const connues[] = {"note", "note_ajout", "message", "agenda", "fichiers", "base", "connecteur"};
    return std::any_of(std::begin(connues), std::end(connues), [&](const char* k) { return c == k; });
}

Json sansInterne(Json action) {
    action.erase("decision");
    action.erase("categorie");
    action.erase("noteId");
    action.erase("resultatPrevu");
    return action;
}

Json vue(const Json& etat) {
    Json v = etat;
    v["actions"] = Json::array();
    for (const auto& action : etat["actions"])
        v["actions"].push_back(sansInterne(action));
    return v;
}

void lire(Appel& a) {
    const std::string id = a.param("conversation");
    if (id.empty())
        return a.refuser(400, "Conversation manquante.", "conversation_manquante");
    if (conversations::trouver(a, id) == nullptr)
        return a.refuser(404, "Conversation introuvable.");
    a.repondre(200, vue(etatDe(a, id)));
}

void decider(Appel& a) {
    const Json corps = a.corps();
    if (!corps.contains("id") || !corps["id"].is_string() || !corps.contains("approved") ||
        !corps["approved"].is_boolean())
        return a.refuser(400, "Décision incomplète.", "decision_invalide");
    const std::string id = corps["id"];
    const bool approuve = corps["approved"];
    // Un refus ne porte rien d'autre.
    if (!approuve &&
        (corps.contains("selection") || corps.contains("modifications") || corps.contains("nePlusDemander")))
        return a.refuser(400, "Un refus ne porte pas de retouches.", "decision_invalide");
    for (auto& [conversationId, etat] : a.donnees["actions"].items()) {
        if (conversations::trouver(a, conversationId) == nullptr)
            continue;
        // Ses clés posées avant de tenir une action : une clé ajoutée à l'état
        // le recopie, et l'action tenue ne serait plus la sienne.
        if (!etat.contains("autoConfirmCategories"))
            etat["autoConfirmCategories"] = Json::array();
        for (auto& action : etat["actions"]) {
            if (action.value("id", std::string()) != id)
                continue;
            if (action.value("status", std::string()) != "pending")
                return a.refuser(409, "Cette action a déjà été tranchée.", "deja_tranchee");
            // Une action qui écrit dans une note demande le bail de la note.
            if (action.contains("noteId") && a.entete("X-Quorel-Bail").empty())
                return a.refuser(409, "La note est ouverte en modification sur un autre appareil.", "bail_requis");
            if (action.contains("noteId") && action["noteId"].is_string() &&
                !bailValable(a, action["noteId"].get<std::string>()))
                return refuserBailPerdu(a, action["noteId"].get<std::string>());
            action["status"] = approuve ? "executed" : "refused";
            action["decision"] = corps;
            // Une tâche créée par l'approbation : son résultat se montre sous le fil.
            // Copié d'abord : la clé ajoutée recopie les membres de l'action.
            if (approuve && action.contains("resultatPrevu")) {
                Json prevu = action["resultatPrevu"];
                action["resultView"] = std::move(prevu);
            }
            auto& categories = etat["autoConfirmCategories"];
            if (approuve && corps.value("nePlusDemander", false) && action.contains("categorie") &&
                std::find(categories.begin(), categories.end(), action["categorie"]) == categories.end())
                categories.push_back(action["categorie"]);
            Json r = {{"action", sansInterne(action)}, {"autoConfirmCategories", categories}, {"reprise", approuve}};
            if (etat.contains("suite"))
                r["suite"] = etat["suite"];
            return a.repondre(200, r);
        }
    }
    a.refuser(404, "Action introuvable.");
}

void regler(Appel& a) {
    const Json corps = a.corps();
    if (!corps.contains("conversationId") || !corps["conversationId"].is_string())
        return a.refuser(400, "Conversation manquante.", "conversation_manquante");
    const std::string id = corps["conversationId"];
    if (!id.empty() && conversations::trouver(a, id) == nullptr)
        return a.refuser(404, "Conversation introuvable.");
    Json& etat = etatDe(a, id);
    if (corps.contains("autoConfirm")) {
        if (!corps["autoConfirm"].is_boolean())
            return a.refuser(400, "Réglage invalide.", "reglage_invalide");
        etat["autoConfirm"] = corps["autoConfirm"];
        return a.ok();
    }
    if (!corps.contains("categorie") || !corps["categorie"].is_string() || !categorieConnue(corps["categorie"]) ||
        !corps.contains("actif") || !corps["actif"].is_boolean())
        return a.refuser(400, "Catégorie inconnue.", "categorie_inconnue");
    auto& categories = etat["autoConfirmCategories"];
    const auto it = std::find(categories.begin(), categories.end(), corps["categorie"]);
    if (corps["actif"].get<bool>() && it == categories.end())
        categories.push_back(corps["categorie"]);
    else if (!corps["actif"].get<bool>() && it != categories.end())
        categories.erase(it);
    a.repondre(200, {{"autoConfirmCategories", categories}});
}

Json& memoiresDe(Appel& a) {
    Json& m = a.donnees["memoires"][a.utilisateur->id];
    if (!m.is_array())
        m = Json::array();
    return m;
}

void memoires(Appel& a) {
    // donnees["memoireActivee"][id] : vrai (par défaut), faux, ou "absent" (la clé n'est pas servie).
    Json activee = true;
    if (const auto r = a.donnees.find("memoireActivee");
        r != a.donnees.end() && r->is_object() && r->contains(a.utilisateur->id))
        activee = (*r)[a.utilisateur->id];
    Json reponse = {{"memories", memoiresDe(a)}};
    if (activee.is_boolean())
        reponse["enabled"] = activee;
    reponse["canEnable"] = true;
    a.repondre(200, reponse);
}

void oublier(Appel& a) {
    Json& m = memoiresDe(a);
    const auto it =
        std::find_if(m.begin(), m.end(), [&](const Json& e) { return e.value("id", std::string()) == a.params[0]; });
    if (it == m.end())
        return a.refuser(404, "Souvenir introuvable.");
    m.erase(it);
    a.ok();
}

}  // namespace

void routesActions(Routeur& r) {
    r.magasin("actions", {"actions", "memoires", "memoireActivee"});
    r.ajouter("GET", "/api/assistant/pending-actions", lire);
    r.ajouter("POST", "/api/assistant/pending-actions", decider);
    r.ajouter("PUT", "/api/assistant/pending-actions", regler);
    r.ajouter("GET", "/api/assistant/memories", memoires);
    r.ajouter("DELETE", "/api/assistant/memories/{id}", oublier);
}

}  // namespace serveur
