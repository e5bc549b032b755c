/*
 * Fixes what the application says and knows after a failed call. An APIError is built from a kind
 * or from a status and a body, then read in three ways: as a sentence to show, as the "changed
 * elsewhere" conflict, and as a RefusDeServeur with its message, field, code and status. All three
 * look into a JSON object in the body and settle for less when it is absent or malformed. The last
 * test covers jsonValeur(), which writes an optional text as a JSON literal.
 */
#include "Core/API/APIError.h"
#include "Core/API/RefusDeServeur.h"
#include "Core/Annulation.h"

#include <gtest/gtest.h>

// For an HTTP error, a usable "message" wins, then a usable "error", and failing both the text is
// "Erreur" and the status. Errors without a status have a fixed sentence.
TEST(APIError, texteDeChaqueErreur) {
    struct Cas {
        const char* nom;
        APIError erreur;
        QString texte;
    };
    // What counts as blank is narrower than it looks: spaces and tabs make a message unusable, so
    // "\t\t" gives way to "error", but a lone newline is kept as the text. A usable message is
    // shown untrimmed, " Oups " included. The standard reason for the status is recognised
    // whatever its case and outer spaces, and then dropped in favour of the number. A message that
    // is not a string is passed over.
    const Cas cas[] = {
        {"transport", APIError::transport(), QStringLiteral("Le service n'a pas répondu.")},
        {"décodage", APIError::decoding(), QStringLiteral("Réponse illisible.")},
        {"500 vide", APIError::http(500, {}), QStringLiteral("Erreur 500")},
        {"503 d'espaces", APIError::http(503, QStringLiteral("   ")), QStringLiteral("Erreur 503")},
        // Un corps qui n'est pas l'erreur JSON du service n'est jamais montré.
        {"texte brut entouré de fins de ligne", APIError::http(502, QStringLiteral("\n Indisponible \r\n")),
         QStringLiteral("Erreur 502")},
        {"texte brut du serveur", APIError::http(500, QStringLiteral("Internal Server Error")),
         QStringLiteral("Erreur 500")},
        // La raison du statut dans le JSON d'un frontal : pas les mots du service.
        {"raison du statut en JSON", APIError::http(500, QStringLiteral(R"({"error":"Internal Server Error"})")),
         QStringLiteral("Erreur 500")},
        {"raison en casse libre", APIError::http(503, QStringLiteral(R"({"message":" service unavailable "})")),
         QStringLiteral("Erreur 503")},
        {"mots du service au statut 500", APIError::http(500, QStringLiteral(R"({"error":"Disque du service plein."})")),
         QStringLiteral("Disque du service plein.")},
        {"page HTML",
         APIError::http(503, QStringLiteral("<html><head><title>503 Service Unavailable</title></head>"
                                            "<body><h1>Service Unavailable</h1></body></html>\n")),
         QStringLiteral("Erreur 503")},
        {"texte du client", APIError::httpAvecTexte(401, QStringLiteral("Session expirée.")),
         QStringLiteral("Session expirée.")},
        {"message JSON", APIError::http(401, QStringLiteral(R"({"message":"Mot de passe incorrect."})")),
         QStringLiteral("Mot de passe incorrect.")},
        {"message blanc puis error", APIError::http(400, QStringLiteral(R"({"message":"  ","error":"Refusé"})")),
         QStringLiteral("Refusé")},
        {"message fait de fins de ligne", APIError::http(400, QStringLiteral("{\"message\":\"\\n\",\"error\":\"e\"}")),
         QStringLiteral("\n")},
        {"message gardé sans rognage", APIError::http(400, QStringLiteral(R"({"message":" Oups "})")),
         QStringLiteral(" Oups ")},
        {"message de tabulations", APIError::http(400, QStringLiteral("{\"message\":\"\\t\"}")),
         QStringLiteral("Erreur 400")},
        {"message de tabulations puis error",
         APIError::http(400, QStringLiteral("{\"message\":\"\\t\\t\",\"error\":\"e\"}")), QStringLiteral("e")},
        {"message nombre sans error", APIError::http(400, QStringLiteral(R"({"message":3})")),
         QStringLiteral("Erreur 400")},
        {"liste JSON", APIError::http(400, QStringLiteral(R"(["a"])")), QStringLiteral("Erreur 400")},
        {"JSON cassé", APIError::http(400, QStringLiteral(R"({"message":)")), QStringLiteral("Erreur 400")},
        {"JSON sans message", APIError::http(409, QStringLiteral(R"({"code":"bail_perdu"})")),
         QStringLiteral("Erreur 409")},
        // U+FEFF n'est pas un blanc : le corps ne commence pas par « { ».
        {"marque d'ordre avant l'objet", APIError::http(400, QStringLiteral("\uFEFF{\"message\":\"Oups\"}")),
         QStringLiteral("Erreur 400")},
        {"blancs avant l'objet", APIError::http(400, QStringLiteral(" \n{\"message\":\"Oups\"}")),
         QStringLiteral("Oups")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.erreur.errorDescription(), c.texte);
        // The free function must give the same sentence as the method, so callers may use either
        // one.
        EXPECT_EQ(descriptionDe(c.erreur), c.texte);
    }
}

