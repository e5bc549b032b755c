// L'historique d'une note contre la doublure : activité page par page,
// versions, contenu d'une version et restauration sous bail.

#include "Core/API/Familles/Historique.h"
#include "Core/API/Familles/Notes.h"
#include "tests/Familles/BancContenu.h"

namespace {

using J = nlohmann::ordered_json;

// Starts each test with one note and its history: five events and two older versions, newest
// first. The current text, v2 and v1 all differ, and v1 also has another title, so a restoration
// can be seen in both fields.
class Historique : public BancContenu {
public:
    void SetUp() override {
        // This override replaces the base SetUp(), which therefore has to be called by hand,
        // before serveur is filled.
        BancContenu::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Plan","text":"Un\n\nTrois","version":3})");
        serveur.deposer("/historique/n1", R"({
            "evenements":[{"id":"e1","type":"modif","phrase":"Zoé a modifié"},{"id":"e2"},{"id":"e3"},
                          {"id":"e4"},{"id":"e5","extraits":[{"texte":"x"}]}],
            "versions":[{"id":"v2","date":"2026-12-02","titre":"Plan","text":"Un\n\nDeux"},
                        {"id":"v1","date":"2026-12-01","titre":"Brouillon","text":"Un"}]})");
    }
};

}  // namespace

TEST_F(Historique, lActiviteSeLitPageParPage) {
    std::optional<QString> avant;
    QStringList vus;
    QStringList requetes;
    // The bound of ten turns keeps a cursor that never ends from blocking the test; a correct run
    // stops on the third page.
    for (int garde = 0; garde < 10; ++garde) {
        const auto page = attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), avant));
        requetes << QString::fromStdString(derniere("/api/assistant/notes/n1/activite").requete);
        for (const auto& e : page.evenements)
            vus << e.id;
        // A page without suite is the last one. Otherwise its value is passed back unchanged as
        // the next cursor.
        if (!page.suite)
            break;
        avant = page.suite;
    }
    EXPECT_EQ(vus, (QStringList{"e1", "e2", "e3", "e4", "e5"}));
    // Five events come in pages of two: no cursor gives e1 and e2, "2" gives e3 and e4, and "4"
    // gives e5 alone.
    EXPECT_EQ(requetes, (QStringList{"", "avant=2", "avant=4"}));

    // Un curseur vide part comme aucun ; un curseur à "&" et "=" reste une seule valeur.
    attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), QString()));
    EXPECT_EQ(derniere("/api/assistant/notes/n1/activite").requete, "");
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("2&avant=0")));
              }).statut(),
              400);
    // The "&" and "=" are percent-encoded. Sent raw, "2&avant=0" would have become two parameters;
    // as one value, the double rejects it with a 400.
    EXPECT_EQ(derniere("/api/assistant/notes/n1/activite").requete, "avant=2%26avant%3D0");

    // Les défauts d'un événement, et un événement mal formé qui fait échouer la page.
    const auto premiere = attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), std::nullopt));
    EXPECT_EQ(premiere.evenements.front().phrase, u"Zoé a modifié");
    const auto derniereP = attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("4")));
    // Cursor "4" leads to e5, whose extract has no state and therefore reads as "modif".
    EXPECT_EQ(derniereP.evenements.front().extraits.front().etat, u"modif");
    serveur.scripter("GET", "/api/assistant/notes/n1/activite",
                     ReponseScriptee{200, R"({"evenements":[{"id":"e1"},{"id":"e2","enPlus":"3"}]})"});
    EXPECT_EQ(erreurDe([&] { attendre(api->activiteNote(&proprietaire, QStringLiteral("n1"), std::nullopt)); }).genre(),
              APIError::Genre::decoding);
}

