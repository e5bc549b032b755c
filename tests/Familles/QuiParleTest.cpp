// La lecture des intervenants : documents bruts (seul un 200 les rend), essai
// et relevés, renommage d'un intervenant.

#include "Core/API/Familles/QuiParle.h"
#include "tests/Familles/BancContenu.h"

namespace {

using J = nlohmann::ordered_json;
using QuiParle = BancContenu;

}  // namespace

// Both documents are compared byte for byte, in the answer and in the request, so neither may be
// parsed and written out again on its way through the client.
TEST_F(QuiParle, lesDocumentsBrutsPassentTelsQuels) {
    // The space after the comma and those inside the brackets would vanish if the client decoded
    // this JSON and dumped it again; the accented letter also checks that the UTF-8 bytes survive.
    serveur.scripter("GET", "/api/assistant/qui-parle/regles",
                     ReponseScriptee{200, R"({"edition":"x", "mots":[ "é" ]})"});
    EXPECT_EQ(attendre(api->lectureQuiParle(&proprietaire)), QByteArray(R"({"edition":"x", "mots":[ "é" ]})"));
    EXPECT_EQ(derniere("/api/assistant/qui-parle/regles").methode, "GET");

    // The stray space before the last brace plays the same role for the outgoing body.
    const QByteArray demande = R"({"chronologie":{"version":1},"paroles":[] })";
    serveur.scripter("POST", "/api/assistant/qui-parle/direct", ReponseScriptee{200, R"({"noms" : []})"});
    EXPECT_EQ(attendre(api->nomsEnDirect(&proprietaire, demande)), QByteArray(R"({"noms" : []})"));
    const auto r = derniere("/api/assistant/qui-parle/direct");
    EXPECT_EQ(r.corps, demande.toStdString());
    EXPECT_EQ(r.entete("Content-Type"), "application/json");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");

    // Par la doublure, sans script : un document servi.
    EXPECT_FALSE(attendre(api->lectureQuiParle(&proprietaire)).isEmpty());
}

TEST_F(QuiParle, unAutre2xxQue200EstUnRefusSansTexte) {
    // These codes belong to the success class, yet both calls must throw an APIError of kind http
    // that keeps the status and carries an empty text. A 204 has no body under HTTP, so "{}" is
    // scripted only for 201 and 202, where the empty corps() shows that the received text was
    // dropped.
    for (const int statut : {201, 202, 204}) {
        serveur.scripter("GET", "/api/assistant/qui-parle/regles", ReponseScriptee{statut, statut == 204 ? "" : "{}"});
        serveur.scripter("POST", "/api/assistant/qui-parle/direct", ReponseScriptee{statut, statut == 204 ? "" : "{}"});
        const auto e1 = erreurDe([&] { attendre(api->lectureQuiParle(&proprietaire)); });
        EXPECT_EQ(e1.genre(), APIError::Genre::http) << statut;
        EXPECT_EQ(e1.statut(), statut);
        EXPECT_EQ(e1.corps(), QString()) << statut;
        const auto e2 = erreurDe([&] { attendre(api->nomsEnDirect(&proprietaire, "{}")); });
        EXPECT_EQ(e2.statut(), statut);
        EXPECT_EQ(e2.corps(), QString()) << statut;
    }
}

// The steps share the state held by the test server: the account starts outside the trial with the
// offer open, joins, leaves, then finds the offer closed.
TEST_F(QuiParle, lEssaiSInscritSeQuitteEtSeRefuse) {
    const auto avant = attendre(api->vueBeta(&proprietaire));
    EXPECT_FALSE(avant.beta);
    EXPECT_TRUE(avant.proposee);

    struct Cas {
        bool beta;
        const char* corps;
    };
    // Joining comes before leaving so that each PUT changes something. The date depuis must exist
    // exactly when beta is true: present after the first case, gone after the second.
    for (const Cas& c : {Cas{true, R"({"beta":true})"}, Cas{false, R"({"beta":false})"}}) {
        const auto vue = attendre(api->poserBeta(&proprietaire, c.beta));
        EXPECT_EQ(vue.beta, c.beta);
        EXPECT_EQ(vue.depuis.has_value(), c.beta);
        const auto r = derniere("/api/assistant/me/beta");
        EXPECT_EQ(r.methode, "PUT");
        EXPECT_EQ(r.corps, c.corps);
    }

    // L'essai fermé à ce compte : un 403 que l'appelant garde.
    serveur.deposer("/quiParle/beta/proposee", "false");
    EXPECT_EQ(erreurDe([&] { attendre(api->poserBeta(&proprietaire, true)); }).statut(), 403);
}

TEST_F(QuiParle, lesRelevesSeDeposentEtSEffacent) {
    attendre(api->poserBeta(&proprietaire, true));
    // The last entry is a bare string where the others are objects. The client sends it all the
    // same, and the sorting shows in the receipt: three entries sent, two received, one refused
    // with the reason "forme".
    const QByteArray releves = R"({"releves":[{"a":1},{"b":2},"mal formé"]})";
    const auto accuse = attendre(api->deposerRelevesQuiParle(&proprietaire, releves));
    EXPECT_EQ(accuse.recus, 2);
    EXPECT_EQ(accuse.refuses, 1);
    EXPECT_EQ(accuse.motifs, QStringList{QStringLiteral("forme")});
    EXPECT_EQ(accuse.vue.releves.nombre, 2);
    EXPECT_EQ(derniere("/api/assistant/qui-parle/releves").corps, releves.toStdString());

    const auto vue = attendre(api->effacerRelevesQuiParle(&proprietaire));
    // The count was 2 after the deposit, so 0 here comes from the deletion and not from an empty
    // start.
    EXPECT_EQ(vue.releves.nombre, 0);
    const auto r = derniere("/api/assistant/qui-parle/releves");
    EXPECT_EQ(r.methode, "DELETE");
    // The DELETE carries an empty JSON object, not an empty body.
    EXPECT_EQ(r.corps, "{}");
}

