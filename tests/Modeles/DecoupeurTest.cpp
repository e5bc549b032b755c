/*
 * Checks how Markdown text is cut into a flat list of blocks, and when two Markdown texts count as
 * the same. Most cases go through one comparison helper, which parses a text and checks the common
 * fields of every block against an expected list; fields the helper does not know, such as the
 * language or the checked state, are read directly from the parsed blocks. Nesting shows up as a
 * depth number on each block, not as a tree. The last tests cover duplicate identifiers, the
 * independence of block texts and Markdown equality.
 */
#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Un bloc attendu : nature, texte et les champs qui comptent pour le cas.
struct Attendu {
    NatureBloc nature;
    QString texte;
    // The defaults are assertions too, since the helper compares them: a case that leaves out a
    // field requires 0 or an empty string there. Values are given by position, so the order of
    // these fields must not change.
    qint64 profondeur = 0;
    qint64 indent = 0;
    qint64 depart = 0;
    QString couleur = {};
    QString identifiant = {};
};

// A failed ASSERT leaves this function only, so the calling test goes on with its next case. The
// Markdown put in the trace tells which call failed.
void comparer(const QString& markdown, const QList<Attendu>& attendus) {
    SCOPED_TRACE(markdown.toStdString());
    const QList<BlocNote> blocs = parserBlocs(markdown);
    // Must come before the loop, which uses the same index in both lists.
    ASSERT_EQ(blocs.size(), attendus.size());
    for (qsizetype k = 0; k < blocs.size(); ++k) {
        SCOPED_TRACE(k);
        // Natures are compared in encoded form, so two natures with the same encoding would pass
        // as equal.
        EXPECT_EQ(Json::encoder(blocs[k].nature), Json::encoder(attendus[k].nature));
        EXPECT_EQ(blocs[k].texte, attendus[k].texte);
        EXPECT_EQ(blocs[k].profondeur, attendus[k].profondeur);
        EXPECT_EQ(blocs[k].indent, attendus[k].indent);
        EXPECT_EQ(blocs[k].depart, attendus[k].depart);
        EXPECT_EQ(blocs[k].couleur, attendus[k].couleur);
        EXPECT_EQ(blocs[k].identifiant, attendus[k].identifiant);
    }
}

using N = NatureBloc;

}  // namespace

TEST(Decoupeur, casDeBase) {
    comparer(u""_qs, {});
    comparer(u"\n\n"_qs, {});
    // CRLF and a lone CR both become a plain line break before the text is compared.
    comparer(u"a\r\nb\rc"_qs, {{N::paragraphe, u"a\nb\nc"_qs}});
    // Spaces are trimmed at both ends of each line of a paragraph, not just around the whole.
    comparer(u"  a  \n  b"_qs, {{N::paragraphe, u"a\nb"_qs}});
    comparer(u"Titre <!--couleur:vert id:abc123-->"_qs,
             {{N::paragraphe, u"Titre"_qs, 0, 0, 0, u"vert"_qs, u"abc123"_qs}});
    // On a line of its own, the attribute comment after a paragraph vanishes from the text, yet
    // its colour and id are not given to the paragraph. Code and tables behave differently, see
    // below.
    comparer(u"Texte\n<!--couleur:vert id:abc123-->"_qs, {{N::paragraphe, u"Texte"_qs}});
    // Titles stop at three hashes and need a space after them; otherwise the line stays a
    // paragraph with its hashes.
    comparer(u"#### x"_qs, {{N::paragraphe, u"#### x"_qs}});
    comparer(u"#x"_qs, {{N::paragraphe, u"#x"_qs}});
    comparer(u"### x"_qs, {{N::titre3, u"x"_qs}});
    comparer(u"## x"_qs, {{N::titre2, u"x"_qs}});
    comparer(u"# Plan <!--couleur:rose-->"_qs, {{N::titre1, u"Plan"_qs, 0, 0, 0, u"rose"_qs}});
    comparer(u"---"_qs, {{N::separateur, u""_qs}});
    // The bullet rule wins over the separator: the first dash is the marker and "- -" is the text.
    comparer(u"- - -"_qs, {{N::puce, u"- -"_qs}});
    comparer(u"--"_qs, {{N::paragraphe, u"--"_qs}});
    // A title interrupts a paragraph without a blank line, and the text after it starts a new one.
    comparer(u"a\n# b\nc"_qs, {{N::paragraphe, u"a"_qs}, {N::titre1, u"b"_qs}, {N::paragraphe, u"c"_qs}});
}

