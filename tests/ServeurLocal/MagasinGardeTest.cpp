// Le magasin de la doublure gardé dans un fichier : ce que les familles ont
// retenu et la session ouverte survivent à un redémarrage, le fichier est à
// l'utilisateur seul, un départ à vide l'oublie, un fichier illisible reste tel quel.

#include "ServeurLocal/ServeurLocal.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

// Checks that the server's store outlives the server, by running several ServeurLocal instances
// one after the other on the same file. The usual path is lancer(), sign in, deposit or write over
// HTTP, arreter(), then a new lancer() whose answers are compared with what the first one held.
// The cookie from the first server is shown to the next ones without signing in again, which is
// how the tests see whether the session was kept.
constexpr const char* adresseGardee = "zoe@example.org";
constexpr const char* motGarde = "correct cheval pile agrafe";

// The servers are local variables of the test bodies, so they are destroyed before TearDown erases
// the directory that holds their file.
class MagasinGarde : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part of the name keeps two runs on the same machine from sharing a store.
        std::random_device hasard;
        racine = fs::temp_directory_path() / ("magasin-garde-" + std::to_string(hasard()));
        fs::create_directories(racine);
        // Only racine exists at this point, not the subfolder. The first test can therefore check
        // the rights of a folder made by the server, and the unreadable file test has to create it
        // itself.
        fichier = (racine / "quorel-serveur-local" / "magasin.json").string();
    }
    void TearDown() override { fs::remove_all(racine); }

    // Une doublure gardée dans le fichier, avec le compte, à l'écoute.
    std::unique_ptr<ServeurLocal> lancer(bool vide = false) {
        auto s = std::make_unique<ServeurLocal>();
        // The file is attached before the account is added and before listening starts. The
        // account is declared again at each launch, and the first test expects it to find its
        // former id.
        s->garderDans(fichier, vide);
        s->ajouterCompte({adresseGardee, motGarde, "Zoé", false});
        s->demarrer();
        return s;
    }
    static std::string connecter(ServeurLocal& s) {
        httplib::Client c(s.base());
        auto res = c.Post("/api/auth/sign-in/email", J{{"email", adresseGardee}, {"password", motGarde}}.dump(),
                          "application/json");
        EXPECT_TRUE(res && res->status == 200);
        const std::string ligne = res ? res->get_header_value("Set-Cookie") : std::string();
        // Without a reply the line is empty, find gives npos and substr returns an empty cookie.
        return ligne.substr(0, ligne.find(';'));
    }
    static httplib::Result lire(ServeurLocal& s, const std::string& chemin, const std::string& cookie) {
        // A new client for each call, since each server has its own base address.
        httplib::Client c(s.base());
        return c.Get(chemin, {{"Cookie", cookie}});
    }
    std::string contenu() const {
        std::ifstream f(fichier);
        std::stringstream t;
        t << f.rdbuf();
        return t.str();
    }
    static unsigned droits(const std::string& chemin) {
        // The mask drops the file type bits, leaving the rights alone. A failed stat gives 0,
        // which matches neither 0600 nor 0700, so a missing file fails the check.
        struct stat e {};
        return ::stat(chemin.c_str(), &e) == 0 ? (e.st_mode & 0777) : 0u;
    }

    fs::path racine;
    std::string fichier;
};

}  // namespace

TEST_F(MagasinGarde, ceQueLesFamillesOntRetenuEtLaSessionSurviventAuRedemarrage) {
    auto premier = lancer();
    const std::string cookie = connecter(*premier);
    const std::string id = premier->idCompte(adresseGardee);
    premier->deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
    // This key belongs to none of the named families; it is expected further down under "divers".
    premier->deposer("/horsFamille", R"({"garde":true})");
    {
        httplib::Client c(premier->base());
        auto bail =
            c.Post("/api/assistant/notes/n1/bail", {{"Cookie", cookie}},
                   J{{"holder", "fen"}, {"label", "Linux · fenêtre"}, {"kind", "edition"}}.dump(), "application/json");
        ASSERT_TRUE(bail && bail->status == 200);
        // The token in X-Quorel-Bail is the holder that has just taken the edition lease, so the
        // file should end up with both the lease and the new text.
        auto ecrit = c.Put("/api/assistant/notes/n1", {{"Cookie", cookie}, {"X-Quorel-Bail", "fen"}},
                           J{{"text", "Bonjour"}}.dump(), "application/json");
        ASSERT_TRUE(ecrit && ecrit->status == 200);
    }
    // The file is read after the stop, so the checks do not depend on when the server writes while
    // it runs.
    premier->arreter();

    // Le fichier et son dossier sont à l'utilisateur seul ; rien d'autre à côté.
    EXPECT_EQ(droits(fichier), 0600u);
    EXPECT_EQ(droits(fs::path(fichier).parent_path().string()), 0700u);
    // One entry exactly: a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(fichier).parent_path()), fs::directory_iterator()), 1);
    // Une entrée par famille, chacune avec ses clés ; le cookie n'y est pas en clair.
    const std::string brut = contenu();
    const J document = J::parse(brut);
    EXPECT_EQ(document["familles"]["notes"]["notes"]["n1"]["text"], "Bonjour");
    EXPECT_EQ(document["familles"]["bail"]["baux"]["n1"]["token"], "fen");
    EXPECT_EQ(document["familles"]["divers"]["horsFamille"]["garde"], true);
    // The cookie's name and the equals sign are cut off, and the bare value is searched for in the
    // raw text, so it would be found under any key.
    EXPECT_EQ(brut.find(cookie.substr(cookie.find('=') + 1)), std::string::npos);

    auto second = lancer();
    EXPECT_EQ(second->idCompte(adresseGardee), id);
    auto note = lire(*second, "/api/assistant/notes/n1", cookie);
    ASSERT_TRUE(note);
    ASSERT_EQ(note->status, 200) << note->body;
    EXPECT_EQ(J::parse(note->body)["text"], "Bonjour");
    auto demarrage = lire(*second, "/api/assistant/bootstrap", cookie);
    ASSERT_TRUE(demarrage);
    EXPECT_EQ(demarrage->status, 200);
    EXPECT_EQ(second->lire("/horsFamille/garde"), "true");
    // lire returns JSON text, hence the quotes in the expected value. The stored holder is the
    // label sent with the lease, whereas token is its "fen".
    EXPECT_EQ(second->lire("/baux/n1/holder"), R"("Linux · fenêtre")");

    // Une déconnexion est gardée aussi.
    {
        httplib::Client c(second->base());
        ASSERT_TRUE(c.Post("/api/auth/sign-out", {{"Cookie", cookie}}, "", "application/json"));
    }
    second->arreter();
    auto troisieme = lancer();
    // The cookie accepted by the second server must now get a 401, which shows that the sign-out
    // reached the file too.
    auto refus = lire(*troisieme, "/api/assistant/bootstrap", cookie);
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->status, 401);
}

