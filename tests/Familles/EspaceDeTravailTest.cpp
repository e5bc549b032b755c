// L'espace de travail d'une discussion, l'anonymisation (qui lit un résultat
// pour tout statut sauf 401), le collage converti, la copie d'une réponse et
// la compaction.

#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/DossierPrive.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"
#include "Core/Session/OrganisationPerdue.h"
#include "tests/Familles/BancAssistant.h"
#include "tests/commun/Aides.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

using Tests::lireFichier;

namespace {

using J = nlohmann::ordered_json;

// "bytes" is the size of the std::string, so it counts UTF-8 bytes and not characters: "piège" has
// 5 letters but gives 6.
J entree(const std::string& nom, const std::string& contenu) {
    return {{"name", nom},          {"kind", "piece"},         {"origin", "utilisateur"},
            {"mime", "text/plain"}, {"bytes", contenu.size()}, {"updatedAt", "2026-01-01T10:00:00Z"},
            {"contenu", contenu}};
}

class EspaceDeTravail : public BancAssistant {
public:
    // Runs before each test, so both entries are back in place even after a test has deleted one.
    // Their order matters: "a b&c=d.txt" sits at index 1, and the first test addresses it by that
    // position in the store.
    void SetUp() override {
        BancAssistant::SetUp();
        deposerConversation("c1");
        serveur.deposer("/espaceDeTravail/c1",
                        J::array({entree("notes.txt", "bonjour"), entree("a b&c=d.txt", "piège")}).dump());
    }
};

}  // namespace

TEST_F(EspaceDeTravail, laListeLeRetraitEtLeTelechargement) {
    const auto espace =
        attendre(api->get<API::EspaceTravail>(&proprietaire, API::cheminDeLEspace(QStringLiteral("c1"))));
    EXPECT_EQ(derniere("/api/assistant/workspace").requete, "conversationId=c1");
    ASSERT_EQ(espace.entries.size(), 2);
    EXPECT_EQ(espace.entries[1].id(), QStringLiteral("a b&c=d.txt"));

    // Un nom avec espace, "&" et "=" reste la valeur de "name".
    const QUrl local =
        attendre(api->telechargerEntree(&proprietaire, QStringLiteral("c1"), QStringLiteral("a b&c=d.txt")));
    // The space becomes %20, "&" becomes %26 and "=" becomes %3D. Left raw, the "&" would end the
    // value of "name" after "a b" and start another parameter.
    EXPECT_EQ(derniere("/api/assistant/workspace").requete, "conversationId=c1&name=a%20b%26c%3Dd.txt&download=1");
    EXPECT_EQ(lireFichier(local), "piège");
    // The slash is part of the prefix so that a sibling folder whose name merely begins the same
    // way does not match.
    EXPECT_TRUE(local.toLocalFile().startsWith(DossierPrive::temporaire() + u'/'));
    // The path ends with the entry's index, then its field. The value is JSON, hence the quotes
    // inside the raw string. Downloading again must give the same local URL with the new content
    // behind it.
    serveur.deposer("/espaceDeTravail/c1/1/contenu", R"("plus récent")");
    EXPECT_EQ(attendre(api->telechargerEntree(&proprietaire, QStringLiteral("c1"), QStringLiteral("a b&c=d.txt"))),
              local);
    EXPECT_EQ(lireFichier(local), "plus récent");

    attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/workspace"), "DELETE",
                           API::RetraitEntree{QStringLiteral("c1"), QStringLiteral("notes.txt")}));
    const auto r = derniere("/api/assistant/workspace");
    EXPECT_EQ(r.methode, "DELETE");
    EXPECT_EQ(r.corps, R"({"conversationId":"c1","name":"notes.txt"})");
    // Two entries were deposited by SetUp, so one must remain after the removal.
    EXPECT_EQ(magasin("/espaceDeTravail/c1").size(), 1u);

    // Un identifiant de discussion ne change pas la requête.
    EXPECT_EQ(
        erreurDe([&] {
            // The whole string "c1&name=x" is taken as the identifier. No such discussion exists,
            // hence the 404. If the "&" were not encoded, the request would name the existing c1
            // and succeed.
            attendre(api->get<API::EspaceTravail>(&proprietaire, API::cheminDeLEspace(QStringLiteral("c1&name=x"))));
        }).statut(),
        404);
    EXPECT_EQ(derniere("/api/assistant/workspace").requete, "conversationId=c1%26name%3Dx");
}

