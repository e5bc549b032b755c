// Personnalités, consigne personnelle, consigne de synthèse et charte des
// livrables contre la doublure : parcours, corps exacts, réponses illisibles.

#include "Core/API/Familles/Personnalites.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

#include <functional>

using Tests::sansValeur;

namespace {

// TEST_F takes the suite name from the fixture class, so this empty class gives the tests below
// their own group while inheriting everything from Banc.
class BancPersonnalites : public Banc {};

}  // namespace

// The steps share the state of the double, so their order matters: the default is set on a
// personality created earlier, then cleared, and the deletion at the end is repeated to obtain its
// refusal.
TEST_F(BancPersonnalites, parcours) {
    const auto vide = attendre(api->personnalites(&proprietaire));
    EXPECT_TRUE(vide.personalities.isEmpty());
    EXPECT_FALSE(vide.defaultPersonalityId);

    // Le formulaire : description présente même vide, instruction vide absente.
    const auto juriste = attendre(api->creerPersonnalite(
        &proprietaire, API::ChampsPersonnalite::duFormulaire(u"Juriste"_qs, QString(), QString())));
    // The body is checked straight after the call because the list is fetched from this same path
    // later. The two empty inputs differ on the wire: the description goes out as "", the prompt
    // key is left out.
    EXPECT_EQ(derniere("/api/assistant/personalities").corps, R"({"name":"Juriste","description":""})");
    EXPECT_EQ(juriste.name, u"Juriste"_qs);
    EXPECT_EQ(juriste.description, QString());
    const auto coach = attendre(api->creerPersonnalite(
        &proprietaire, API::ChampsPersonnalite::duFormulaire(u"Coach"_qs, u"Encourage"_qs, u"Sois bref."_qs)));
    EXPECT_EQ(derniere("/api/assistant/personalities").corps,
              R"({"name":"Coach","description":"Encourage","prompt":"Sois bref."})");

    // Une modification ne porte que ses clés.
    API::ChampsPersonnalite renommer;
    // Only name is given a value, so the body holds that one key; the answer below still carries
    // the description "Encourage", which shows that omitted keys are left untouched.
    renommer.name = u"Coach sportif"_qs;
    const auto modifiee = attendre(api->modifierPersonnalite(&proprietaire, coach.id, renommer));
    EXPECT_EQ(derniere("/api/assistant/personalities/" + coach.id.toStdString()).corps, R"({"name":"Coach sportif"})");
    EXPECT_EQ(modifiee, (Personality{coach.id, u"Coach sportif"_qs, u"Encourage"_qs}));

    attendre(api->personnaliteParDefaut(&proprietaire, coach.id));
    // The expected body is assembled at run time because the double chooses the id.
    EXPECT_EQ(derniere("/api/assistant/me/personality").corps,
              "{\"personalityId\":\"" + coach.id.toStdString() + "\"}");
    EXPECT_EQ(derniere("/api/assistant/me/personality").methode, "PUT");
    auto liste = attendre(api->personnalites(&proprietaire));
    EXPECT_EQ(liste.defaultPersonalityId, coach.id);
    ASSERT_EQ(liste.personalities.size(), 2);

    // nullopt is sent as an explicit null rather than a missing key, and the next list confirms
    // that no default remains.
    attendre(api->personnaliteParDefaut(&proprietaire, std::nullopt));
    EXPECT_EQ(derniere("/api/assistant/me/personality").corps, R"({"personalityId":null})");
    EXPECT_FALSE(attendre(api->personnalites(&proprietaire)).defaultPersonalityId);

    attendre(api->supprimerPersonnalite(&proprietaire, juriste.id));
    liste = attendre(api->personnalites(&proprietaire));
    ASSERT_EQ(liste.personalities.size(), 1);
    EXPECT_EQ(liste.personalities[0].id, coach.id);

    // Les refus que les écrans montrent.
    EXPECT_EQ(erreurDe([&] { attendre(api->supprimerPersonnalite(&proprietaire, juriste.id)); }).statut(), 404);
    EXPECT_EQ(erreurDe([&] { attendre(api->personnaliteParDefaut(&proprietaire, u"inconnue"_qs)); }).statut(), 404);
    // An empty name is not stopped before sending: the request goes out and the 400 comes back as
    // an error carrying its status.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->creerPersonnalite(&proprietaire, API::ChampsPersonnalite::duFormulaire({}, {}, {})));
              }).statut(),
              400);
    // Un identifiant reste un seul segment.
    erreurDe([&] { attendre(api->supprimerPersonnalite(&proprietaire, u"a/b?c"_qs)); });
    // The path is read from the last request of all, since the path itself is under test. Left
    // raw, the slash in "a/b?c" would add a segment and the question mark would start a query.
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/personalities/a%2Fb%3Fc");
}