TEST(Decoupeur, code) {
    // Parsed directly because the helper does not look at the language.
    const auto blocs = parserBlocs(u"```js\nlet a\n```"_qs);
    ASSERT_EQ(blocs.size(), 1);
    EXPECT_EQ(blocs[0].nature, N::code);
    EXPECT_EQ(blocs[0].langue, u"js"_qs);
    EXPECT_EQ(blocs[0].texte, u"let a"_qs);
    // Three backticks cannot close a fence opened with four, so they are content.
    comparer(u"````\n```\n````"_qs, {{N::code, u"```"_qs}});
    // Without a closing fence the code runs to the end of the note, keeping its indentation, its
    // blank line and "# b" as plain text.
    comparer(u"~~~\n  a\n\n# b"_qs, {{N::code, u"  a\n\n# b"_qs}});
    // After code, the attribute line may stand behind a blank line. It gives its id to the block
    // above and leaves no block of its own, so "y" comes right after.
    comparer(u"```\nx\n```\n\n<!--id:code12-->\ny"_qs,
             {{N::code, u"x"_qs, 0, 0, 0, {}, u"code12"_qs}, {N::paragraphe, u"y"_qs}});
    // Tildes do not close a backtick fence, and spaces after the closing fence are accepted.
    comparer(u"```\nx\n~~~\n```  "_qs, {{N::code, u"x\n~~~"_qs}});
    // Une clôture suivie d'un texte ne ferme pas : elle fait partie du code.
    comparer(u"```\n```python\nx\n```\ny"_qs, {{N::code, u"```python\nx"_qs}, {N::paragraphe, u"y"_qs}});
}

TEST(Decoupeur, listes) {
    // Two spaces make one level and the level stops at 3: "e" has eight spaces, which would be
    // level 4, and stays at 3 beside "d".
    comparer(u"- a\n  - b\n    - c\n      - d\n        - e"_qs, {{N::puce, u"a"_qs, 0, 0},
                                                                 {N::puce, u"b"_qs, 0, 1},
                                                                 {N::puce, u"c"_qs, 0, 2},
                                                                 {N::puce, u"d"_qs, 0, 3},
                                                                 {N::puce, u"e"_qs, 0, 3}});
    // A list that starts at 1 keeps 0 as its start, so 0 means the ordinary numbering.
    comparer(u"1. a\n2. b"_qs, {{N::numero, u"a"_qs}, {N::numero, u"b"_qs}});
    // Only the item that opens the list carries the start: 3 on "a", then 0 on "b" even though it
    // is written 4.
    comparer(u"3. a\n4. b"_qs, {{N::numero, u"a"_qs, 0, 0, 3}, {N::numero, u"b"_qs}});
    // The nested bullet does not end the numbered list: "2. c" continues it and so has a start of
    // 0. Three spaces are enough here for level 1.
    comparer(u"1. a\n   - b\n2. c"_qs, {{N::numero, u"a"_qs}, {N::puce, u"b"_qs, 0, 1}, {N::numero, u"c"_qs}});
    // Three digits do not make a list item, so the line is kept whole as a paragraph.
    comparer(u"100. a"_qs, {{N::paragraphe, u"100. a"_qs}});
    comparer(u"1) a"_qs, {{N::numero, u"a"_qs}});
    // Such a line still does not join the paragraph above it; it opens a second one.
    comparer(u"texte\n100. a"_qs, {{N::paragraphe, u"texte"_qs}, {N::paragraphe, u"100. a"_qs}});
    comparer(u"-[ ] a"_qs, {{N::paragraphe, u"-[ ] a"_qs}});
    comparer(u"- a <!--couleur:bleu id:item01-->"_qs, {{N::puce, u"a"_qs, 0, 0, 0, u"bleu"_qs, u"item01"_qs}});
    // The second box has no text after its brackets and must still be a to-do item, not a bullet
    // containing "[ ]".
    const auto cases = parserBlocs(u"- [x] fait\n- [ ]"_qs);
    ASSERT_EQ(cases.size(), 2);
    EXPECT_EQ(cases[0].nature, N::aCocher);
    EXPECT_TRUE(cases[0].coche);
    EXPECT_EQ(cases[0].texte, u"fait"_qs);
    EXPECT_EQ(cases[1].nature, N::aCocher);
    EXPECT_FALSE(cases[1].coche);
    EXPECT_EQ(cases[1].texte, QString());
}

