// L'historique servi d'une note : défauts des événements et des versions,
// une version "actuelle" reconnue, un élément mal formé qui fait tout échouer.

#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
#include "tests/commun/LireJson.h"

#include <gtest/gtest.h>

using Tests::lire;

TEST(HistoriqueDeNote, lActiviteEtSesDefauts) {
    // The first event gives little more than its id, to show the defaults, while the second fills
    // in the actor and the counter.
    const auto a = lire<ActiviteDeNote>(R"({"evenements":[{"id":"e1","extraits":[{"texte":"x"},{"etat":"ajout"}]},
        {"id":"e2","acteur":{"nom":"Assistant","genre":"assistant","couleur":4},"enPlus":3,"versionDu":"2026-12-01"}],
        "suite":"c2"})");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->suite, QStringLiteral("c2"));
    const auto& e1 = a->evenements[0];
    EXPECT_EQ(e1.acteur, ActeurDeNote{});
    // An extract without a state counts as "modif"; the segments of a version, tested below,
    // default to "inchange" instead.
    EXPECT_EQ(e1.extraits[0].etat, u"modif");
    EXPECT_EQ(e1.extraits[1].etat, u"ajout");
    EXPECT_FALSE(e1.versionDu);
    EXPECT_EQ(a->evenements[1].acteur.genre, u"assistant");
    EXPECT_EQ(a->evenements[1].enPlus, 3);
    // An empty object is a valid activity, and its missing suite means that no further page
    // exists.
    EXPECT_FALSE(lire<ActiviteDeNote>("{}")->suite);

    // One bad element rejects the whole activity, even after a good one: "3" as text is not
    // accepted as a number.
    for (const char* json : {R"({"evenements":[{"id":"e1"},{"id":"e2","enPlus":"3"}]})",
                             R"({"evenements":[{"acteur":"Zoé"}]})", R"({"suite":2})"})
        EXPECT_FALSE(lire<ActiviteDeNote>(json)) << json;
}

TEST(HistoriqueDeNote, lesVersions) {
    struct Cas {
        const char* json;
        bool actuelle;
    };
    // An explicit flag wins over the id, in both directions. Without a flag, the version is
    // current when its id is exactly "actuelle", capitals included in the comparison.
    const Cas cas[] = {
        {R"({"id":"actuelle"})", true},  {R"({"id":"actuelle","actuelle":false})", false},
        {R"({"id":"v1"})", false},       {R"({"id":"v1","actuelle":true})", true},
        {R"({"id":"Actuelle"})", false},
    };
    for (const auto& c : cas) {
        const auto v = lire<ResumeDeVersion>(c.json);
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(v->actuelle, c.actuelle) << c.json;
    }

    const auto v = lire<VersionDeNote>(R"({"id":"v1","titre":"T","segments":[{"markdown":"a"},{"etat":"supprime"}],
        "auteurs":[{"nom":"Zoé","moi":true}],"restaurable":true})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->segments[0].etat, u"inchange");
    EXPECT_EQ(v->segments[1].etat, u"supprime");
    EXPECT_TRUE(v->auteurs[0].moi);
    EXPECT_TRUE(v->restaurable);
    // Without the field a version is not restorable.
    EXPECT_FALSE(lire<VersionDeNote>("{}")->restaurable);
    EXPECT_FALSE(lire<VersionDeNote>(R"({"segments":[{"markdown":1}]})"));
    // The second entry has an object where a list of authors is expected, so the valid "v1" is
    // lost with it.
    EXPECT_FALSE(lire<VersionsDeNote>(R"({"versions":[{"id":"v1"},{"auteurs":{}}]})"));
}
