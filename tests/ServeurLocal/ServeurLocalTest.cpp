// La doublure du service, conduite en HTTP brut sur la boucle locale.

#include "ServeurLocal/ServeurLocal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <future>
#include <optional>
#include <string_view>
#include <thread>

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Les valeurs de tous les Set-Cookie d'un cookie donné, attributs compris.
std::vector<std::string> setCookies(const httplib::Response& res, const std::string& nom) {
    // Set-Cookie may be repeated in one answer, so the header is read by index instead of once by
    // name. The lines come back in the order the server wrote them, and a cookie that was not set
    // gives an empty vector, which the tests use to prove its absence.
    std::vector<std::string> lignes;
    for (size_t i = 0, n = res.get_header_value_count("Set-Cookie"); i < n; ++i) {
        auto ligne = res.get_header_value("Set-Cookie", i);
        // The "=" is part of the comparison so that a longer name with the same beginning does not
        // match: looking for "a" keeps "a=1" and skips "ab=1". Calling rfind with position 0 tests
        // the start of the line without searching further.
        if (ligne.rfind(nom + "=", 0) == 0) {
            lignes.push_back(ligne);
        }
    }
    return lignes;
}

// Au moins `minimum` caractères, tous de l'alphabet base64url.
bool jetonUrl(std::string_view s, size_t minimum = 20) {
    // The length is tested first, so with the default minimum a 19-character string fails whatever
    // it holds. The lambda takes an unsigned char because std::isalnum is undefined for negative
    // values, which a plain char could hold for bytes above 127.
    return s.size() >= minimum && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '-' || c == '_';
           });
}

// Ce qui suit `prefixe`, ou rien quand `s` ne commence pas par lui.
std::optional<std::string_view> apres(std::string_view s, std::string_view prefixe) {
    // On a view, substr clamps its length, so an s shorter than the prefix compares unequal
    // instead of throwing. Past this test s holds at least prefixe.size() characters, which keeps
    // the next substr in range; when s equals the prefix the result is an empty view, not nullopt.
    if (s.substr(0, prefixe.size()) != prefixe) {
        return std::nullopt;
    }
    // The result points into the characters behind s and copies nothing. The caller must keep that
    // string alive, and must not pass a temporary whose result is used later.
    return s.substr(prefixe.size());
}

// "nom=valeur", prêt pour un en-tête Cookie.
std::string paire(const std::string& setCookie) {
    // Cuts before the first ";": "a=1; Path=/" gives "a=1". Without attributes, find returns npos
    // and the whole line is kept.
    return setCookie.substr(0, setCookie.find(';'));
}

// Envoie des octets tels quels et lit tout jusqu'à la fermeture par le serveur.
std::string echangeBrut(uint16_t port, const std::string& octets) {
    // No HTTP library stands between the test and the socket, so header order, letter case,
    // percent escapes and several requests in one write reach the server unchanged. The last
    // request must make the server close the connection, or the read below goes on until its
    // timeout.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    // Five seconds without data make recv fail, which ends the loop and returns what has arrived
    // so far. This bounds the wait when the server keeps the connection open.
    timeval attente{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &attente, sizeof attente);
    std::string recu;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test process. A failed connection or a partial send skips the reading and
    // gives "", the same result as a server that closes without a byte, so a test expecting ""
    // needs a second proof that the request arrived.
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(s, octets.data(), octets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(octets.size())) {
        char tampon[4096];
        ssize_t n = 0;
        // A return of 0 is the server closing and a negative one is an error or the timeout; both
        // end the loop. Appending with an explicit length keeps zero bytes that may be in the
        // answer.
        while ((n = ::recv(s, tampon, sizeof tampon, 0)) > 0) {
            recu.append(tampon, static_cast<size_t>(n));
        }
    }
    ::close(s);
    return recu;
}

// These two accounts differ in the last field given to ajouterCompte in SetUp: with false, ana
// gets a session straight from the password; with true, bob must first enter a code.
constexpr const char* ana = "ana@exemple.fr";
constexpr const char* motAna = "essai-ana-1";
constexpr const char* bob = "bob@exemple.fr";
constexpr const char* motBob = "essai-bob-2";

// La paire d'exemple de la méthode S256 des clés de preuve.
constexpr const char* verificateur = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// The challenge travels at departure and the verifier is shown at the exchange. The server
// recomputes one from the other, so the two constants can only be changed together.
constexpr const char* defi = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

// Gives each test a freshly started server and a client aimed at it. GoogleTest builds a new
// fixture object per test, so accounts, sessions, scripted answers and recorded requests do not
// pass from one test to the next, and tests may count requests from zero.
class ServeurLocalTest : public ::testing::Test {
protected:
    // The order matters: base() contains the port, which is known once demarrer has returned it,
    // so the client is built last. The accounts are in place before the first request can arrive.
    void SetUp() override {
        serveur.ajouterCompte({ana, motAna, "Ana Martin", false});
        serveur.ajouterCompte({bob, motBob, "Bob Durand", true});
        port = serveur.demarrer();
        client = std::make_unique<httplib::Client>(serveur.base());
    }

    // An empty cookie sends no Cookie header at all, which is how the tests speak without a
    // session. The httplib client keeps no cookies between calls, so a session has to be handed
    // over by each caller, and one client can play several sessions. The result may hold no
    // response; a caller has to test it before reading through it unless a broken connection may
    // end the test.
    httplib::Result poster(const std::string& chemin, const std::string& corps, const std::string& cookie = {}) {
        httplib::Headers entetes;
        if (!cookie.empty()) {
            entetes.emplace("Cookie", cookie);
        }
        return client->Post(chemin.c_str(), entetes, corps, "application/json");
    }

    // The httplib client does not follow redirects by default, so a 302 comes back as it is and
    // its Location header can be examined.
    httplib::Result lire(const std::string& chemin, const std::string& cookie = {}) {
        httplib::Headers entetes;
        if (!cookie.empty()) {
            entetes.emplace("Cookie", cookie);
        }
        return client->Get(chemin.c_str(), entetes);
    }

    // Se connecte sans second facteur ; rend "nom=valeur" du cookie de session.
    std::string sessionDe(const char* email, const char* motDePasse) {
        // The checks are EXPECT and not ASSERT because the ASSERT macros need a function returning
        // void. After a failure the function therefore goes on and returns "". An account with a
        // second factor also gives "": its answer is a 200, but without a session cookie.
        auto res = poster("/api/auth/sign-in/email", json{{"email", email}, {"password", motDePasse}}.dump());
        EXPECT_TRUE(res && res->status == 200);
        auto lignes = res ? setCookies(*res, "better-auth.session_token") : std::vector<std::string>{};
        return lignes.empty() ? std::string() : paire(lignes.front());
    }

    // Declared before the client, hence destroyed after it: the client drops its connection while
    // the server object still exists.
    ServeurLocal serveur;
    uint16_t port = 0;
    std::unique_ptr<httplib::Client> client;
};