TEST_F(Historique, lesVersionsEtLeContenuDUneVersion) {
    const auto liste = attendre(api->versionsNote(&proprietaire, QStringLiteral("n1")));
    // The double adds the current state in front of the two stored versions.
    ASSERT_EQ(liste.versions.size(), 3);
    EXPECT_EQ(liste.versions[0].id, u"actuelle");
    EXPECT_TRUE(liste.versions[0].actuelle);
    EXPECT_FALSE(liste.versions[1].actuelle);

    const auto v2 = attendre(api->versionNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("v2")));
    EXPECT_EQ(derniere("/api/assistant/notes/n1/versions/v2").methode, "GET");
    EXPECT_TRUE(v2.restaurable);
    // v2 is compared with the older v1: "Un" is in both and stays unchanged, "Deux" is new and is
    // marked as added.
    ASSERT_EQ(v2.segments.size(), 2);
    EXPECT_EQ(v2.segments[0].etat, u"inchange");
    EXPECT_EQ(v2.segments[1].etat, u"ajoute");
    EXPECT_EQ(v2.segments[1].markdown, u"Deux");

    // Un identifiant de version à "/" reste un segment.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->versionNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("v2/restaurer")));
              }).statut(),
              404);
    // With a raw slash the path would name the restore route. Encoded as %2F, the id remains one
    // unknown version and gives the 404 above.
    EXPECT_EQ(derniere("/api/assistant/notes/n1/versions/v2%2Frestaurer").methode, "GET");

    struct Cas {
        const char* corps;
        bool lisible;
    };
    const Cas cas[] = {
        {R"({})", true},
        {R"({"versions":[{"id":"actuelle"},{"id":"v1","actuelle":true}]})", true},
        {R"({"versions":[{"id":"v1","auteurs":{}}]})", false},
        {R"({"versions":"v1"})", false},
    };
    for (const auto& c : cas) {
        serveur.scripter("GET", "/api/assistant/notes/n1/versions", ReponseScriptee{200, c.corps});
        try {
            const auto l = attendre(api->versionsNote(&proprietaire, QStringLiteral("n1")));
            EXPECT_TRUE(c.lisible) << c.corps;
            // With {} there is nothing to go through: an empty list is a valid answer. In the
            // other readable case, one version is current by its id and the other by its flag.
            for (const auto& v : l.versions)
                EXPECT_TRUE(v.actuelle) << c.corps;
        } catch (const APIError& e) {
            EXPECT_FALSE(c.lisible) << c.corps;
            EXPECT_EQ(e.genre(), APIError::Genre::decoding);
        }
    }
}

TEST_F(Historique, restaurerUneVersion) {
    const auto note =
        attendre(api->restaurerVersion(&proprietaire, QStringLiteral("n1"), QStringLiteral("v1"), std::nullopt));
    EXPECT_EQ(note.title, u"Brouillon");
    EXPECT_EQ(note.text, u"Un");
    // The stored number 3 becomes 4 with the restoration, and the model holds it as text.
    EXPECT_EQ(note.version, QStringLiteral("4"));
    const auto r = derniere("/api/assistant/notes/n1/versions/v1/restaurer");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.corps, "{}");
    EXPECT_FALSE(porteEntete(r, "X-Quorel-Bail"));
    // L'état d'avant devient une version, et l'activité le dit.
    EXPECT_EQ(magasin("/historique/n1/versions/0/text"), "Un\n\nTrois");
    EXPECT_EQ(magasin("/historique/n1/evenements/0/type"), "restauration");

    serveur.deposer("/baux/n1", R"({"token":"j-1"})");
    struct Cas {
        std::optional<QString> bail;
        int statut;
    };
    // Once the note is under a lease, the exact token is required: another token, an empty one and
    // none at all each give 409. The 0 stands for a call that throws no APIError.
    for (const Cas& c : {Cas{QStringLiteral("j-2"), 409}, Cas{QString(), 409}, Cas{std::nullopt, 409},
                         Cas{QStringLiteral("j-1"), 0}}) {
        int statut = 0;
        try {
            attendre(api->restaurerVersion(&proprietaire, QStringLiteral("n1"), QStringLiteral("v2"), c.bail));
        } catch (const APIError& e) {
            statut = e.statut();
        }
        EXPECT_EQ(statut, c.statut);
        const auto envoyee = derniere("/api/assistant/notes/n1/versions/v2/restaurer");
        // An empty token is still sent as a header. Only std::nullopt leaves the header out.
        EXPECT_EQ(porteEntete(envoyee, "X-Quorel-Bail"), c.bail.has_value());
    }

    // Une réponse qui n'est pas une note : échec de décodage.
    for (const char* corps : {"", "{}", R"({"id":"n1"})"}) {
        serveur.scripter("POST", "/api/assistant/notes/n1/versions/v1/restaurer", ReponseScriptee{200, corps});
        EXPECT_EQ(erreurDe([&] {
                      attendre(api->restaurerVersion(&proprietaire, QStringLiteral("n1"), QStringLiteral("v1"),
                                                     QStringLiteral("j-1")));
                  }).genre(),
                  APIError::Genre::decoding)
            << corps;
    }
    // The valid token is sent here, so the 404 comes from the unknown version and not from the
    // lease.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->restaurerVersion(&proprietaire, QStringLiteral("n1"), QStringLiteral("v9"),
                                                 QStringLiteral("j-1")));
              }).statut(),
              404);
}

