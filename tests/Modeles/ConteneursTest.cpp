/*
 * Checks how foldable blocks in notes are recognised in text, then how nesting affects a list of
 * blocks. The line tests go from the strict opening form to looser tag detection, and then pair
 * openings with closings. Two routines compute those pairs, one from the lines and one from the
 * whole text, and they are compared over a corpus of notes. The last test works on built blocks
 * and derives depth, visibility and inherited colour from their order and depth.
 */
#include "Core/Modeles/NotesConteneurs/Conteneurs.h"
#include "CorpusNotes.h"
#include "tests/commun/Aides.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using Tests::Q;

namespace {

// The id is left to its default; the folding checks below pick blocks by it.
BlocNote bloc(NatureBloc n, qint64 profondeur, const QString& couleur = {}) {
    BlocNote b;
    b.nature = n;
    b.profondeur = profondeur;
    b.couleur = couleur;
    return b;
}

}  // namespace

TEST(Conteneurs, ouvertures) {
    // The opening form is strict: no indent, lower case, colour before id, and nothing but spaces
    // after the closing summary tag. The title keeps its own spaces, as in " Plan ", and may hold
    // a lone <, but not another details tag or an early summary closing. Refused lines leave the
    // last three pointers null.
    const struct {
        const char16_t* ligne;
        bool ouvre;
        const char16_t* titre;
        const char16_t* couleur;
        const char16_t* id;
    } cas[] = {
        {u"<details><summary>A</summary>", true, u"A", u"", u""},
        {u" <details><summary>A</summary>", false},
        {u"<DETAILS><summary>A</summary>", false},
        {u"<details data-couleur=\"noir\"><summary>A</summary>", false},
        {u"<details data-couleur=\"fond-rose\"><summary>A</summary>", true, u"A", u"fond-rose", u""},
        {u"<details data-id=\"abc\"><summary>A</summary>", false},
        {u"<details data-id=\"ab12cd\" data-couleur=\"bleu\"><summary>A</summary>", false},
        {u"<details data-couleur=\"fond-vert\" data-id=\"k3x9q2\"><summary>Décisions</summary>", true, u"Décisions",
         u"fond-vert", u"k3x9q2"},
        {u"<details><summary>A <details>B</summary>", false},
        {u"<details><summary>A </SUMMARY >B</summary>", false},
        {u"<details><summary>a<b</summary>", true, u"a<b", u"", u""},
        {u"<details><summary> Plan </summary>   ", true, u" Plan ", u"", u""},
        {u"<details><summary></summary>", true, u"", u"", u""},
        {u"<details><summary>A</summary>x", false},
        {u"<details><summary>", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(Q(c.ligne).toStdString());
        const auto o = lireOuvertureDeConteneur(Q(c.ligne));
        // Stops here on a mismatch, so the expected texts are read only for lines that open, where
        // they are set.
        ASSERT_EQ(o.has_value(), c.ouvre);
        if (o) {
            EXPECT_EQ(*o, (OuvertureDeConteneur{Q(c.titre), Q(c.couleur), Q(c.id)}));
        }
    }
}

TEST(Conteneurs, fermeturesEtDepliables) {
    // Trailing spaces are allowed after the closing tag, but an indent or other text is not. Index
    // 6 is one past the end and must answer false instead of reading the list.
    const QList<QStringView> l = {u"", u"</details>  ", u"x", u"  </details>", u"", u"</details>x"};
    EXPECT_FALSE(fermeUnConteneur(l, 0));
    EXPECT_TRUE(fermeUnConteneur(l, 1));
    EXPECT_FALSE(fermeUnConteneur(l, 3));
    EXPECT_FALSE(fermeUnConteneur(l, 5));
    EXPECT_FALSE(fermeUnConteneur(l, 6));

    // This detection is looser than the opening form above: indents, capitals, other attributes
    // and a self-closing tag pass, but the tag name must be whole and the tag finished.
    EXPECT_TRUE(estDepliable(u"  <Details open>"));
    EXPECT_TRUE(estDepliable(u"<details/>"));
    EXPECT_FALSE(estDepliable(u"<detailsx>"));
    EXPECT_FALSE(estDepliable(u"<details"));
    EXPECT_FALSE(estDepliable(u"   "));

    EXPECT_EQ(identifiantDuDepliable(u"<details data-id=\"k3x9q2\"><summary>x</summary>"), u"k3x9q2"_qs);
    EXPECT_EQ(identifiantDuDepliable(u"<details open data-id=\"ab12cd\"><summary>"), u"ab12cd"_qs);
    // The attribute name may be in capitals, the id may not. It must also sit on the details tag
    // itself: one on a div or on the summary gives an empty string.
    EXPECT_EQ(identifiantDuDepliable(u"<details DATA-ID=\"ab12cd\">"), u"ab12cd"_qs);
    EXPECT_EQ(identifiantDuDepliable(u"<details data-id=\"K3X9Q2\">"), QString());
    EXPECT_EQ(identifiantDuDepliable(u"<div data-id=\"k3x9q2\">"), QString());
    EXPECT_EQ(identifiantDuDepliable(u"<details><summary data-id=\"k3x9q2\">"), QString());
}

TEST(Conteneurs, finsDesDepliables) {
    using Fins = QHash<qsizetype, qsizetype>;
    // The map goes from opening line to closing line. With nesting, the first closing belongs to
    // the inner block, hence 1 to 2 and 0 to 3.
    EXPECT_EQ(finsDesDepliables({u"<details>"_qs, u"<details>"_qs, u"</details>"_qs, u"</details>"_qs}),
              (Fins{{0, 3}, {1, 2}}));
    // A block closed on its own line ends where it starts.
    EXPECT_EQ(finsDesDepliables({u"<details><summary>a</summary>b</details>"_qs}), (Fins{{0, 0}}));
    EXPECT_EQ(finsDesDepliables({u"x <b>y</b> <details>"_qs}), Fins{});
    // Seule la première balise d'une ligne compte.
    EXPECT_EQ(finsDesDepliables({u"</details><details>"_qs, u"</details>"_qs}), Fins{});
    EXPECT_EQ(finsDesDepliables({u"<details open>"_qs, u"<details"_qs, u"</DETAILS>"_qs}), (Fins{{0, 2}}));
}

// La lecture d'un seul parcours du texte rend les fins de la lecture ligne à ligne.
TEST(Conteneurs, finsDesDepliablesParLigneCommeLigneALigne) {
    QStringList textes = Corpus::notesEcrites() + Corpus::notesTirees(200, 7);
    // These additions target spots where the two readings could drift apart: mixed line endings,
    // doubled angle brackets, a lone < at the end of the text, and an empty text.
    textes += {u"<details>\n<details>\n</details>\n</details>"_qs,
               u"</details><details>\n</details>"_qs,
               u"<details open>\r\n<details\r</DETAILS>"_qs,
               u"x <b>y</b> <details>\n<<details>>\n</details>"_qs,
               u"<details><summary>a</summary>b</details>\n\n<"_qs,
               u"<"_qs,
               QString()};
    // The pair \r\n is tried first; otherwise a Windows line ending would count as two breaks and
    // shift every later line number.
    static const QRegularExpression finDeLigne(u"\r\n|\r|\n"_qs);
    for (const QString& texte : textes) {
        const QList<QStringView> lignes = QStringView(texte).split(finDeLigne);
        const QHash<qsizetype, qsizetype> attendues = finsDesDepliables(lignes);
        const std::vector<qsizetype> parLigne = finsDesDepliablesParLigne(texte, lignes);
        // Checked before the loop, which indexes the vector by line number. A line that opens no
        // closed block holds -1, the value used when the map has no entry.
        ASSERT_EQ(qsizetype(parLigne.size()), lignes.size()) << texte.toStdString();
        for (qsizetype n = 0; n < lignes.size(); ++n)
            EXPECT_EQ(parLigne[std::size_t(n)], attendues.value(n, -1)) << texte.toStdString() << " ligne " << n;
    }
}

TEST(Conteneurs, profondeursCachesEtCouleurs) {
    const QList<BlocNote> blocs = {bloc(NatureBloc::depliable, 0, u"bleu"_qs), bloc(NatureBloc::paragraphe, 1),
                                   bloc(NatureBloc::depliable, 1), bloc(NatureBloc::paragraphe, 2),
                                   bloc(NatureBloc::paragraphe, 0)};
    EXPECT_EQ(profondeursEffectives(blocs), (QList<qint64>{0, 1, 1, 2, 0}));
    // A block can be at most one level below the foldable that holds it, so depth 2 under depth 0
    // becomes 1. With no foldable above it, depth 3 becomes 0.
    EXPECT_EQ(profondeursEffectives({bloc(NatureBloc::depliable, 0), bloc(NatureBloc::paragraphe, 2)}),
              (QList<qint64>{0, 1}));
    EXPECT_EQ(profondeursEffectives({bloc(NatureBloc::paragraphe, 3)}), (QList<qint64>{0}));

    EXPECT_EQ(Conteneurs::caches(blocs, {}), (QList<bool>{false, false, false, false, false}));
    // Folding hides what is inside, down to the deepest level, but not the folded block itself.
    // The paragraph back at depth 0 stays visible.
    EXPECT_EQ(Conteneurs::caches(blocs, {blocs[0].id}), (QList<bool>{false, true, true, true, false}));
    // This needs blocks 0 and 2 to have different ids; otherwise folding the inner one would hide
    // the outer content as well.
    EXPECT_EQ(Conteneurs::caches(blocs, {blocs[2].id}), (QList<bool>{false, false, false, true, false}));
    EXPECT_EQ(Conteneurs::caches(blocs, {blocs[0].id, blocs[2].id}), (QList<bool>{false, true, true, true, false}));

    // A block inherits from its containers, not from itself, so the blue foldable has an empty
    // entry while its content gets "bleu". Block 2 has no colour of its own, so block 3 still
    // receives "bleu" through it.
    EXPECT_EQ(Conteneurs::couleursHeritees(blocs), (QStringList{u""_qs, u"bleu"_qs, u"bleu"_qs, u"bleu"_qs, u""_qs}));
    const QList<BlocNote> imbriques = {bloc(NatureBloc::depliable, 0, u"bleu"_qs),
                                       bloc(NatureBloc::depliable, 1, u"rose"_qs), bloc(NatureBloc::paragraphe, 2),
                                       bloc(NatureBloc::paragraphe, 1)};
    // The nearest coloured container wins: "rose" at depth 2, then "bleu" again once the last
    // paragraph returns to depth 1.
    EXPECT_EQ(Conteneurs::couleursHeritees(imbriques), (QStringList{u""_qs, u"bleu"_qs, u"rose"_qs, u"bleu"_qs}));
}