TEST(Decoupeur, citationsEtEncadres) {
    // The space after the marker is tolerated, and the marker line goes into the variant, not the
    // text.
    const auto e = parserBlocs(u"> [!tip] \n> texte"_qs);
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].nature, N::encadre);
    EXPECT_EQ(e[0].variante, u"tip"_qs);
    EXPECT_EQ(e[0].texte, u"texte"_qs);
    // INFO is not a recognised variant, so the block stays a quotation and its marker is kept in
    // the text rather than lost.
    comparer(u"> [!INFO]\n> x"_qs, {{N::citation, u"[!INFO]\nx"_qs}});
    // The space after ">" is optional, and a blank line splits the quotation into two blocks.
    comparer(u"> a\n>b\n\n> c"_qs, {{N::citation, u"a\nb"_qs}, {N::citation, u"c"_qs}});
    comparer(u"> [!NOTE]"_qs, {{N::encadre, u""_qs}});
}

TEST(Decoupeur, tableauxEtBruts) {
    // The attribute line removes the header flag and names the table, but the stored text ends at
    // the last table row.
    const auto t = parserBlocs(u"| a | b |\n| --- | --- |\n| 1 | 2 |\n\n<!--entete:non id:tab123-->"_qs);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].nature, N::tableau);
    EXPECT_TRUE(t[0].sansEntete);
    EXPECT_EQ(t[0].identifiant, u"tab123"_qs);
    EXPECT_EQ(t[0].texte, u"| a | b |\n| --- | --- |\n| 1 | 2 |"_qs);
    // Bars alone do not make a table: without the dashes row both lines are kept as one raw block.
    comparer(u"| a |\n| b |"_qs, {{N::brut, u"| a |\n| b |"_qs}});
    // La ligne d'attributs collée au tableau ne fait pas partie du tableau.
    const auto colle = parserBlocs(u"|a|\n|-|\n<!--id:tab123-->"_qs);
    ASSERT_EQ(colle.size(), 1);
    EXPECT_EQ(colle[0].texte, u"|a|\n|-|"_qs);
    EXPECT_EQ(colle[0].identifiant, u"tab123"_qs);
    comparer(u"<div>\n  <p>x</p>\n</div>"_qs, {{N::brut, u"<div>\n  <p>x</p>\n</div>"_qs}});
    // An inline tag at the start of a line leaves a paragraph, unlike the div just above, which is
    // kept raw with its inner indentation.
    comparer(u"<em>x</em> y"_qs, {{N::paragraphe, u"<em>x</em> y"_qs}});
    // The raw block covers the ":::" line alone; the next line is a paragraph of its own.
    comparer(u":::note\ntexte"_qs, {{N::brut, u":::note"_qs}, {N::paragraphe, u"texte"_qs}});
}

TEST(Decoupeur, imagesFichiersSousPages) {
    // Three consecutive lines without blank lines give three blocks. The last one ends with a
    // no-break space, which must not stop the link from being recognised.
    const auto b = parserBlocs(
        u"![Plan](/api/files/abc \"Vue\") <!--couleur:bleu id:img123-->\n[doc](/api/files/f1)\n"
        "[Réunion](/assistant/notes/n_42 \"page\")\u00A0"_qs);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].nature, N::image);
    EXPECT_EQ(b[0].texte, u"Plan"_qs);
    EXPECT_EQ(b[0].legende, u"Vue"_qs);
    EXPECT_EQ(b[0].identifiant, u"img123"_qs);
    // The image keeps the id from its attribute comment, but the colour "bleu" written beside it
    // is ignored.
    EXPECT_EQ(b[0].couleur, QString());
    EXPECT_EQ(b[1].nature, N::fichier);
    EXPECT_EQ(b[1].cible, u"/api/files/f1"_qs);
    EXPECT_EQ(b[2].nature, N::souspage);
    EXPECT_EQ(b[2].texte, u"Réunion"_qs);
    // An image alone on its line interrupts the paragraph above it.
    comparer(u"texte\n![a](/x)"_qs, {{N::paragraphe, u"texte"_qs}, {N::image, u"a"_qs}});
}