// The cookie is taken apart from both ends: the known attributes are cut from the tail, the name
// from the head, and what remains must be two base64url parts of at least 20 characters joined by
// a dot. The cookie is then used for real against the profile, which must name the same account as
// the sign-in answer.
TEST_F(ServeurLocalTest, ConnexionSansSecondFacteurPoseUnCookieDeSessionPersistant) {
    auto res = poster("/api/auth/sign-in/email", json{{"email", ana}, {"password", motAna}}.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const auto corps = json::parse(res->body);
    EXPECT_EQ(corps["user"]["email"], ana);
    EXPECT_EQ(corps["user"]["name"], "Ana Martin");
    EXPECT_TRUE(corps["user"]["id"].is_string() && !corps["user"]["id"].get<std::string>().empty());
    EXPECT_NE(corps.value("twoFactorRedirect", false), true);

    const auto lignes = setCookies(*res, "better-auth.session_token");
    ASSERT_EQ(lignes.size(), 1u);
    // Max-Age is in seconds: 604800 is 7 × 24 × 3600, seven days. The comparison is textual, so
    // the order and spelling of the attributes count as well.
    const std::string_view attributs = "; Path=/; HttpOnly; SameSite=Lax; Max-Age=604800";
    EXPECT_THAT(lignes[0], ::testing::EndsWith(std::string(attributs)));
    const auto posee = apres(lignes[0], "better-auth.session_token=");
    // Strictly greater, so that the value is not empty and the subtraction below cannot wrap
    // around. The ASSERT also covers the case where the name did not match, since posee is
    // dereferenced next.
    ASSERT_TRUE(posee && posee->size() > attributs.size()) << lignes[0];
    const auto valeurPosee = posee->substr(0, posee->size() - attributs.size());
    // The first dot separates the two parts. As jetonUrl rejects dots, a value with a second one
    // would fail on the right-hand part.
    const auto point = valeurPosee.find('.');
    ASSERT_NE(point, std::string_view::npos) << lignes[0];
    EXPECT_TRUE(jetonUrl(valeurPosee.substr(0, point)) && jetonUrl(valeurPosee.substr(point + 1))) << lignes[0];
    EXPECT_TRUE(setCookies(*res, "better-auth.two_factor").empty());

    const std::string cookie = paire(lignes[0]);
    // Another cookie goes first, so the server has to search the Cookie header and not just look
    // at its beginning.
    auto profil = lire("/api/assistant/me/profil", "autre=1; " + cookie);
    ASSERT_TRUE(profil);
    EXPECT_EQ(profil->status, 200);
    const auto lu = json::parse(profil->body);
    EXPECT_EQ(lu["id"], corps["user"]["id"]);
    EXPECT_EQ(lu["email"], ana);
    EXPECT_EQ(lu["nomComplet"], "Ana Martin");

    // Toute valeur est tirée au hasard : deux connexions, deux cookies.
    EXPECT_NE(sessionDe(ana, motAna), cookie);
    // Un nom qui contient celui du cookie de session compte aussi.
    const std::string valeur = cookie.substr(cookie.find('=') + 1);
    EXPECT_EQ(lire("/api/assistant/me/profil", "__Secure-better-auth.session_token=" + valeur)->status, 200);
}

// The table fixes which check wins. An unknown path under /api/assistant answers 401 without a
// session and 404 with one, so the session is examined before the route, and a stranger cannot
// tell existing paths from missing ones there.
TEST_F(ServeurLocalTest, SansSessionValideLAssistantRepondSessionExpiree) {
    const std::string cookie = sessionDe(ana, motAna);
    struct Cas {
        const char* chemin;
        std::string cookie;
        int statut;
        const char* message;
    };
    const Cas cas[] = {
        {"/api/assistant/me/profil", "", 401, "Session expirée."},
        {"/api/assistant/me/profil", "better-auth.session_token=inventee.signature", 401, "Session expirée."},
        {"/api/assistant/notes", "", 401, "Session expirée."},
        {"/api/assistant/nulle-part", "", 401, "Session expirée."},
        {"/api/assistant/nulle-part", cookie, 404, "Introuvable."},
        {"/api/ailleurs", cookie, 404, "Introuvable."},
    };
    // Assertions here concern the message as well as the status, so an invented cookie and a
    // missing one have to give the very same answer.
    for (const auto& c : cas) {
        auto res = lire(c.chemin, c.cookie);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.statut) << c.chemin << " " << c.cookie;
        EXPECT_EQ(json::parse(res->body)["message"], c.message) << c.chemin;
    }
    // Les capacités se lisent avant toute connexion.
    auto capacites = lire("/api/assistant/capacites");
    ASSERT_TRUE(capacites);
    EXPECT_EQ(capacites->status, 200);
    // The body is compared as text, so the order of the keys and the absence of spaces count.
    // Parsing and dumping with nlohmann's default json type would sort the keys and put "apple"
    // first.
    EXPECT_EQ(capacites->body, R"({"google":true,"microsoft":true,"apple":false})");
}

// An unknown address and a wrong password give the same status, code and message, so the answer
// does not reveal whether the account exists. A body that is not an object with two strings is a
// 400 instead: a missing password, a number as address, cut-off JSON or an array.
TEST_F(ServeurLocalTest, ConnexionRefuseeSansRienPoser) {
    struct Cas {
        std::string corps;
        int statut;
        const char* code;
    };
    const Cas cas[] = {
        {json{{"email", "inconnu@exemple.fr"}, {"password", motAna}}.dump(), 401, "INVALID_EMAIL_OR_PASSWORD"},
        {json{{"email", ana}, {"password", "mauvais"}}.dump(), 401, "INVALID_EMAIL_OR_PASSWORD"},
        {json{{"email", ana}, {"password", "ESSAI-ANA-1"}}.dump(), 401, "INVALID_EMAIL_OR_PASSWORD"},
        {json{{"email", ana}}.dump(), 400, nullptr},
        {json{{"email", 12}, {"password", motAna}}.dump(), 400, nullptr},
        {"{\"email\":", 400, nullptr},
        {"[]", 400, nullptr},
    };
    for (const auto& c : cas) {
        auto res = poster("/api/auth/sign-in/email", c.corps);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.statut) << c.corps;
        const auto corps = json::parse(res->body);
        EXPECT_TRUE(corps["message"].is_string()) << c.corps;
        // A null code in the table marks the malformed bodies. For those the message must be a
        // string but its wording is left free.
        if (c.code != nullptr) {
            EXPECT_EQ(corps["message"], "Adresse e-mail ou mot de passe incorrect.");
            EXPECT_EQ(corps["code"], c.code);
        }
        EXPECT_FALSE(res->has_header("Set-Cookie")) << c.corps;
    }
    // L'adresse ne tient pas compte de la casse, le mot de passe si.
    EXPECT_FALSE(sessionDe("ANA@Exemple.fr", motAna).empty());
}

