// Les conversations : requêtes de liste et de page, pages servies, changements
// (titre, suppression, lecture, arrêt, rembobinage) et file d'attente.

#include "Core/API/Familles/Conversations.h"
#include "tests/Familles/BancAssistant.h"

namespace {

using J = nlohmann::ordered_json;

// Fixture for conversations. It adds to BancAssistant a way to deposit a numbered thread, so that
// a test can deduce from a position alone which message identifier, role and text to expect.
class Conversations : public BancAssistant {
public:
    // Une conversation de `n` messages (positions 0 à n - 1, identifiants m0…).
    void deposerAvecMessages(const std::string& id, int n, J extra = J::object()) {
        J messages = J::array();
        // Even positions are the user's and odd ones the assistant's, and identifier and position
        // share the same number: "m12" is at position 12. The paging checks rely on this.
        for (int i = 0; i < n; ++i)
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", i % 2 == 0 ? "user" : "assistant"},
                                {"content", "texte " + std::to_string(i)},
                                {"files", J::array()},
                                {"position", i}});
        // Set after the caller's fields, so a "messages" key in extra would be replaced.
        extra["messages"] = messages;
        deposerConversation(id, extra);
    }
};

}  // namespace

TEST_F(Conversations, laRequeteDeLaListeNePorteQueSesItemsEtLesEncodeTous) {
    struct Cas {
        std::optional<qint64> offset;
        QString query;
        std::optional<QString> ancre;
        std::string requete;
    };
    // An absent offset sends nothing while 0 is sent as offset=0, so the two are not
    // interchangeable. An empty search or anchor counts as absent. "&" in a search becomes %26,
    // otherwise "a&b" would be cut into two parameters.
    const Cas cas[] = {
        {std::nullopt, {}, std::nullopt, ""},
        {0, {}, std::nullopt, "offset=0"},
        {0, {}, QStringLiteral(""), "offset=0"},
        {0, {}, QStringLiteral("note:k2"), "offset=0&ancre=note%3Ak2"},
        {0, QStringLiteral("a&b"), std::nullopt, "offset=0&q=a%26b"},
        // Forme sûre : "=", "+" et "?" d'un texte cherché sont encodés eux aussi.
        {40, QStringLiteral("x=y+z?#"), std::nullopt, "offset=40&q=x%3Dy%2Bz%3F%23"},
    };
    for (const auto& c : cas) {
        const auto page = attendre(api->conversations(&proprietaire, c.offset, c.query, c.ancre));
        const auto r = derniere("/api/assistant/conversations");
        EXPECT_EQ(r.requete, c.requete);
        EXPECT_EQ(r.methode, "GET");
        EXPECT_TRUE(r.corps.empty());
        // hasMore is optional, so this comparison also requires it to be present: an absent value
        // is not equal to false.
        EXPECT_EQ(page.hasMore, false);
    }
}