// Covers two texts with different rules: the personal prompt is kept exactly as typed, while the
// summary instruction falls back to a default when it is emptied.
TEST_F(BancPersonnalites, consignes) {
    EXPECT_EQ(attendre(api->promptPersonnel(&proprietaire)).prompt, QString());
    attendre(api->enregistrerPrompt(&proprietaire, u"  Réponds en français.\n"_qs));
    // Leading spaces and the final newline go through untrimmed. In the raw literal, \n is a
    // backslash and a letter, which is the JSON escape of the real newline sent above.
    EXPECT_EQ(derniere("/api/assistant/me/prompt").corps, R"({"prompt":"  Réponds en français.\n"})");
    EXPECT_EQ(attendre(api->promptPersonnel(&proprietaire)).prompt, u"  Réponds en français.\n"_qs);
    attendre(api->enregistrerPrompt(&proprietaire, QString()));
    EXPECT_EQ(derniere("/api/assistant/me/prompt").corps, R"({"prompt":""})");

    const auto depart = attendre(api->consigneDeSynthese(&proprietaire));
    EXPECT_FALSE(depart.consigne);
    EXPECT_FALSE(depart.defaut.isEmpty());
    // With no instruction of the user's own, enVigueur returns the default; once one is saved, it
    // returns that text instead.
    EXPECT_EQ(depart.enVigueur(), depart.defaut);

    const auto posee = attendre(api->enregistrerConsigneDeSynthese(&proprietaire, u"Trois puces."_qs));
    EXPECT_EQ(derniere("/api/assistant/me/compte-rendu").corps, R"({"consigne":"Trois puces."})");
    EXPECT_EQ(posee.enVigueur(), u"Trois puces."_qs);
    // The write already returns the full state, and it has to equal what a separate read gives, so
    // a caller can use the answer without fetching again.
    EXPECT_EQ(attendre(api->consigneDeSynthese(&proprietaire)), posee);

    // Rétablir : le texte vide.
    const auto retablie = attendre(api->enregistrerConsigneDeSynthese(&proprietaire, QString()));
    EXPECT_EQ(derniere("/api/assistant/me/compte-rendu").corps, R"({"consigne":""})");
    // Comparing with the very first read proves that the empty text makes consigne absent again,
    // not present and empty.
    EXPECT_EQ(retablie, depart);

    // deposer places data straight into the double's state, without an API call, which is how an
    // organisation's instruction gets set here.
    serveur.deposer("/personnalitesOrganisation", R"({"consigne":"Toujours citer le client."})");
    EXPECT_EQ(attendre(api->consigneDeSynthese(&proprietaire)).org, u"Toujours citer le client."_qs);
}