// Follows one pending sign-in from the password to the session. The better-auth.two_factor cookie
// ties the steps together: it comes from the first answer, is needed to send and to verify a code,
// outlives wrong codes, and stops working once the right code has been given.
TEST_F(ServeurLocalTest, SecondFacteurAllerRetour) {
    std::vector<std::pair<std::string, std::string>> envoyes;
    std::mutex verrou;
    // The callback captures locals of this test by reference, so no code may be sent after the
    // test body ends. The lock covers a call coming from a thread other than the one that reads
    // the vector.
    serveur.surCode([&](const std::string& email, const std::string& code) {
        std::lock_guard l(verrou);
        envoyes.emplace_back(email, code);
    });

    auto res = poster("/api/auth/sign-in/email", json{{"email", bob}, {"password", motBob}}.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The parentheses around the json literal are needed: the preprocessor does not treat braces
    // as grouping, so the commas inside would split it into several macro arguments.
    EXPECT_EQ(json::parse(res->body), (json{{"twoFactorRedirect", true}}));
    EXPECT_TRUE(setCookies(*res, "better-auth.session_token").empty());
    const auto attente = setCookies(*res, "better-auth.two_factor");
    ASSERT_EQ(attente.size(), 1u);
    // The pending sign-in lives 600 seconds, ten minutes, against seven days for a session.
    EXPECT_THAT(attente[0], ::testing::EndsWith("; Path=/; HttpOnly; SameSite=Lax; Max-Age=600"));
    const std::string cookie = paire(attente[0]);

    EXPECT_EQ(poster("/api/auth/two-factor/send-otp", "{}")->status, 401);
    EXPECT_EQ(poster("/api/auth/two-factor/send-otp", "{}", "better-auth.two_factor=invente")->status, 401);
    // Rien n'a encore été envoyé : aucun code ne passe.
    auto avant = poster("/api/auth/two-factor/verify-otp", R"({"code":""})", cookie);
    // The code tried here is the empty string, the value dernierCode also uses for "no code". An
    // absent code compared as an ordinary string would let it through, so it has to be refused
    // like a wrong one.
    EXPECT_EQ(avant->status, 401);
    EXPECT_EQ(json::parse(avant->body)["code"], "INVALID_CODE");

    auto envoi = poster("/api/auth/two-factor/send-otp", "{}", cookie);
    ASSERT_TRUE(envoi);
    EXPECT_EQ(envoi->status, 200);
    EXPECT_EQ(json::parse(envoi->body), (json{{"status", true}}));
    // The code is looked up by address, without regard to letter case, and an account that was
    // sent none gives "". Checking for six digits also rules out that empty answer.
    const std::string premier = serveur.dernierCode(bob);
    EXPECT_TRUE(premier.size() == 6 && premier.find_first_not_of("0123456789") == std::string::npos) << premier;
    EXPECT_EQ(serveur.dernierCode("BOB@exemple.fr"), premier);
    EXPECT_EQ(serveur.dernierCode(ana), "");

    // Un nouvel envoi remplace le code précédent.
    ASSERT_EQ(poster("/api/auth/two-factor/send-otp", "{}", cookie)->status, 200);
    // Read after the second send, so this is the code that counts from here on; premier is now an
    // outdated one.
    const std::string code = serveur.dernierCode(bob);
    {
        std::lock_guard l(verrou);
        ASSERT_EQ(envoyes.size(), 2u);
        EXPECT_EQ(envoyes[1], std::make_pair(std::string(bob), code));
    }
    // The first wrong value is the replaced code. Two random draws may coincide, and premier would
    // then be the right answer, so "000000x" takes its place in that case. The second value is the
    // right code with one more digit, which catches a comparison of the beginning alone: for
    // 123456 it is 1234560.
    for (const std::string& faux : {code == premier ? std::string("000000x") : premier, code + "0", std::string(" ")}) {
        auto refus = poster("/api/auth/two-factor/verify-otp", json{{"code", faux}}.dump(), cookie);
        EXPECT_EQ(refus->status, 401) << faux;
        EXPECT_EQ(json::parse(refus->body), (json{{"message", "Code invalide."}, {"code", "INVALID_CODE"}})) << faux;
        EXPECT_FALSE(refus->has_header("Set-Cookie"));
    }
    // A body without the field is a malformed request and gives 400, while a code that is present
    // but wrong gives 401.
    EXPECT_EQ(poster("/api/auth/two-factor/verify-otp", "{}", cookie)->status, 400);

    // The same cookie still works after the refusals above, so wrong codes do not use up the
    // pending sign-in.
    auto bon = poster("/api/auth/two-factor/verify-otp", json{{"code", code}}.dump(), cookie);
    ASSERT_TRUE(bon);
    EXPECT_EQ(bon->status, 200);
    EXPECT_EQ(json::parse(bon->body)["user"]["email"], bob);
    const auto session = setCookies(*bon, "better-auth.session_token");
    ASSERT_EQ(session.size(), 1u);
    EXPECT_THAT(session[0], ::testing::EndsWith("; Max-Age=604800"));
    // The answer that opens the session also withdraws the pending cookie: Max-Age=0 makes the
    // browser drop it at once.
    const auto efface = setCookies(*bon, "better-auth.two_factor");
    ASSERT_EQ(efface.size(), 1u);
    EXPECT_THAT(efface[0], ::testing::EndsWith("; Max-Age=0"));

    EXPECT_EQ(json::parse(lire("/api/assistant/me/profil", paire(session[0]))->body)["email"], bob);
    // La connexion en attente est consommée.
    EXPECT_EQ(poster("/api/auth/two-factor/verify-otp", json{{"code", code}}.dump(), cookie)->status, 401);
}

// A known and an unknown address get the same status and the same body byte for byte, so the form
// cannot be used to find out who has an account. Errors appear just for requests that are wrong
// whatever accounts exist.
TEST_F(ServeurLocalTest, ReinitialisationSansReveleLesComptes) {
    const std::pair<std::string, int> cas[] = {
        {json{{"email", ana}, {"redirectTo", "/reset-password"}}.dump(), 200},
        {json{{"email", "personne@exemple.fr"}, {"redirectTo", "/reset-password"}}.dump(), 200},
        {json{{"redirectTo", "/reset-password"}}.dump(), 400},
        {"pas du json", 400},
    };
    for (const auto& [corps, statut] : cas) {
        auto res = poster("/api/auth/request-password-reset", corps);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, statut) << corps;
        if (statut == 200) {
            EXPECT_EQ(res->body, R"({"status":true})");
        } else {
            EXPECT_TRUE(json::parse(res->body)["message"].is_string());
        }
    }
}

// Two sessions of the same account are opened so that the test can show that signing out ends the
// one whose cookie was sent and leaves the other alone. The old cookie is presented again
// afterwards, because clearing it in the browser would not prove that the server has forgotten it.
TEST_F(ServeurLocalTest, DeconnexionTermineLaSessionCoteServeur) {
    const std::string premiere = sessionDe(ana, motAna);
    const std::string seconde = sessionDe(ana, motAna);
    auto res = poster("/api/auth/sign-out", "{}", premiere);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body), (json{{"success", true}}));
    const auto efface = setCookies(*res, "better-auth.session_token");
    ASSERT_EQ(efface.size(), 1u);
    // A browser replaces a cookie when the name and path agree, so the erasing line repeats the
    // Path of the one it removes, with an empty value and Max-Age=0.
    EXPECT_EQ(efface[0], "better-auth.session_token=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0");

    EXPECT_EQ(lire("/api/assistant/me/profil", premiere)->status, 401);
    EXPECT_EQ(lire("/api/assistant/me/profil", seconde)->status, 200);
    // Sans session, la déconnexion répond de même.
    EXPECT_EQ(poster("/api/auth/sign-out", "{}")->status, 200);
}

TEST_F(ServeurLocalTest, DepartNatifRenvoieVersLeSchemaDeRappel) {
    struct Cas {
        std::string chemin;
        std::string attendu;  // "" : un jeton
    };
    // En brut : le client de httplib décode l'en-tête Location.
    auto departs = [&](const std::vector<Cas>& cas) {
        for (const auto& c : cas) {
            // Connection: close makes the server end the exchange, which echangeBrut needs in
            // order to return without waiting for its timeout.
            const auto brut = echangeBrut(port, "GET " + c.chemin + " HTTP/1.1\r\nConnection: close\r\n\r\n");
            EXPECT_THAT(brut, ::testing::StartsWith("HTTP/1.1 302 ")) << c.chemin;
            const auto debut = brut.find("\r\nLocation: ");
            // Inside a lambda an ASSERT leaves the lambda and not the test: the remaining cases of
            // this call are skipped, and the test goes on after it.
            ASSERT_NE(debut, std::string::npos) << brut;
            // The marker "\r\nLocation: " is 12 characters long, two for the line end and ten for
            // the name with its colon and space. The value then runs to the next line end.
            const auto suite = brut.substr(debut + 12);
            const std::string location = suite.substr(0, suite.find("\r\n"));
            if (c.attendu.empty()) {
                // A seal differs from one departure to the next, so its form is checked and not
                // its value.
                const auto sceau = apres(location, "quorel://connexion?jeton=");
                EXPECT_TRUE(sceau && jetonUrl(*sceau)) << c.chemin << " " << location;
            } else {
                EXPECT_EQ(location, c.attendu) << c.chemin;
            }
        }
    };
    const std::string d = std::string("?defi=") + defi;
    departs({
        {"/api/auth/native/google" + d, ""},
        {"/api/auth/native/microsoft" + d, ""},
        {"/api/auth/native/apple" + d, "quorel://connexion?erreur=apple_indisponible"},
        {"/api/auth/native/github" + d, "quorel://connexion?erreur=github_indisponible"},
        // Le nom venu du chemin n'ajoute aucun élément au retour.
        {"/api/auth/native/x&jeton=abc" + d, "quorel://connexion?erreur=x%26jeton%3Dabc_indisponible"},
        {"/api/auth/native/google", "quorel://connexion?erreur=defi_absent"},
    });

    // The capabilities decide which departures are possible, and a provider missing from the
    // object counts as unavailable. With {"apple":true}, apple now gives a seal and google, which
    // worked a moment ago, returns google_indisponible.
    serveur.capacites(R"({"apple":true})");
    EXPECT_EQ(lire("/api/assistant/capacites")->body, R"({"apple":true})");
    departs({
        {"/api/auth/native/apple" + d, ""},
        {"/api/auth/native/google" + d, "quorel://connexion?erreur=google_indisponible"},
    });
    // Pour les tests de l'échange, un sceau même quand le fournisseur est coupé.
    EXPECT_FALSE(serveur.sceauPour("google", defi).empty());
    // The empty string is the refusal here: for an unknown provider, for an empty challenge, and
    // for a server without accounts. A caller has to test for it before using the result as a
    // seal.
    EXPECT_EQ(serveur.sceauPour("github", defi), "");
    EXPECT_EQ(serveur.sceauPour("apple", ""), "");
    ServeurLocal sansCompte;
    EXPECT_EQ(sansCompte.sceauPour("google", defi), "");
}

