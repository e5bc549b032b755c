// La collaboration : le pouls et les opérations passent en octets bruts, la
// présence se rend avec un corps fixe ; deux éditeurs se partagent les blocs.

#include "Core/API/Familles/Collaboration.h"
#include "tests/Familles/Banc.h"

namespace {

using J = nlohmann::ordered_json;

// Pulse and release both post to this path, so the tests look up either request with it.
const std::string cheminPresence = "/api/assistant/notes/n1/presence";

// Fixture with one note, n1, at version 3 in the test server. Each test drives the real API object
// against that server, then checks both the answer and the request the server received.
class CollaborationTest : public Banc {
protected:
    // The base SetUp must run first, since the note is deposited in the server it prepares.
    void SetUp() override {
        Banc::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Atelier","text":"Bonjour","version":3})");
    }

    // Sends one pulse and returns the parsed answer. A null bloc leaves "blocs" as an empty array,
    // which is a presence that asks for no block.
    J pouls(const char* jeton, const char* libelle, int seq, const char* bloc) {
        J entree{{"holder", jeton}, {"label", libelle}, {"seq", seq}, {"blocs", J::array()}};
        if (bloc)
            entree["blocs"].push_back(J{{"id", bloc}, {"empreinte", "0badf00d"}});
        const QByteArray corps = QByteArray::fromStdString(entree.dump());
        const QByteArray rendu = attendre(api->poulsNoteBrut(&proprietaire, QStringLiteral("n1"), corps));
        // The body received must equal the bytes handed over, so any parsing and re-encoding on
        // the way would show up here.
        EXPECT_EQ(derniere(cheminPresence).corps, corps.toStdString());
        return J::parse(rendu.toStdString());
    }
};

}  // namespace

TEST_F(CollaborationTest, deuxEditeursSePartagentLesBlocs) {
    const J premier = pouls("j1", "Mac", 1, "b1");
    EXPECT_EQ(premier["seq"], 1);
    // The note is stored with the number 3, but the answer gives the version as a string.
    EXPECT_EQ(premier["version"], "3");
    EXPECT_EQ(premier["title"], "Atelier");
    EXPECT_EQ(premier["accordes"], J::array({"b1"}));

    // b1 is still held by j1, so j2 is granted nothing. The refusal carries the label of the
    // holder, "Mac", and not its token.
    const J second = pouls("j2", "Mac · fenêtre", 7, "b1");
    EXPECT_EQ(second["accordes"], J::array());
    ASSERT_EQ(second["refuses"].size(), 1u);
    EXPECT_EQ(second["refuses"][0]["libelle"], "Mac");
    EXPECT_EQ(second["reservations"][0]["bloc"], "b1");

    // Le premier rend sa présence : le bloc se libère.
    attendre(api->relacherPouls(&proprietaire, QStringLiteral("n1"), QStringLiteral("j1")));
    EXPECT_EQ(derniere(cheminPresence).corps, R"({"holder":"j1","relacher":true})");
    EXPECT_EQ(pouls("j2", "Mac · fenêtre", 8, "b1")["accordes"], J::array({"b1"}));
}

TEST_F(CollaborationTest, lesReponsesBrutesArriventTellesQuelles) {
    struct Cas {
        int statut;
        std::string corps;
    };
    // The byte \xff is not valid UTF-8: an answer that went through a text conversion would come
    // back changed. An empty body and a 204 give empty bytes, not an error.
    const Cas cas[] = {{200, ""}, {200, "pas du json \xff"}, {204, ""}, {200, R"({"seq":1,"version":"9"})"}};
    for (const auto& c : cas) {
        serveur.scripter("POST", cheminPresence, ReponseScriptee{c.statut, c.corps});
        EXPECT_EQ(attendre(api->poulsNoteBrut(&proprietaire, QStringLiteral("n1"), QByteArray("{}"))),
                  QByteArray::fromStdString(c.corps));
    }
    // The release ignores its answer: "pas lu" is not JSON, yet the call ends without an error.
    serveur.scripter("POST", cheminPresence, ReponseScriptee{200, "pas lu"});
    attendre(api->relacherPouls(&proprietaire, QStringLiteral("n1"), QStringLiteral("j1")));

    // Raw calls skip the reading of the body but not the check of the status: an unknown note
    // still raises an error with its 404.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->poulsNoteBrut(&proprietaire, QStringLiteral("inconnue"), QByteArray("{}")));
              }).statut(),
              404);
}

TEST_F(CollaborationTest, lesOperations) {
    const QByteArray corps(R"({"seq":12,"texte":"Bonjour à tous","operations":[{"type":"remplacer","bloc":"b1"}]})");
    const QByteArray rendu =
        attendre(api->operationsNoteBrutes(&proprietaire, QStringLiteral("n1"), corps, QStringLiteral("j1")));
    // The lease token travels in a header, outside the raw body, and the version header reads as
    // empty.
    const auto r = derniere("/api/assistant/notes/n1");
    EXPECT_EQ(r.methode, "PUT");
    EXPECT_EQ(r.corps, corps.toStdString());
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "j1");
    EXPECT_EQ(r.entete("X-Quorel-Fusion"), "operations");
    EXPECT_EQ(r.entete("X-Quorel-Version"), "");
    const J reponse = J::parse(rendu.toStdString());
    // The acknowledged number is the seq of the body, 12, and the write moves the note from
    // version 3 to 4.
    EXPECT_EQ(reponse["acquittes"], J::array({12}));
    EXPECT_EQ(reponse["version"], "4");
    EXPECT_EQ(magasin("/notes/n1/text"), "Bonjour à tous");

    // Le bail est ailleurs : l'écriture est refusée avec son statut.
    serveur.deposer("/baux/n1",
                    R"({"token":"autre","kind":"edition","holder":"Mac","expiry":"2999-01-01T00:00:00.000Z"})");
    // The lease now belongs to the token "autre" and expires in 2999, so the same call with j1
    // meets a live lease that is not its own.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->operationsNoteBrutes(&proprietaire, QStringLiteral("n1"), corps, QStringLiteral("j1")));
              }).statut(),
              409);

    // Un identifiant qui porte "/" reste un segment.
    erreurDe([&] {
        // Only the path of the request matters here, so the error is caught and dropped.
        attendre(api->operationsNoteBrutes(&proprietaire, QStringLiteral("a/b"), corps, QStringLiteral("j1")));
    });
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/notes/a%2Fb");
}
