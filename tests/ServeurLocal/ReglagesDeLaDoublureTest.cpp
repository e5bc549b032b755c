// Ce que la doublure sert aux réglages d'un nouveau venu : l'accord d'une
// démonstration qui ne le demande pas, le transfert vers un collègue, les
// fournisseurs que le profil nomme, la consommation des questions posées, la
// personnalité par défaut au démarrage, le salut de l'accueil et le niveau des
// noms des personnes qui parlent, qui suit la bêta.

#include "ServeurLocal/ServeurLocal.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>

using nlohmann::json;

namespace {

// Exercises the settings routes of a ServeurLocal as one account, mostly through appeler(), which
// sends the session cookie, checks the status and returns the parsed body. SetUp starts the server
// but does not sign in: each test calls connecter() itself, some after demontrer() has prepared
// the account. State that the routes would take long to produce, such as old questions, is placed
// with deposer(). The tests share client and cookie through the fixture, so replacing the client
// means signing in again.
constexpr const char* zoe = "zoe@example.org";
constexpr const char* motZoe = "essai-zoe-1";

class ReglagesDeLaDoublure : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.ajouterCompte({zoe, motZoe, "Zoé", false});
        serveur.demarrer();
        client = std::make_unique<httplib::Client>(serveur.base());
    }

    // A fatal failure in here leaves connecter() only; the calling test goes on with whatever
    // cookie it has.
    void connecter() {
        auto res = client->Post("/api/auth/sign-in/email", json{{"email", zoe}, {"password", motZoe}}.dump(),
                                "application/json");
        ASSERT_TRUE(res && res->status == 200);
        // A reply may carry several Set-Cookie headers, so each is looked at and the session one
        // is picked by its name. rfind with position 0 is a "starts with" test.
        for (size_t i = 0, n = res->get_header_value_count("Set-Cookie"); i < n; ++i) {
            const std::string ligne = res->get_header_value("Set-Cookie", i);
            if (ligne.rfind("better-auth.session_token=", 0) == 0)
                cookie = ligne.substr(0, ligne.find(';'));
        }
        // Stops on a missing cookie here, where the cause is plain, and not at a later refused
        // call.
        ASSERT_FALSE(cookie.empty());
    }

    // A method other than GET or PUT is sent as a POST. statut is the status expected, 200 unless
    // the caller says otherwise.
    json appeler(const char* methode, const std::string& chemin, const json& corps = nullptr, int statut = 200) {
        const httplib::Headers h{{"Cookie", cookie}};
        // string_view compares the characters; == between two const char* would compare addresses.
        httplib::Result res = std::string_view(methode) == "GET" ? client->Get(chemin, h)
                              : std::string_view(methode) == "PUT"
                                  ? client->Put(chemin, h, corps.dump(), "application/json")
                                  : client->Post(chemin, h, corps.dump(), "application/json");
        EXPECT_TRUE(res) << chemin;
        if (!res)
            return {};
        EXPECT_EQ(res->status, statut) << methode << " " << chemin << " : " << res->body;
        // With exceptions turned off, a body that is not JSON gives a discarded value, and the
        // caller's own checks fail instead of the parser throwing.
        return json::parse(res->body, nullptr, false);
    }

    // Gives a moment in the past as seconds since the epoch. ilYA(6, 23) is 518400 + 82800 =
    // 601200 seconds ago, one hour short of seven days.
    static int64_t ilYA(int jours, int heures = 0) {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - jours * 86400 - heures * 3600;
    }

    // Members are destroyed in reverse order, so the client closes its connection before the
    // server goes away.
    ServeurLocal serveur;
    std::unique_ptr<httplib::Client> client;
    std::string cookie;
};