// Status and code must both match: the same body under 412 is refused, and so is another code
// under 409.
TEST(APIError, modifieeAilleursSeulementPourUn409AvecSonCode) {
    struct Cas {
        const char* nom;
        APIError erreur;
        bool attendu;
    };
    // The code is compared exactly, so capitals do not match, and a number in its place gives
    // false and not an exception. Spaces before the object do no harm.
    const Cas cas[] = {
        {"le refus", APIError::http(409, QStringLiteral(R"({"code":"modifiee_ailleurs"})")), true},
        {"corps précédé d'espaces", APIError::http(409, QStringLiteral(R"(  {"code":"modifiee_ailleurs"})")), true},
        {"autre code", APIError::http(409, QStringLiteral(R"({"code":"bail_perdu"})")), false},
        {"autre statut", APIError::http(412, QStringLiteral(R"({"code":"modifiee_ailleurs"})")), false},
        {"pas du JSON", APIError::http(409, QStringLiteral("modifiee_ailleurs")), false},
        {"code en majuscules", APIError::http(409, QStringLiteral(R"({"code":"MODIFIEE_AILLEURS"})")), false},
        {"code qui n'est pas un texte", APIError::http(409, QStringLiteral(R"({"code":5})")), false},
        {"transport", APIError::transport(), false},
        {"décodage", APIError::decoding(), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(estModifieeAilleurs(c.erreur), c.attendu);
    }
    // The function also accepts exceptions that are not an APIError. A cancellation has neither
    // status nor body, so the answer is no.
    EXPECT_FALSE(estModifieeAilleurs(Annulation::Annulee{}));
}

TEST(RefusDeServeur, litErrorChampEtCodeDUneErreurHttp) {
    const auto r = RefusDeServeur::depuis(
        APIError::http(422, QStringLiteral(R"({"error":"Adresse déjà prise","champ":"adresse","code":"doublon"})")));
    // The result is dereferenced next, so an empty one has to stop the test here.
    ASSERT_TRUE(r);
    // The extra parentheses are required: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces. The fields are message, champ, code, statut.
    EXPECT_EQ(*r, (RefusDeServeur{QStringLiteral("Adresse déjà prise"), QStringLiteral("adresse"),
                                  QStringLiteral("doublon"), 422}));
}

TEST(RefusDeServeur, repliSurLeTexteDeLErreur) {
    // "message" seul : le refus prend le texte de l'erreur, qui est ce message.
    auto r = RefusDeServeur::depuis(APIError::http(400, QStringLiteral(R"({"message":"Non.","champ":" "})")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, u"Non.");
    // A champ made of spaces counts as absent, so no form field gets pointed at with a blank name.
    EXPECT_FALSE(r->champ);
    // The body is HTML, so there is nothing to read in it: the refusal still exists, with the
    // status and the sentence APIError gives for it.
    r = RefusDeServeur::depuis(APIError::http(500, QStringLiteral("<html>panne</html>")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, u"Erreur 500");
    EXPECT_EQ(r->statut, 500);
    // lire() works from a bare status and body. An array is valid JSON but not an object, so the
    // caller's fallback comes back unchanged.
    EXPECT_EQ(RefusDeServeur::lire(400, QStringLiteral(R"(["x"])"), QStringLiteral("repli")).message, u"repli");
}

// An empty result tells the caller that the server did not refuse anything. That holds for client
// errors without a status, for a cancellation and for unrelated exceptions alike.
TEST(RefusDeServeur, rienPourUneErreurQuiNEstPasHttp) {
    EXPECT_FALSE(RefusDeServeur::depuis(APIError::transport()));
    EXPECT_FALSE(RefusDeServeur::depuis(APIError::decoding()));
    EXPECT_FALSE(RefusDeServeur::depuis(Annulation::Annulee{}));
    EXPECT_FALSE(RefusDeServeur::depuis(std::runtime_error("autre")));
}

TEST(JsonValeur, litteralDUnTexteOptionnel) {
    EXPECT_EQ(jsonValeur(std::nullopt), u"null");
    // The quotes around the text are part of the result, which can go into a JSON document as it
    // stands; absence gives the bare word null, without quotes.
    EXPECT_EQ(jsonValeur(QStringLiteral(R"(dit "oui")")), QStringLiteral(R"("dit \"oui\"")"));
    // "é" stays as it is while the newline becomes a backslash and an "n".
    EXPECT_EQ(jsonValeur(QStringLiteral("é\n")), QStringLiteral("\"é\\n\""));
}
