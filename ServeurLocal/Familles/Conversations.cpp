/*
 * Holds the store-side operations on conversations and the HTTP handlers built on them. Apart from
 * the list, a handler first gets its conversation through trouver, which yields a pointer into the
 * shared store, then edits that Json in place, so a change is visible to the next request at once.
 * Replies are built as copies: resume gives a list row, etatDeReponse the running reply with its
 * queue, vueDeLAttente the queue alone. A message position, once given by ajouterMessage, drives
 * both the paging in detail and the cut in tronquer.
 */
#include "ServeurLocal/Familles/Conversations.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace serveur {

namespace conversations {

// The pointer leads into the store and holds only until a conversation is added or erased. An
// unknown id, a call without a user and a conversation owned by someone else all give nullptr, so
// callers answer the same 404 and don't reveal that the id exists.
Json* trouver(Appel& a, const std::string& id) {
    // Sans rien insérer : un appelant peut parcourir une autre clé du magasin.
    const auto toutes = a.donnees.find("conversations");
    if (toutes == a.donnees.end() || !toutes->is_object())
        return nullptr;
    const auto c = toutes->find(id);
    // The order counts: is_object comes before value(), which throws on anything but an object,
    // and the user is tested before its id is read.
    if (c == toutes->end() || !c->is_object() || a.utilisateur == nullptr ||
        c->value("proprietaire", std::string()) != a.utilisateur->id)
        return nullptr;
    return &*c;
}

// Fills in defaults, then lets modele replace or extend them key by key. The returned reference
// points into the store, so finish with it before another conversation is added.
Json& creer(Appel& a, const Json& modele) {
    auto& toutes = a.donnees["conversations"];
    if (!toutes.is_object())
        toutes = Json::object();
    const std::string id = nouvelId("c_");
    Json c = {{"id", id},
              {"proprietaire", a.utilisateur != nullptr ? a.utilisateur->id : std::string()},
              {"title", nullptr},
              {"updatedAt", maintenant()},
              {"origin", "assistant"},
              {"messages", Json::array()},
              {"enAttente", Json::array()}};
    // A null modele gives no iteration and leaves the defaults as they are. A modele with "origin"
    // replaces "assistant", while a key unknown to the defaults is simply added.
    for (auto it = modele.begin(); it != modele.end(); ++it)
        c[it.key()] = it.value();
    toutes[id] = std::move(c);
    // Looked up again because c has been moved from and no longer holds the conversation.
    return toutes[id];
}

std::string ajouterMessage(Json& conversation, const std::string& role, const std::string& contenu) {
    auto& messages = conversation["messages"];
    if (!messages.is_array())
        messages = Json::array();
    // The next position is the highest one plus one, not the number of messages, since messages
    // can be removed from the middle. With positions 0, 1 and 3 left, the new message gets 4,
    // where the count would have given 3 a second time. An empty list gives 0.
    int64_t position = 0;
    for (const auto& m : messages)
        position = std::max<int64_t>(position, m.value("position", int64_t{0}) + 1);
    const std::string id = nouvelId("m_");
    messages.push_back(
        {{"id", id}, {"role", role}, {"content", contenu}, {"files", Json::array()}, {"position", position}});
    conversation["lastMessageAt"] = maintenant();
    // Copied rather than read from the clock again, so both dates are identical after a message.
    conversation["updatedAt"] = conversation["lastMessageAt"];
    return id;
}

// Works on a copy, so adding the queue never writes into the stored runStatus. Without a runStatus
// object the result is null even if messages are waiting, and callers then leave the key out.
Json etatDeReponse(const Json& conversation) {
    const auto it = conversation.find("runStatus");
    if (it == conversation.end() || !it->is_object())
        return nullptr;
    Json etat = *it;
    const auto file = conversation.find("enAttente");
    if (file != conversation.end() && file->is_array() && !file->empty())
        etat["enAttente"] = *file;
    return etat;
}

// Optional keys are copied only when present, so a reader sees a missing key rather than a null.
// The title is there in each row and is null until one is set.
Json resume(const Json& c) {
    Json r = {{"id", c.value("id", std::string())}, {"title", c.value("title", Json())}};
    if (c.contains("model"))
        r["model"] = c.at("model");
    r["updatedAt"] = c.value("updatedAt", std::string());
    if (c.contains("lastMessageAt"))
        r["lastMessageAt"] = c.at("lastMessageAt");
    r["origin"] = c.value("origin", std::string("assistant"));
    for (const char* cle : {"projectId", "unreadAt", "ancre"})
        if (c.contains(cle))
            r[cle] = c.at(cle);
    if (const Json etat = etatDeReponse(c); !etat.is_null())
        r["runStatus"] = etat;
    return r;
}

Json vueDeLAttente(const Json& c) {
    const auto file = c.find("enAttente");
    return {{"enAttente", file != c.end() && file->is_array() ? *file : Json::array()}};
}

}  // namespace conversations