TEST_F(EspaceDeTravail, uneEntreeIllisibleRendLaListeIllisible) {
    // Only "bytes" has the wrong type here, a string where a number is expected. The call must
    // then fail as a whole, not return a list with the entry dropped or its size set to zero.
    serveur.scripter("GET", "/api/assistant/workspace",
                     {200, R"({"entries":[{"name":"a","kind":"k","origin":"o","bytes":"1","updatedAt":"x"}]})"});
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->get<API::EspaceTravail>(&proprietaire, API::cheminDeLEspace(QStringLiteral("c1"))));
              }).genre(),
              APIError::Genre::decoding);
}

TEST_F(EspaceDeTravail, lAnonymisationRemplaceLesDonneesDuDocument) {
    const auto types = attendre(api->get<API::TypesPii>(&proprietaire, QStringLiteral("/api/assistant/anonymiser")));
    ASSERT_FALSE(types.types.isEmpty());
    // These defaults are reused as the request's keys below, which is why the sample sentence
    // holds one e-mail address and one telephone number.
    EXPECT_EQ(types.defaults, (QList<QString>{QStringLiteral("email"), QStringLiteral("telephone")}));

    API::DemandeAnonymisation d;
    d.filename = QStringLiteral("contrat.txt");
    // The document travels as Base64 of its UTF-8 bytes, so the accented "É" survives. The encoded
    // text is plain ASCII, which makes fromLatin1 sufficient.
    d.dataBase64 = QString::fromLatin1(QByteArray("Écrire à zoe@example.org ou au 06 12 34 56 78.").toBase64());
    d.keys = types.defaults;
    const auto r = attendre(api->anonymiser(&proprietaire, d));
    EXPECT_EQ(r.ok, true);
    EXPECT_EQ(r.entitiesFound, 2);
    ASSERT_TRUE(r.content);
    // The eight hexadecimal digits of each token are not fixed by the test, hence a pattern. The
    // anchors at both ends also check that the words around the two tokens are left untouched.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Écrire à <EMAIL:[0-9a-f]{8}> ou au <TELEPHONE:[0-9a-f]{8}>\\.$"))
                    .match(*r.content)
                    .hasMatch())
        << r.content->toStdString();
    ASSERT_TRUE(r.mappingCsv);
    // The original address must appear in the mapping, since the anonymised content no longer
    // carries it.
    EXPECT_NE(r.mappingCsv->indexOf(QStringLiteral("zoe@example.org")), -1);
    const J corps = corpsDe(derniere("/api/assistant/anonymiser"));
    // The test sets neither "mode" nor "tokenFormat" on the request, so these two checks pin the
    // values sent by default.
    EXPECT_EQ(corps["mode"], "token");
    EXPECT_EQ(corps["tokenFormat"], "angle");

    // Without categories the call still returns normally: the refusal is read from ok and error,
    // not caught as an APIError.
    d.keys.clear();
    const auto refus = attendre(api->anonymiser(&proprietaire, d));
    EXPECT_EQ(refus.ok, false);
    EXPECT_EQ(refus.error, QStringLiteral("Choisissez au moins une catégorie."));
}

