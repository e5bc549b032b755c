// Les mentions d'un commentaire, en unités UTF-16 : la mention tapée, celle
// qu'on pose, les personnes à prévenir, le découpage en morceaux.

#include "Core/NotesCollab/Mentions.h"

#include <gtest/gtest.h>

using Mentions::Mention;

namespace {

// Checks the path of a mention in a comment: finding the one being typed before the cursor,
// replacing it with the chosen name, collecting the keys of the people to notify, and cutting the
// text into plain and mention pieces. The people chosen are passed beside the text, and a name
// counts only where the text still holds it. This helper builds such a person, deriving a key from
// the name when none is given, so that a test can tell which name produced which key.
MentionDeCommentaire choisie(const QString& nom, QString cle = {}) {
    return {cle.isEmpty() ? u"k-"_qs + nom : cle, nom};
}

}  // namespace

TEST(Mentions, laMentionTapee) {
    struct Cas {
        QString texte;
        qint64 curseur;
        std::optional<Mention> attendu;
    };
    // A Mention holds the offset of the "@", the cursor, and the text between them. Offsets count
    // UTF-16 units: the emoji takes two and the space one, so "@" sits at 3. The "@" must open the
    // text or follow a space, non-breaking ones included, and a line break ends the search. A
    // cursor outside the text, such as -1 or 5 for four units, finds nothing.
    const Cas cas[] = {
        {u"Bonjour @Ma"_qs, 11, Mention{8, 11, u"Ma"_qs}},
        {u"Bonjour @Ma"_qs, 9, Mention{8, 9, QString()}},
        {u"ab@cd"_qs, 5, std::nullopt},
        {u"@Ana Lu"_qs, 7, Mention{0, 7, u"Ana Lu"_qs}},
        {u"@Ana\nLu"_qs, 7, std::nullopt},
        {u"(@An"_qs, 4, std::nullopt},
        {u"x\u00A0@An"_qs, 5, Mention{2, 5, u"An"_qs}},
        {u"x\u202F@"_qs, 3, Mention{2, 3, QString()}},
        {u"😀 @Zo"_qs, 6, Mention{3, 6, u"Zo"_qs}},
        {u"@Ana"_qs, -1, std::nullopt},
        {u"@Ana"_qs, 5, std::nullopt},
        {u"sans rien"_qs, 9, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Mentions::mention(c.texte, c.curseur), c.attendu) << c.texte.toStdString() << " @" << c.curseur;
}

TEST(Mentions, laMentionEnCoursEtLaMentionPosee) {
    const QString texte = u"Merci @Ana Lune pour"_qs;
    // Once a chosen name follows the "@", the mention is complete and no longer being typed.
    // Without that name the search text runs on to the cursor at 20, and a chosen person with an
    // empty name closes nothing.
    EXPECT_FALSE(CommentairesNote::mentionEnCours(texte, {choisie(u"Ana Lune"_qs)}));
    EXPECT_EQ(CommentairesNote::mentionEnCours(texte, {}), (Mention{6, 20, u"Ana Lune pour"_qs}));
    EXPECT_EQ(CommentairesNote::mentionEnCours(texte, {choisie(QString())}), (Mention{6, 20, u"Ana Lune pour"_qs}));

    EXPECT_EQ(CommentairesNote::poserLaMention(u"Merci @An"_qs, {6, 9, u"An"_qs}, u"Ana"_qs), u"Merci @Ana "_qs);
    // The range 0 to 3 is replaced by the name and a space of its own, so the space already there
    // makes two.
    EXPECT_EQ(CommentairesNote::poserLaMention(u"@An et"_qs, {0, 3, u"An"_qs}, u"Ana"_qs), u"@Ana  et"_qs);
    // A negative start, an end before the start, or an end beyond the five units leaves the text
    // untouched.
    for (const Mention& fautive : {Mention{-1, 2, {}}, Mention{3, 2, {}}, Mention{0, 10, {}}})
        EXPECT_EQ(CommentairesNote::poserLaMention(u"Merci"_qs, fautive, u"Ana"_qs), u"Merci"_qs);
}

TEST(Mentions, lesOccurrencesQuiComptent) {
    struct Cas {
        QString texte;
        bool compte;
    };
    // An opening bracket or quote may precede the "@" here, unlike while typing. After the name, a
    // letter, digit, underscore, emoji or combining accent means that it is not this person, and
    // case must match.
    const Cas cas[] = {
        {u"Vu avec @Ana, merci"_qs, true},
        {u"Vu avec @Ana"_qs, true},
        {u"(@Ana)"_qs, true},
        {u"«@Ana»"_qs, true},
        {u"x@Ana"_qs, false},
        {u"@Ana_x"_qs, false},
        {u"@Ana2"_qs, false},
        {u"@Anaïs"_qs, false},
        {u"@ana"_qs, false},
        {u"@Ana😀"_qs, false},
        {u"@Ana\u0301"_qs, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(!CommentairesNote::mentionsAEnvoyer(c.texte, {choisie(u"Ana"_qs)}).isEmpty(), c.compte)
            << c.texte.toStdString();

    // Un nom composé et son équivalent décomposé se reconnaissent.
    const QString compose = u"Zo\u00E9"_qs;
    const QString decompose = u"Zoe\u0301"_qs;
    EXPECT_EQ(CommentairesNote::mentionsAEnvoyer(u"Merci @"_qs + decompose + u" !"_qs, {choisie(compose)}).size(), 1);
    const auto morceaux = CommentairesNote::segments(u"@"_qs + compose + u"."_qs, {choisie(decompose)});
    ASSERT_EQ(morceaux.size(), 2);
    // The piece keeps the spelling found in the text, not the decomposed form of the chosen name.
    EXPECT_EQ(morceaux[0], (SegmentDeCommentaire{u"@"_qs + compose, true}));
}

TEST(Mentions, lesPersonnesAPrevenir) {
    QList<MentionDeCommentaire> choisies;
    QString texte;
    for (int i = 0; i < 25; ++i) {
        choisies.append(choisie(u"P%1x"_qs.arg(QChar(u'a' + i))));
        texte += u"@P%1x "_qs.arg(QChar(u'a' + i));
    }
    const QStringList cles = CommentairesNote::mentionsAEnvoyer(texte, choisies);
    ASSERT_EQ(cles.size(), 20);
    EXPECT_EQ(cles.front(), u"k-Pax");
    // Twenty of the 25 keys are kept, in order, from "a" to "t".
    EXPECT_EQ(cles.back(), u"k-Ptx");

    const QList<MentionDeCommentaire> doubles{choisie(u"Ana"_qs, u"k1"_qs),
                                              choisie(u"Ana Lune"_qs, u"k1"_qs),
                                              choisie(u"Léo"_qs, u"k2"_qs),
                                              {QString(), u"Ana"_qs}};
    // Both names found share k1, which goes out once; Léo is not in the text, and the entry with
    // an empty key yields nothing.
    EXPECT_EQ(CommentairesNote::mentionsAEnvoyer(u"@Ana Lune et @Ana"_qs, doubles), QStringList{u"k1"_qs});
}

TEST(Mentions, leDecoupage) {
    using S = SegmentDeCommentaire;
    struct Cas {
        QString texte;
        QStringList noms;
        QList<S> attendu;
    };
    // The longest name wins whatever the order given: "Ana" is listed first, yet "@Ana Lune" is a
    // single piece. Repeated or empty names add nothing, and an empty text gives no piece at all.
    const Cas cas[] = {
        {u"Bonjour @Ana Lune et @Ana"_qs,
         {u"Ana"_qs, u"Ana Lune"_qs},
         {{u"Bonjour "_qs, false}, {u"@Ana Lune"_qs, true}, {u" et "_qs, false}, {u"@Ana"_qs, true}}},
        {QString(), {u"Ana"_qs}, {}},
        {u"Salut"_qs, {}, {{u"Salut"_qs, false}}},
        {u"@Ana"_qs, {u"Ana"_qs, u"Ana"_qs, QString()}, {{u"@Ana"_qs, true}}},
        {u"@Ana😀 ok"_qs, {u"Ana"_qs}, {{u"@Ana😀 ok"_qs, false}}},
    };
    for (const auto& c : cas) {
        QList<MentionDeCommentaire> mentions;
        for (const auto& n : c.noms)
            mentions.append(choisie(n));
        const auto morceaux = CommentairesNote::segments(c.texte, mentions);
        EXPECT_EQ(morceaux, c.attendu) << c.texte.toStdString();
        // Joined again, the pieces must give back the exact text, so cutting neither loses nor
        // repeats a character.
        QString recolle;
        for (const auto& m : morceaux)
            recolle += m.texte;
        EXPECT_EQ(recolle, c.texte);
    }
}
