/*
 * Decides what a line of a note's Markdown is: list item, heading, separator, fence, tag or raw
 * text. The functions work on the line, or on what remains after its indentation, and answer with
 * a value or nothing. Two of them need what came before: niveauDansLaListe works on a stack kept
 * by the caller, and departDeSuite looks at the blocks already read. The end of the file compares
 * the grapheme boundaries of Caracteres with those Qt finds in the whole text.
 */
#include "Core/Modeles/NotesBlocs/LignesMarkdown.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "tests/commun/Aides.h"

#include <gtest/gtest.h>

#include <QtCore/QTextBoundaryFinder>

using Tests::Q;

TEST(LignesMarkdown, indentationEtNiveaux) {
    const Creux c = creux(u"\t  - a");
    // The tab counts for two columns, plus two spaces: 4.
    EXPECT_EQ(c.largeur, 4);
    EXPECT_EQ(c.reste, u"- a");

    // One stack serves a whole run of widths, because the level of a line depends on the lines
    // above it. A new stack for each line would lose that context.
    const auto niveaux = [](std::initializer_list<qint64> largeurs) {
        QList<qint64> pile, r;
        for (qint64 w : largeurs)
            r.append(niveauDansLaListe(pile, w));
        return r;
    };
    // Width 2 after 4 is still deeper than 0, so the line stays at level 1: levels follow the
    // nesting and are not the width divided by two.
    EXPECT_EQ(niveaux({0, 4, 2}), (QList<qint64>{0, 1, 1}));
    EXPECT_EQ(niveaux({0, 2, 0}), (QList<qint64>{0, 1, 0}));
    // The level stops at 3, however wide the indentation becomes.
    EXPECT_EQ(niveaux({0, 2, 4, 6, 8, 10}), (QList<qint64>{0, 1, 2, 3, 3, 3}));
}

TEST(LignesMarkdown, elementsDeListe) {
    // A marker needs a blank after it, and a number has at most two digits here. "٣." passes
    // because any Unicode digit is accepted. In the last case the combining accent joins the dash,
    // so the first character is no longer a plain dash.
    const struct {
        const char16_t* reste;
        bool strict;
    } cas[] = {{u"-a", false},  {u"- a", true},  {u"-\ta", true}, {u"12. a", true},     {u"123. a", false},
               {u"1.a", false}, {u"1)", false},  {u"", false},    {u"+ x", true},       {u"* ", true},
               {u"-", false},   {u"٣. a", true}, {u"1) b", true}, {u"-\u0301 a", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(Q(c.reste).toStdString());
        EXPECT_EQ(estElementDeListe(Q(c.reste)), c.strict);
    }
    // ouvreUneListe is wider than estElementDeListe: it takes the indentation itself and accepts
    // three digits. The blank after the marker is still required.
    EXPECT_TRUE(ouvreUneListe(u"  123) x"));
    EXPECT_TRUE(ouvreUneListe(u"\t- x"));
    EXPECT_FALSE(ouvreUneListe(u"*"));
    EXPECT_FALSE(ouvreUneListe(u"123.x"));
}

TEST(LignesMarkdown, textesDesElements) {
    // Nothing need separate the closing bracket from the text, and a capital X also ticks the box.
    const auto k = apresCase(u"* [X]done");
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->coche);
    EXPECT_EQ(k->texte, u"done");
    const auto k2 = apresCase(u"- [ ]  deux");
    ASSERT_TRUE(k2);
    EXPECT_FALSE(k2->coche);
    // Only one blank is removed after the box, so the second of the two remains in the text.
    // apresPuce, below, removes the whole run.
    EXPECT_EQ(k2->texte, u" deux");
    EXPECT_FALSE(apresCase(u"- [y] a"));
    EXPECT_FALSE(apresCase(u"- []"));
    EXPECT_FALSE(apresCase(u"-[ ] a"));

    EXPECT_EQ(apresPuce(u"-   a b"), QStringView(u"a b"));
    // An item with no text is still an item: the answer is present and empty, unlike the refusal
    // of "-a".
    EXPECT_EQ(apresPuce(u"- "), QStringView(u""));
    EXPECT_FALSE(apresPuce(u"-a"));

    const auto n = apresNumero(u"07. sept");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->numero, 7);
    EXPECT_EQ(n->texte, u"sept");
    const auto arabe = apresNumero(u"٣) trois");
    ASSERT_TRUE(arabe);
    // The digit is accepted as a marker, but its number is read as 0. Callers must expect 0 from
    // an item that exists.
    EXPECT_EQ(arabe->numero, 0);
    EXPECT_FALSE(apresNumero(u"100. a"));
    EXPECT_FALSE(apresNumero(u"1."));

    // At least one blank is required at the given position. The answer is the index after the run:
    // from 1 in "a \t", the space and the tab lead to 3.
    EXPECT_FALSE(sauteBlancs(u"ab", 1));
    EXPECT_EQ(sauteBlancs(u"a \t", 1), 3);
}