TEST_F(Historique, uneAnnulationArriveTelleQuelle) {
    EXPECT_TRUE(annuleeEnVol("GET", "/api/assistant/notes/n1/activite",
                             [&](QObject* p) { return api->activiteNote(p, QStringLiteral("n1"), std::nullopt); }));
    EXPECT_TRUE(annuleeEnVol("POST", "/api/assistant/notes/n1/versions/v1/restaurer", [&](QObject* p) {
        return api->restaurerVersion(p, QStringLiteral("n1"), QStringLiteral("v1"), std::nullopt);
    }));
}

namespace {

// Les segments d'une version en une ligne : « état:markdown » séparés de « | ».
QString resume(const QList<SegmentDeVersion>& segments) {
    QStringList r;
    for (const auto& s : segments)
        r << s.etat + u':' + s.markdown;
    // The separator also occurs inside Markdown tables. In an expected text, "| 2 ||ajoute" is
    // therefore the last bar of the table followed by the separator.
    return r.join(u'|');
}

}  // namespace

// Une écriture d'une autre séance garde l'état d'avant comme une version, qui
// se lit sans rien teinter, se compare à l'état courant et se restaure ; les
// écritures de la même séance n'en gardent pas d'autre.
TEST_F(Historique, lEtatDUneAutreSeanceDevientUneVersionQuiSeRestaure) {
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","version":1,"updatedAt":"2026-11-02T09:00:00.000Z",
                                     "text":"# Budget\n\n## Contexte\n\nLe budget.\n\n| A | B |\n|---|---|\n| 1 | 2 |"})");
    // Asks the server again on each call, so every count reflects the writes made so far.
    const auto versions = [&] { return attendre(api->versionsNote(&proprietaire, u"n2"_qs)).versions; };
    ASSERT_EQ(versions().size(), 1);

    const QString ecrit = u"# Budget\n\n## Contexte\n\nLe budget révisé.\n\n| A | B |\n|---|---|\n| 1 | 2 |"_qs;
    // The stored date belongs to another session, so this first write keeps the old state. The
    // second follows at once in the same session and adds nothing, which leaves two entries: the
    // current state and the one before.
    attendre(api->enregistrerNote(&proprietaire, u"n2"_qs, ecrit, std::nullopt, std::nullopt));
    attendre(api->enregistrerNote(&proprietaire, u"n2"_qs, ecrit + u"\n\nEt la suite."_qs, std::nullopt, std::nullopt));
    auto liste = versions();
    ASSERT_EQ(liste.size(), 2) << "une seule séance d'écriture, une seule version d'avant";
    EXPECT_TRUE(liste[0].actuelle);
    // A version bears the date of the state it preserves, not that of the write that replaced it.
    EXPECT_EQ(liste[1].date, u"2026-11-02T09:00:00.000Z");
    ASSERT_EQ(liste[1].auteurs.size(), 1);
    EXPECT_EQ(liste[1].auteurs[0].nom, u"Zoé");
    // The id is kept rather than the position: each new version is inserted after the current one
    // and pushes this one further down the list.
    const QString avant = liste[1].id;

    // La version d'avant, comparée à rien : rien n'est teinté ; le titre redit en tête n'y est pas.
    const auto v = attendre(api->versionNote(&proprietaire, u"n2"_qs, avant));
    EXPECT_EQ(v.titre, u"Budget");
    EXPECT_TRUE(v.restaurable);
    EXPECT_EQ(resume(v.segments), u"inchange:## Contexte|inchange:Le budget.|inchange:| A | B |\n|---|---|\n| 1 | 2 |");
    // L'état courant, dans l'ordre du texte : le paragraphe changé retiré puis modifié, la suite ajoutée.
    const auto actuelle = attendre(api->versionNote(&proprietaire, u"n2"_qs, u"actuelle"_qs));
    EXPECT_FALSE(actuelle.restaurable);
    EXPECT_EQ(resume(actuelle.segments),
              u"inchange:## Contexte|supprime:Le budget.|modifie:Le budget révisé.|"
              "inchange:| A | B |\n|---|---|\n| 1 | 2 ||ajoute:Et la suite.");

    // Un titre changé dans une autre séance : l'état d'avant, son titre compris, est gardé.
    serveur.deposer("/notes/n2/updatedAt", R"("2026-11-03T09:00:00.000Z")");
    API::PatchNote patch;
    patch.title = u"Budget 2027"_qs;
    attendre(api->modifierNote(&proprietaire, u"n2"_qs, patch, std::nullopt, false));
    liste = versions();
    ASSERT_EQ(liste.size(), 3);
    EXPECT_EQ(attendre(api->versionNote(&proprietaire, u"n2"_qs, liste[1].id)).titre, u"Budget");

    // La restauration rend le texte et le titre d'avant, et garde l'état courant.
    const auto note = attendre(api->restaurerVersion(&proprietaire, u"n2"_qs, avant, std::nullopt));
    EXPECT_EQ(note.title, u"Budget");
    // The full text returns, including the "# Budget" heading that the segments leave out.
    EXPECT_EQ(note.text, u"# Budget\n\n## Contexte\n\nLe budget.\n\n| A | B |\n|---|---|\n| 1 | 2 |");
    // The fourth entry is the state titled "Budget 2027", kept when the restoration replaced it.
    EXPECT_EQ(versions().size(), 4);
}