// A seal is bound to the challenge given at departure and serves for one attempt, successful or
// not. The refusals below share one answer, so a caller learns neither whether the seal existed
// nor which part was wrong.
TEST_F(ServeurLocalTest, EchangeNatifVerifieLeDefiEtNeSertQuUneFois) {
    // Takes a new seal through the real route on each call, which is needed because an exchange
    // uses it up. The 6 skips "jeton=".
    auto sceauDuDepart = [&] {
        const auto location = lire(std::string("/api/auth/native/google?defi=") + defi)->get_header_value("Location");
        return location.substr(location.find("jeton=") + 6);
    };
    auto echanger = [&](const std::string& jeton, const std::string& verif) {
        return poster("/api/auth/native/echange", json{{"jeton", jeton}, {"verificateur", verif}}.dump());
    };
    // The order of the conditions matters: the result is tested before it is read, and the body is
    // parsed once the status is known to be 400. The refusal must set no cookie, and its text is
    // under "error", not under "message" as in the password sign-in.
    auto refuse = [](const httplib::Result& res) {
        return res && res->status == 400 && !res->has_header("Set-Cookie") &&
               json::parse(res->body) == json{{"error", "La connexion n'a pas abouti."}, {"code", "echange_refuse"}};
    };

    const std::string sceau = sceauDuDepart();
    auto res = echanger(sceau, verificateur);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Neither the departure nor the exchange names an account; with the accounts added in SetUp
    // the session is ana's.
    EXPECT_EQ(json::parse(res->body)["user"]["email"], ana);
    const auto session = setCookies(*res, "better-auth.session_token");
    ASSERT_EQ(session.size(), 1u);
    EXPECT_THAT(session[0], ::testing::EndsWith("; Path=/; HttpOnly; SameSite=Lax; Max-Age=604800"));
    EXPECT_EQ(lire("/api/assistant/me/profil", paire(session[0]))->status, 200);

    EXPECT_TRUE(refuse(echanger(sceau, verificateur))) << "sceau réutilisé";
    // Un mauvais vérificateur brûle le sceau : le bon ne passe plus ensuite.
    const std::string autre = sceauDuDepart();
    EXPECT_TRUE(refuse(echanger(autre, std::string(verificateur) + "x")));
    EXPECT_TRUE(refuse(echanger(autre, verificateur)));
    EXPECT_TRUE(refuse(echanger("inconnu", verificateur)));
    EXPECT_TRUE(refuse(poster("/api/auth/native/echange", json{{"jeton", sceauDuDepart()}}.dump())));
    EXPECT_TRUE(refuse(poster("/api/auth/native/echange", "{}")));

    // Le sceau rendu par sceauPour s'échange comme celui du parcours.
    EXPECT_EQ(echanger(serveur.sceauPour("microsoft", defi), verificateur)->status, 200);
}

TEST_F(ServeurLocalTest, ReponseScripteePrimeSurLeTraitementLeNombreDeFoisDemande) {
    // The explicit length is needed because the text contains a zero byte: built from the pointer
    // alone, the string would stop after two bytes. The first two bytes are not valid UTF-8
    // either, so the body has to pass through untouched to compare equal.
    const std::string binaire("\xff\xfe\x00z", 4);
    // A scripted answer takes the place of the route: the credentials below are right, yet no
    // session cookie is set. It serves once by default, so the second identical request reaches
    // the real sign-in and gets 200.
    serveur.scripter("POST", "/api/auth/sign-in/email",
                     {503, binaire, {{"Content-Type", "text/plain"}, {"Retry-After", "3"}}});
    const std::string identifiants = json{{"email", ana}, {"password", motAna}}.dump();
    auto res = poster("/api/auth/sign-in/email", identifiants);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, binaire);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(res->get_header_value("Retry-After"), "3");
    EXPECT_FALSE(res->has_header("Set-Cookie"));
    EXPECT_EQ(poster("/api/auth/sign-in/email", identifiants)->status, 200);

    // A request that brings no response is noted as -1, so a broken connection shows up in the
    // compared list instead of crashing the test.
    auto statuts = [&](const char* chemin, int n) {
        std::vector<int> vus;
        for (int i = 0; i < n; ++i) {
            auto r = lire(chemin);
            vus.push_back(r ? r->status : -1);
        }
        return vus;
    };
    ReponseScriptee deuxFois{418, "{}"};
    // Two uses, then the route comes back: three reads give 418, 418, 200.
    deuxFois.fois = 2;
    serveur.scripter("GET", "/api/assistant/capacites", deuxFois);
    EXPECT_EQ(statuts("/api/assistant/capacites", 3), (std::vector<int>{418, 418, 200}));

    // Les réponses d'une même route s'enchaînent ; la méthode compte.
    serveur.scripter("GET", "/api/assistant/capacites", {500});
    serveur.scripter("GET", "/api/assistant/capacites", {502});
    // This one waits for a POST and is not consumed by the three reads below, which see 500 and
    // 502 in the order they were scripted and then the normal 200.
    serveur.scripter("POST", "/api/assistant/capacites", {201});
    EXPECT_EQ(statuts("/api/assistant/capacites", 3), (std::vector<int>{500, 502, 200}));

    ReponseScriptee toujours{204, ""};
    // Zero means without limit, not zero times: the answer serves until oublierScripts is called.
    toujours.fois = 0;
    serveur.scripter("GET", "/api/assistant/toujours", toujours);
    EXPECT_EQ(statuts("/api/assistant/toujours", 4), (std::vector<int>{204, 204, 204, 204}));
    // La requête ne compte pas dans la comparaison du chemin.
    EXPECT_EQ(statuts("/api/assistant/toujours?page=2", 1), (std::vector<int>{204}));
    serveur.oublierScripts();
    // With the script gone, the path is an unknown one under /api/assistant asked for without a
    // session, hence 401 and not 404.
    EXPECT_EQ(statuts("/api/assistant/toujours", 1), (std::vector<int>{401}));
}