TEST_F(EspaceDeTravail, lAnonymisationLitUnResultatPourToutStatutSauf401) {
    // Points to a running count of the notifications. It is read through the pointer, before and
    // after each call.
    int* organisations = compter(OrganisationPerdue::notification);
    struct Cas {
        int statut;
        std::string corps;
        // Empty when the reply must be read as a result, whatever its status. Otherwise it holds
        // the kind of error expected. The next field, texte, is compared for the http kind alone.
        std::optional<APIError::Genre> erreur;
        QString texte;
        int notifications;
    };
    const Cas cas[] = {
        {400, R"({"ok":false,"error":"Document trop lourd.","entitiesFound":0})", {}, {}, 0},
        {400, R"({"ok":false,"code":"organisation_perdue","entitiesFound":0})", {}, {}, 1},
        // Le contrôle voit aussi les 2xx ; seuls 400 et 409 y disent quelque chose.
        {200, R"({"ok":true,"code":"organisation_perdue","entitiesFound":0})", {}, {}, 0},
        {401, R"({"message":"Autre texte"})", APIError::Genre::http, QStringLiteral("Session expirée."), 0},
        {200, R"({"ok":true,"content":"x"})", APIError::Genre::decoding, {}, 0},
        {500, "<html>panne</html>", APIError::Genre::decoding, {}, 0},
    };
    for (const auto& c : cas) {
        // The count is not reset between rows, so each row is judged on the difference. The second
        // row raises it by 1, and the third must then add 0 although its body carries the same
        // code.
        const int avant = *organisations;
        serveur.scripter("POST", "/api/assistant/anonymiser", {c.statut, c.corps});
        if (!c.erreur) {
            // An empty request is enough, since the reply is scripted. Each row that reaches this
            // point carries "entitiesFound":0; the 200 reply that lacks the field is expected to
            // fail decoding instead.
            const auto r = attendre(api->anonymiser(&proprietaire, {}));
            EXPECT_EQ(r.entitiesFound, 0);
        } else {
            const APIError e = erreurDe([&] { attendre(api->anonymiser(&proprietaire, {})); });
            EXPECT_EQ(e.genre(), *c.erreur) << c.corps;
            if (c.erreur == APIError::Genre::http) {
                EXPECT_EQ(e.statut(), 401);
                // The message is the fixed "Session expirée.", although the scripted body says
                // "Autre texte": for a 401 the server's own message is not shown.
                EXPECT_EQ(e.errorDescription(), c.texte);
            }
        }
        EXPECT_EQ(*organisations - avant, c.notifications) << c.statut << " " << c.corps;
    }
}