TEST_F(ReglagesDeLaDoublure, uneDemonstrationSansAccordALEntreeEnDispenseSansInventerDAccord) {
    serveur.demontrer(zoe, {});
    connecter();
    EXPECT_FALSE(appeler("GET", "/api/assistant/bootstrap").contains("accordIA"));
    // Dispensé, le compte n'a rien accepté : aucune date d'accord, rien à retirer.
    const json dispense = appeler("GET", "/api/assistant/me/accord-ia");
    EXPECT_EQ(dispense["requis"], false);
    EXPECT_FALSE(dispense.contains("accepteLe"));
    // Asked a second time to show that reading the state does not itself record an acceptance.
    EXPECT_FALSE(appeler("GET", "/api/assistant/me/accord-ia").contains("accepteLe"));
    // Un accord donné porte sa date ; retiré, il le reste : la page suivante le redemande.
    const json donne =
        appeler("PUT", "/api/assistant/me/accord-ia", {{"accepter", true}, {"version", dispense["version"]}});
    // requis was already false under the exemption; what tells a real acceptance apart is
    // accepteLe. The version sent back is the one the server gave.
    EXPECT_EQ(donne["requis"], false);
    EXPECT_TRUE(donne.contains("accepteLe"));
    EXPECT_EQ(appeler("PUT", "/api/assistant/me/accord-ia", {{"accepter", false}})["requis"], true);
    const json retire = appeler("GET", "/api/assistant/me/accord-ia");
    // Withdrawing does not bring the exemption back: requis becomes true, even though the
    // demonstration started without asking.
    EXPECT_EQ(retire["requis"], true);
    EXPECT_FALSE(retire.contains("accepteLe"));
    const json redonne =
        appeler("PUT", "/api/assistant/me/accord-ia", {{"accepter", true}, {"version", dispense["version"]}});
    EXPECT_EQ(redonne["requis"], false);

    // Une démonstration qui le demande à l'entrée ne le donne pas d'elle-même.
    ServeurLocal autre;
    autre.ajouterCompte({zoe, motZoe, "Zoé", false});
    autre.demarrer();
    // The third setting, true here, is the one that asks for the acceptance on entry; the first
    // server was given empty settings.
    autre.demontrer(zoe, {{}, {}, true, {}});
    // The client must point at the other server before connecter(), since the cookie of the first
    // one belongs to a session opened there.
    client = std::make_unique<httplib::Client>(autre.base());
    connecter();
    EXPECT_EQ(appeler("GET", "/api/assistant/me/accord-ia")["requis"], true);
}

TEST_F(ReglagesDeLaDoublure, leTransfertNommeLEspaceEtDitCeQuiManqueJusquAuCollegue) {
    serveur.demontrer(zoe, {});
    connecter();
    // Being owner of the space is the starting condition of the transfer, so the test stops here
    // if it does not hold.
    ASSERT_EQ(appeler("GET", "/api/assistant/bootstrap")["org"]["role"], "owner");
    const json premiere = appeler("GET", "/api/assistant/me/transfert");
    ASSERT_TRUE(premiere.contains("organisation"));
    const std::string org = premiere["organisation"]["id"];
    EXPECT_EQ(premiere["organisation"]["nom"], "Espace de Zoé");
    // Without an email in the request there is no target yet, and the single blocker says that a
    // person is missing.
    EXPECT_FALSE(premiere.contains("cible"));
    ASSERT_EQ(premiere["bloquants"].size(), 1u);
    EXPECT_EQ(premiere["bloquants"][0]["code"], "personne_manquante");
    EXPECT_FALSE(premiere["bloquants"][0]["message"].get<std::string>().empty());

    // The second row has spaces around the address and capitals in it, and must still find Léo
    // Petit. The last two rows cover an address nobody has and the account's own.
    const struct {
        const char* email;
        const char* bloquant;  // "" : aucun, la personne est nommée
        const char* nom;
    } cas[] = {
        {"ana@example.org", "", "Ana Martin"},
        {" LEO@example.org ", "", "Léo Petit"},
        {"personne@example.org", "personne_inconnue", nullptr},
        {zoe, "soi_meme", nullptr},
    };
    for (const auto& c : cas) {
        httplib::Params p{{"organisation", org}, {"email", c.email}};
        // The parameters go through httplib's encoder because the addresses contain @ and, in one
        // row, spaces.
        const json vue = appeler("GET", "/api/assistant/me/transfert?" + httplib::detail::params_to_query_str(p));
        if (*c.bloquant == '\0') {
            EXPECT_TRUE(vue["bloquants"].empty()) << c.email;
            EXPECT_EQ(vue["peut"], true) << c.email;
            EXPECT_EQ(vue["cible"]["nom"], c.nom) << c.email;
        } else {
            // ASSERT guards the [0] on the next line: indexing an empty array of a const JSON
            // value is undefined.
            ASSERT_EQ(vue["bloquants"].size(), 1u) << c.email;
            EXPECT_EQ(vue["bloquants"][0]["code"], c.bloquant) << c.email;
            EXPECT_FALSE(vue.contains("cible")) << c.email;
        }
    }
    // Une autre propriétaire : la suppression du compte n'est pas bloquée.
    EXPECT_EQ(appeler("GET", "/api/assistant/me/suppression")["peut"], true);
    // Le collègue reçoit le contenu.
    appeler("POST", "/api/assistant/me/transfert",
            {{"organisation", org}, {"email", "ana@example.org"}, {"motDePasse", motZoe}});
}