// Les actions tranchées d'une conversation gardent leur issue (et le résultat
// d'une tâche créée) au redémarrage ; ce que la doublure garde pour elle n'est pas servi.
TEST_F(MagasinGarde, lesActionsTrancheesGardentLeurIssueAuRedemarrage) {
    auto premier = lancer();
    const std::string cookie = connecter(*premier);
    const std::string id = premier->idCompte(adresseGardee);
    premier->deposer("/conversations/c1", J{{"id", "c1"},
                                            {"proprietaire", id},
                                            {"title", "Point"},
                                            {"updatedAt", "2026-01-01T10:00:00Z"},
                                            {"messages", J::array()},
                                            {"enAttente", J::array()}}
                                              .dump());
    // Builds a pending action whose expiry is far off, so that it can still be decided whenever
    // the test runs.
    auto action = [](const char* aid) {
        return J{{"id", aid},
                 {"tool", "creer_tache"},
                 {"summary", {{"title", aid}, {"details", J::array()}}},
                 {"status", "pending"},
                 {"createdAt", "2026-01-01T10:00:00Z"},
                 {"expiresAt", "2099-01-01T00:00:00Z"}};
    };
    J tache = action("a2");
    // Only a2 carries a planned result. Once approved, it must come back as resultView with the
    // task name "Salle".
    tache["resultatPrevu"] = {{"kind", "task_created"}, {"taskId", "t2"}, {"taskName", "Salle"}};
    premier->deposer("/actions/c1", J{{"actions", J::array({action("a1"), tache})}}.dump());
    {
        httplib::Client c(premier->base());
        // a1 is refused and a2 approved, so that both outcomes cross the restart: "refused" and
        // "executed" are expected in that order.
        for (const auto& [aid, approuve] : {std::pair{"a1", false}, std::pair{"a2", true}}) {
            auto r = c.Post("/api/assistant/pending-actions", {{"Cookie", cookie}},
                            J{{"id", aid}, {"approved", approuve}}.dump(), "application/json");
            ASSERT_TRUE(r && r->status == 200) << aid;
        }
    }
    premier->arreter();

    auto second = lancer();
    auto lu = lire(*second, "/api/assistant/pending-actions?conversation=c1", cookie);
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->status, 200) << lu->body;
    const J etat = J::parse(lu->body);
    ASSERT_EQ(etat["actions"].size(), 2u);
    EXPECT_EQ(etat["actions"][0]["status"], "refused");
    EXPECT_EQ(etat["actions"][1]["status"], "executed");
    EXPECT_EQ(etat["actions"][1]["resultView"]["taskName"], "Salle");
    for (const auto& a : etat["actions"])
        for (const char* interne : {"decision", "resultatPrevu"})
            EXPECT_FALSE(a.contains(interne)) << interne;
}

TEST_F(MagasinGarde, unDepartAVideOublieToutEtRemplaceLeFichier) {
    auto premier = lancer();
    const std::string cookie = connecter(*premier);
    premier->deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Bonjour","version":1})");
    premier->arreter();

    auto vide = lancer(true);
    // A path that holds nothing reads as an empty string.
    EXPECT_EQ(vide->lire("/notes/n1"), "");
    // lancer added the account again, but the session opened before is gone, hence the 401.
    auto refus = lire(*vide, "/api/assistant/bootstrap", cookie);
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->status, 401);
    vide->arreter();
    // Looking in the file, and not only in the running server, shows that the old content was
    // replaced on disk.
    EXPECT_FALSE(J::parse(contenu())["familles"].contains("notes"));
}

TEST_F(MagasinGarde, unFichierIllisibleResteTelQuel) {
    fs::create_directories(fs::path(fichier).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // garderDans opens the file.
    std::ofstream(fichier) << "pas du json";
    ServeurLocal s;
    // The failure has to come from garderDans itself, before anything is written, or the content
    // compared next would differ.
    EXPECT_THROW(s.garderDans(fichier), std::runtime_error);
    EXPECT_EQ(contenu(), "pas du json");
}
