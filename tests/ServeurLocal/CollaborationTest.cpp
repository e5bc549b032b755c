// La collaboration servie par la doublure : les opérations de blocs de deux
// titulaires fusionnées dans la note, le bloc tenu par l'autre refusé, le
// numéro déjà acquitté non rejoué, les présences qui s'éteignent, et les
// changements des autres dans la réponse au pouls.

#include "ServeurLocal/ServeurLocal.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using jsonOrdonne = nlohmann::ordered_json;

// Drives a ServeurLocal over HTTP as one signed-in account, with two holders, A and B, told apart
// only by the string they send. SetUp leaves a listening server, a session cookie and note n1;
// each test then mixes pulses (pouls), which claim blocks and bring back the others' presences,
// with batches of operations, which change the text. Both helpers return the parsed reply, so the
// assertions read the server's answer directly. The caller picks the sequence numbers, and their
// values matter to the replay check.
class CollaborationServie : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        client = std::make_unique<httplib::Client>(serveur.base());
        auto res =
            client->Post("/api/auth/sign-in/email",
                         jsonOrdonne{{"email", "zoe@example.org"}, {"password", "correct cheval pile agrafe"}}.dump(),
                         "application/json");
        ASSERT_TRUE(res && res->status == 200);
        const std::string ligne = res->get_header_value("Set-Cookie");
        // Only the name=value pair goes back in a Cookie header; the attributes after the first
        // semicolon are for the client.
        cookie = ligne.substr(0, ligne.find(';'));
        // The blank line splits the text into two paragraphs, from which the first test expects
        // exactly two blocks.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Un\n\nDeux","version":1})");
    }

    jsonOrdonne pouls(const std::string& titulaire, const jsonOrdonne& blocs, std::int64_t seq = 1) {
        auto res = client->Post(
            "/api/assistant/notes/n1/presence", {{"Cookie", cookie}},
            jsonOrdonne{{"holder", titulaire}, {"label", titulaire}, {"seq", seq}, {"blocs", blocs}}.dump(),
            "application/json");
        // EXPECT and not ASSERT: a fatal gtest assertion needs a function returning void. Without
        // a reply the helper returns a null JSON value.
        EXPECT_TRUE(res && res->status == 200);
        return res ? jsonOrdonne::parse(res->body) : jsonOrdonne();
    }
    jsonOrdonne operations(const std::string& titulaire, std::int64_t seq, const jsonOrdonne& ops) {
        // The holder travels in the X-Quorel-Bail header here, while pouls puts it in the body.
        // seq numbers the whole batch, not each operation.
        auto res = client->Put("/api/assistant/notes/n1",
                               {{"Cookie", cookie}, {"X-Quorel-Bail", titulaire}, {"X-Quorel-Fusion", "operations"}},
                               jsonOrdonne{{"seq", seq}, {"operations", ops}, {"label", titulaire}}.dump(),
                               "application/json");
        EXPECT_TRUE(res && res->status == 200);
        return res ? jsonOrdonne::parse(res->body) : jsonOrdonne();
    }
    static jsonOrdonne bloc(const std::string& id) { return jsonOrdonne{{"id", id}, {"empreinte", "x"}}; }

    ServeurLocal serveur;
    std::unique_ptr<httplib::Client> client;
    std::string cookie;
};

}  // namespace