TEST_F(BancPersonnalites, charteDesLivrables) {
    struct Cas {
        const char* quoi;
        QString principale;
        QString accent;
        QString pied;
        std::string corps;
    };
    // An empty field leaves its key out, and palette disappears when both colours are empty. A
    // footer text brings "show":true with it. Colours pass through as typed: "112233" gains no #
    // and "#abc" is not expanded.
    const Cas cas[] = {
        {"rien", {}, {}, {}, R"({"style":{}})"},
        {"accent seul", {}, u"#E07A2E"_qs, {}, R"({"style":{"palette":{"accent":"#E07A2E"}}})"},
        {"principale et pied",
         u"#112233"_qs,
         {},
         u"Confidentiel"_qs,
         R"({"style":{"palette":{"primary":"#112233"},"footer":{"text":"Confidentiel","show":true}}})"},
        {"les trois", u"112233"_qs, u"#abc"_qs, u"P"_qs,
         R"({"style":{"palette":{"primary":"112233","accent":"#abc"},"footer":{"text":"P","show":true}}})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        const ChartePosee style = API::EcrireCharte::depuisChamps(c.principale, c.accent, c.pied);
        attendre(api->enregistrerCharte(&proprietaire, style));
        const auto r = derniere("/api/assistant/me/livrables");
        EXPECT_EQ(r.methode, "PUT");
        EXPECT_EQ(r.corps, c.corps);
        const auto lue = attendre(api->charteLivrables(&proprietaire));
        // Holds for the empty charter too: {"style":{}} is stored as a present override with
        // nothing in it, unlike the null sent further down, which removes the override.
        EXPECT_EQ(lue.override, style);
        EXPECT_EQ(lue.base.locale, u"fr-FR"_qs);
    }

    attendre(api->effacerCharte(&proprietaire));
    const auto r = derniere("/api/assistant/me/livrables");
    EXPECT_EQ(r.corps, R"({"style":null})");
    // Counts the bytes: 1 for the brace, 7 for "style" with its quotes, 1 for the colon, 4 for
    // null and 1 for the closing brace make 14, so nothing trails the body, not even a terminating
    // zero.
    EXPECT_EQ(r.corps.size(), 14u);
    EXPECT_FALSE(attendre(api->charteLivrables(&proprietaire)).override);

    ChartePosee avecEntete;
    // The middle member is left at nullopt and its key is missing from the expected body, while
    // showLogo is written beside the title. The logo itself sits next to header, not inside it.
    avecEntete.header = ChartePosee::Entete{u"Titre"_qs, std::nullopt, true};
    avecEntete.logoDataUrl = u"data:image/png;base64,AA=="_qs;
    attendre(api->enregistrerCharte(&proprietaire, avecEntete));
    EXPECT_EQ(derniere("/api/assistant/me/livrables").corps,
              R"({"style":{"header":{"title":"Titre","showLogo":true},"logoDataUrl":"data:image/png;base64,AA=="}})");
}

// Each body is valid JSON served with status 200, so the failure has to come from reading the
// content, and it must be reported as a decoding error.
TEST_F(BancPersonnalites, reponsesIllisibles) {
    struct Cas {
        const char* quoi;
        std::string methode;
        std::string chemin;
        std::string corps;
        // The call is stored as a function and runs after its answer has been scripted. sansValeur
        // drops the result, which lets operations with different return types share one signature.
        std::function<QCoro::Task<>()> operation;
    };
    // Creation expects the new object wrapped under "personality", so a bare {"id","name"} is
    // refused. In a list, a single entry without a name makes the whole list unreadable.
    const Cas cas[] = {
        {"création sans personality", "POST", "/api/assistant/personalities", R"({"id":"p1","name":"N"})",
         [&] {
             return sansValeur(
                 api->creerPersonnalite(&proprietaire, API::ChampsPersonnalite::duFormulaire(u"N"_qs, {}, {})));
         }},
        {"liste sans personalities", "GET", "/api/assistant/personalities", R"({"defaultPersonalityId":"p"})",
         [&] { return sansValeur(api->personnalites(&proprietaire)); }},
        {"une personnalité sans nom", "GET", "/api/assistant/personalities",
         R"({"personalities":[{"id":"a","name":"A"},{"id":"b"}]})",
         [&] { return sansValeur(api->personnalites(&proprietaire)); }},
        {"consigne numérique", "GET", "/api/assistant/me/compte-rendu", R"({"consigne":3,"defaut":"d"})",
         [&] { return sansValeur(api->consigneDeSynthese(&proprietaire)); }},
        {"charte sans base", "GET", "/api/assistant/me/livrables", R"({"override":{}})",
         [&] { return sansValeur(api->charteLivrables(&proprietaire)); }},
        {"prompt absent", "GET", "/api/assistant/me/prompt", R"({})",
         [&] { return sansValeur(api->promptPersonnel(&proprietaire)); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        serveur.scripter(c.methode, c.chemin, ReponseScriptee{.statut = 200, .corps = c.corps});
        EXPECT_EQ(erreurDe([&] { attendre(c.operation()); }).genre(), APIError::Genre::decoding);
    }
    // Sans personnalité par défaut, la liste reste lisible.
    serveur.scripter("GET", "/api/assistant/personalities",
                     ReponseScriptee{.statut = 200, .corps = R"({"personalities":[{"id":"a","name":"A"}]})"});
    // The counterpart of the failures above: the missing default id is the one gap in this answer,
    // and it reads as no default.
    EXPECT_FALSE(attendre(api->personnalites(&proprietaire)).defaultPersonalityId);
    // Les corps écrits à la main : tout succès suffit, la réponse n'est pas lue.
    serveur.scripter("PUT", "/api/assistant/me/livrables", ReponseScriptee{.statut = 204, .corps = ""});
    attendre(api->effacerCharte(&proprietaire));
    serveur.scripter("PUT", "/api/assistant/me/personality", ReponseScriptee{.statut = 200, .corps = "pas du JSON"});
    attendre(api->personnaliteParDefaut(&proprietaire, u"p\"1"_qs));
    // The id p"1 holds a quote, which must leave as \" or it would close the JSON string early.
    // The call just before also succeeded on an answer that is not JSON.
    EXPECT_EQ(derniere("/api/assistant/me/personality").corps, R"({"personalityId":"p\"1"})");
}
