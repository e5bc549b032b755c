// Le récit d'activité que sert la doublure : celui du dernier message d'une
// réponse scriptée, celui de l'état d'une réponse qui tourne, et le récit de
// démonstration, tous lisibles par le décodage strict du client.

#include "Core/API/Familles/Tour.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "ServeurLocal/Familles/Conversations.h"
#include "tests/Familles/BancAssistant.h"

namespace {

using J = nlohmann::ordered_json;

// Checks the activity story that the local server attaches to a scripted answer, by passing it
// through the client's own decoder. Each server test creates conversation c1, puts its script
// under /tour and sends a question built here with a fresh message identifier. The story is then
// looked for in one of two places: in the last message once the run is completed, or in runStatus
// while it is still going.
API::TurnBody questionRacontee(const QString& texte) {
    API::TurnBody b;
    b.messages = {API::TurnMessage{QStringLiteral("user"), {API::TurnPart::texte(texte)}}};
    b.clientMessageId = API::TurnBody::nouvelIdentifiant();
    b.conversationId = QStringLiteral("c1");
    return b;
}

// Written out as text and read back as if it had come over the network. A story the decoder
// refuses throws, which is what the callers rely on.
ActivityView lireLeRecit(const J& j) {
    return Json::decoder<ActivityView>(QByteArray::fromStdString(j.dump()));
}

class RecitServi : public BancAssistant {};

}  // namespace

TEST(RecitDeDemonstration, seLitStrictementFiniOuEnCours) {
    const auto fini = lireLeRecit(serveur::conversations::activiteDeDemonstration());
    ASSERT_TRUE(fini.plan);
    // A finished story has all its steps done and no pending label; the running one, asked for
    // with true, has steps left and says what it is doing.
    EXPECT_EQ(fini.plan->done, fini.plan->total);
    EXPECT_FALSE(fini.pendingLabel);
    ASSERT_EQ(fini.groups.size(), 4);
    ASSERT_TRUE(fini.groups[1].gesture);
    EXPECT_EQ(fini.groups[1].gesture->items.size(), 2);
    const auto enCours = lireLeRecit(serveur::conversations::activiteDeDemonstration(true));
    EXPECT_EQ(enCours.pendingLabel, u"Rédaction du courriel"_qs);
    EXPECT_LT(enCours.plan->done, enCours.plan->total);
}

TEST_F(RecitServi, leDernierMessagePorteLeRecitScripte) {
    struct Cas {
        const char* nom;
        J activite;
        std::string premierePensee;
    };
    // Three ways to choose the story: null leaves the key out of the script, a name picks a
    // ready-made story, and an object is served as it is.
    const std::vector<Cas> cas = {
        {"sans réglage : la pensée par défaut", nullptr, "Je relis le guide du déménagement."},
        {"le récit de démonstration", "demonstration", "Je commence par chercher le guide dans la base de l'équipe."},
        {"un récit donné tel quel", J::parse(R"({"groups": [{"thought": "Ma pensée"}]})"), "Ma pensée"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        deposerConversation("c1");
        J tour = {{"scripte", true}, {"morceaux", J::array({"Bonjour."})}};
        // Without this test the script would hold an explicit null, which is not the same as a
        // missing key.
        if (!c.activite.is_null())
            tour["activite"] = c.activite;
        serveur.deposer("/tour", tour.dump());
        attendre(api->send(&proprietaire, questionRacontee(QStringLiteral("Raconte"))));
        // The store is read only once the run is marked completed, so that back() is the finished
        // answer and not the question.
        ASSERT_TRUE(tournerJusqua([&] { return magasin("/conversations/c1/runStatus/state") == "completed"; }));
        const J m = magasin("/conversations/c1/messages").back();
        EXPECT_EQ(m["activity"]["groups"][0]["thought"], c.premierePensee);
        EXPECT_NO_THROW(lireLeRecit(m["activity"]));
    }
}

TEST_F(RecitServi, uneReponseQuiTournePorteCeQueFaitLAgent) {
    deposerConversation("c1");
    // The long pause holds back the second piece, which leaves the run in its running state while
    // the test looks at it.
    serveur.deposer("/tour", R"({"scripte": true, "pauseMs": 20000, "morceaux": ["Un.", "Deux."],
                                 "activiteEnCours": "demonstration", "activite": "demonstration"})");
    // The call gets an owner of its own, so that destroying it gives up the request without
    // waiting for the pause to end.
    auto proprio = std::make_unique<QObject>();
    auto tache = api->send(proprio.get(), questionRacontee(QStringLiteral("Raconte")));
    // Le premier morceau est parti : l'état de la réponse porte le récit en cours.
    ASSERT_TRUE(tournerJusqua([&] { return !magasin("/conversations/c1/runStatus/activity").is_null(); }));
    // A copy taken once, so that all the checks bear on the same moment.
    const J etat = magasin("/conversations/c1/runStatus");
    EXPECT_EQ(etat["state"], "running");
    EXPECT_EQ(lireLeRecit(etat["activity"]).pendingLabel, u"Rédaction du courriel"_qs);
    // La fin du texte qui s'écrit : le morceau parti.
    EXPECT_EQ(lireLeRecit(etat["activity"]).tail, u"Un."_qs);
    EXPECT_EQ(etat["text"], "Un.");
    proprio.reset();
    // The abandoned task is still awaited, so that it does not outlive the test. It may end with
    // or without an error, and both are accepted.
    try {
        attendre(std::move(tache));
    } catch (const std::exception&) {
    }
}

// En file (202), chaque lecture de la conversation avance d'un morceau : le
// récit de l'état porte le dernier, le texte tous ceux partis ; une réponse
// sans récit n'en porte aucun.
TEST_F(RecitServi, laFinDuRecitSuitLeDernierMorceauLu) {
    struct Cas {
        const char* nom;
        bool recit;
    };
    for (const Cas& c : {Cas{"avec récit", true}, Cas{"sans récit", false}}) {
        SCOPED_TRACE(c.nom);
        deposerConversation("c1");
        J tour = {{"scripte", true}, {"mode", "file"}, {"morceaux", J::array({"Un. ", "Deux. ", "Trois."})}};
        if (c.recit)
            tour["activiteEnCours"] = "demonstration";
        serveur.deposer("/tour", tour.dump());
        attendre(api->send(&proprietaire, questionRacontee(QStringLiteral("Raconte"))));
        // Reading is what moves the run forward, so this loop makes exactly one read per expected
        // pair. After the second, the text is "Un. Deux. " while the tail is only "Deux. ".
        for (const auto& [texte, fin] : {std::pair{"Un. ", "Un. "}, std::pair{"Un. Deux. ", "Deux. "}}) {
            const ConversationDetail d = attendre(api->conversation(&proprietaire, u"c1"_qs, std::nullopt, std::nullopt, std::nullopt));
            ASSERT_TRUE(d.runStatus);
            EXPECT_EQ(d.runStatus->state, u"running"_qs);
            EXPECT_EQ(d.runStatus->text, QString::fromUtf8(texte));
            if (c.recit) {
                ASSERT_TRUE(d.runStatus->activity);
                EXPECT_EQ(d.runStatus->activity->tail, QString::fromUtf8(fin));
            } else {
                EXPECT_FALSE(d.runStatus->activity);
            }
        }
    }
}
