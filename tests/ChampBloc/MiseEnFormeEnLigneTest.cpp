/*
 * Checks the character formats computed for inline markup, without any widget. The helper lire
 * runs attribue on a string with a fixed 16 px font and ink, and Lecture then answers questions by
 * character position: which format applies, whether it is a paled mark, or whether it is plain
 * text. The marks stay in the text, so every index in these tests counts asterisks, brackets and
 * tags too.
 */
#include "UI/ChampBloc/MiseEnFormeEnLigne.h"

#include <QtGui/QFontInfo>

#include <gtest/gtest.h>

namespace {

const QColor encre(0x23, 0x1F, 0x1F);

// Le format qui couvre une position, et vérifie que les plages couvrent tout le texte, bout à bout.
struct Lecture {
    MiseEnFormeEnLigne::Formats formats;
    qsizetype longueur;
    // Returns the first range containing the position. A gap is reported as a test failure and
    // yields an empty format, so the remaining checks still run.
    QTextCharFormat a(qsizetype i) const {
        for (const auto& f : formats)
            if (f.start <= i && i < f.start + f.length)
                return f.format;
        ADD_FAILURE() << "position non couverte " << i;
        return {};
    }
    bool bout() const {
        int n = 0;
        for (const auto& f : formats) {
            // Each range must start exactly where the previous one ended, which rules out gaps and
            // overlaps alike; the final sum must equal the text's length.
            if (f.start != n)
                return false;
            n += f.length;
        }
        return n == longueur;
    }
    bool pale(qsizetype i) const { return a(i).foreground().color() == MiseEnFormeEnLigne::encreDesMarques(encre); }
    bool base(qsizetype i) const {
        const auto f = a(i);
        // Tests for the absence of the properties, not their values: a format that explicitly set
        // a normal weight would not count as plain.
        return f.foreground().color() == encre && !f.hasProperty(QTextFormat::FontWeight) &&
               !f.hasProperty(QTextFormat::FontItalic);
    }
};

Lecture lire(const QString& t, Aspect aspect = Aspect::clair) {
    QFont police;
    police.setPixelSize(16);
    return {MiseEnFormeEnLigne::attribue(t, police, encre, aspect), t.size()};
}

}  // namespace

TEST(MiseEnFormeEnLigne, emphaseEtMarquesPalies) {
    const auto l = lire(" **a** ");
    EXPECT_TRUE(l.bout());
    EXPECT_TRUE(l.base(0));
    // In " **a** " the marks sit at 1, 2, 4 and 5 around the letter at 3; the spaces at 0 and 6
    // stay plain.
    EXPECT_TRUE(l.pale(1) && l.pale(2) && l.pale(4) && l.pale(5));
    EXPECT_EQ(l.a(3).fontWeight(), QFont::Bold);
    EXPECT_EQ(l.a(3).foreground().color(), encre);
    EXPECT_TRUE(l.base(6));
}

TEST(MiseEnFormeEnLigne, sansPlaceOuSansContenuRienNEstGras) {
    for (const QString& t : {u"**"_qs, u"****"_qs, u"x **** y"_qs}) {
        const auto l = lire(t);
        for (qsizetype i = 0; i < t.size(); ++i)
            EXPECT_NE(l.a(i).fontWeight(), QFont::Bold) << t.toStdString();
    }
}

TEST(MiseEnFormeEnLigne, lEtoileSeuleNOuvreJamaisUnDoubleEtoile) {
    const auto l = lire("*a* **b**");
    EXPECT_TRUE(l.a(1).fontItalic());
    // Index 6 is the "b": the single asterisks closed at 2 must not spill italics into the bold
    // that follows.
    EXPECT_EQ(l.a(6).fontWeight(), QFont::Bold);
    EXPECT_FALSE(l.a(6).fontItalic());
}

