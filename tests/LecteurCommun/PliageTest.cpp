/*
 * Folds short texts and checks both the folded scalars and the debuts and fins that tie each
 * scalar back to UTF-16 positions in the source. The matching, removing and splitting functions
 * compare in folded form, while their results are either positions in the folded text or pieces of
 * the original one. The last tests cover name extraction and clean-up, which work on whole
 * user-visible characters. Grapheme boundaries are checked against Qt's own finder, which serves
 * as the reference.
 */
#include "LecteurCommun/Pliage.h"
#include "LecteurCommun/ReglesDeLecture.h"

#include <QtCore/QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {
QString utf8(const char* s) {
    return QString::fromUtf8(s);
}
std::u32string plie(const char* s) {
    return Pliage(utf8(s)).scalaires;
}
}  // namespace

TEST(Pliage, lesEspacesSeResumentEtLaFinDuneSuiteCouvreToutLaSuite) {
    const QString t = utf8("  Élise   DURAND ");
    const Pliage p(t);
    EXPECT_EQ(p.scalaires, U"elise durand");
    // The three sequences run in parallel, so the indexed checks below depend on equal sizes.
    ASSERT_EQ(p.fins.size(), p.scalaires.size());
    // Positions count source units: two leading spaces put É at 2, its five letters fill 2 to 6,
    // and the gap starts at 7. The end is exclusive, hence 10, where D begins.
    EXPECT_EQ(p.debuts[5], 7);  // l'espace après « Élise »
    EXPECT_EQ(p.fins[5], 10);   // jusqu'au bout des trois espaces
    EXPECT_EQ(p.debuts[0], 2);
    EXPECT_TRUE(plie(" \t\n ").empty());
}

TEST(Pliage, casseAccentsChasseEtApostrophes) {
    EXPECT_EQ(plie("L\u2019\u00e9quipe"), plie("l'Equipe"));
    EXPECT_EQ(plie("\uff21\uff22\uff23"), U"abc");
    // One source character can yield two scalars, so the folded text may be longer than its source
    // and indexes can't be carried over directly.
    EXPECT_EQ(plie("Stra\u00dfe"), U"strasse");
    EXPECT_EQ(plie("Le\u0301o"), U"leo");
    // Un diacritique seul au bout allonge le caractère d'avant.
    const QString t = utf8("e\u0301");
    EXPECT_EQ(Pliage(t).fins.back(), t.size());
    EXPECT_EQ(Pliage(utf8("\r\nAna")).scalaires, U"ana");
}

// Les caractères lus sans segmenteur (textes sous U+0300) sont ceux de Qt :
// chaque paire d'unités dans les deux ordres, « \r\n » compris.
TEST(Pliage, lesCaracteresSontLesGraphemesDeQt) {
    const auto graphemes = [](const QString& t) {
        QStringList r;
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
        qsizetype debut = 0;
        // toNextBoundary returns -1 once past the end, which stops the loop, also for an empty
        // string.
        for (qsizetype fin = f.toNextBoundary(); fin > 0; fin = f.toNextBoundary()) {
            r << t.mid(debut, fin - debut);
            debut = fin;
        }
        return r;
    };
    for (char16_t a = 0; a < 0x300; ++a) {
        QString t;
        for (char16_t b = 0; b < 0x300; ++b)
            t.append(QChar(a)).append(QChar(b));
        // The string reads a, b0, a, b1, a and so on, so both orders of a pair sit side by side.
        // This last a closes the final pair, U+02FF followed by a, which would otherwise be
        // missed.
        t.append(QChar(a));
        const QStringList attendus = graphemes(t);
        ASSERT_EQ(caracteres(t), attendus) << int(a);
    }
    for (const char* t : {"a\r\nb\r\r\n\n", "Le\u0301o \u00e9t\u00e9", "\U0001F469\u200D\U0001F4BB\r\n!",
                          "\u0928\n0\u0a3c", "\u00a9\u200d\u00ae"})
        EXPECT_EQ(caracteres(utf8(t)), graphemes(utf8(t))) << t;
    // Les bornes d'un pliage suivent « \r\n » d'un bloc.
    const Pliage p(utf8("a\r\nb"));
    EXPECT_EQ(p.scalaires, U"a b");
    EXPECT_EQ(p.debuts[1], 1);
    // The single folded space spans both units of the line break, from 1 up to but not including
    // 3.
    EXPECT_EQ(p.fins[1], 3);
}

