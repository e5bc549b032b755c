#include "ServeurLocal/Familles/Conversations.h"
#include "ServeurLocal/ServeurHttp.h"

#include <chrono>
#include <memory>

namespace serveur {

namespace {

// La question : le texte de ses parties "text", mis bout à bout.
std::string texteDe(const Json& message) {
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
    std::chrono::milliseconds pause{0};
    bool coupure = false;
};

void tour(Appel& a) {
    const Json corps = a.corps();
    const auto messages = corps.find("messages");
    if (messages == corps.end() || !messages->is_array() || messages->empty() || !messages->back().is_object())
        return a.refuser(400, "Aucune question.", "question_manquante");
    const std::string question = texteDe(messages->back());

    Json* c = nullptr;
    if (corps.contains("conversationId")) {
        if (!corps["conversationId"].is_string())
            return a.refuser(400, "Conversation invalide.", "conversation_invalide");
        c = conversations::trouver(a, corps["conversationId"].get<std::string>());
        if (c == nullptr)
            return a.refuser(404, "Conversation introuvable.");
    } else {
        Json modele = Json::object();
        if (!question.empty())
            modele["title"] = question.substr(0, 60);
        for (const char* cle : {"model", "niveau", "personalityId", "projectId"})
            if (corps.contains(cle))
                modele[cle] = corps[cle];
        if (const auto an = corps.find("ancre"); an != corps.end() && an->is_object()) {
            Json ancre = {{"type", an->value("type", std::string())}, {"id", an->value("id", std::string())}};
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
    const std::string messageId = conversations::ajouterMessage(*c, "user", question);

    // Une réponse tourne déjà : la question attend son tour.
    if (c->contains("runStatus") && (*c)["runStatus"].value("state", std::string()) == "running") {
        (*c)["enAttente"].push_back({{"messageId", messageId},
                                     {"libelle", question},
                                     {"action", "Envoyer maintenant"},
                                     {"retrait", "Retirer de la file"}});
        return a.repondre(202, {{"conversationId", conversationId}, {"jobId", nouvelId("job_")}});
    }

    (*c)["runStatus"] = {{"state", "running"}, {"jobId", nouvelId("job_")}, {"startedAt", maintenant()}};
    ReglageDuFlux reglage;
    if (const auto& t = a.donnees["tour"]; t.is_object()) {
        reglage.pause = std::chrono::milliseconds(t.value("pauseMs", int64_t{0}));
        reglage.coupure = t.value("coupure", false);
    }
    const std::string reponse = question.empty() ? "Bien reçu." : "Bien reçu : " + question;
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
        conversations::ajouterMessage(conv, "assistant", reponse);
        conv["runStatus"] = {{"state", "completed"}};
        conv["unreadAt"] = maintenant();
    };
    a.res.status = 200;
    a.res.set_header("X-Conversation-Id", conversationId);
    a.res.set_chunked_content_provider("text/event-stream",
                                       [morceaux, reglage, rang, conclure](size_t, httplib::DataSink& sink) {
                                           const size_t i = (*rang)++;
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
                                               conclure();
                                               sink.done();
                                               return true;
                                           }
                                           return sink.write(morceaux[i].data(), morceaux[i].size());
                                       });
}

}  // namespace

void routesTour(Routeur& r) {
    r.magasin("tour", {"tour"});
    r.ajouter("POST", "/api/assistant/chat", tour);
}

}  // namespace serveur