TEST_F(ServeurLocalTest, DelaiNeBloquePersonneEtAbandonEstRemarque) {
    ReponseScriptee lente{200, "{}"};
    // The delay has to be far longer than the whole test. If it ran out, the request would end by
    // itself and there would be nothing left to abandon.
    lente.delai = 60s;
    serveur.scripter("GET", "/api/assistant/lent", lente);

    httplib::Client clientLent(serveur.base());
    // Longer than the 60-second delay, so that the client does not give up by itself. The request
    // then fails because of stop() and not because of its own timeout.
    clientLent.set_read_timeout(120s);
    // The request blocks, so it runs on its own thread with its own client, leaving the fixture's
    // client free for the others. The lambda borrows clientLent, which is declared first and
    // therefore outlives the future, whose destructor waits for the thread.
    auto enCours =
        std::async(std::launch::async, [&] { return static_cast<bool>(clientLent.Get("/api/assistant/lent")); });
    // A request is visible in requetes() while its answer is still pending, which is what lets the
    // test know that the server has it in hand.
    auto recue = [&] {
        for (const auto& r : serveur.requetes()) {
            if (r.chemin == "/api/assistant/lent") {
                return true;
            }
        }
        return false;
    };
    // Waits for the request to arrive, at most 500 × 10 ms, five seconds. Without this step the
    // stop() below could come before the server had received anything.
    for (int i = 0; i < 500 && !recue(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(recue());

    // Pendant l'attente, les autres requêtes sont servies.
    for (int i = 0; i < 3; ++i) {
        auto autre = lire("/api/assistant/capacites");
        ASSERT_TRUE(autre);
        EXPECT_EQ(autre->status, 200);
    }
    // A zero wait only asks for the state: the slow request must still be unanswered after the
    // three others were served. The zero delay on the next line asks in the same way whether an
    // abandonment has already been noticed.
    EXPECT_EQ(enCours.wait_for(0s), std::future_status::timeout);
    EXPECT_FALSE(serveur.attendreAbandon("/api/assistant/lent", 0ms));

    clientLent.stop();  // le client renonce
    EXPECT_FALSE(enCours.get());
    // The server learns of the closed connection a little later, hence a wait. Its ten seconds
    // stay well below the 60-second delay, so a success shows that the abandonment was noticed
    // during the delay and not at its end.
    ASSERT_TRUE(serveur.attendreAbandon("/api/assistant/lent", 10s));
    // The comparison goes both ways: the slow request must be marked as abandoned and the others
    // must not.
    for (const auto& r : serveur.requetes()) {
        EXPECT_EQ(r.abandonnee, r.chemin == "/api/assistant/lent") << r.chemin;
    }

    // Un délai qui arrive à son terme donne la réponse.
    ReponseScriptee courte{201, R"({"ok":true})"};
    courte.delai = 30ms;
    serveur.scripter("GET", "/api/assistant/court", courte);
    auto res = lire("/api/assistant/court");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    EXPECT_EQ(res->body, R"({"ok":true})");
    // Requests are recorded in order of arrival, so the last one is the request just answered. A
    // delay alone does not mark it as abandoned.
    EXPECT_FALSE(serveur.requetes().back().abandonnee);
    EXPECT_FALSE(serveur.attendreAbandon("/api/assistant/court", 0ms));
}

TEST_F(ServeurLocalTest, CouperFermeLaConnexionSansAucunOctet) {
    ReponseScriptee coupure;
    coupure.couper = true;
    serveur.scripter("POST", "/api/auth/sign-out", coupure);
    const std::string requete =
        "POST /api/auth/sign-out HTTP/1.1\r\nHost: essai\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
    // An empty result could also mean that the connection failed. The recorded request checked
    // next proves that the server received it and chose to stay silent.
    EXPECT_EQ(echangeBrut(port, requete), "");
    ASSERT_EQ(serveur.requetes().size(), 1u);
    EXPECT_EQ(serveur.requetes()[0].chemin, "/api/auth/sign-out");
    // The server closed this connection itself, which does not count as the client giving up.
    EXPECT_FALSE(serveur.requetes()[0].abandonnee);
    // Une fois seulement : la suivante reçoit la réponse habituelle.
    EXPECT_THAT(echangeBrut(port, requete), ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
}

// Plays an answer lost on the way: with garderLaReponse the route really runs, and couper then
// withholds its result. The client sees the same silence as in a plain cut, so the effect has to
// be checked through a second request with the same session.
TEST_F(ServeurLocalTest, GarderPuisCouperAppliqueLaRouteSansRienRepondre) {
    const std::string session = sessionDe(ana, motAna);
    ReponseScriptee perdue;
    perdue.couper = true;
    perdue.garderLaReponse = true;
    serveur.scripter("POST", "/api/auth/sign-out", perdue);
    const std::string requete = "POST /api/auth/sign-out HTTP/1.1\r\nHost: essai\r\nCookie: " + session +
                                "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
    EXPECT_EQ(echangeBrut(port, requete), "");
    // La déconnexion a eu lieu : la session ne vaut plus.
    EXPECT_EQ(lire("/api/assistant/me/profil", session)->status, 401);
}

TEST_F(ServeurLocalTest, ChaqueRequeteEstEnregistreeTelleQueRecue) {
    // Five bytes with a zero in front, hence the explicit length; it has to agree with the
    // Content-Length announced below.
    const std::string corps("\x00\xff{}\n", 5);
    // Three requests are sent in one write over one connection, so the server must find where each
    // body ends: the first by its Content-Length, the second by its chunks, of 3 and 2 bytes, up
    // to the chunk of size 0. One byte too many or too few would spoil the request that follows.
    // The last one asks for the connection to be closed, which ends the reading.
    const std::string octets =
        "POST /api/a%20b/c?b=2&a=%C3%A9 HTTP/1.1\r\n"
        "Host: essai\r\n"
        "X-Zeta: 1\r\n"
        "x-alpha:   deux  \r\n"
        "X-Zeta: 3\r\n"
        "Content-Type: application/octet-stream\r\n"
        "Content-Length: 5\r\n"
        "\r\n" +
        corps +
        "PUT /api/morceaux HTTP/1.1\r\n"
        "Host: essai\r\n"
        "Transfer-Encoding: chunked\r\n"
        "\r\n"
        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
        "GET /api/assistant/capacites HTTP/1.1\r\n"
        "Connection: close\r\n"
        "\r\n";
    const std::string reponses = echangeBrut(port, octets);
    // The three answers arrive joined in one string, in the order of the requests. The start
    // belongs to the first, whose path does not exist, and the end to the capabilities asked for
    // last.
    EXPECT_THAT(reponses, ::testing::StartsWith("HTTP/1.1 404"));
    EXPECT_THAT(reponses, ::testing::EndsWith(R"({"google":true,"microsoft":true,"apple":false})"));

    const auto recues = serveur.requetes();
    ASSERT_EQ(recues.size(), 3u);
    using Entetes = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recues[0].methode, "POST");
    // The path and the query are split at the "?", which is in neither, and percent escapes stay
    // as they were sent.
    EXPECT_EQ(recues[0].chemin, "/api/a%20b/c");
    EXPECT_EQ(recues[0].requete, "b=2&a=%C3%A9");
    // The list keeps the order of arrival, the letter case of the names and the repeated X-Zeta.
    // The spaces around a value are removed: "   deux  " becomes "deux".
    EXPECT_EQ(recues[0].entetes, (Entetes{{"Host", "essai"},
                                          {"X-Zeta", "1"},
                                          {"x-alpha", "deux"},
                                          {"X-Zeta", "3"},
                                          {"Content-Type", "application/octet-stream"},
                                          {"Content-Length", "5"}}));
    EXPECT_EQ(recues[0].corps, corps);
    // Unlike the list, the lookup by name ignores letter case and returns the first of several
    // equal headers, here 1 and not 3. An absent header gives "", the same as an empty one.
    EXPECT_EQ(recues[0].entete("x-zeta"), "1");
    EXPECT_EQ(recues[0].entete("X-ALPHA"), "deux");
    EXPECT_EQ(recues[0].entete("Cookie"), "");

    EXPECT_EQ(recues[1].methode, "PUT");
    // The body is recorded with the chunks joined, without their sizes, while the headers below
    // still say chunked and gain no Content-Length.
    EXPECT_EQ(recues[1].corps, "abcde");
    EXPECT_EQ(recues[1].requete, "");
    EXPECT_EQ(recues[1].entetes, (Entetes{{"Host", "essai"}, {"Transfer-Encoding", "chunked"}}));

    EXPECT_EQ(recues[2].methode, "GET");
    EXPECT_EQ(recues[2].entetes, (Entetes{{"Connection", "close"}}));
    EXPECT_EQ(recues[2].corps, "");

    serveur.oublierRequetes();
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(ServeurLocalTest, LeTempsDeLaRouteSeNoteSansLesReponsesScripteesNiLeurDelai) {
    // Une route, une réponse scriptée, puis la route rendue après un délai : seul le
    // travail de la route compte, jamais l'attente scriptée.
    ReponseScriptee telle{200, R"({"deja":"ecrit"})"};
    serveur.scripter("GET", "/api/assistant/capacites", telle);
    ReponseScriptee retardee;
    retardee.delai = 200ms;
    // Without couper, the route's own answer is delivered once the delay has passed, so the status
    // read below is the route's 200.
    retardee.garderLaReponse = true;
    serveur.scripter("GET", "/api/assistant/capacites", retardee);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lire("/api/assistant/capacites")->status, 200);
    const auto recues = serveur.requetes();
    ASSERT_EQ(recues.size(), 3u);
    // The first request was answered by the script alone. The route did not run, so its time stays
    // at exactly zero.
    EXPECT_EQ(recues[0].dureeDeLaRoute.count(), 0);
    // Request 1 waited for the scripted 200 ms and request 2 met no script; both ran the route.
    // Staying under 200 ms shows that the wait was left out, and a count above zero requires a
    // time unit fine enough not to round a quick route down to nothing.
    for (size_t i : {1u, 2u}) {
        EXPECT_GT(recues[i].dureeDeLaRoute.count(), 0) << i;
        EXPECT_LT(recues[i].dureeDeLaRoute, 200ms) << i;
    }
}

TEST_F(ServeurLocalTest, ArreterLibereLePortEtRedemarrerLeReprend) {
    EXPECT_EQ(serveur.base(), "http://127.0.0.1:" + std::to_string(port));
    // Une connexion ouverte au repos ne retient pas l'arrêt.
    ASSERT_TRUE(lire("/api/assistant/capacites"));
    serveur.arreter();
    // base() still gives the old address after the stop, so this client knocks at the port that
    // has just been released and must find nobody.
    httplib::Client apres(serveur.base());
    EXPECT_FALSE(apres.Get("/api/assistant/capacites"));

    // Asking for a given port returns that same port, and it must be free again as soon as arreter
    // has returned. base() is read anew below, for the restarted server.
    EXPECT_EQ(serveur.demarrer("127.0.0.1", port), port);
    auto res = httplib::Client(serveur.base()).Get("/api/assistant/capacites");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Les comptes restent.
    EXPECT_FALSE(sessionDe(ana, motAna).empty());

    ServeurLocal second;
    // The first server still holds the port, so the second one must report the failure by throwing
    // and not move to another port.
    EXPECT_THROW(second.demarrer("127.0.0.1", port), std::runtime_error);
}

}  // namespace

// ---- La démonstration ----

class DemonstrationTest : public ServeurLocalTest {
protected:
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // ending the test by a throw. Without a response the result is null. The status is checked by
    // an EXPECT, so the body of an unexpected answer still comes back and is quoted in the failure
    // message.
    json lireJson(const std::string& chemin, const std::string& cookie, int statut = 200) {
        auto res = lire(chemin, cookie);
        EXPECT_TRUE(res);
        if (!res)
            return {};
        EXPECT_EQ(res->status, statut) << chemin << " : " << res->body;
        return json::parse(res->body, nullptr, false);
    }
    // Expects a 200 and returns the parsed body even when the status differs, so the reads that
    // follow may fail as well; the first failure, which names the path, is the one to look at.
    json posterJson(const std::string& chemin, const json& corps, const std::string& cookie) {
        auto res = poster(chemin, corps.dump(), cookie);
        EXPECT_TRUE(res && res->status == 200) << chemin;
        return res ? json::parse(res->body, nullptr, false) : json();
    }
};

TEST_F(DemonstrationTest, SansOptionUnEspaceASoiEtNiAccordNiCandidature) {
    serveur.demontrer(ana, {});
    const std::string s = sessionDe(ana, motAna);
    const json boot = lireJson("/api/assistant/bootstrap", s);
    EXPECT_FALSE(boot.contains("accordIA"));
    EXPECT_EQ(lireJson("/api/auth/organization/list", s).size(), 1u);
    // Parsed before comparing, so here the order of the keys does not matter. Without options
    // google and microsoft are on and apple is off.
    EXPECT_EQ(json::parse(lire("/api/assistant/capacites")->body),
              (json{{"google", true}, {"microsoft", true}, {"apple", false}}));
}

TEST_F(DemonstrationTest, LeNomDuCompteSePartageEnPrenomEtNom) {
    struct Cas {
        const char* nom;
        const char* prenom;
        const char* famille;
        const char* complet;
    };
    // The first word becomes the first name and the rest the family name, with outer spaces
    // dropped and inner runs reduced to one: "  Jean   de La Fontaine " gives "Jean" and "de La
    // Fontaine". A single word leaves the family name empty, and the full name then has no
    // trailing space.
    const Cas cas[] = {
        {"Ana Martin", "Ana", "Martin", "Ana Martin"},
        {"Zoé", "Zoé", "", "Zoé"},
        {"  Jean   de La Fontaine ", "Jean", "de La Fontaine", "Jean de La Fontaine"},
    };
    for (const Cas& c : cas) {
        // The account carries the name under test, so each case starts its own server. The local
        // client hides the fixture's, which still points at the other server.
        ServeurLocal autre;
        autre.ajouterCompte({ana, motAna, c.nom, false});
        autre.demarrer();
        autre.demontrer(ana, {});
        httplib::Client client(autre.base());
        auto connexion = client.Post("/api/auth/sign-in/email", json{{"email", ana}, {"password", motAna}}.dump(),
                                     "application/json");
        ASSERT_TRUE(connexion) << c.nom;
        const httplib::Headers h{{"Cookie", paire(setCookies(*connexion, "better-auth.session_token").front())}};
        const json profil = json::parse(client.Get("/api/assistant/me/profil", h)->body);
        EXPECT_EQ(profil["prenom"], c.prenom) << c.nom;
        EXPECT_EQ(profil["nom"], c.famille) << c.nom;
        EXPECT_EQ(profil["nomComplet"], c.complet) << c.nom;
        // The greeting uses the first name alone.
        EXPECT_EQ(json::parse(client.Get("/api/assistant/accueil", h)->body)["salut"],
                  std::string("Bonjour ") + c.prenom)
            << c.nom;
    }
}

TEST_F(DemonstrationTest, OrganisationsACholsirPuisCandidaturesSansEspace) {
    struct Cas {
        const char* nom;
        Demonstration demo;
        size_t organisations;
        size_t candidates;
    };
    // The first list names organisations the account belongs to, the second those it may join. In
    // the three cases no organisation is active yet, even when there is a single one.
    const std::vector<Cas> cas = {
        {"deux organisations", {{"Atelier", "Studio"}, {}, false, {}}, 2, 0},
        {"une organisation", {{"Atelier"}, {}, false, {}}, 1, 0},
        {"une candidature", {{}, {"Acme"}, false, {}}, 0, 1},
    };
    for (const Cas& c : cas) {
        ServeurLocal autre;
        autre.ajouterCompte({ana, motAna, "Ana Martin", false});
        autre.demarrer();
        autre.demontrer(ana, c.demo);
        httplib::Client client(autre.base());
        auto connexion = client.Post("/api/auth/sign-in/email", json{{"email", ana}, {"password", motAna}}.dump(),
                                     "application/json");
        ASSERT_TRUE(connexion);
        const std::string s = paire(setCookies(*connexion, "better-auth.session_token").front());
        const httplib::Headers h{{"Cookie", s}};
        // Aucune organisation active : le démarrage le dit, et rien n'est créé à sa place.
        EXPECT_EQ(client.Get("/api/assistant/bootstrap", h)->status, 400) << c.nom;
        EXPECT_EQ(json::parse(client.Get("/api/auth/organization/list", h)->body).size(), c.organisations) << c.nom;
        const json candidats = json::parse(client.Get("/api/assistant/rejoindre", h)->body)["candidates"];
        ASSERT_EQ(candidats.size(), c.candidates) << c.nom;
        // Joining changes the state kept by the server for this session: the same cookie that got
        // 400 from the bootstrap above gets 200 afterwards, without a new sign-in.
        if (c.candidates == 1) {
            EXPECT_EQ(candidats[0]["domain"], "exemple.fr");
            EXPECT_EQ(candidats[0]["members"], 3);
            // La rejoindre ouvre le démarrage.
            EXPECT_EQ(client
                          .Post("/api/assistant/rejoindre", h,
                                json{{"choix", "rejoindre"}, {"organizationId", candidats[0]["id"]}}.dump(),
                                "application/json")
                          ->status,
                      200);
            EXPECT_EQ(client.Get("/api/assistant/bootstrap", h)->status, 200);
        }
    }
}

TEST_F(DemonstrationTest, AccordRequisAuDemarrageJusquALAcceptation) {
    serveur.demontrer(ana, {{}, {}, true, {}});
    const std::string s = sessionDe(ana, motAna);
    // The block carries the version of the agreement, which the acceptance below sends back
    // instead of a fixed value, so the test survives a new version of the text.
    const json accord = lireJson("/api/assistant/bootstrap", s)["accordIA"];
    EXPECT_EQ(accord["requis"], true);
    EXPECT_FALSE(accord["tiers"].empty());
    auto res = client->Put("/api/assistant/me/accord-ia", {{"Cookie", s}},
                           json{{"accepter", true}, {"version", accord["version"]}}.dump(), "application/json");
    ASSERT_TRUE(res && res->status == 200);
    const json apres = lireJson("/api/assistant/bootstrap", s)["accordIA"];
    // Once accepted, the block stays in the bootstrap with requis at false and the time of
    // acceptance. That differs from a demonstration without the option, where it is missing
    // altogether.
    EXPECT_EQ(apres["requis"], false);
    EXPECT_TRUE(apres.contains("accepteLe"));
}

TEST_F(DemonstrationTest, FournisseursDeConnexion) {
    serveur.demontrer(ana, {{}, {}, false, {"apple"}});
    EXPECT_EQ(json::parse(lire("/api/assistant/capacites")->body),
              (json{{"google", false}, {"microsoft", false}, {"apple", true}}));
    // An explicitly empty list switches the three providers off, unlike options left out entirely,
    // which leave google and microsoft on. The second call also replaces the setting of the first:
    // apple goes back to false.
    serveur.demontrer(ana, {{}, {}, false, {}});
    EXPECT_EQ(json::parse(lire("/api/assistant/capacites")->body),
              (json{{"google", false}, {"microsoft", false}, {"apple", false}}));
    // An unknown provider name is refused by an exception, so a typing error does not pass for a
    // provider that is switched off.
    EXPECT_THROW(serveur.demontrer(ana, {{}, {}, false, {"minitel"}}), std::runtime_error);
}

TEST_F(DemonstrationTest, LaConnexionDUnComptePasseParUnePageDeLaDoublure) {
    serveur.demontrer(ana, {});
    const std::string s = sessionDe(ana, motAna);
    const json depart =
        posterJson("/api/assistant/me/comptes/google", {{"retour", "natif"}, {"fin", "application"}}, s);
    const std::string url = depart["url"];
    // The address is absolute and must lie on this same server. Removing the base leaves the path
    // that lire expects; the view points into url, which lives until the end of the test.
    const auto chemin = apres(url, serveur.base());
    ASSERT_TRUE(chemin) << url;
    // La page se lit sans session (c'est le navigateur qui l'ouvre) et renvoie au retour de l'application.
    auto page = lire(std::string(*chemin));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 302);
    const std::string retour = page->get_header_value("Location");
    // The seal is what follows the fixed beginning of the return address. It connects nothing yet:
    // the state is "a_terminer" until the application sends the seal back with its session.
    const auto sceau = apres(retour, "quorel://comptes?etat=a_terminer&fin=");
    ASSERT_TRUE(sceau) << retour;
    // The page also carries the return address in its body, beside the Location header.
    EXPECT_NE(page->body.find("quorel://comptes?"), std::string::npos);

    const json fin = posterJson("/api/assistant/me/comptes/terminer", {{"fin", std::string(*sceau)}}, s);
    EXPECT_EQ(fin["etat"], "connecte");
    const auto& comptes = fin["vue"]["comptes"];
    // The account is found by its appId and not by its position, so the order of the list stays
    // free.
    const auto google =
        std::find_if(comptes.begin(), comptes.end(), [](const json& c) { return c["appId"] == "google"; });
    ASSERT_NE(google, comptes.end());
    EXPECT_EQ((*google)["etat"], "connecte");
    EXPECT_EQ((*google)["adresse"], ana);

    // Le ticket a servi : la page dit alors qu'il n'est plus valable.
    EXPECT_EQ(lire(std::string(*chemin))->get_header_value("Location"), "quorel://comptes?etat=ticket_invalide");
    // The other page reports an invalid ticket in the same way but adds the screen to return to.
    EXPECT_EQ(lire("/connexion/serveurs?ticket=inconnu")->get_header_value("Location"),
              "quorel://comptes?etat=ticket_invalide&ecran=serveurs");

    // Déconnecté, le compte proposé reste à connecter.
    auto suppression = client->Delete("/api/assistant/me/comptes/google", {{"Cookie", s}});
    ASSERT_TRUE(suppression && suppression->status == 200);
    const json vue = json::parse(suppression->body);
    const auto reste = std::find_if(vue["comptes"].begin(), vue["comptes"].end(),
                                    [](const json& c) { return c["appId"] == "google"; });
    ASSERT_NE(reste, vue["comptes"].end());
    // The entry stays in the list with its state reset, and the address is removed, not emptied: a
    // reader has to test for the field's presence.
    EXPECT_EQ((*reste)["etat"], "non_connecte");
    EXPECT_FALSE(reste->contains("adresse"));
}