TEST_F(EspaceDeTravail, leCollageEtLaCopieSeLisentTolerants) {
    // With std::nullopt as the HTML, the body contains "texte" alone, with no null "html" key
    // beside it.
    auto converti = attendre(api->collage(&proprietaire, std::nullopt, QStringLiteral("brut")));
    EXPECT_EQ(derniere("/api/assistant/collage").corps, R"({"texte":"brut"})");
    EXPECT_EQ(converti.markdown, QStringLiteral("brut"));
    converti = attendre(api->collage(&proprietaire, QStringLiteral("<p><b>Gras</b> et <i>penché</i></p>"),
                                     QStringLiteral("Gras et penché")));
    EXPECT_EQ(converti.markdown, QStringLiteral("**Gras** et *penché*"));

    struct Cas {
        std::string corps;
        // std::nullopt covers every reply without usable Markdown: key absent, empty string,
        // number, or an array instead of an object. None of them may raise an error, so the caller
        // has a single case to handle.
        std::optional<QString> markdown;
    };
    const Cas cas[] = {{"{}", std::nullopt},
                       {R"({"markdown":""})", std::nullopt},
                       {R"({"markdown":4})", std::nullopt},
                       {"[1]", std::nullopt},
                       {R"({"markdown":"# T"})", QStringLiteral("# T")}};
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/collage", {200, c.corps});
        EXPECT_EQ(attendre(api->collage(&proprietaire, std::nullopt, QStringLiteral("x"))).markdown, c.markdown)
            << c.corps;
    }

    const auto copie = attendre(api->copieDeReponse(&proprietaire, QStringLiteral("Un **point**")));
    EXPECT_EQ(derniere("/api/assistant/copie").corps, R"({"markdown":"Un **point**"})");
    EXPECT_EQ(copie, (CopieDeReponse{QStringLiteral("<p>Un <strong>point</strong></p>"), QStringLiteral("Un point")}));
    serveur.scripter("POST", "/api/assistant/copie", {200, R"({"html":null,"texte":2})"});
    // A null and a number are both read as absent, so the result equals a default-constructed
    // CopieDeReponse and no decoding error is raised.
    EXPECT_EQ(attendre(api->copieDeReponse(&proprietaire, QStringLiteral("x"))), CopieDeReponse{});
}

TEST_F(EspaceDeTravail, laCompactionEstUnPostSansCorps) {
    attendre(api->compacter(&proprietaire, QStringLiteral("c1")));
    const auto r = derniere("/api/assistant/conversations/c1/compact");
    EXPECT_EQ(r.methode, "POST");
    // No data is passed by the caller, but the body on the wire is an empty JSON object, not zero
    // bytes.
    EXPECT_EQ(r.corps, "{}");
    EXPECT_FALSE(magasin("/conversations/c1/compactee").is_null());
    // The state "running" makes the server refuse with 409, and the refusal must reach the caller
    // as an error.
    deposerConversation("c2", {{"runStatus", {{"state", "running"}}}});
    EXPECT_EQ(erreurDe([&] { attendre(api->compacter(&proprietaire, QStringLiteral("c2"))); }).statut(), 409);
}

// Une note sans titre s'appelle « Sans titre » à l'accueil comme dans la liste
// des notes, que son titre soit vide ou celui d'une note qu'on vient de créer.
TEST_F(EspaceDeTravail, lAccueilNommeSansTitreLesNotesQuiNEnOntPas) {
    struct Cas {
        const char* titre;
        const char* montre;
    };
    // The comparison ignores case and surrounding blanks but covers the whole title. "  nouvelle
    // NOTE\t" therefore becomes "Sans titre", while "Nouvelle note 2" and "Nouvelles notes" are
    // kept. Other titles are shown trimmed, as with "  Point du lundi ".
    const Cas cas[] = {
        {"Nouvelle note", "Sans titre"},    {"  nouvelle NOTE\t", "Sans titre"}, {"", "Sans titre"},
        {"   ", "Sans titre"},              {"Sans titre", "Sans titre"},       {"Nouvelle note 2", "Nouvelle note 2"},
        {"  Point du lundi ", "Point du lundi"}, {"Nouvelles notes", "Nouvelles notes"},
    };
    for (const Cas& c : cas) {
        // Adds the title to any failure message, without which the failing row could not be told
        // apart.
        SCOPED_TRACE(c.titre);
        // Replaces the whole "/notes" object at each turn, so exactly one note is present and
        // notes[0] is the one under test.
        serveur.deposer("/notes", J{{"n1", {{"id", "n1"}, {"title", c.titre}, {"text", ""}, {"version", 1},
                                            {"updatedAt", "2026-02-01T10:00:00.000Z"}}}}
                                      .dump());
        const auto vue = attendre(api->get<VueAccueil>(&proprietaire, QStringLiteral("/api/assistant/accueil")));
        ASSERT_EQ(vue.notes.size(), 1);
        EXPECT_EQ(vue.notes[0].titre, QString::fromUtf8(c.montre));
    }
}

TEST_F(EspaceDeTravail, lAccueilMontreLesDiscussionsRecentesDuCompte) {
    deposerConversation("c2", {{"title", "Plus récente"}, {"updatedAt", "2026-02-01T10:00:00.000Z"}});
    // The most recent of the three, but owned by another account. If the owner were not checked it
    // would come first and the list would have three items, which the size check below catches.
    deposerConversation("c3", {{"proprietaire", "quelqu-un-d-autre"}, {"updatedAt", "2026-03-01T10:00:00.000Z"}});
    const auto vue = attendre(api->get<VueAccueil>(&proprietaire, QStringLiteral("/api/assistant/accueil")));
    const auto r = derniere("/api/assistant/accueil");
    EXPECT_EQ(r.methode, "GET");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");
    ASSERT_EQ(vue.discussions.size(), 2);
    // The most recent discussion comes first: c2, deposited last for this account, is listed ahead
    // of c1 from SetUp.
    EXPECT_EQ(vue.discussions[0].id, QStringLiteral("c2"));
    EXPECT_EQ(vue.discussions[0].titre, QStringLiteral("Plus récente"));
    EXPECT_EQ(vue.discussions[0].quand, QStringLiteral("1 févr."));
    EXPECT_EQ(vue.discussions[1].id, QStringLiteral("c1"));
    EXPECT_FALSE(vue.salut.isEmpty());
    EXPECT_FALSE(vue.vides.notes.isEmpty());

    // Un accueil déposé est servi tel quel.
    serveur.deposer("/accueil", R"({"salut":"Bonsoir","notes":[{"id":"n1","titre":"T","quand":"hier"}]})");
    const auto deposee = attendre(api->get<VueAccueil>(&proprietaire, QStringLiteral("/api/assistant/accueil")));
    EXPECT_EQ(deposee.salut, QStringLiteral("Bonsoir"));
    ASSERT_EQ(deposee.notes.size(), 1);
    EXPECT_EQ(deposee.notes[0].id, QStringLiteral("n1"));
    // The deposited JSON has no "discussions" key. A missing list is read as empty, not as a
    // decoding error.
    EXPECT_TRUE(deposee.discussions.isEmpty());
}