TEST_F(ReglagesDeLaDoublure, leProfilNeNommeQueLesFournisseursQueLaConnexionOffre) {
    const struct {
        std::vector<std::string> offerts;
        bool google, microsoft, apple;
    } cas[] = {
        {{"google", "microsoft"}, true, true, false},
        {{"apple"}, false, false, true},
        {{}, false, false, false},
    };
    // One sign-in serves all the rows. Each demontrer() call must replace the providers of the row
    // before: google, offered first, has to be gone when only apple is, and the last row leaves
    // none.
    connecter();
    for (const auto& c : cas) {
        serveur.demontrer(zoe, {{}, {}, false, c.offerts});
        const json p = appeler("GET", "/api/assistant/me/profil");
        EXPECT_EQ(p["googleDisponible"], c.google);
        EXPECT_EQ(p["microsoftDisponible"], c.microsoft);
        EXPECT_EQ(p["appleDisponible"], c.apple);
    }
}

TEST_F(ReglagesDeLaDoublure, laConsommationCompteLesQuestionsDeChaquePeriode) {
    connecter();
    for (const char* periode : {"semaine", "mois", "annee"})
        EXPECT_EQ(appeler("GET", std::string("/api/assistant/me/usage?period=") + periode)["usage"]["requests"], 0);
    // Des questions d'avant, de part et d'autre de chaque bord.
    appeler("GET", "/api/assistant/me/profil");
    const std::string id = serveur.idCompte(zoe);
    // The moments sit in pairs around each limit: one hour either side of 7 and of 30 days, and
    // one day either side of 365.
    serveur.deposer("/compte/" + id + "/questions",
                    json::array({ilYA(6, 23), ilYA(7, 1), ilYA(29, 23), ilYA(30, 1), ilYA(364), ilYA(366)}).dump());
    const json question = {
        {"messages",
         json::array(
             {{{"role", "user"}, {"content", json::array({{{"type", "text"}, {"text", "Où en est le projet ?"}}})}}})}};
    const httplib::Headers h{{"Cookie", cookie}};
    // The seventh question goes through the chat route, so that the server's own counting is
    // tested along with the deposited moments.
    auto res = client->Post("/api/assistant/chat", h, question.dump(), "application/json");
    ASSERT_TRUE(res && res->status == 200);
    const struct {
        const char* periode;
        int requetes;
    } cas[] = {{"semaine", 2}, {"mois", 4}, {"annee", 6}};
    // The week holds 6 d 23 h and the question just asked, so 2. The month adds 7 d 1 h and 29 d
    // 23 h, so 4. The year adds 30 d 1 h and 364 days, so 6; the one at 366 days is never counted.
    for (const auto& c : cas) {
        const json u = appeler("GET", std::string("/api/assistant/me/usage?period=") + c.periode)["usage"];
        EXPECT_EQ(u["requests"], c.requetes) << c.periode;
        // Only the sign is checked, so the rates behind these figures can change without touching
        // the test.
        EXPECT_GT(u["co2Grams"].get<double>(), 0.0) << c.periode;
        EXPECT_GT(u["costEur"].get<double>(), 0.0) << c.periode;
    }
}