// La rangée d'un serveur à soi selon son état : chacun la sienne, avec son état
// et, à connecter, son bouton ; seuls les serveurs que l'organisation a retirés
// vont ensemble sous la rangée inerte, qui mène aux connecteurs inactifs. Sur
// l'écran des serveurs, seul celui qui attend sa connexion l'offre.
TEST_F(DemonstrationTest, ChaqueServeurALaRangeeQueDonneSonEtat) {
    struct Cas {
        const char* etat;
        const char* libelle;
        bool autorise;
        const char* etatDeLaRangee;  // nullptr : pas de rangée à lui
        bool bouton;
        bool inerte;
    };
    // The first and last rows have the same state and label and differ in the organisation's
    // permission alone, which shows that the withdrawal takes precedence over the state.
    const Cas cas[] = {
        {"actif", "Actif", true, "connecte", false, false},
        {"a_connecter", "À connecter", true, "a_connecter", true, false},
        {"erreur", "Erreur", true, "erreur", false, false},
        {"arrete", "Arrêté", true, "arrete", false, false},
        {"eteint", "Éteint", true, "eteint", false, false},
        {"actif", "Actif", false, nullptr, false, true},
    };
    serveur.demontrer(ana, {});
    const std::string s = sessionDe(ana, motAna);
    // L'écran des serveurs de la démonstration : le bouton de connexion au seul serveur qui l'attend.
    const json servis = lireJson("/api/assistant/me/serveurs", s);
    ASSERT_EQ(servis["serveurs"].size(), 3u);
    for (const auto& srv : servis["serveurs"]) {
        SCOPED_TRACE(srv["id"].get<std::string>());
        // An equality of two booleans checks both directions: the waiting server must offer the
        // connection, and the others must not.
        EXPECT_EQ(srv.contains("connexion"), srv["etat"] == "a_connecter");
    }
    EXPECT_EQ(servis["serveurs"][0]["connexion"], (json{{"libelle", "Connecter"},
                                                        {"principal", true},
                                                        {"chez", "Vous autorisez l'accès sur mcp.carnets.test."}}));

    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.etat) + (c.autorise ? "" : ", retiré par l'organisation"));
        // json::array states that the list is an array holding one object. With bare nested braces
        // nlohmann would have to guess between an array and an object.
        json vueServeurs = {{"autorise", c.autorise},
                            {"avertissement", "Un serveur MCP voit ce que l'assistant lui transmet."},
                            {"serveurs", json::array({{{"id", "srv_x"},
                                                       {"nom", "Serveur X"},
                                                       {"hote", "x.quorel.test"},
                                                       {"mode", "aucun"},
                                                       {"modeLibelle", "Sans identification"},
                                                       {"etat", c.etat},
                                                       {"etatLibelle", c.libelle},
                                                       {"resume", "0 outil"},
                                                       {"outils", json::array()}}})}};
        // The withdrawn server stays in "serveurs" and is listed under "inertes" as well, so the
        // missing row of its own below comes from the withdrawal and not from missing data.
        if (!c.autorise)
            vueServeurs["inertes"] = {
                {"phrase", "Votre organisation a retiré les connecteurs personnels."},
                {"serveurs", json::array({{{"id", "srv_x"}, {"nom", "Serveur X"}, {"hote", "x.quorel.test"}}})}};
        // Replaces the stored view that the connectors screen draws on, so the next read shows the
        // state of this case. One server can thus serve the six cases in turn.
        serveur.deposer("/serveursMcp/vue", vueServeurs.dump());
        const json vue = lireJson("/api/assistant/me/connecteurs", s);
        // Both start as null and stay so when no row has the wanted key; is_object and is_null
        // below then tell whether the row was there.
        json rangee, inerte;
        for (const auto& l : vue["lignes"]) {
            if (l["cle"] == "serveur:srv_x")
                rangee = l;
            if (l["cle"] == "inerte:serveurs")
                inerte = l;
        }
        if (c.etatDeLaRangee) {
            ASSERT_TRUE(rangee.is_object()) << vue.dump();
            EXPECT_EQ(rangee["etat"], c.etatDeLaRangee);
            EXPECT_EQ(rangee["etatLibelle"], c.libelle);
            EXPECT_EQ(rangee["cible"], (json{{"nature", "serveur"}, {"id", "srv_x"}}));
            EXPECT_EQ(rangee.contains("action"), c.bouton);
        } else {
            EXPECT_TRUE(rangee.is_null()) << rangee.dump();
        }
        EXPECT_EQ(inerte.is_object(), c.inerte) << vue.dump();
        if (c.inerte) {
            EXPECT_EQ(inerte["cible"]["nature"], "inerte");
        }
    }
}