TEST_F(Conversations, laListeFiltreParAncreEtParTitreEtSeLitParPages) {
    // The dates are one second apart, from 10:00:00 for c0 to 10:00:24 for c24. Seconds below ten
    // are padded with a zero so that the dates are well formed and also sort correctly as text.
    for (int i = 0; i < 25; ++i)
        deposerConversation(
            "c" + std::to_string(i),
            {{"updatedAt", "2026-01-01T10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".000Z"}});
    // Dated a year earlier, this one falls last in the list and brings the total to 26.
    deposerConversation("k", {{"title", "Budget & achats"},
                              {"updatedAt", "2025-01-01T10:00:00.000Z"},
                              {"ancre", {{"type", "note"}, {"id", "k2"}, {"libelle", "Réunion"}}}});
    const auto premiere = attendre(api->conversations(&proprietaire, 0, {}, std::nullopt));
    // The newest come first, twenty to a page: c24 opens the first page, and offset 20 leaves 26 -
    // 20 = 6 for the second, after which nothing remains.
    ASSERT_EQ(premiere.conversations.size(), 20);
    EXPECT_EQ(premiere.conversations.front().id, QStringLiteral("c24"));
    EXPECT_EQ(premiere.hasMore, true);
    const auto suite = attendre(api->conversations(&proprietaire, 20, {}, std::nullopt));
    EXPECT_EQ(suite.conversations.size(), 6);
    EXPECT_EQ(suite.hasMore, false);

    // The anchor is asked for as type and id joined by a colon; its label comes back with the
    // conversation.
    const auto liees = attendre(api->conversations(&proprietaire, 0, {}, QStringLiteral("note:k2")));
    ASSERT_EQ(liees.conversations.size(), 1);
    ASSERT_TRUE(liees.conversations[0].ancre);
    EXPECT_EQ(liees.conversations[0].ancre->libelle, QStringLiteral("Réunion"));
    // The search ignores case and accepts part of a title: "budget & a" finds "Budget & achats".
    // It works only if the "&" reaches the server inside the value.
    const auto trouvees = attendre(api->conversations(&proprietaire, 0, QStringLiteral("budget & a"), std::nullopt));
    ASSERT_EQ(trouvees.conversations.size(), 1);
    EXPECT_EQ(trouvees.conversations[0].id, QStringLiteral("k"));
}

TEST_F(Conversations, uneReponseDeListeSansConversationsEstIllisible) {
    struct Cas {
        std::string corps;
        bool lisible;
        std::optional<bool> hasMore;
    };
    // "conversations" is required while hasMore may be missing, and then stays absent instead of
    // becoming false. A wrong type is refused, and a single conversation reduced to its id makes
    // the whole list unreadable.
    const Cas cas[] = {
        {R"({"conversations":[]})", true, std::nullopt},
        {R"({"conversations":[],"hasMore":true})", true, true},
        {R"({"hasMore":false})", false, {}},
        {R"({"conversations":[{"id":"c1"}]})", false, {}},
        {R"({"conversations":[],"hasMore":"oui"})", false, {}},
    };
    for (const auto& c : cas) {
        // Scripted again for each row, with status 200 so that an error can only come from reading
        // the body.
        serveur.scripter("GET", "/api/assistant/conversations", {200, c.corps});
        if (c.lisible) {
            EXPECT_EQ(attendre(api->conversations(&proprietaire, 0, {}, std::nullopt)).hasMore, c.hasMore);
        } else {
            EXPECT_EQ(erreurDe([&] { attendre(api->conversations(&proprietaire, 0, {}, std::nullopt)); }).genre(),
                      APIError::Genre::decoding)
                << c.corps;
        }
    }
}

TEST_F(Conversations, unePageSeDemandeParLimiteAvantEtInclusion) {
    deposerAvecMessages("c1", 60);
    struct Cas {
        std::optional<qint64> limite;
        std::optional<qint64> avant;
        std::optional<QString> inclure;
        std::string requete;
        // Expected positions of the first and last messages of the page, both included.
        qint64 premiere;
        qint64 derniere;
        bool plusAvant;
    };
    // "before" is exclusive: 20 messages before 57 are 37 to 56. "include" stretches the page back
    // to the named message even beyond the limit, so m12 gives 12 to 59, or 48 messages. Before 10
    // only ten remain, and nothing precedes them.
    const Cas cas[] = {
        {std::nullopt, std::nullopt, std::nullopt, "", 0, 59, false},
        {20, 57, std::nullopt, "limit=20&before=57", 37, 56, true},
        {20, std::nullopt, std::nullopt, "limit=20", 40, 59, true},
        {20, std::nullopt, QStringLiteral("m12"), "limit=20&include=m12", 12, 59, true},
        {20, std::nullopt, QStringLiteral(""), "limit=20", 40, 59, true},
        {20, 10, std::nullopt, "limit=20&before=10", 0, 9, false},
    };
    for (const auto& c : cas) {
        const auto page =
            attendre(api->conversation(&proprietaire, QStringLiteral("c1"), c.limite, c.avant, c.inclure));
        EXPECT_EQ(derniere("/api/assistant/conversations/c1").requete, c.requete);
        // Stops here on an empty page, because front() and back() below need at least one message.
        ASSERT_FALSE(page.messages.isEmpty());
        EXPECT_EQ(page.messages.front().position, c.premiere) << c.requete;
        EXPECT_EQ(page.messages.back().position, c.derniere) << c.requete;
        EXPECT_EQ(page.hasMoreBefore, c.plusAvant) << c.requete;
    }
}

TEST_F(Conversations, unIdentifiantAvecUneBarreResteUnSeulSegment) {
    deposerAvecMessages("a/b", 2);
    const auto page =
        attendre(api->conversation(&proprietaire, QStringLiteral("a/b"), std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(page.id, QStringLiteral("a/b"));
    // The slash must still be encoded on the wire, even though the page gives back the identifier
    // as "a/b".
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/conversations/a%2Fb");
    attendre(api->rename(&proprietaire, QStringLiteral("a/b"), QStringLiteral("Nouveau")));
    // magasin takes a JSON pointer, where a slash inside a key is written ~1.
    EXPECT_EQ(magasin("/conversations/a~1b/title"), "Nouveau");
    // Un identifiant qui viserait une autre ressource n'y arrive pas.
    EXPECT_EQ(erreurDe([&] { attendre(api->markRead(&proprietaire, QStringLiteral("a/b/../../c1"))); }).statut(), 404);
}

TEST_F(Conversations, lesChangementsPartentAvecLeurCorpsEtSontRetenus) {
    // Deposited unread and running, so that marking as read and cancelling each have something to
    // change.
    deposerAvecMessages("c1", 8, {{"unreadAt", "2026-01-01T10:00:00.000Z"}, {"runStatus", {{"state", "running"}}}});
    // The quotes in the title check that it is escaped as JSON and not pasted into the body.
    attendre(api->rename(&proprietaire, QStringLiteral("c1"), QStringLiteral("Budget \"2027\"")));
    auto r = derniere("/api/assistant/conversations/c1");
    EXPECT_EQ(r.methode, "PATCH");
    EXPECT_EQ(r.corps, R"({"title":"Budget \"2027\""})");

    attendre(api->markRead(&proprietaire, QStringLiteral("c1")));
    EXPECT_EQ(derniere("/api/assistant/conversations/c1/read").corps, "{}");
    // Reading empties the unread date but keeps the key with null.
    EXPECT_TRUE(magasin("/conversations/c1/unreadAt").is_null());

    attendre(api->cancelRun(&proprietaire, QStringLiteral("c1")));
    EXPECT_EQ(derniere("/api/assistant/conversations/c1/cancel").corps, "{}");
    EXPECT_EQ(magasin("/conversations/c1/runStatus/state"), "cancelled");

    // The cut includes the given position: from 4, positions 0 to 3 remain, four messages out of
    // eight.
    attendre(api->tronquer(&proprietaire, QStringLiteral("c1"), 4));
    EXPECT_EQ(derniere("/api/assistant/conversations/c1/truncate").corps, R"({"fromPosition":4})");
    EXPECT_EQ(magasin("/conversations/c1/messages").size(), 4u);

    // Comes last because the other changes need the conversation to exist.
    attendre(api->deleteConversation(&proprietaire, QStringLiteral("c1")));
    // The rename used this same path, so the method checked next is what proves that this is the
    // deletion.
    r = derniere("/api/assistant/conversations/c1");
    EXPECT_EQ(r.methode, "DELETE");
    EXPECT_EQ(r.corps, "{}");
    const APIError e = erreurDe([&] {
        attendre(api->conversation(&proprietaire, QStringLiteral("c1"), std::nullopt, std::nullopt, std::nullopt));
    });
    EXPECT_EQ(e.statut(), 404);
    EXPECT_EQ(e.errorDescription(), QStringLiteral("Conversation introuvable."));
}

TEST_F(Conversations, laFileDAttenteSeRetireEtSePrend) {
    // The queue is deposited beside runStatus, but the page serves it inside runStatus, where it
    // is read below.
    deposerAvecMessages("c1", 2,
                        {{"runStatus", {{"state", "running"}}},
                         {"enAttente",
                          {{{"messageId", "m7"}, {"libelle", "Et ensuite ?"}, {"retrait", "Retirer"}},
                           {{"messageId", "m8"}, {"libelle", "Et le budget ?"}, {"action", "Envoyer"}}}}});
    const auto page =
        attendre(api->conversation(&proprietaire, QStringLiteral("c1"), std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(page.runStatus && page.runStatus->enAttente);
    EXPECT_EQ(page.runStatus->enAttente->size(), 2);

    // The reply is the remaining queue, so the caller can replace its own without reading the page
    // again.
    const auto reste = attendre(api->retirerDeLAttente(&proprietaire, QStringLiteral("c1"), QStringLiteral("m7")));
    EXPECT_EQ(derniere("/api/assistant/conversations/c1/attente/m7").methode, "DELETE");
    ASSERT_EQ(reste.enAttente.size(), 1);
    // "action" and "retrait" are each optional: m8 was deposited with only the first, and the
    // missing one must stay absent rather than become an empty string.
    EXPECT_EQ(reste.enAttente[0], (MessageEnAttente{QStringLiteral("m8"), QStringLiteral("Et le budget ?"),
                                                    QStringLiteral("Envoyer"), std::nullopt}));

    // Un message déjà parti : le refus porte la file telle qu'elle est.
    const APIError refus =
        erreurDe([&] { attendre(api->retirerDeLAttente(&proprietaire, QStringLiteral("c1"), QStringLiteral("m7"))); });
    EXPECT_EQ(refus.statut(), 409);
    // The queue is rebuilt from the body of the refusal. It holds one message, m8, so the screen
    // can be corrected without another exchange.
    const auto fileDuRefus = VueDeLAttente::duRefus(refus.corps());
    ASSERT_TRUE(fileDuRefus);
    EXPECT_EQ(fileDuRefus->size(), 1);

    // Taking the queue empties it at once, and the reply already shows it empty.
    const auto vide = attendre(api->prendreLAttenteMaintenant(&proprietaire, QStringLiteral("c1")));
    EXPECT_TRUE(vide.enAttente.isEmpty());
    EXPECT_EQ(derniere("/api/assistant/conversations/c1/attente").corps, "{}");
}