TEST(Pliage, tientPlie) {
    using Motifs = Plie::Motifs;
    // The four lists mean, in order: contains, starts with, ends with, equals. An absent list sets
    // no condition, and the lists that are present must all hold.
    const auto tient = [](const char* texte, Motifs c, Motifs d, Motifs f, Motifs e) {
        return Plie::tient(plie(texte), c, d, f, e);
    };
    const Motifs muet = Textes{"Muet"};
    EXPECT_TRUE(tient("  muet  ", std::nullopt, std::nullopt, std::nullopt, muet));
    EXPECT_FALSE(tient("muet!", std::nullopt, std::nullopt, std::nullopt, muet));
    // With all four lists absent the answer is no, so a test without a pattern can't match
    // everything.
    EXPECT_FALSE(tient("muet", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(tient("   ", Textes{"a"}, std::nullopt, std::nullopt, std::nullopt));
    // A list that is present but empty fails, unlike an absent one; a pattern that folds to
    // nothing fails too.
    EXPECT_FALSE(tient("muet", Textes{}, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(tient("muet", Textes{" "}, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(tient("Ana Martin, parle", Textes{"PARLE"}, Textes{"ana"}, Textes{"parle"}, std::nullopt));
    EXPECT_FALSE(tient("Ana Martin, parle", Textes{"parle"}, Textes{"martin"}, std::nullopt, std::nullopt));
}

TEST(Pliage, premiereOccurrencePrendLaPlusLongueAuMemeDebut) {
    const Pliage p(utf8("Qui parle : Ana"));
    const auto o = Plie::premiereOccurrence(p, {"parle", "parle :"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->first, 4);
    // Both patterns start at 4. The longer one has seven scalars and ends at 11, where the shorter
    // would have stopped at 9.
    EXPECT_EQ(o->second, 11);
    EXPECT_FALSE(Plie::premiereOccurrence(p, {}));
    // A blank pattern is passed over instead of matching the empty text at position 0.
    EXPECT_FALSE(Plie::premiereOccurrence(p, {"absent", "  "}));
    // Le plus tôt gagne, quelle que soit la place dans la liste.
    EXPECT_EQ(Plie::premiereOccurrence(p, {"ana", "qui"})->first, 0);
}

TEST(Pliage, retirerDecouperForme) {
    EXPECT_EQ(Plie::retirer(utf8("Ana (Invité)"), {utf8("(invité)")}), utf8("Ana "));
    EXPECT_EQ(Plie::retirer(utf8("Ana"), {""}), utf8("Ana"));
    // At the first hit the longer pattern wins and takes "hôte Léo" whole. The spaces on either
    // side of it stay, which leaves two after Ana once HOTE is gone as well.
    EXPECT_EQ(Plie::retirer(utf8("Ana hôte Léo HOTE"), {"hote", "hote leo"}), utf8("Ana  "));
    EXPECT_EQ(Plie::decouper(utf8("Ana, Léo,, Max"), utf8(",")),
              (QStringList{utf8("Ana"), utf8(" Léo"), QString(), utf8(" Max")}));
    // A separator that folds to nothing cuts nowhere, so the text comes back in one piece.
    EXPECT_EQ(Plie::decouper(utf8("Ana et Léo"), utf8(" ")), QStringList{utf8("Ana et Léo")});
    EXPECT_EQ(Plie::forme(utf8("Réunion 10:30")), utf8("aaaaaaa 99:99"));
}

TEST(Pliage, nomAvantLaMarqueDeSoi) {
    // The marker counts only inside a closing parenthesis, alone or after other words, or when it
    // brings its own parentheses. Loose at the end of the line, with no name before it, or empty,
    // it yields no name.
    const struct {
        const char* ligne;
        const char* marqueur;
        std::optional<QString> nom;
    } cas[] = {
        {"Ana Lopes (vous)", "(vous)", utf8("Ana Lopes")},
        {"Ana Lopes (hôte, moi)", "moi", utf8("Ana Lopes")},
        {"Ana Lopes moi", "moi", std::nullopt},
        {"Ana Lopes (moi)", "moi", utf8("Ana Lopes")},
        {"Ana (hôte) moi", "moi", std::nullopt},
        {"(vous)", "(vous)", std::nullopt},
        {"Ana Lopes (Vous)", "", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Plie::nomAvantLaMarqueDeSoi(utf8(c.ligne), {utf8(c.marqueur)}), c.nom) << c.ligne;
    EXPECT_FALSE(Plie::nomAvantLaMarqueDeSoi(utf8("Ana (vous)"), {}));
}

TEST(Noms, normaliser) {
    EXPECT_EQ(Noms::normaliser(utf8(" - Ana  Martin ;"), 80), utf8("Ana Martin"));
    // The cut at four characters leaves "Ana " and the edge is trimmed after it, so the result can
    // be shorter than the maximum.
    EXPECT_EQ(Noms::normaliser(utf8(" - Ana  Martin ;"), 4), utf8("Ana"));
    EXPECT_EQ(Noms::normaliser(utf8("\t\n\x01\x7f\r\n"), 80), QString());
    // QString compares code units, so this also requires the accent to be composed into a single
    // U+00E9.
    EXPECT_EQ(Noms::normaliser(utf8("Le\u0301o\u00a0\u00a0Petit"), 80), utf8("L\u00e9o Petit"));
    // The accent follows a line break, not a letter, and disappears with it into the single space.
    EXPECT_EQ(Noms::normaliser(utf8("Ana\n\u0301Martin"), 80), utf8("Ana Martin"));
    // Le maximum compte des caractères, pas des unités UTF-16.
    EXPECT_EQ(Noms::normaliser(utf8("\U0001F600\U0001F600\U0001F600"), 2), utf8("\U0001F600\U0001F600"));
    EXPECT_EQ(Noms::couperLesBords({"-", "\u00b7", "a", ":", " "}), QStringList{"a"});
    EXPECT_EQ(Noms::couperLesBords({",", ";"}), QStringList{});
}