TEST_F(DemonstrationTest, LaDescriptionDesConnecteursSuitLesComptes) {
    serveur.demontrer(ana, {});
    const std::string s = sessionDe(ana, motAna);
    // Returns a copy of the row, or null when the key is absent, so a missing row can be tested
    // with is_null. The view is const, and on a const json the [] operator requires the key to
    // exist: "lignes" has to be present.
    const auto ligne = [](const json& vue, const std::string& cle) {
        for (const auto& l : vue["lignes"])
            if (l["cle"] == cle)
                return l;
        return json();
    };
    // The entries sit two levels down, under the categories of the catalogue. The first one with
    // the key is returned, whatever its category, and null if there is none.
    const auto entree = [](const json& vue, const std::string& cle) {
        for (const auto& c : vue["catalogue"]["categories"])
            for (const auto& e : c["entrees"])
                if (e["cle"] == cle)
                    return e;
        return json();
    };
    json vue = lireJson("/api/assistant/me/connecteurs", s);
    EXPECT_EQ(vue["onglets"].size(), 2u);
    EXPECT_FALSE(vue["catalogue"]["categories"].empty());
    // Fermée tant que le compte n'est pas relié, l'entrée de l'agenda dit ce qu'il faut faire.
    EXPECT_EQ(entree(vue, "agenda")["etat"], "ferme");
    EXPECT_EQ(entree(vue, "agenda")["description"],
              "Reliez d'abord le compte « Agenda et Drive » dans « Les vôtres ».");
    EXPECT_EQ(ligne(vue, "compte:google")["action"]["libelle"], "Connecter");
    EXPECT_EQ(ligne(vue, "compte:google")["etat"], "non_connecte");
    // Le serveur à connecter a sa rangée et son bouton ; l'arrêté a la sienne, qui dit son état.
    EXPECT_EQ(ligne(vue, "serveur:srv_demo_carnets")["action"]["libelle"], "Connecter");
    EXPECT_EQ(ligne(vue, "serveur:srv_demo_wiki")["etatLibelle"], "Arrêté");
    EXPECT_TRUE(ligne(vue, "inerte:serveurs").is_null());

    const json depart =
        posterJson("/api/assistant/me/comptes/google", {{"retour", "natif"}, {"fin", "application"}}, s);
    const std::string url = depart["url"];
    // The ticket in the page's address is itself accepted as the seal, so this test finishes the
    // connection without opening the page. The 7 skips "ticket=".
    const std::string sceau = url.substr(url.find("ticket=") + 7);
    posterJson("/api/assistant/me/comptes/terminer", {{"fin", sceau}}, s);
    // The view is read again because the earlier one is a copy taken before the connection. The
    // row loses its button, and the agenda entry that depended on the account goes from "ferme" to
    // "present".
    vue = lireJson("/api/assistant/me/connecteurs", s);
    EXPECT_EQ(ligne(vue, "compte:google")["etat"], "connecte");
    EXPECT_FALSE(ligne(vue, "compte:google").contains("action"));
    EXPECT_EQ(entree(vue, "agenda")["etat"], "present");
    EXPECT_EQ(entree(vue, "agenda")["etatLibelle"], "Déjà relié");
    EXPECT_EQ(entree(vue, "agenda")["description"], "Réunions, documents partagés et pièces jointes.");
    EXPECT_EQ(lireJson("/api/assistant/me/connecteurs/icones", s)["icones"].count("google"), 1u);
}