TEST(LignesMarkdown, departDUneSuiteNumerotee) {
    // Builds a block with only the fields that vary between the cases below; the others keep their
    // defaults.
    const auto bloc = [](NatureBloc n, qint64 indent, qint64 profondeur = 0) {
        BlocNote b;
        b.nature = n;
        b.indent = indent;
        b.profondeur = profondeur;
        return b;
    };
    // "1. a", "   - b", puis "2. c" : le troisième passe par-dessus la puce plus profonde.
    const QList<BlocNote> blocs = {bloc(NatureBloc::numero, 0), bloc(NatureBloc::puce, 1)};
    EXPECT_EQ(departDeSuite(blocs, 0, 2, 0), 0);
    // A result of 0 means that no explicit start is needed, either because the item continues a
    // list or because it begins at 1. With nothing before it, 3 must be kept.
    EXPECT_EQ(departDeSuite({}, 0, 3, 0), 3);
    EXPECT_EQ(departDeSuite({}, 0, 1, 0), 0);
    // A paragraph breaks the sequence. A numbered block at another depth or indentation is no
    // predecessor either, so in all three cases the start stays 5.
    EXPECT_EQ(departDeSuite({bloc(NatureBloc::paragraphe, 0)}, 0, 5, 0), 5);
    EXPECT_EQ(departDeSuite({bloc(NatureBloc::numero, 0, 1)}, 0, 5, 0), 5);
    EXPECT_EQ(departDeSuite({bloc(NatureBloc::numero, 1)}, 0, 5, 0), 5);
}

TEST(LignesMarkdown, titresSeparateursClotures) {
    EXPECT_EQ(niveauTitre(u"## b"), 2);
    EXPECT_EQ(niveauTitre(u"##\tb"), 2);
    EXPECT_FALSE(niveauTitre(u"##"));
    // Four hashes do not make a heading, and neither do hashes without a blank after them.
    EXPECT_FALSE(niveauTitre(u"#### x"));
    EXPECT_FALSE(niveauTitre(u"#x"));
    EXPECT_EQ(niveauTitre(u"# a"), 1);

    EXPECT_TRUE(estSeparateur(u"***"));
    EXPECT_TRUE(estSeparateur(u"_____"));
    // A separator is at least three times the same character, with nothing between them: mixtures
    // and spaced dashes are refused.
    EXPECT_FALSE(estSeparateur(u"*-*"));
    EXPECT_FALSE(estSeparateur(u"--"));
    EXPECT_FALSE(estSeparateur(u"- - -"));

    // The answer is the run of fence characters without the language that follows. Its length is
    // preserved, so four backticks stay four.
    EXPECT_EQ(estCloture(u"~~~python"), u"~~~"_qs);
    EXPECT_EQ(estCloture(u"````"), u"````"_qs);
    EXPECT_FALSE(estCloture(u"``"));
    EXPECT_FALSE(estCloture(u"x```"));
}

TEST(LignesMarkdown, balisesEtLignesBrutes) {
    // The name must match in full, in either letter case: "<bx>" is not "<b>". The opening and
    // closing brackets are both required.
    const struct {
        const char16_t* s;
        bool balise;
    } balises[] = {{u"<span class=x>", true}, {u"</strong>", true}, {u"<b>", true}, {u"<br>", true},  {u"<BR/>", true},
                   {u"<bx>", false},          {u"<div>", false},    {u"<a", false}, {u"span>", false}};
    for (const auto& c : balises) {
        SCOPED_TRACE(Q(c.s).toStdString());
        EXPECT_EQ(estBaliseEnLigne(Q(c.s)), c.balise);
    }
    // An inline tag leaves the line as ordinary text, whereas a block tag, a table row, ":::" or
    // an identifier comment makes it raw. Leading blanks do not change the answer.
    const struct {
        const char16_t* l;
        bool brut;
    } bruts[] = {{u"<div>", true},
                 {u"| a |", true},
                 {u":::note", true},
                 {u"<em>x</em>", false},
                 {u"<!--id:abcdef-->", true},
                 {u"  <details>", true},
                 {u"::", false},
                 {u"texte", false}};
    for (const auto& c : bruts) {
        SCOPED_TRACE(Q(c.l).toStdString());
        EXPECT_EQ(estBrut(Q(c.l)), c.brut);
    }
}

