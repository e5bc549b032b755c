// Les commentaires servis : défauts, textes vides qui comptent pour absents,
// échec entier d'une réponse mal formée, listes dérivées des fils.

#include "Core/Modeles/NotesCollab/CommentairesVue.h"
#include "tests/commun/LireJson.h"

#include <gtest/gtest.h>

using Tests::lire;

// An empty object must be readable and give usable values. Note the two opposite defaults:
// commenting is off until the server allows it, while e-mails are on until they are refused.
TEST(CommentairesVue, lesDefauts) {
    const auto v = lire<CommentairesVue>("{}");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->fils.isEmpty() && v->compteurs.isEmpty());
    EXPECT_EQ(v->ouverts, 0);
    EXPECT_EQ(v->nonLus, 0);
    EXPECT_FALSE(v->peutCommenter);
    EXPECT_TRUE(v->emails);
    EXPECT_EQ(v->phrases, PhrasesDeCommentaires{});
    EXPECT_FALSE(v->phrases.lectureSeule);

    struct Cas {
        const char* json;
        bool emails;
    };
    // null counts as absent and falls back to true. Only an explicit false turns the e-mails off.
    for (const Cas& c : {Cas{R"({"emails":null})", true}, Cas{R"({"emails":false})", false}})
        EXPECT_EQ(lire<CommentairesVue>(c.json)->emails, c.emails) << c.json;

    const auto p = lire<PreferencesDeNotes>("{}");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->emailsDeCommentaires);
    EXPECT_TRUE(p->libelle.isEmpty() && p->description.isEmpty());
}

TEST(CommentairesVue, unFilEtSesMessages) {
    // Three threads cover the cases: f1 names no block and is open, f2 is resolved on b1, f3 is
    // open on b1.
    const auto v = lire<CommentairesVue>(R"({
        "fils":[{"id":"f1","extrait":"","resoluPhrase":"","messages":[{"id":"m1"},
                 {"id":"m2","auteur":{"cle":"u","nom":"Ana","image":"","moi":true},"mentions":[{"cle":"u_leo","nom":"Léo"}]}]},
                {"id":"f2","bloc":"b1","ancre":"disparue","resolu":true,"extrait":"Texte"},
                {"id":"f3","bloc":"b1","ancre":"ailleurs"}],
        "compteurs":{"b1":2},"ouverts":2,"nonLus":1,"peutCommenter":true,
        "phrases":{"titre":"Commentaires","lectureSeule":""}})");
    ASSERT_TRUE(v);
    const auto& f1 = v->fils[0];
    // The JSON gives f1 no anchor, and the default is "note".
    EXPECT_EQ(f1.ancre, u"note");
    // An empty string reads as no value, so a caller needs to test only for presence.
    EXPECT_FALSE(f1.extrait);
    EXPECT_FALSE(f1.resoluPhrase);
    EXPECT_EQ(f1.messages[0].auteur, AuteurDeCommentaire{});
    EXPECT_FALSE(f1.messages[1].auteur.image);
    EXPECT_TRUE(f1.messages[1].auteur.moi);
    EXPECT_EQ(f1.messages[1].mentions.front().nom, u"Léo");
    EXPECT_EQ(v->fils[2].ancre, u"ailleurs");
    EXPECT_EQ(v->compteurs.value(QStringLiteral("b1")), 2);
    EXPECT_FALSE(v->phrases.lectureSeule);

    // Reduces a list to its ids, which lets the checks below compare both content and order.
    auto ids = [](const QList<FilDeCommentaires>& l) {
        QStringList r;
        for (const auto& f : l)
            r << f.id;
        return r;
    };
    // The derived lists keep the order in which the threads were served.
    EXPECT_EQ(ids(v->ouvertsServis()), (QStringList{"f1", "f3"}));
    EXPECT_EQ(ids(v->resolusServis()), (QStringList{"f2"}));
    // The threads of a block include the resolved ones, hence f2 next to f3.
    EXPECT_EQ(ids(v->filsDu(QStringLiteral("b1"))), (QStringList{"f2", "f3"}));
    EXPECT_EQ(ids(v->filsDu(QString())), (QStringList{"f1"}));
    EXPECT_TRUE(v->filsDu(QStringLiteral("b9")).isEmpty());
}

TEST(CommentairesVue, unMauvaisTypeFaitToutEchouer) {
    // Each sample has a single fault, sometimes beside valid data: in the first, f1 is correct and
    // is still lost with f2. Numbers are not converted, so "2" and 1.5 are both refused.
    for (const char* json : {
             R"({"fils":[{"id":"f1"},{"id":"f2","resolu":"oui"}]})",
             R"({"fils":[{"messages":[{"mentions":[{"cle":1}]}]}]})",
             R"({"compteurs":{"b1":"2"}})",
             R"({"phrases":{"titre":3}})",
             R"({"ouverts":1.5})",
             R"({"fils":{}})",
         })
        EXPECT_FALSE(lire<CommentairesVue>(json)) << json;
}

TEST(CommentairesVue, lesPersonnesMentionnables) {
    const auto p =
        lire<PersonnesMentionnables>(R"({"personnes":[{"cle":"u","nom":"Ana","image":""},{"image":"/a.png"}]})");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->personnes[0].image);
    // An entry with nothing but an image is accepted, so the key and the name may be missing.
    EXPECT_EQ(p->personnes[1].image, QStringLiteral("/a.png"));
    EXPECT_TRUE(lire<PersonnesMentionnables>("{}")->personnes.isEmpty());
    // An entry with none of the known keys is refused, and it takes the valid person before it
    // down with it.
    EXPECT_FALSE(lire<PersonnesMentionnables>(R"({"personnes":[{"cle":"u"},{"couleur":"bleu"}]})"));
}