TEST(MiseEnFormeEnLigne, liens) {
    const auto l = lire("[doc](u)");
    EXPECT_EQ(l.a(1).foreground().color(), MiseEnFormeEnLigne::encreDesLiens().clair);
    // Everything but the label is paled: the brackets, the parentheses and the target itself at 6.
    for (int i : {0, 4, 5, 6, 7})
        EXPECT_TRUE(l.pale(i)) << i;
    EXPECT_EQ(lire("[doc](u)", Aspect::sombre).a(1).foreground().color(), couleurDepuisHex(u"#CF76DB", 1));
    // Une contre-oblique devant le crochet, une espace avant la parenthèse : pas de lien.
    EXPECT_TRUE(lire("\\[doc](u)").base(2));
    EXPECT_TRUE(lire("[doc] (u)").base(1));
    // Les étoiles dans le texte du lien restent du lien.
    const auto e = lire("[*a*](u)");
    EXPECT_FALSE(e.a(2).fontItalic());
}

TEST(MiseEnFormeEnLigne, codeEnChasseFixeSansItalique) {
    const auto l = lire("`a*b*c`");
    QFont police;
    police.setPixelSize(16);
    // Indices 1 to 5 lie between the backticks, asterisks included: "b" at 3 would be italic if
    // emphasis were read inside code.
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(l.a(i).fontItalic()) << i;
        EXPECT_EQ(l.a(i).foreground().color(), encre) << i;
        EXPECT_EQ(l.a(i).font().pixelSize(), 15) << i;  // 16 × 0,94
    }
    EXPECT_TRUE(l.pale(0) && l.pale(6));
}

TEST(MiseEnFormeEnLigne, couleursEtBalises) {
    const QString t = u"<span data-couleur=\"fond-bleu\">ab</span> <span data-couleur=\"ciel\">cd</span>"_qs;
    const auto clair = lire(t), sombre = lire(t, Aspect::sombre);
    const qsizetype a = t.indexOf(u"ab");
    // The same background is more opaque in dark appearance, 0.25 against 0.15, while the text
    // keeps its ordinary ink.
    EXPECT_NEAR(clair.a(a).background().color().alphaF(), 0.15, 0.01);
    EXPECT_NEAR(sombre.a(a).background().color().alphaF(), 0.25, 0.01);
    EXPECT_EQ(clair.a(a).foreground().color(), encre);
    EXPECT_TRUE(clair.pale(0));
    // The characters touching "ab" on either side are the end of the opening tag and the start of
    // the closing one.
    EXPECT_TRUE(clair.pale(a - 1) && clair.pale(a + 2));
    // Un nom hors des neuf n'est pas une plage : rien de peint.
    const qsizetype c = t.indexOf(u"cd");
    EXPECT_TRUE(clair.base(c));
    EXPECT_EQ(clair.a(c).background().style(), Qt::NoBrush);
}

TEST(MiseEnFormeEnLigne, retoursDeCase) {
    const auto l = lire("a<br>b<BR>");
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(l.pale(i));
    // Uppercase "<BR>", which starts at 6, is not recognised and stays plain text.
    EXPECT_TRUE(l.base(6) && l.base(7));
    // Une cellule : ni emphase ni liens, mais les "<br>" pâlis.
    QFont police;
    const auto cellule = MiseEnFormeEnLigne::attribueCellule(u"**a**<br>", police, encre, Aspect::clair);
    // The cell holds 9 characters: "a" at 2 stays plain between its asterisks, and the tag begins
    // at 5.
    Lecture c{cellule, 9};
    EXPECT_TRUE(c.bout());
    EXPECT_TRUE(c.base(2));
    EXPECT_TRUE(c.pale(5));
}

TEST(Couleurs, hexEtNomsDeNote) {
    EXPECT_EQ(couleurDepuisHex(u"#8C40BF", 0.5), QColor::fromRgbF(0x8C / 255.f, 0x40 / 255.f, 0xBF / 255.f, 0.5f));
    // An unreadable value gives black but keeps the requested opacity; rgb() ignores alpha, which
    // is why it is checked separately.
    EXPECT_EQ(couleurDepuisHex(u"zz", 0.3).rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(couleurDepuisHex(u"zz", 0.3).alphaF(), 0.3, 0.01);
    EXPECT_FALSE(couleurNote(u"ciel"));
    ASSERT_TRUE(couleurNote(u"rouge"));
    ASSERT_TRUE(couleurNote(u"fond-vert"));
    EXPECT_NE(couleurNote(u"rouge")->clair, couleurNote(u"rouge")->sombre);
}