namespace {

using namespace conversations;

constexpr size_t taillePage = 20;

void introuvable(Appel& a) {
    a.refuser(404, "Conversation introuvable.");
}

// Un paramètre entier ; faux (400 déjà répondu) quand il est illisible.
bool lireEntier(Appel& a, std::string_view nom, std::optional<int64_t>& n) {
    // An absent parameter leaves n empty and counts as success, which lets callers tell "not
    // given" from 0.
    if (!a.aParam(nom))
        return true;
    n = entierDe(a.param(nom));
    // Refusing negatives here is what allows callers to convert the value to size_t without
    // wrapping round.
    if (!n || *n < 0) {
        a.refuser(400, "Paramètre invalide.", "parametre_invalide");
        return false;
    }
    return true;
}

void liste(Appel& a) {
    std::optional<int64_t> offset;
    if (!lireEntier(a, "offset", offset))
        return;
    // The search text and the titles both go through minuscules, so letter case is ignored in the
    // same way on both sides.
    const std::string q = minuscules(a.param("q"));
    const std::string ancre = a.param("ancre");
    // These pointers lead into the store, so nothing may be added to it before resume has copied
    // the chosen rows.
    std::vector<const Json*> retenues;
    for (const auto& [id, c] : a.donnees["conversations"].items()) {
        if (c.value("proprietaire", std::string()) != a.utilisateur->id)
            continue;
        // A null title becomes an empty string, so an untitled conversation drops out of any
        // search but stays in the plain list.
        const std::string titre = c.value("title", Json()).is_string() ? c["title"].get<std::string>() : "";
        if (!q.empty() && minuscules(titre).find(q) == std::string::npos)
            continue;
        // The filter is written "type:id": an anchor with type "fiche" and id "42" matches
        // "fiche:42" only.
        if (!ancre.empty()) {
            const auto an = c.find("ancre");
            if (an == c.end() || !an->is_object() ||
                an->value("type", std::string()) + ":" + an->value("id", std::string()) != ancre)
                continue;
        }
        retenues.push_back(&c);
    }
    // Sorting uses the last message and falls back to updatedAt for a conversation without one.
    // Renaming therefore doesn't move a conversation that has messages. Ties keep the store's
    // order.
    const auto activite = [](const Json* c) { return c->value("lastMessageAt", c->value("updatedAt", std::string())); };
    std::stable_sort(retenues.begin(), retenues.end(),
                     [&](const Json* x, const Json* y) { return activite(x) > activite(y); });
    // Clamping makes an offset past the end an empty last page. With 45 rows, offset 20 serves
    // rows 20 to 39 with hasMore true; offset 60 becomes 45 and serves none.
    const size_t debut = std::min<size_t>(static_cast<size_t>(offset.value_or(0)), retenues.size());
    const size_t fin = std::min(retenues.size(), debut + taillePage);
    Json page = Json::array();
    for (size_t i = debut; i < fin; ++i)
        page.push_back(resume(*retenues[i]));
    a.repondre(200, {{"conversations", page}, {"hasMore", fin < retenues.size()}});
}

void detail(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    // This read changes state: the scripted reply advances first, so the messages and runStatus
    // gathered below already include the new piece.
    avancerLeScript(a, *c);
    std::optional<int64_t> limite, avant;
    if (!lireEntier(a, "limit", limite) || !lireEntier(a, "before", avant))
        return;
    const std::string inclure = a.param("include");
    std::vector<Json> retenus;
    // The bound is strict: before=5 keeps positions 0 to 4, so a client can pass the oldest
    // position it holds without receiving it twice.
    for (const auto& m : (*c)["messages"])
        if (!avant || m.value("position", int64_t{0}) < *avant)
            retenus.push_back(m);
    // Index of the first message served, counted from the end: 25 kept with limit 10 gives 15. No
    // limit, or one at least as large as the list, gives 0.
    size_t debut = limite && static_cast<size_t>(*limite) < retenus.size() ? retenus.size() - *limite : 0;
    // Widens the window back to the requested message: if it sits at index 4 and debut was 15,
    // messages 4 to 24 are served. If it is already in the window or unknown, nothing changes.
    if (!inclure.empty())
        for (size_t i = 0; i < debut; ++i)
            if (retenus[i].value("id", std::string()) == inclure) {
                debut = i;
                break;
            }
    Json messages = Json::array();
    for (size_t i = debut; i < retenus.size(); ++i)
        messages.push_back(retenus[i]);
    Json r = {{"id", c->value("id", a.params[0])}, {"hasMoreBefore", debut > 0}, {"title", c->value("title", Json())}};
    for (const char* cle : {"model", "niveau", "personalityId"})
        if (c->contains(cle))
            r[cle] = (*c)[cle];
    if (const Json etat = etatDeReponse(*c); !etat.is_null())
        r["runStatus"] = etat;
    for (const char* cle : {"projectId", "ancre"})
        if (c->contains(cle))
            r[cle] = (*c)[cle];
    r["messages"] = messages;
    r["citations"] = c->value("citations", Json::array());
    // Sums all messages, not just the page served, and counts bytes: an "é" in UTF-8 adds 2. A
    // total of 50000 gives a ratio of 0.25.
    int64_t utilise = 0;
    for (const auto& m : (*c)["messages"])
        utilise += static_cast<int64_t>(m.value("content", std::string()).size());
    const int64_t max = 200000;
    r["context"] = {{"used", utilise},
                    {"max", max},
                    {"ratio", static_cast<double>(utilise) / max},
                    {"peak", utilise},
                    {"peakRatio", static_cast<double>(utilise) / max},
                    {"remaining", max - utilise},
                    {"level", "ok"},
                    {"measured", true},
                    {"compactable", utilise > 0}};
    // Un contexte déposé avec la conversation l'emporte (niveaux, pic, estimation).
    if (c->contains("context"))
        r["context"] = (*c)["context"];
    a.repondre(200, r);
}

void renommer(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    const Json corps = a.corps();
    // A body holding both keys takes the title path; projectId is read only when title is absent.
    const auto titre = corps.find("title");
    // Ranger dans un projet (ou hors de tout projet) : le projet seul.
    if (const auto projet = corps.find("projectId"); projet != corps.end() && titre == corps.end()) {
        // Null is accepted and stored as such: it takes the conversation out of its project.
        if (!projet->is_string() && !projet->is_null())
            return a.refuser(400, "Projet invalide.");
        (*c)["projectId"] = *projet;
        (*c)["updatedAt"] = maintenant();
        return a.ok();
    }
    if (titre == corps.end() || !titre->is_string() || titre->get<std::string>().empty())
        return a.refuser(400, "Le titre est obligatoire.", "titre_manquant");
    (*c)["title"] = *titre;
    (*c)["updatedAt"] = maintenant();
    a.ok();
}

void supprimer(Appel& a) {
    // Ownership is checked first because the erase below goes by id alone.
    if (trouver(a, a.params[0]) == nullptr)
        return introuvable(a);
    a.donnees["conversations"].erase(a.params[0]);
    a.ok();
}

void marquerLue(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    // Erasing an absent key does nothing, so the call can be repeated.
    c->erase("unreadAt");
    a.ok();
}

void arreter(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    // A reply that isn't running is left untouched and the answer is still ok, so a late cancel
    // does no harm.
    if (c->contains("runStatus") && (*c)["runStatus"].value("state", std::string()) == "running") {
        // La réponse arrêtée garde ce qu'elle avait déjà écrit.
        const Json& ecrit = (*c)["runStatus"].contains("text") ? (*c)["runStatus"]["text"] : Json();
        // ecrit is a copy, since one branch of the conditional is a temporary; it stays valid
        // while ajouterMessage changes the conversation.
        if (ecrit.is_string() && !ecrit.get<std::string>().empty())
            ajouterMessage(*c, "assistant", ecrit.get<std::string>());
        (*c)["runStatus"] = {{"state", "cancelled"}};
        c->erase("script");
    }
    a.ok();
}

// Replaces the whole runStatus, with a new jobId, only if something was waiting; an empty queue
// leaves the current reply alone. The messages themselves stay in "messages".
void prendreLAttente(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    // La réponse en cours s'arrête et la file part d'un coup.
    if (!(*c)["enAttente"].empty())
        (*c)["runStatus"] = {{"state", "running"}, {"jobId", nouvelId("job_")}, {"startedAt", maintenant()}};
    (*c)["enAttente"] = Json::array();
    a.repondre(200, vueDeLAttente(*c));
}

void retirerDeLAttente(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    auto& file = (*c)["enAttente"];
    const auto it = std::find_if(file.begin(), file.end(),
                                 [&](const Json& e) { return e.value("messageId", std::string()) == a.params[1]; });
    // The 409 carries the current queue so that the client can correct its display.
    if (it == file.end()) {
        Json refus = {{"message", "Ce message n'est plus en attente."}, {"code", "hors_attente"}};
        refus["enAttente"] = file;
        return a.repondre(409, refus);
    }
    file.erase(it);
    auto& messages = (*c)["messages"];
    // A waiting message is also in the conversation, so it must leave both lists. The loop stops
    // right after erase, which invalidates m.
    for (auto m = messages.begin(); m != messages.end(); ++m)
        if (m->value("id", std::string()) == a.params[1]) {
            messages.erase(m);
            break;
        }
    a.repondre(200, vueDeLAttente(*c));
}

void tronquer(Appel& a) {
    Json* c = trouver(a, a.params[0]);
    if (c == nullptr)
        return introuvable(a);
    const Json corps = a.corps();
    const auto depuis = corps.find("fromPosition");
    if (depuis == corps.end() || !depuis->is_number_integer())
        return a.refuser(400, "Position manquante.", "position_manquante");
    // Keeps positions strictly below p: with 0 to 5 and p = 3, messages 0, 1 and 2 remain and the
    // next one added takes 3 again. Zero empties the conversation.
    const int64_t p = depuis->get<int64_t>();
    Json gardes = Json::array();
    for (const auto& m : (*c)["messages"])
        if (m.value("position", int64_t{0}) < p)
            gardes.push_back(m);
    (*c)["messages"] = gardes;
    (*c)["updatedAt"] = maintenant();
    a.ok();
}

}  // namespace

// Handlers read path values by rank: {id} is params[0] and {message} is params[1], so the order of
// placeholders matters.
void routesConversations(Routeur& r) {
    r.magasin("conversations", {"conversations"});
    r.ajouter("GET", "/api/assistant/conversations", liste);
    r.ajouter("GET", "/api/assistant/conversations/{id}", detail);
    r.ajouter("PATCH", "/api/assistant/conversations/{id}", renommer);
    r.ajouter("DELETE", "/api/assistant/conversations/{id}", supprimer);
    r.ajouter("POST", "/api/assistant/conversations/{id}/read", marquerLue);
    r.ajouter("POST", "/api/assistant/conversations/{id}/cancel", arreter);
    r.ajouter("POST", "/api/assistant/conversations/{id}/attente", prendreLAttente);
    r.ajouter("DELETE", "/api/assistant/conversations/{id}/attente/{message}", retirerDeLAttente);
    r.ajouter("POST", "/api/assistant/conversations/{id}/truncate", tronquer);
}

}  // namespace serveur