TEST_F(QuiParle, lesReponsesSeLisentEntieres) {
    // This view is spliced into several receipts below; each concatenation adds the closing brace
    // of the enclosing object.
    const char* vue = R"({"beta":true,"depuis":"2026-12-01","proposee":true,"niveau":"mesure",)"
                      R"("releves":{"nombre":4,"conservationJours":30}})";
    struct Cas {
        const char* nom;
        std::string corps;
        bool lisible;
    };
    // A receipt decodes only with motifs present, a whole number in recus and a niveau in the
    // view. A missing depuis is accepted, since an account outside the trial has no date.
    const Cas cas[] = {
        {"accusé complet", std::string(R"({"recus":1,"refuses":2,"motifs":["quota","inconnu"],"vue":)") + vue + "}",
         true},
        {"sans motifs", std::string(R"({"recus":1,"refuses":0,"vue":)") + vue + "}", false},
        {"vue sans niveau",
         R"({"recus":1,"refuses":0,"motifs":[],"vue":{"beta":true,"proposee":true,)"
         R"("releves":{"nombre":1,"conservationJours":3}}})",
         false},
        {"vue sans depuis",
         R"({"recus":0,"refuses":0,"motifs":[],"vue":{"beta":false,"proposee":true,)"
         R"("niveau":"aucun","releves":{"nombre":0,"conservationJours":3}}})",
         true},
        {"recus fractionnaire", std::string(R"({"recus":1.5,"refuses":0,"motifs":[],"vue":)") + vue + "}", false},
    };
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/qui-parle/releves", ReponseScriptee{200, c.corps});
        try {
            // The reports sent here have no influence, because the scripted reply decides the
            // outcome. Both exits are checked: an unreadable receipt that returns fails on the
            // next line, and a readable one that throws fails in the catch.
            const auto a = attendre(api->deposerRelevesQuiParle(&proprietaire, R"({"releves":[{}]})"));
            EXPECT_TRUE(c.lisible) << c.nom;
            if (std::string(c.nom) == "accusé complet") {
                ASSERT_EQ(a.motifs.size(), 2);
                EXPECT_TRUE(API::AccuseDeReleves::motifConnu(a.motifs[0]));
                // An unknown reason such as "inconnu" stays in the list and does not make the
                // receipt unreadable; motifConnu lets the caller tell it apart.
                EXPECT_FALSE(API::AccuseDeReleves::motifConnu(a.motifs[1]));
                EXPECT_EQ(a.vue.niveau, u"mesure");
                EXPECT_EQ(a.vue.depuis, QStringLiteral("2026-12-01"));
            }
        } catch (const APIError& e) {
            EXPECT_FALSE(c.lisible) << c.nom;
            EXPECT_EQ(e.genre(), APIError::Genre::decoding) << c.nom;
        }
    }
}

TEST_F(QuiParle, renommerUnIntervenant) {
    // The note has to exist first, as an unknown identifier gets the 404 checked further down.
    deposerNote("n/1");
    attendre(api->renommerLocuteur(&proprietaire, QStringLiteral("n/1"), QStringLiteral("Eux"), QStringLiteral("Ana")));
    // The slash in the identifier is escaped differently in two places: "n/1" becomes n%2F1 in the
    // URL, so it stays one path segment, and n~11 in the JSON pointer into the store, where ~1
    // stands for the slash and the final 1 is the identifier's own.
    const auto r = derniere("/api/assistant/notes/reunions/n%2F1/locuteurs");
    EXPECT_EQ(r.methode, "PATCH");
    EXPECT_EQ(r.corps, R"({"de":"Eux","vers":"Ana"})");
    EXPECT_EQ(magasin("/quiParle/renommages/n~11"), J::parse(R"([{"de":"Eux","vers":"Ana"}])"));
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->renommerLocuteur(&proprietaire, QStringLiteral("inconnue"), QStringLiteral("a"),
                                                 QStringLiteral("b")));
              }).statut(),
              404);

    struct Cas {
        const char* de;
        const char* vers;
        std::optional<QString> envoye;
    };
    // The new name is trimmed before anything else, tabs included. Nothing is sent if it is then
    // empty or equal to the old one, so " Ana " over "Ana" gives nullopt. The comparison is case
    // sensitive, so "ana" over "Ana" does go out.
    const Cas cas[] = {
        {"Eux", " \tAna\t ", QStringLiteral("Ana")},
        {"Eux", "   ", std::nullopt},
        {"Eux", "", std::nullopt},
        {"Ana", " Ana ", std::nullopt},
        {"Ana", "ana", QStringLiteral("ana")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(API::RenommageLocuteur::aEnvoyer(QString::fromUtf8(c.de), QString::fromUtf8(c.vers)), c.envoye)
            << c.vers;
}

TEST_F(QuiParle, uneAnnulationArriveTelleQuelle) {
    // The lambda must hand its own parameter p to the call, not the fixture's owner, so that the
    // helper controls the object the request is tied to. One read and one write are covered.
    EXPECT_TRUE(
        annuleeEnVol("GET", "/api/assistant/qui-parle/regles", [&](QObject* p) { return api->lectureQuiParle(p); }));
    EXPECT_TRUE(annuleeEnVol("PUT", "/api/assistant/me/beta", [&](QObject* p) { return api->poserBeta(p, true); }));
}