TEST_F(CollaborationServie, lesOperationsDeDeuxTitulairesSeFusionnentEtLeBlocTenuEstRefuse) {
    // Les blocs naissent des paragraphes.
    json r = operations("A", 10, jsonOrdonne::array());
    // The empty batch changes nothing and serves to learn the block ids. ASSERT stops the test
    // before the indexing below.
    ASSERT_EQ(r["blocs"].size(), 2u);
    const std::string un = r["blocs"][0]["id"], deux = r["blocs"][1]["id"];
    EXPECT_EQ(r["blocs"][1]["texte"], "Deux");

    pouls("A", jsonOrdonne::array({bloc(un)}));
    pouls("B", jsonOrdonne::array({bloc(deux)}));
    // Block deux was claimed by B's pulse just above. Batch 11 is acknowledged as a whole, yet its
    // operation on deux is refused while the one on un is kept.
    r = operations("A", 11,
                   jsonOrdonne::array({jsonOrdonne{{"op", "texte"}, {"bloc", un}, {"texte", "Un de A"}},
                                       jsonOrdonne{{"op", "texte"}, {"bloc", deux}, {"texte", "Deux de A"}}}));
    EXPECT_EQ(r["acquittes"], json::array({11}));
    EXPECT_EQ(r["refuses"], json::array({deux}));
    // B's number 5 is accepted after A's 11, so numbers are followed per holder. The unknown block
    // ends up in conflits without stopping the two other operations.
    r = operations(
        "B", 5,
        jsonOrdonne::array({jsonOrdonne{{"op", "texte"}, {"bloc", deux}, {"texte", "Deux de B"}},
                            jsonOrdonne{{"op", "inserer"}, {"apres", deux}, {"bloc", "b0000b1"}, {"texte", "Trois"}},
                            jsonOrdonne{{"op", "texte"}, {"bloc", "inconnu1"}, {"texte", "?"}}}));
    EXPECT_EQ(r["conflits"][0]["id"], "inconnu1");
    EXPECT_EQ(r["texte"], "Un de A\n\nDeux de B\n\nTrois");
    EXPECT_EQ(jsonOrdonne::parse(serveur.lire("/notes/n1/text")), "Un de A\n\nDeux de B\n\nTrois");

    // Renvoyées faute d'acquittement : acquittées, pas rejouées.
    const std::string version = r["version"];
    // Same holder and same number, but another operation: a replay would show up as an extra "X"
    // paragraph and a new version.
    r = operations(
        "B", 5,
        jsonOrdonne::array({jsonOrdonne{{"op", "inserer"}, {"apres", deux}, {"bloc", "b0000b2"}, {"texte", "X"}}}));
    EXPECT_EQ(r["acquittes"], json::array({5}));
    EXPECT_TRUE(r.value("rejeu", false));
    EXPECT_EQ(r["version"], version);
    EXPECT_EQ(r["texte"], "Un de A\n\nDeux de B\n\nTrois");

    // Le pouls de A rend les blocs laissés par B, sa présence et sa réservation.
    r = pouls("A", jsonOrdonne::array({bloc(un)}), 2);
    EXPECT_EQ(r["texte"], "Un de A\n\nDeux de B\n\nTrois");
    EXPECT_EQ(r["blocs"][1]["texte"], "Deux de B");
    ASSERT_EQ(r["presences"].size(), 1u);
    EXPECT_EQ(r["presences"][0]["libelle"], "B");
    EXPECT_EQ(r["presences"][0]["bloc"], deux);
    EXPECT_EQ(r["reservations"][0]["bloc"], deux);
}

TEST_F(CollaborationServie, unePresenceQuiNeBatPlusSEteint) {
    operations("A", 1, jsonOrdonne::array());
    pouls("B", jsonOrdonne::array({bloc("b000002")}));
    jsonOrdonne r = pouls("A", jsonOrdonne::array({bloc("b000002")}), 2);
    EXPECT_EQ(r["refuses"].size(), 1u);
    EXPECT_EQ(r["presences"].size(), 1u);

    // Le dernier pouls de B date d'avant le délai.
    serveur.deposer("/presences/n1/B/vuMs", "0");
    // With vuMs at 0, B has expired without the test having to wait. The very request refused to A
    // above is now granted.
    r = pouls("A", jsonOrdonne::array({bloc("b000002")}), 3);
    EXPECT_TRUE(r["refuses"].empty());
    EXPECT_EQ(r["accordes"], jsonOrdonne::array({"b000002"}));
    EXPECT_TRUE(r["presences"].empty());
    EXPECT_TRUE(r["reservations"].empty());
}