// Ce qui ne se garde pas : un état vide, un état déjà gardé tel quel, une
// écriture refusée.
TEST_F(Historique, ceQuUneEcritureNeGardePas) {
    struct Cas {
        const char* nom;
        const char* note;
        const char* versions;
        const char* version;  // X-Quorel-Version envoyée, "" sans
        size_t attendues;
    };
    // The expected counts include the current state. An empty text gives 1, and a state identical
    // to v1 adds no duplicate, so 2. Sending version 1 for a note at 2 is refused and gives 1. An
    // unreadable date does not prevent keeping the old state, hence 2.
    const Cas cas[] = {
        {"un texte vide", R"({"id":"n3","title":"T","text":"","version":1,"updatedAt":"2026-11-01T09:00:00Z"})", "[]",
         "", 1},
        {"déjà gardé", R"({"id":"n3","title":"T","text":"Un","version":1,"updatedAt":"2026-11-01T09:00:00Z"})",
         R"([{"id":"v1","titre":"T","text":"Un"}])", "", 2},
        {"une version vue périmée",
         R"({"id":"n3","title":"T","text":"Un","version":2,"updatedAt":"2026-11-01T09:00:00Z"})", "[]", "1", 1},
        {"une date illisible", R"({"id":"n3","title":"T","text":"Un","version":1,"updatedAt":"hier"})", "[]", "", 2},
    };
    for (const Cas& c : cas) {
        // Note and history are both replaced for each case, so no count depends on the case
        // before.
        serveur.deposer("/notes/n3", c.note);
        serveur.deposer("/historique/n3", std::string(R"({"evenements":[],"versions":)") + c.versions + "}");
        try {
            // An empty text in the table becomes std::nullopt, so no version is sent and the
            // server has nothing to compare.
            attendre(api->enregistrerNote(&proprietaire, u"n3"_qs, u"Deux"_qs, std::nullopt,
                                          *c.version ? std::optional(QString::fromUtf8(c.version)) : std::nullopt));
        } catch (const APIError& e) {
            // A refusal is accepted here if it is a 409; the count below then shows that it kept
            // nothing.
            EXPECT_EQ(e.statut(), 409) << c.nom;
        }
        EXPECT_EQ(size_t(attendre(api->versionsNote(&proprietaire, u"n3"_qs)).versions.size()), c.attendues) << c.nom;
    }
}