TEST_F(ReglagesDeLaDoublure, leDemarrageEtLAccueilSuiventLesReglagesDuCompte) {
    connecter();
    // The state before any setting: no personality, and the default's key absent, not null.
    const json boot = appeler("GET", "/api/assistant/bootstrap");
    EXPECT_TRUE(boot["personalities"].empty());
    EXPECT_FALSE(boot.contains("defaultPersonalityId"));
    EXPECT_EQ(appeler("GET", "/api/assistant/accueil")["salut"], "Bonjour Zoé");

    const std::string p = appeler("POST", "/api/assistant/personalities", {{"name", "Concise"}})["personality"]["id"];
    appeler("PUT", "/api/assistant/me/personality", {{"personalityId", p}});
    // The new first name differs from the one the account was created with, so the greeting shows
    // which of the two it follows.
    appeler("PUT", "/api/assistant/me/profil", {{"prenom", "Camille"}, {"nom", "Roux"}});
    const json apres = appeler("GET", "/api/assistant/bootstrap");
    ASSERT_EQ(apres["personalities"].size(), 1u);
    EXPECT_EQ(apres["personalities"][0]["name"], "Concise");
    EXPECT_EQ(apres["defaultPersonalityId"], p);
    EXPECT_EQ(appeler("GET", "/api/assistant/accueil")["salut"], "Bonjour Camille");

    // A null id clears the choice, after which the key must disappear from the startup reply. The
    // personality itself is not deleted by this test.
    appeler("PUT", "/api/assistant/me/personality", {{"personalityId", nullptr}});
    EXPECT_FALSE(appeler("GET", "/api/assistant/bootstrap").contains("defaultPersonalityId"));
}

TEST_F(ReglagesDeLaDoublure, lesNomsDesPersonnesQuiParlentNeSontOffertsQuAvecLaBeta) {
    connecter();
    EXPECT_EQ(appeler("GET", "/api/assistant/me/beta")["niveau"], "aucun");
    EXPECT_EQ(appeler("GET", "/api/assistant/qui-parle/regles")["niveau"], "aucun");
    // true comes before false so that the way back is tested too: the level must rise to "beta",
    // then return to "aucun". Both routes are read each time because they must agree.
    for (const bool beta : {true, false}) {
        const std::string niveau = beta ? "beta" : "aucun";
        EXPECT_EQ(appeler("PUT", "/api/assistant/me/beta", {{"beta", beta}})["niveau"], niveau);
        EXPECT_EQ(appeler("GET", "/api/assistant/qui-parle/regles")["niveau"], niveau);
    }
    // Un niveau d'une autre sorte ne suit pas la bêta.
    serveur.deposer("/quiParle/beta/niveau", R"("mesure")");
    // The deposited level is neither "aucun" nor "beta", and switching the beta on must leave it
    // as it is.
    EXPECT_EQ(appeler("PUT", "/api/assistant/me/beta", {{"beta", true}})["niveau"], "mesure");
}

}  // namespace

namespace {

TEST_F(ReglagesDeLaDoublure, leResumeDUnServeurMcpAccordeSonNombreDOutils) {
    connecter();
    // French keeps the singular for zero as well as for one, hence "0 outil" next to "2 outils".
    const struct {
        int outils;
        const char* resume;
    } cas[] = {{1, "1 outil"}, {2, "2 outils"}, {0, "0 outil"}};
    for (const auto& c : cas) {
        // The tools are generated with distinct names and fingerprints, so that the summary counts
        // as many as the row asks for.
        json outils = json::array();
        for (int i = 0; i < c.outils; ++i)
            outils.push_back(
                {{"nom", "outil" + std::to_string(i)}, {"empreinte", "e" + std::to_string(i)}, {"actif", true}});
        const json vue = appeler("POST", "/api/assistant/me/serveurs",
                                 {{"adresse", "https://mcp.exemple.fr/mcp"}, {"mode", "aucun"}, {"outils", outils}});
        // The loop posts a server on each pass under the same account, and the one just posted is
        // expected at the end of the list.
        EXPECT_EQ(vue["serveurs"].back()["resume"], c.resume) << c.outils;
    }
}

}  // namespace