TEST(Decoupeur, conteneurs) {
    const QString ouverture = u"<details data-couleur=\"bleu\"><summary>Plan</summary>"_qs;
    // The summary becomes the text of the container block and its content follows at depth 1. The
    // closing tag produces no block.
    comparer(ouverture + u"\n\n- a\n\n</details>"_qs,
             {{N::depliable, u"Plan"_qs, 0, 0, 0, u"bleu"_qs}, {N::puce, u"a"_qs, 1}});
    // Blank lines are required just inside both tags. Without the one before the closing tag, or
    // without the one after the opening tag in the next case, the whole element is kept as a
    // single raw block.
    comparer(ouverture + u"\n\n- a\n</details>"_qs, {{N::brut, ouverture + u"\n\n- a\n</details>"_qs}});
    comparer(ouverture + u"\n- a\n\n</details>"_qs, {{N::brut, ouverture + u"\n- a\n\n</details>"_qs}});
    // Imbrication sur trois niveaux, puis retour au niveau 0.
    const QString o = u"<details><summary>N</summary>"_qs;
    const QString vide = u"\n\n"_qs;
    // Containers open at depths 0, 1 and 2. The fourth one is too deep and stays raw at depth 3
    // with its content inside, so "x" never becomes a block.
    comparer(
        o + vide + o + vide + o + vide + o + u"\n\nx\n\n</details>\n\n</details>\n\n</details>\n\n</details>\n\nfin"_qs,
        {{N::depliable, u"N"_qs, 0},
         {N::depliable, u"N"_qs, 1},
         {N::depliable, u"N"_qs, 2},
         {N::brut, o + u"\n\nx\n\n</details>"_qs, 3},
         {N::paragraphe, u"fin"_qs, 0}});
    // Deux conteneurs côte à côte, chacun avec son contenu.
    comparer(o + u"\n\n- a\n\n</details>\n"_qs + o + u"\n\n- b\n\n</details>"_qs,
             {{N::depliable, u"N"_qs, 0}, {N::puce, u"a"_qs, 1}, {N::depliable, u"N"_qs, 0}, {N::puce, u"b"_qs, 1}});
    // Un dépliable HTML sur une ligne est un bloc à lui seul.
    comparer(u"<details><summary>A</summary>b</details>\n<p>x</p>"_qs,
             {{N::brut, u"<details><summary>A</summary>b</details>"_qs}, {N::brut, u"<p>x</p>"_qs}});
    // Un conteneur qui ne ferme pas reste du texte brut.
    comparer(o + u"\n\nx"_qs, {{N::brut, o}, {N::paragraphe, u"x"_qs}});
    // Le dépliable HTML garde son identifiant.
    comparer(
        u"<details data-id=\"abc123\">\n<summary>x</summary>\n</details>\nsuite"_qs,
        {{N::brut, u"<details data-id=\"abc123\">\n<summary>x</summary>\n</details>"_qs, 0, 0, 0, {}, u"abc123"_qs},
         {N::paragraphe, u"suite"_qs}});
}

TEST(Decoupeur, identifiantsEnDouble) {
    // The first block in note order keeps the identifier and the second is left without one, so
    // identifiers stay unique within a note.
    comparer(u"a <!--id:same01-->\n\nb <!--id:same01-->"_qs,
             {{N::paragraphe, u"a"_qs, 0, 0, 0, {}, u"same01"_qs}, {N::paragraphe, u"b"_qs}});
    // Un conteneur est sondé avant d'être lu : ses blocs ne comptent qu'une fois,
    // dans l'ordre de la note, qu'un doublon le précède ou le suive.
    const QString o = u"<details><summary>S</summary>\n\n"_qs;
    comparer(o + u"a <!--id:same01-->\n\n</details>\n\nb <!--id:same01-->"_qs,
             {{N::depliable, u"S"_qs},
              {N::paragraphe, u"a"_qs, 1, 0, 0, {}, u"same01"_qs},
              {N::paragraphe, u"b"_qs}});
    // Here the paragraph outside comes first, so the one inside the container loses the
    // identifier.
    comparer(u"b <!--id:same01-->\n\n"_qs + o + u"a <!--id:same01-->\n\n</details>"_qs,
             {{N::paragraphe, u"b"_qs, 0, 0, 0, {}, u"same01"_qs}, {N::depliable, u"S"_qs}, {N::paragraphe, u"a"_qs, 1}});
}

