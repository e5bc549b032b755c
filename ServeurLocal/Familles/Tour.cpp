/*
 * Answers a question posted to the chat route: the question is stored in a conversation, then the
 * reply comes as an event stream, or as a 202 when the conversation is busy or the script asks for
 * queue mode. The settings under donnees["tour"] choose between a plain acknowledgement and a
 * scripted reply cut into pieces. tour sets runStatus to "running", then the stream callbacks, or
 * repeated calls of avancerLeScript, grow the text and conclude. That state is the shared guard:
 * once it has changed, none of them adds text. The callbacks run after tour has returned, so they
 * take the lock themselves and look the conversation up again by its id.
 */
#include "ServeurLocal/Familles/Conversations.h"
#include "ServeurLocal/ServeurHttp.h"

#include <chrono>
#include <memory>

namespace serveur {

namespace {

// La question : le texte de ses parties "text", mis bout à bout.
std::string texteDe(const Json& message) {
    // Content that is not an array gives an empty string, as does an array without text parts;
    // tour accepts both. Parts are joined with no separator, so "Bon" and "jour" give "Bonjour".
    std::string texte;
    const auto contenu = message.find("content");
    if (contenu == message.end() || !contenu->is_array())
        return texte;
    for (const auto& p : *contenu)
        if (p.is_object() && p.value("type", std::string()) == "text" && p.contains("text") && p["text"].is_string())
            texte += p["text"].get<std::string>();
    return texte;
}

// Le comportement du flux, réglable par les tests sous donnees["tour"] :
// "pauseMs" entre deux morceaux, "coupure" pour fermer la connexion après le premier.
struct ReglageDuFlux {
    // The wait comes before every provider call but the first, the closing one included: three
    // frames cost three pauses.
    std::chrono::milliseconds pause{0};
    bool coupure = false;
};

// La réponse scriptée, sous donnees["tour"] : "scripte" (vrai) ou "morceaux"
// (ses morceaux de Markdown) ; "mode" "file" pour répondre 202 ; "echec" pour
// finir en "failed" ; "actionAuMorceau" (rang à partir de 1) : une action en
// attente apparaît à ce morceau et le travail change d'identifiant.
const std::vector<std::string>& morceauxParDefaut() {
    static const std::vector<std::string> m = {
        "## Ce que dit le guide\n\nLe déménagement se prépare en trois temps, comme le rappelle "
        "[[kb:guide:p3]].\n\n",
        "- Réserver la salle avant le **8 janvier** ;\n- prévenir l'équipe ;\n- vérifier les accès.\n\n",
        "| Étape | Responsable |\n|---|---|\n| Salle | Zoé |\n| Accès | Yves |\n\n",
        "```a-copier Courriel à l'équipe\nBonjour à tous,\nLe déménagement a lieu le 8 janvier.\n```\n\n",
        "```cpp\nint etapes = 3;\n```\n\nBon courage pour la suite.",
    };
    return m;
}

bool scripte(const Json& t) {
    // is_object comes first because value() throws on other types, and the setting is null when
    // nothing was configured. The mere presence of "morceaux" is enough, even with "scripte"
    // false.
    return t.is_object() && (t.value("scripte", false) || t.contains("morceaux"));
}

// The result is never empty: a "morceaux" that is missing, empty or without strings falls back to
// the default script. Both ways of playing a script therefore have at least one piece to publish
// before they conclude.
std::vector<std::string> morceauxDu(const Json& t) {
    std::vector<std::string> m;
    if (const auto it = t.find("morceaux"); it != t.end() && it->is_array())
        for (const auto& x : *it)
            if (x.is_string())
                m.push_back(x.get<std::string>());
    return m.empty() ? morceauxParDefaut() : m;
}

// Le récit d'une réponse scriptée, sous donnees["tour"] : "activite" pour son
// dernier message, "activiteEnCours" pour l'état de la réponse tant qu'elle
// tourne ; la valeur "demonstration" y met le récit complet de la doublure.
Json activiteScriptee(const Json& reglage, const char* cle) {
    // Null means that nothing is set, and callers then leave the activity as it was. A key that
    // holds null has the same effect.
    if (!reglage.is_object() || !reglage.contains(cle))
        return nullptr;
    const Json& v = reglage[cle];
    if (v.is_string() && v.get<std::string>() == "demonstration")
        return conversations::activiteDeDemonstration(std::string(cle) == "activiteEnCours");
    return v;
}

// Le récit d'une réponse qui tourne porte la fin du texte en train de s'écrire :
// son dernier morceau.
Json avecLaFin(Json activite, const std::string& dernierMorceau) {
    // activite is a copy, so the tail is added without touching the setting it came from. A value
    // that is not an object goes through unchanged, since indexing a string or a number by key
    // would throw.
    if (activite.is_object())
        activite["tail"] = dernierMorceau;
    return activite;
}

// Le dernier message d'une réponse scriptée : activité, sources, fichier,
// empreinte et avis de limite.
void conclureLeScript(Json& conv, const std::string& texte, bool echec, const Json& activite = nullptr) {
    // A failure replaces the whole runStatus, so the partial text and the jobId go with it, and no
    // assistant message is added. A "script" entry outlives this return; the next avancerLeScript
    // finds a state other than "running" and erases it.
    if (echec) {
        conv["runStatus"] = {{"state", "failed"}, {"error", "La réponse n'a pas pu aboutir."}};
        return;
    }
    conversations::ajouterMessage(conv, "assistant", texte);
    // back() is the message just added, so ajouterMessage has to come first. m points into conv
    // and is filled completely before conv itself receives new keys below.
    Json& m = conv["messages"].back();
    m["activity"] = {{"groups", Json::array({{{"thought", "Je relis le guide du déménagement."}}})}};
    if (!activite.is_null())
        m["activity"] = activite;
    m["sources"] = Json::array({{{"n", 1},
                                 {"knowledge_base", "guide"},
                                 {"knowledge_base_name", "Guide interne"},
                                 {"document", "Guide du déménagement"},
                                 {"document_id", "p3"}}});
    m["files"] = Json::array(
        {{{"id", nouvelId("f_")}, {"filename", "planning.xlsx"}, {"format", "xlsx"}, {"bytes", 18432}}});
    m["footprint"] = {{"co2Grams", 1.5}, {"costEur", 0.012}};
    m["avisDeLimite"] = {{"texte", "Vous approchez de la limite de votre forfait."}};
    // The whole object is replaced, so the running text and activity disappear now that the
    // message carries the reply.
    conv["runStatus"] = {{"state", "completed"}};
    conv["unreadAt"] = maintenant();
    conv.erase("script");
}

// Le flux 200 d'une réponse scriptée : à chaque morceau envoyé, le texte de
// l'état de la réponse grandit d'autant ; la fin écrit le message.
void fluxScripte(Appel& a, const std::string& conversationId, std::vector<std::string> morceaux,
                 ReglageDuFlux reglage, bool echec) {
    auto* donnees = &a.donnees;
    auto* verrou = &a.verrou;
    // httplib calls the provider repeatedly and the lambda is const, so the counter lives behind a
    // shared pointer; copies of the lambda advance the same one.
    auto rang = std::make_shared<size_t>(0);
    // jusquA is a number of pieces, not an index: 1 to n publishes that many, n + 1 concludes.
    // With two pieces the calls are ecrire(1), ecrire(2), ecrire(3). The lambda keeps the
    // addresses of the store and of its lock, which must outlive the response, and no reference to
    // a.
    auto ecrire = [donnees, verrou, conversationId, morceaux, echec](size_t jusquA) {
        std::lock_guard garde(*verrou);
        auto& toutes = (*donnees)["conversations"];
        // The conversation may have been removed since the previous piece, and operator[] would
        // recreate it as null, hence the test before the lookup.
        if (!toutes.is_object() || !toutes.contains(conversationId))
            return;
        Json& conv = toutes[conversationId];
        // Arrêtée entre-temps : la réponse a gardé son texte, le flux n'écrit plus rien.
        if (!conv.contains("runStatus") || conv["runStatus"].value("state", std::string()) != "running")
            return;
        std::string texte;
        // The text is rebuilt from the first piece on each call, so it depends on jusquA alone.
        // The second bound covers the n + 1 of the conclusion, which takes the full text.
        for (size_t i = 0; i < jusquA && i < morceaux.size(); ++i)
            texte += morceaux[i];
        // The activity settings are read from the store again at each piece, so a change made
        // during the reply takes effect. The pieces, the pause and echec stay as they were at the
        // start.
        const Json& reglage = (*donnees)["tour"];
        if (jusquA > morceaux.size())
            conclureLeScript(conv, texte, echec, activiteScriptee(reglage, "activite"));
        else if (conv.contains("runStatus")) {
            conv["runStatus"]["text"] = texte;
            if (const Json enCours = activiteScriptee(reglage, "activiteEnCours"); !enCours.is_null())
                conv["runStatus"]["activity"] = avecLaFin(enCours, jusquA > 0 ? morceaux[jusquA - 1] : std::string());
        }
    };
    a.res.status = 200;
    a.res.set_header("X-Conversation-Id", conversationId);
    a.res.set_chunked_content_provider(
        "text/event-stream", [morceaux, reglage, rang, ecrire](size_t, httplib::DataSink& sink) {
            const size_t i = (*rang)++;
            if (i > 0 && reglage.pause.count() > 0) {
                Connexion* connexion = ServeurHttp::connexionCourante();
                // When patienter returns false the stream is given up, but the reply is first
                // concluded with its full text; returning false then makes httplib stop. Without a
                // current connection there is no wait at all.
                if (connexion != nullptr && !connexion->patienter(reglage.pause, {})) {
                    ecrire(morceaux.size() + 1);
                    return false;
                }
            }
            if (i >= morceaux.size()) {
                ecrire(morceaux.size() + 1);
                sink.done();
                return true;
            }
            // The state is updated before the piece is sent, so a client that reads the
            // conversation on receiving a piece finds its text already there, unless the run was
            // stopped.
            ecrire(i + 1);
            // dump() escapes the line breaks of the Markdown, which keeps the event on a single
            // data line; the blank line at the end closes it.
            const std::string evenement = "data: " + Json({{"type", "texte"}, {"texte", morceaux[i]}}).dump() + "\n\n";
            return sink.write(evenement.data(), evenement.size());
        });
}

void tour(Appel& a) {
    const Json corps = a.corps();
    const auto messages = corps.find("messages");
    if (messages == corps.end() || !messages->is_array() || messages->empty() || !messages->back().is_object())
        return a.refuser(400, "Aucune question.", "question_manquante");
    // Just the last message is read, whatever its role, since the conversation keeps its own
    // history. An empty text is accepted and gets the answer "Bien reçu." on the plain path.
    const std::string question = texteDe(messages->back());
    // Compté avant toute référence au magasin : le compte qu'on y ajoute déplacerait ses voisines.
    compterUneQuestion(a);
    // La recette lancée part seule, sans texte : le message la garde.
    Json recette = nullptr;
    if (const auto r = corps.find("recette"); r != corps.end() && r->is_object() && r->contains("id") &&
                                              (*r)["id"].is_string())
        recette = recetteDuMessage(a, (*r)["id"].get<std::string>(), question);

    // c points into the store, at the conversation found or at the one created; the paths that
    // find none return before it is used.
    Json* c = nullptr;
    if (corps.contains("conversationId")) {
        if (!corps["conversationId"].is_string())
            return a.refuser(400, "Conversation invalide.", "conversation_invalide");
        c = conversations::trouver(a, corps["conversationId"].get<std::string>());
        if (c == nullptr)
            return a.refuser(404, "Conversation introuvable.");
        // La conversation sert le modèle de son dernier tour.
        if (corps.contains("model") && corps["model"].is_string())
            (*c)["model"] = corps["model"];
    } else {
        // The title is taken from the question, or else from the recipe's label; with neither,
        // creer receives no title. This is why the recipe is resolved before the conversation
        // exists.
        Json modele = Json::object();
        if (!question.empty())
            modele["title"] = question.substr(0, 60);
        else if (!recette.is_null())
            modele["title"] = recette["libelle"];
        // These values are copied as they come, whatever their type. An absent one is left out
        // instead of being set to null.
        for (const char* cle : {"model", "niveau", "personalityId", "projectId"})
            if (corps.contains(cle))
                modele[cle] = corps[cle];
        if (const auto an = corps.find("ancre"); an != corps.end() && an->is_object()) {
            Json ancre = {{"type", an->value("type", std::string())}, {"id", an->value("id", std::string())}};
            // notes is const, and operator[] on a missing key of a const Json is undefined, so
            // contains has to come first. An id that matches no note leaves the anchor without
            // "libelle".
            const auto& notes = a.donnees["notes"];
            const std::string id = ancre["id"];
            if (notes.is_object() && notes.contains(id))
                ancre["libelle"] = notes[id].value("title", std::string());
            ancre["accessible"] = true;
            modele["ancre"] = ancre;
        }
        c = &conversations::creer(a, modele);
    }
    const std::string conversationId = (*c)["id"];
    // The question joins the messages even while another reply is running; the queue entry below
    // refers to it through messageId.
    const std::string messageId = conversations::ajouterMessage(*c, "user", question);
    if (!recette.is_null())
        (*c)["messages"].back()["recette"] = recette;

    // Une réponse tourne déjà : la question attend son tour.
    if (c->contains("runStatus") && (*c)["runStatus"].value("state", std::string()) == "running") {
        (*c)["enAttente"].push_back({{"messageId", messageId},
                                     {"libelle", question},
                                     {"action", "Envoyer maintenant"},
                                     {"retrait", "Retirer de la file"}});
        // The jobId returned here is a new one; runStatus keeps that of the reply still running.
        return a.repondre(202, {{"conversationId", conversationId}, {"jobId", nouvelId("job_")}});
    }

    (*c)["runStatus"] = {{"state", "running"}, {"jobId", nouvelId("job_")}, {"startedAt", maintenant()}};
    // A copy, so one set of values shapes this whole reply. The "running" state has to be in place
    // before the hand-over, because ecrire, conclure and avancerLeScript publish nothing in
    // another state.
    const Json reglageDuTour = a.donnees["tour"];
    ReglageDuFlux reglage;
    if (reglageDuTour.is_object()) {
        reglage.pause = std::chrono::milliseconds(reglageDuTour.value("pauseMs", int64_t{0}));
        reglage.coupure = reglageDuTour.value("coupure", false);
    }
    // The mode counts for a scripted reply; set without a script, it is ignored and the plain
    // stream below answers.
    if (scripte(reglageDuTour) && reglageDuTour.value("mode", std::string()) == "file") {
        (*c)["runStatus"]["text"] = "";
        (*c)["script"] = {{"morceaux", morceauxDu(reglageDuTour)},
                          {"rang", 0},
                          {"echec", reglageDuTour.value("echec", false)},
                          {"actionAuMorceau", reglageDuTour.value("actionAuMorceau", int64_t{0})}};
        // Nothing is streamed here: the pieces wait in "script" until avancerLeScript publishes
        // them one per call.
        return a.repondre(202, {{"conversationId", conversationId}, {"jobId", (*c)["runStatus"]["jobId"]}});
    }
    if (scripte(reglageDuTour))
        return fluxScripte(a, conversationId, morceauxDu(reglageDuTour), reglage,
                           reglageDuTour.value("echec", false));
    const std::string reponse = question.empty() ? "Bien reçu." : "Bien reçu : " + question;
    // Json(reponse).dump() brings its own quotes and escapes, so quotes or line breaks in the
    // question leave this hand-written JSON valid.
    const std::vector<std::string> morceaux = {"data: {\"type\":\"debut\"}\n\n",
                                               "data: {\"type\":\"texte\",\"texte\":" + Json(reponse).dump() + "}\n\n",
                                               "data: {\"type\":\"fin\"}\n\n"};

    auto* donnees = &a.donnees;
    auto* verrou = &a.verrou;
    auto rang = std::make_shared<size_t>(0);
    // La réponse est gardée dans la conversation une fois le flux fini, que le
    // client soit resté ou non : elle tourne du côté du service.
    auto conclure = [donnees, verrou, conversationId, reponse] {
        std::lock_guard garde(*verrou);
        auto& toutes = (*donnees)["conversations"];
        if (!toutes.is_object() || !toutes.contains(conversationId))
            return;
        Json& conv = toutes[conversationId];
        // The state is "completed" after a first conclusion, so a second call would not add the
        // message twice. A reply stopped in the meantime is left alone too.
        if (!conv.contains("runStatus") || conv["runStatus"].value("state", std::string()) != "running")
            return;
        conversations::ajouterMessage(conv, "assistant", reponse);
        conv["runStatus"] = {{"state", "completed"}};
        conv["unreadAt"] = maintenant();
    };
    a.res.status = 200;
    a.res.set_header("X-Conversation-Id", conversationId);
    a.res.set_chunked_content_provider("text/event-stream",
                                       [morceaux, reglage, rang, conclure](size_t, httplib::DataSink& sink) {
                                           const size_t i = (*rang)++;
                                           // With the cut set, call 0 sends "debut", then call 1
                                           // concludes and returns false: the client has one frame
                                           // while the conversation holds the full reply. The test
                                           // precedes the pause, so the cut is not delayed.
                                           if (i > 0 && reglage.coupure) {
                                               conclure();
                                               return false;
                                           }
                                           if (i > 0 && reglage.pause.count() > 0) {
                                               Connexion* connexion = ServeurHttp::connexionCourante();
                                               if (connexion != nullptr && !connexion->patienter(reglage.pause, {})) {
                                                   conclure();
                                                   return false;
                                               }
                                           }
                                           if (i >= morceaux.size()) {
                                               // The message is stored before done() ends the
                                               // stream, so a client that reloads at the end finds
                                               // it. With three frames this is the fourth call, i =
                                               // 3.
                                               conclure();
                                               sink.done();
                                               return true;
                                           }
                                           return sink.write(morceaux[i].data(), morceaux[i].size());
                                       });
}

}  // namespace

// Plays a queued script one step per call: n pieces take n calls, and call n + 1 concludes. It
// takes no lock itself, unlike ecrire and conclure, so protecting the store is up to the caller.
void conversations::avancerLeScript(Appel& a, Json& conv) {
    const auto it = conv.find("script");
    if (it == conv.end() || !it->is_object())
        return;
    // The reply was stopped or has failed: the remaining pieces are dropped and runStatus is left
    // as it stands.
    if (!conv.contains("runStatus") || conv["runStatus"].value("state", std::string()) != "running") {
        conv.erase("script");
        return;
    }
    Json& script = *it;
    const auto morceaux = script["morceaux"].get<std::vector<std::string>>();
    const size_t rang = script.value("rang", size_t{0});
    std::string texte = conv["runStatus"].value("text", std::string());
    // conclureLeScript may erase "script", to which the reference script points. "echec" is read
    // out beforehand as an argument, and nothing may use script after this call.
    if (rang >= morceaux.size())
        return conclureLeScript(conv, texte, script.value("echec", false), activiteScriptee(a.donnees["tour"], "activite"));
    // The text grows from what runStatus already holds, whereas ecrire rebuilds it. rang must
    // therefore advance with each piece, or the same piece would be added again.
    texte += morceaux[rang];
    conv["runStatus"]["text"] = texte;
    if (const Json enCours = activiteScriptee(a.donnees["tour"], "activiteEnCours"); !enCours.is_null())
        conv["runStatus"]["activity"] = avecLaFin(enCours, morceaux[rang]);
    script["rang"] = rang + 1;
    // rang counts from 0 and the setting from 1: with 2, the action appears on the second call,
    // when rang was 1. The default 0 never matches, and equality makes it happen once per script.
    if (script.value("actionAuMorceau", int64_t{0}) == static_cast<int64_t>(rang + 1)) {
        const std::string id = conv.value("id", std::string());
        auto& etat = a.donnees["actions"][id];
        // Pending actions are filed by conversation id. An existing entry keeps its actions and
        // its confirmation settings, and the new action is appended to them.
        if (!etat.is_object())
            etat = {{"actions", Json::array()},
                    {"autoConfirm", false},
                    {"autoConfirmCategories", Json::array()},
                    {"orgImpose", false}};
        etat["actions"].push_back({{"id", nouvelId("pa_")},
                                   {"tool", "envoyer_message"},
                                   {"summary", {{"title", "Envoyer le courriel à l'équipe"}, {"details", Json::array()}}},
                                   {"status", "pending"},
                                   {"createdAt", maintenant()},
                                   {"expiresAt", "2099-01-01T00:00:00.000Z"}});
        // The id alone changes; the text and rang carry on, so the next call resumes with the
        // following piece.
        conv["runStatus"]["jobId"] = nouvelId("job_");
    }
}

// Both forms share the same groups. enCours changes the plan, with one step done, one in progress
// and one to do instead of three done, and adds "pendingLabel".
Json conversations::activiteDeDemonstration(bool enCours) {
    auto element = [](const char* action, const char* kind) {
        // Empty "params" and "blocks" are set from the start, so both keys exist even on elements
        // that fill neither, such as the reading one.
        return Json{{"action", action}, {"kind", kind}, {"params", Json::array()}, {"blocks", Json::array()}};
    };
    Json chercher = element("Chercher « déménagement » dans la base", "recherche");
    chercher["line"] = "Recherche dans la base de l'équipe";
    // Json::array is spelled out because bare braces around pairs that start with a string would
    // be read as an object.
    chercher["params"] = Json::array({{{"label", "Requête"}, {"value", "déménagement 8 janvier"}}});
    chercher["kb"] = Json::array({{{"document", "Guide du déménagement"},
                                   {"date", "2 décembre 2026"},
                                   {"reference", "p. 3"},
                                   {"extrait", "Le déménagement se prépare en trois temps."}}});
    Json web = element("Chercher une salle sur le web", "recherche");
    web["params"] = Json::array({{{"label", "Requête"}, {"value", "salle de réunion Lyon"}}});
    web["web"] = Json::array({{{"title", "Réserver une salle"},
                               {"url", "https://salles.example.org/reserver"},
                               {"host", "salles.example.org"},
                               {"date", "hier"},
                               {"snippet", "Réservez au moins deux semaines avant."}}});
    web["sites"] = {{"list", Json::array({{{"host", "salles.example.org"}, {"url", "https://salles.example.org"}},
                                          {{"host", "annuaire.example.org"}, {"url", "https://annuaire.example.org"}}})},
                    {"rest", 4}};
    Json lire = element("Lire", "lecture");
    lire["line"] = "Lecture du guide, page 3";
    Json calcul = element("Calculer le budget", "calcul");
    calcul["blocks"] = Json::array({{{"label", "Calcul"}, {"text", "total = 3 * 120"}, {"mono", true}}});
    Json a = {
        {"plan",
         {{"done", enCours ? 1 : 3},
          {"total", 3},
          {"steps", Json::array({{{"title", "Retrouver le guide du déménagement"}, {"status", "done"}},
                                 {{"title", "Lire les étapes et les responsables"},
                                  {"status", enCours ? "in_progress" : "done"}},
                                 {{"title", "Rédiger le courriel à l'équipe"}, {"status", enCours ? "todo" : "done"}}})}}},
        {"groups", Json::array({{{"thought", "Je commence par chercher le guide dans la base de l'équipe."}},
                                {{"gesture", {{"label", "Recherches"}, {"items", Json::array({chercher, web})}}}},
                                {{"gesture", {{"items", Json::array({lire})}}}},
                                {{"gesture", {{"items", Json::array({calcul})}}}}})}};
    if (enCours)
        a["pendingLabel"] = "Rédaction du courriel";
    return a;
}

void routesTour(Routeur& r) {
    // The key named here is the one under which the settings of the reply are read.
    r.magasin("tour", {"tour"});
    r.ajouter("POST", "/api/assistant/chat", tour);
}

}  // namespace serveur