// Une réunion reprise : chaque séance déposée s'ajoute à la durée servie de la
// note, même quand le client enregistre entre-temps sa mise en page, qu'il
// envoie sans la réunion.
TEST_F(DemonstrationTest, LesSeancesDUneReunionSAdditionnentMalgreLaMiseEnPage) {
    serveur.demontrer(ana, {});
    const std::string s = sessionDe(ana, motAna);
    const std::string id = posterJson("/api/assistant/notes", json{{"title", "Point"}}, s)["id"];
    // Deposits one session on the note named by noteId, with a single segment that starts at 0 and
    // ends at t1, so t1 is the length of the session. Both calls use the same start time, and the
    // second must still count as a session of its own.
    const auto seance = [&](double t1) {
        posterJson(
            "/api/assistant/notes/reunions",
            json{{"debut", "2026-12-31T10:00:00+01:00"},
                 {"noteId", id},
                 {"segments", json::array({{{"t0", 0.0}, {"t1", t1}, {"locuteur", "Moi"}, {"texte", "Bonjour"}}})}},
            s);
    };
    seance(36);
    // The layout sent here has no "reunion", as from a client that does not know of it. The server
    // has to keep the one it holds; if it stored this layout as received, the first session would
    // be lost and the total would be 38.
    auto res = client->Put(("/api/assistant/notes/" + id + "/mise-en-page").c_str(), {{"Cookie", s}},
                           json{{"layout", {{"version", 1}, {"tableaux", json::array()}}}}.dump(), "application/json");
    ASSERT_TRUE(res && res->status == 200);
    seance(38);
    const json reunion = lireJson("/api/assistant/notes/" + id, s)["layout"]["reunion"];
    // 36 + 38 = 74: the second session adds to the first instead of replacing it.
    EXPECT_EQ(reunion["duree"], 74.0);
    EXPECT_EQ(reunion["sessions"].size(), 2u);
}