// Les textes des blocs d'un même découpage : chacun se modifie seul, finit par
// un zéro et survit aux autres comme à la liste.
TEST(Decoupeur, lesTextesDesBlocsSontIndependants) {
    // Mixes natures so that texts taken straight from the note stand beside texts with a marker or
    // a comment removed.
    const QString note = u"# Titre\n\nPara un\nsuite <!--id:para01-->\n\n- puce\n\n```\ncode\n```\n\n> cite\n\nfin"_qs;
    const QStringList attendus = {u"Titre"_qs, u"Para un\nsuite"_qs, u"puce"_qs, u"code"_qs, u"cite"_qs, u"fin"_qs};
    // Covers growth at the end and at the front, writing in place, a longer replacement,
    // shortening, resizing and clearing, since each may treat the string's storage differently.
    const std::vector<std::function<void(QString&)>> modifications = {
        [](QString& t) { t += u"ajout"_qs; },
        [](QString& t) { t.prepend(u"avant"_qs); },
        [](QString& t) { t[0] = u'Z'; },
        [](QString& t) { t.replace(0, 1, u"remplacé plus long"_qs); },
        [](QString& t) { t.remove(0, 1); },
        [](QString& t) { t.resize(t.size() + 40, u'x'); },
        [](QString& t) { t.clear(); },
    };
    // Seven edits on six blocks give 42 combinations; the note is parsed again for each, because
    // the edit spoils the list.
    for (std::size_t m = 0; m < modifications.size(); ++m) {
        for (qsizetype k = 0; k < attendus.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "modification " << m << ", bloc " << k);
            QList<BlocNote> blocs = parserBlocs(note);
            ASSERT_EQ(blocs.size(), attendus.size());
            QString attendu = attendus[k];
            // The same edit on an ordinary string gives the expected value, so no result has to be
            // written by hand.
            modifications[m](attendu);
            modifications[m](blocs[k].texte);
            EXPECT_EQ(blocs[k].texte, attendu);
            // Une copie gardée après la liste : les autres textes intacts et terminés.
            const QString suivant = blocs[(k + 1) % blocs.size()].texte;
            for (qsizetype j = 0; j < blocs.size(); ++j) {
                const QString& t = blocs[j].texte;
                // Reads the unit just after the text through the raw pointer. A text that merely
                // pointed into the note would show the note's next character there, for example
                // the line break after "Titre".
                EXPECT_EQ(t.constData()[t.size()], QChar(u'\0'));
                if (j != k) {
                    EXPECT_EQ(t, attendus[j]);
                }
            }
            // Drops the blocks while one text is still held. The modulo wraps the last block to
            // the first, so the text held is never the edited one.
            blocs = {};
            EXPECT_EQ(suivant, attendus[(k + 1) % attendus.size()]);
        }
    }
}

TEST(Decoupeur, memeMarkdown) {
    // Line ending style, spaces at line ends, extra blank lines and a final line break make no
    // difference.
    EXPECT_TRUE(memeMarkdown(u"a\r\nb  \n\n\n\nc\n", u"a\nb\n\nc"));
    EXPECT_TRUE(memeMarkdown(u"\n  x", u"x"));
    // One blank line against none does count, since it separates two paragraphs from two lines of
    // the same one.
    EXPECT_FALSE(memeMarkdown(u"a\n\nb", u"a\nb"));
    EXPECT_FALSE(memeMarkdown(u"a  b", u"a b"));
    // An e followed by a combining accent equals the single character é, so canonically equivalent
    // Unicode spellings match; case still matters.
    EXPECT_TRUE(memeMarkdown(u"e\u0301", u"é"));
    EXPECT_FALSE(memeMarkdown(u"A", u"a"));
}