TEST(LignesMarkdown, blancsDeFinEtMots) {
    EXPECT_EQ(sansBlancsDeFinJS(u"a \u00A0\u3000\uFEFF"), QStringView(u"a"));
    // JavaScript does not treat U+0085 as white space, though Qt does, so Qt's own trimming would
    // give a different text here.
    EXPECT_EQ(sansBlancsDeFinJS(u"a\u0085"), QStringView(u"a\u0085"));
    // For an image only spaces and tabs are removed. The no-break space stops the trimming at
    // once, which also preserves the blanks before it.
    EXPECT_EQ(sansBlancsDeFinPourImage(u"a \t\u00A0"), QStringView(u"a \t\u00A0"));
    EXPECT_EQ(sansBlancsDeFinPourImage(u"a \t"), QStringView(u"a"));
    EXPECT_TRUE(motA(u"<DeTaiLs>", 1, u"details"));
    EXPECT_FALSE(motA(u"<details", 2, u"details"));
    // A position before the start answers false and reads nothing.
    EXPECT_FALSE(motA(u"x", -1, u"x"));
    EXPECT_TRUE(litteralA(u"abc", 1, u"bc"));
    // litteralA compares exactly, whereas motA ignores letter case.
    EXPECT_FALSE(litteralA(u"abc", 1, u"BC"));
}

namespace {

// Les limites de graphème du texte entier, l'une après l'autre.
QList<qsizetype> limitesDuTexteEntier(const QString& s) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    // Zero is added by hand because toNextBoundary moves before it answers. The end of the text is
    // reported as a boundary, then -1 ends the loop.
    QList<qsizetype> r{0};
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        r.append(p);
    return r;
}

}  // namespace

// finDuCaractere et limite lisent un début du texte sur place : leurs réponses
// sont celles du texte entier, à chaque position, même quand la suite qui décide
// (drapeaux appariés depuis le début, séquences d'émoji) dépasse ce début.
TEST(Caracteres, limitesCommeLeTexteEntier) {
    // A flag is two regional indicators, that is four UTF-16 units, so this run has 80. Whether a
    // position inside it is a boundary depends on the parity counted from the start of the run,
    // and the lone indicator added further down makes the count odd.
    const QString drapeaux = u"🇫🇷"_qs.repeated(20);
    const QStringList textes = {
        u"abc"_qs,
        u"a\r\nb"_qs,
        u"e\u0301\u0301\u0301 x"_qs,
        u"١٢) autre ٣. numéro"_qs,
        u"👩🏽‍💻👨‍👩‍👧‍👦 fin"_qs,
        u"한국어 텍스트"_qs,
        drapeaux,
        u"x"_qs + drapeaux + u"🇩"_qs,
        QString(300, u'a') + drapeaux + u"e\u0301"_qs,
        u"a"_qs + QString(40, QChar(0x0301)) + u"b"_qs,
        u"👩"_qs + QString(30, QChar(0x200D)) + u"💻"_qs,
        // Sous U+0300 après un caractère quelconque : une limite, sauf après un
        // préfixe (Prepend), un liant devant un pictogramme, "\r" devant "\n".
        u"é.ü; \u00A0x ÿ\u00A9"_qs,
        u"\u0600a \u0605b \u06DDc \u070Fd \u0890e \u08E2f \u0D4Eg \u0604\u0301"_qs,
        u"a\u200D\u00A9 b\u200D\u00AE \u200Dz"_qs,
        u"\r\r\n\n\r"_qs,
        QString(QChar(0xD83D)) + u"a"_qs + QChar(0xDC69) + u"b"_qs,
    };
    for (const QString& s : textes) {
        const QList<qsizetype> limites = limitesDuTexteEntier(s);
        qsizetype suivante = 0;
        // The upper bound is included because the end of the text is a boundary too.
        for (qsizetype p = 0; p <= s.size(); ++p) {
            EXPECT_EQ(Caracteres::limite(s, p), limites.contains(p)) << s.toStdString() << " en " << p;
            // Advances to the first boundary strictly after p. In "a\r\nb" the boundaries are 0,
            // 1, 3 and 4, so from p = 2, inside the line break, the expected end is 3.
            while (suivante < limites.size() && limites[suivante] <= p)
                ++suivante;
            // At the end of the text no boundary remains ahead, and the index would run past the
            // list.
            if (p < s.size()) {
                EXPECT_EQ(Caracteres::finDuCaractere(s, p), limites[suivante]) << s.toStdString() << " en " << p;
            }
        }
    }
}
