// La restauration d'un texte anonymisé : CSV, jetons stricts et tolérants, comptes.

#include "Core/NotesCollab/Anonymiseur.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

using namespace Anonymiseur;

TEST(Anonymiseur, leCsv) {
    struct Cas {
        const char* nom;
        QString csv;
        QList<QStringList> attendu;
    };
    // Blank lines yield no row, but a trailing comma does yield a last empty field. A quote opens
    // a quoted field only at the field's start; in the middle it is an ordinary character. Text
    // after the closing quote joins the same field, so "c" followed by d gives cd, and a quote
    // left open runs to the end of the input.
    const Cas cas[] = {
        {"guillemets", u"a,\"x, \"\"y\"\"\nz\",c\n"_qs, {{u"a"_qs, u"x, \"y\"\nz"_qs, u"c"_qs}}},
        {"CR LF", u"a,b\r\nc,d\r\n"_qs, {{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}},
        {"lignes vides, dernière sans fin", u"\na,b\n\n\nc,d"_qs, {{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}},
        {"guillemet au milieu, texte après fermeture", u"a\"b,\"c\"d\n"_qs, {{u"a\"b"_qs, u"cd"_qs}}},
        {"guillemets ouverts jusqu'au bout", u"a,\"b\nc"_qs, {{u"a"_qs, u"b\nc"_qs}}},
        {"rangée finie par une virgule", u"a,\n"_qs, {{u"a"_qs, QString()}}},
        {"vide", QString(), {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(csvLignes(c.csv), c.attendu) << c.nom;
}

TEST(Anonymiseur, laTable) {
    // Just two of these rows are kept. The blanks around the first token are cut off and its
    // fourth column is ignored; the second has no type and gets an empty one. The others fail on
    // capital digits, a blank after the colon, seven digits or a missing value.
    const QString table =
        u"JETON,valeur,type\n"
        u" <nom:0a1b2c3d> ,Ana Lune,personne,x\n"
        u"[[ville:ffffffff]],Lyon\n"
        u"<nom:0A1B2C3D>,Majuscules,personne\n"
        u"<nom : 0a1b2c3d>,Espaces,personne\n"
        u"<nom:0a1b2c3>,Sept chiffres\n"
        u"<seul:00000000>\n"_qs;
    const QList<Ligne> attendu{{u"<nom:0a1b2c3d>"_qs, u"Ana Lune"_qs, u"personne"_qs},
                               {u"[[ville:ffffffff]]"_qs, u"Lyon"_qs, QString()}};
    EXPECT_EQ(lignesDeTable(table), attendu);
    EXPECT_EQ(lignesDeTable(QString(table).replace(u"\n"_qs, u"\r\n"_qs)), attendu);
}

TEST(Anonymiseur, laRestauration) {
    // The same token stands twice with different values, so that the first case can show the later
    // row replacing the earlier one.
    const QString table = u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n[[ville:ffffffff]],Lyon\n<nom:0a1b2c3d>,Ana Lune\n"_qs;
    struct Cas {
        const char* nom;
        QString texte;
        Restauration attendu;
    };
    const QString trenteEtUn(31, u'x');
    // In the text, letter case and blanks around the parts do not matter, though the table itself
    // is strict about digits. Unknown tokens are left as written and listed by exact spelling, so
    // <age:12345678> and <age : 12345678> give two entries. Something that is not a token at all
    // is neither counted nor listed.
    const Cas cas[] = {
        {"trois fois, la dernière valeur gagne",
         u"<nom:0a1b2c3d> et <NOM : 0A1B2C3D> puis < nom:0a1b2c3d\n>"_qs,
         {u"Ana Lune et Ana Lune puis Ana Lune"_qs, 3, {}}},
        {"crochets doubles", u"À [[ ville : FFFFFFFF ]]."_qs, {u"À Lyon."_qs, 1, {}}},
        {"inconnus, listés une fois par écriture",
         u"<age:12345678> <age:12345678> <age : 12345678>"_qs,
         {u"<age:12345678> <age:12345678> <age : 12345678>"_qs, 0, {u"<age:12345678>"_qs, u"<age : 12345678>"_qs}}},
        {"pas des jetons",
         u"<"_qs + trenteEtUn + u":0a1b2c3d> <nom:0a1b2c3> <nom:0a1b2c3d0> <a:b:0a1b2c3d>"_qs,
         {u"<"_qs + trenteEtUn + u":0a1b2c3d> <nom:0a1b2c3> <nom:0a1b2c3d0> <a:b:0a1b2c3d>"_qs, 0, {}}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(restaurer(c.texte, table), c.attendu) << c.nom;

    // With an empty table the text comes back unchanged, and its token is still reported as
    // unresolved.
    const Restauration sansTable = restaurer(u"<nom:0a1b2c3d>"_qs, QString());
    EXPECT_EQ(sansTable, (Restauration{u"<nom:0a1b2c3d>"_qs, 0, {u"<nom:0a1b2c3d>"_qs}}));
}

// Les bornes d'un jeton de la table : libellé de 1 à 30 caractères (un émoji en
// compte un), chiffres en minuscules, un saut de ligne final admis.
TEST(Anonymiseur, lesBornesDUnJetonDeLaTable) {
    const QString trente(30, u'a'), trenteEtUn(31, u'a');
    QString emojis;
    // An emoji takes two UTF-16 units, so QString(30, c) cannot build this string. Thirty of them
    // make 60 units, which tells a limit counted in characters from one counted in units.
    for (int i = 0; i < 30; ++i)
        emojis += u"😀"_qs;
    struct Cas {
        const char* nom;
        QString jeton;
        bool garde;
    };
    const Cas cas[] = {
        {"trente caractères", u"<"_qs + trente + u":0a1b2c3d>"_qs, true},
        {"trente et un", u"<"_qs + trenteEtUn + u":0a1b2c3d>"_qs, false},
        {"trente émojis", u"<"_qs + emojis + u":0a1b2c3d>"_qs, true},
        {"trente et un émojis", u"<"_qs + emojis + u"😀:0a1b2c3d>"_qs, false},
        {"un caractère", u"[[a:0a1b2c3d]]"_qs, true},
        {"libellé vide", u"[[:0a1b2c3d]]"_qs, false},
        {"chiffres en majuscules", u"<a:0A1B2C3D>"_qs, false},
        {"neuf chiffres", u"<a:0a1b2c3d0>"_qs, false},
        {"saut de ligne final", u"<a:0a1b2c3d>\n"_qs, true},
        {"deux sauts de ligne", u"<a:0a1b2c3d>\n\n"_qs, false},
        {"chevron dans le libellé", u"<<a:0a1b2c3d>"_qs, false},
        {"crochet dans le libellé", u"[[[a:0a1b2c3d]]"_qs, false},
        {"crochets mêlés", u"<a:0a1b2c3d]]"_qs, false},
        {"deux-points de trop", u"<a:b:0a1b2c3d>"_qs, false},
    };
    for (const auto& c : cas) {
        // The token is quoted because two cases contain line breaks, which would otherwise end the
        // CSV row in the middle of the token.
        const QString csv = u"\""_qs + c.jeton + u"\",valeur\n"_qs;
        EXPECT_EQ(lignesDeTable(csv).size(), c.garde ? 1 : 0) << c.nom;
    }
}

// Une rangée de la table et le texte qui la cite : les blancs du libellé.
TEST(Anonymiseur, lesBlancsDuLibelleDeLaTable) {
    struct Cas {
        const char* nom;
        QString jeton;
        QString texte;
        qint64 restaures;
    };
    // Blanks at the edge of a label are dropped on both sides of the comparison, but one in the
    // middle is part of the name: "le nom" does not match "lenom". A label made only of blanks is
    // still a valid label, and case is ignored for accented letters too.
    const Cas cas[] = {
        {"espaces autour", u"< nom  :0a1b2c3d>"_qs, u"<nom:0a1b2c3d>"_qs, 1},
        {"espace insécable autour", u"<\u00a0nom\u00a0:0a1b2c3d>"_qs, u"<nom:0a1b2c3d>"_qs, 1},
        {"espace au milieu", u"<le nom:0a1b2c3d>"_qs, u"<LE NOM:0a1b2c3d>"_qs, 1},
        {"espace au milieu, texte sans", u"<le nom:0a1b2c3d>"_qs, u"<lenom:0a1b2c3d>"_qs, 0},
        {"libellé d'une espace", u"< :0a1b2c3d>"_qs, u"< \t :0a1b2c3d>"_qs, 1},
        {"libellé d'une espace insécable", u"<\u00a0:0a1b2c3d>"_qs, u"<\u00a0:0a1b2c3d>"_qs, 1},
        {"libellé accentué", u"<Élève:0a1b2c3d>"_qs, u"<éLÈVE:0A1B2C3D>"_qs, 1},
    };
    for (const auto& c : cas)
        EXPECT_EQ(restaurer(c.texte, u"\""_qs + c.jeton + u"\",Ana\n"_qs).restaures, c.restaures) << c.nom;
}

// Beaucoup d'écritures inconnues : chacune listée une fois, dans l'ordre du texte.
TEST(Anonymiseur, desMilliersDInconnus) {
    QString texte;
    QStringList attendu;
    for (int i = 0; i < 3000; ++i) {
        // Eight hexadecimal digits padded with zeros, so each token is well formed and distinct: i
        // = 2999 gives <age:00000bb7>.
        const QString j = QStringLiteral("<age:%1>").arg(i, 8, 16, QLatin1Char('0'));
        // Each token is written twice in a row, so a missing duplicate check would show up as 6000
        // entries instead of 3000.
        texte += j + u' ' + j + u' ';
        attendu.append(j);
    }
    const Restauration r = restaurer(texte, u"<nom:0a1b2c3d>,Ana\n"_qs);
    EXPECT_EQ(r.nonResolus, attendu);
    EXPECT_EQ(r.texte, texte);
    EXPECT_EQ(r.restaures, 0);
}

// Les écritures d'un jeton dans le texte : tous les blancs de bord, jusqu'au
// libellé fait de blancs, dont le dernier compte.
TEST(Anonymiseur, lesBlancsDUnJetonDansLeTexte) {
    // The two blank labels have different values, which makes it visible which blank of a mixed
    // run was taken as the label.
    const QString table = u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n< :0a1b2c3d>,Vide\n<\u00a0:0a1b2c3d>,Insécable\n"_qs;
    struct Cas {
        const char* nom;
        QString texte;
        QString attendu;
    };
    // In a run of blanks the last one is the label: a space then a no-break space gives Insécable,
    // the reverse gives Vide. An extra opening bracket in front is not part of the token and stays
    // in the output, so <<nom:0a1b2c3d> becomes <Ana.
    const Cas cas[] = {
        {"insécables autour", u"<\u00a0nom\u00a0:\u00a00a1b2c3d\u00a0>"_qs, u"Ana"_qs},
        {"sauts de ligne autour", u"<\nnom\n:\n0a1b2c3d\n>"_qs, u"Ana"_qs},
        {"tabulations, crochets", u"[[\tnom\t:\t0A1B2C3D\t]]"_qs, u"Ana"_qs},
        {"libellé de blancs", u"< \t :0a1b2c3d>"_qs, u"Vide"_qs},
        {"libellé de blancs et saut de ligne", u"< \n :0a1b2c3d>"_qs, u"Vide"_qs},
        {"libellé insécable", u"<\u00a0:0a1b2c3d>"_qs, u"Insécable"_qs},
        {"espace puis insécable", u"< \u00a0:0a1b2c3d>"_qs, u"Insécable"_qs},
        {"insécable puis espace", u"<\u00a0 :0a1b2c3d>"_qs, u"Vide"_qs},
        {"un chevron avant", u"<<nom:0a1b2c3d>"_qs, u"<Ana"_qs},
        {"crochets autour d'un chevron", u"[[<nom:0a1b2c3d>]]"_qs, u"[[Ana]]"_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(restaurer(c.texte, table).texte, c.attendu) << c.nom;
}

namespace {

// La restauration que le motif tolérant décrit, mot pour mot, par
// `globalMatch` : la référence du scan fait à la main.
class RestaurationParLeMotif {
public:
    // Rows are inserted in table order and QHash::insert replaces an existing key, which is how
    // the last value wins.
    explicit RestaurationParLeMotif(const QString& table) {
        for (const Ligne& l : lignesDeTable(table))
            valeurs_.insert(cleDe(motifTolerant().match(l.jeton)), l.valeur);
    }
    Restauration operator()(const QString& texte) const {
        Restauration r;
        // The set answers quickly whether a spelling was already seen; the list in the result
        // keeps the order of first appearance, which a QSet would lose.
        QSet<QString> vus;
        // End of the part of the text already dealt with. Each turn first copies what lies between
        // this position and the match, then moves it past the match.
        qsizetype copie = 0;
        auto it = motifTolerant().globalMatch(texte);
        while (it.hasNext()) {
            const auto m = it.next();
            r.texte += texte.mid(copie, m.capturedStart() - copie);
            copie = m.capturedEnd();
            const auto v = valeurs_.constFind(cleDe(m));
            if (v != valeurs_.cend()) {
                r.texte += *v;
                ++r.restaures;
            } else {
                r.texte += m.captured();
                // Compared by the exact spelling, not by the lookup key, so two spellings of one
                // unknown token are both listed.
                if (!vus.contains(m.captured())) {
                    vus.insert(m.captured());
                    r.nonResolus.append(m.captured());
                }
            }
        }
        // Copies the tail after the last match; without any match this is the entire text, since
        // copie is still 0.
        r.texte += texte.mid(copie);
        return r;
    }

private:
    // Le libellé capturé, rogné des espaces et tabulations, puis les chiffres, en minuscules.
    static QString cleDe(const QRegularExpressionMatch& m) {
        // The label is in group 1 or group 3, depending on which bracket form matched, with its
        // digits in the group after it. Qt reports a start of -1 for a group that took no part in
        // the match.
        const int l = m.capturedStart(1) >= 0 ? 1 : 3;
        const QString type = m.captured(l);
        // A label of one space is trimmed to nothing: a reaches the end, the second loop stops at
        // once because b > a fails, and the key is ":0a1b2c3d". A no-break space is not trimmed
        // here, so it keeps a key of its own.
        qsizetype a = 0, b = type.size();
        while (a < b && (type[a] == u' ' || type[a] == u'\t'))
            ++a;
        while (b > a && (type[b - 1] == u' ' || type[b - 1] == u'\t'))
            --b;
        // The bracket form is not part of the key, so a row written with angle brackets also
        // serves a token in double square brackets.
        return type.mid(a, b - a).toLower() + u':' + m.captured(l + 1).toLower();
    }
    QHash<QString, QString> valeurs_;
};

// Parses the table on each call, which suits single comparisons. A test that checks many texts
// against one table should keep a RestaurationParLeMotif object instead.
Restauration restaurerParLeMotif(const QString& texte, const QString& table) {
    return RestaurationParLeMotif(table)(texte);
}

// Un texte lisible dans un message d'échec : les caractères hors ASCII imprimable en \uXXXX.
std::string lisible(const QString& s) {
    std::string r;
    for (const QChar c : s) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            r += char(c.unicode());
        } else {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", unsigned(c.unicode()));
            r += u;
        }
    }
    return r;
}

// Repeats a whole string, which QString(n, c) cannot do for an emoji because a QChar holds only
// one of its two units.
QString repetee(qsizetype n, const QString& s) {
    QString r;
    for (qsizetype i = 0; i < n; ++i)
        r += s;
    return r;
}

// Covers labels that are hard to scan: one blank of each kind, an invisible character, a bracket
// of the other form inside the label, and the longest label allowed in letters and in emojis. The
// first token comes back with a second value, so the order of rows matters here as well.
const QString tableDesComparaisons =
    u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n[[ville:ffffffff]],Lyon\n<le nom:0a1b2c3d>,Le Nom\n"
    u"<😀:0a1b2c3d>,Sourire\n< :0a1b2c3d>,Vide\n<\u00a0:0a1b2c3d>,Insécable\n<\u200b:0a1b2c3d>,Chasse nulle\n"
    u"[[a<b:0a1b2c3d]],Chevron\n<a]b:0a1b2c3d>,Crochet\n<nom:0a1b2c3d>,Ana Lune\n"_qs +
    u"<"_qs + QString(30, u'a') + u":0a1b2c3d>,Trente\n<"_qs + repetee(30, u"😀"_qs) + u":0a1b2c3d>,Trente émojis\n"_qs;

}  // namespace

// Les textes piégeux : le scan rend ce que rend le motif.
TEST(Anonymiseur, lesCasPiegeuxCommeLeMotif) {
    // The two halves of 😀 (U+1F600) kept apart, to build strings that are not valid UTF-16 as well
    // as the proper pair, haute followed by basse.
    const QString haute{QChar(char16_t(0xd83d))}, basse{QChar(char16_t(0xde00))};
    const QString trente(30, u'a'), emojis = repetee(30, u"😀"_qs);
    // No expected result is written beside these texts: each one is computed by the reference
    // below. A new tricky text can therefore be added as a single line.
    const QString textes[] = {
        // côte à côte
        u"<nom:0a1b2c3d><nom:0a1b2c3d>"_qs,
        u"[[ville:ffffffff]][[ville:FFFFFFFF]]"_qs,
        u"<nom:0a1b2c3d>[[ville:ffffffff]]<nom:0a1b2c3d>"_qs,
        u"<age:12345678><age:12345678>"_qs,
        // crochets imbriqués ou boiteux
        u"<<nom:0a1b2c3d>>"_qs,
        u"<[[nom:0a1b2c3d]]>"_qs,
        u"[[[nom:0a1b2c3d]]]"_qs,
        u"[[[[nom:0a1b2c3d]]]]"_qs,
        u"[[<nom:0a1b2c3d]]"_qs,
        u"[[a<b:0a1b2c3d]]"_qs,
        u"<a]b:0a1b2c3d>"_qs,
        u"<a>b:0a1b2c3d>"_qs,
        u"[[a]b:0a1b2c3d]]"_qs,
        u"<nom:0a1b2c3d]]"_qs,
        u"[[nom:0a1b2c3d>"_qs,
        u"[nom:0a1b2c3d]"_qs,
        u"[[nom:0a1b2c3d]"_qs,
        u"[ [nom:0a1b2c3d]]"_qs,
        u"<nom<nom:0a1b2c3d>"_qs,
        u"<nom:0a1b2c3d"_qs,
        u"<nom:"_qs,
        u"<"_qs,
        u"["_qs,
        u"[["_qs,
        QString(),
        // chiffres
        u"<NOM:0A1B2C3D>"_qs,
        u"<nom:0a1B2c3D>"_qs,
        u"<nom:0a1b2c3g>"_qs,
        u"<nom:0a1b2c3>"_qs,
        u"<nom:0a1b2c3d0>"_qs,
        u"<nom:0a1b 2c3d>"_qs,
        u"<nom:\uff10a1b2c3d>"_qs,
        // blancs
        u"<  nom  :  0a1b2c3d  >"_qs,
        u"[[\tville\t:\tffffffff\t]]"_qs,
        u"<\nnom\n:\n0a1b2c3d\n>"_qs,
        u"<\r\nnom\r\n:0a1b2c3d>"_qs,
        u"<no\nm:0a1b2c3d>"_qs,
        u"<no\rm:0a1b2c3d>"_qs,
        u"<nom\u2028:0a1b2c3d>"_qs,
        u"<\u3000nom\u3000:\u30000a1b2c3d\u3000>"_qs,
        u"< le nom :0a1b2c3d>"_qs,
        u"<LE NOM:0a1b2c3d>"_qs,
        u"< \n:0a1b2c3d>"_qs,
        u"<\n \n:0a1b2c3d>"_qs,
        u"<\n\n:0a1b2c3d>"_qs,
        u"<\u00a0\n:0a1b2c3d>"_qs,
        u"< \u00a0:0a1b2c3d>"_qs,
        u"<\u180e:0a1b2c3d>"_qs,
        u"<\u200b:0a1b2c3d>"_qs,
        u"<\u0085nom\u0085:0a1b2c3d>"_qs,
        u"<\r:0a1b2c3d>"_qs,
        u"<:0a1b2c3d>"_qs,
        u"[[:0a1b2c3d]]"_qs,
        u"<a:b:0a1b2c3d>"_qs,
        u"<a::0a1b2c3d>"_qs,
        u"<a: :0a1b2c3d>"_qs,
        // au bord du texte
        u"x<nom:0a1b2c3d>"_qs,
        u"<nom:0a1b2c3d>x"_qs,
        u"<nom:0a1b2c3d>\n"_qs,
        // paires de substitution
        u"😀<nom:0a1b2c3d>😀"_qs,
        u"<😀:0a1b2c3d>"_qs,
        u"< 😀 :0a1b2c3d>"_qs,
        u"<😀😀:0a1b2c3d>"_qs,
        u"<"_qs + emojis + u":0a1b2c3d>"_qs,
        u"<"_qs + emojis + u"😀:0a1b2c3d>"_qs,
        u"<"_qs + QString(29, u'a') + u"😀:0a1b2c3d>"_qs,
        // trente caractères, un de trop
        u"<"_qs + trente + u":0a1b2c3d>"_qs,
        u"<"_qs + trente + u"a:0a1b2c3d>"_qs,
        u"<   "_qs + trente + u"   :0a1b2c3d>"_qs,
        u"<a"_qs + QString(28, u' ') + u"b:0a1b2c3d>"_qs,
        u"<a"_qs + QString(29, u' ') + u"b:0a1b2c3d>"_qs,
        u"<"_qs + QString(200, u' ') + u"nom"_qs + QString(200, u'\n') + u":0a1b2c3d>"_qs,
        // moitiés de paire seules : le motif ne trouve rien dans tout le texte
        haute + u"<nom:0a1b2c3d>"_qs,
        u"<nom:0a1b2c3d>"_qs + basse,
        u"<"_qs + haute + u":0a1b2c3d> <nom:0a1b2c3d>"_qs,
        u"<"_qs + basse + haute + u":0a1b2c3d>"_qs,
        u"<"_qs + haute + basse + u":0a1b2c3d>"_qs,
        // loin dans le texte, une paire à cheval sur deux blocs ou une moitié au bout
        QString(63, u'x') + u"😀<nom:0a1b2c3d>"_qs,
        QString(127, u'x') + u"😀<nom:0a1b2c3d>"_qs + QString(64, u'y'),
        QString(100, u'x') + haute + u"<nom:0a1b2c3d>"_qs,
        u"<nom:0a1b2c3d>"_qs + QString(200, u'x') + basse,
        u"<nom:0a1b2c3d>"_qs + QString(113, u'x') + haute,
        u"<nom:0a1b2c3d>"_qs + QString(113, u'x') + basse + haute + QString(64, u'y'),
    };
    // The full Restauration is compared, so a scan that yields the right text with a wrong count
    // or a wrong list of unknown tokens fails too.
    for (const QString& t : textes) {
        const Restauration attendu = restaurerParLeMotif(t, tableDesComparaisons);
        EXPECT_EQ(restaurer(t, tableDesComparaisons), attendu) << lisible(t);
    }
    // La référence elle-même restaure bien les écritures attendues.
    EXPECT_EQ(restaurerParLeMotif(u"<NOM : 0A1B2C3D> [[ ville:ffffffff ]]"_qs, tableDesComparaisons).texte,
              u"Ana Lune Lyon"_qs);
}

// Chaque caractère du plan de base, à chaque place d'un jeton : blanc ou non,
// libellé ou non, comme pour le motif ; la table en a une rangée par caractère.
TEST(Anonymiseur, chaqueCaractereCommeLeMotif) {
    // Splits the plane into 64 blocks, each with its own text and table, so that a failure names a
    // range of 1024 characters and not the whole plane.
    constexpr char16_t bloc = 1024;
    // The counter is wider than char16_t on purpose: a 16-bit one would wrap to 0 before reaching
    // 0x10000 and the loop would never end.
    for (char32_t debut = 0; debut < 0x10000; debut += bloc) {
        QString texte, table = u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n<n m:0a1b2c3d>,Espacé\n"_qs;
        for (char32_t u = debut; u < debut + bloc; ++u) {
            // Surrogates are left out because a lone half stops the pattern from finding anything
            // in the whole text, which would empty the comparison for the rest of the block.
            if (u >= 0xd800 && u < 0xe000)
                continue;
            const QChar c{char16_t(u)};
            // Chaque écriture, `c` à la place de « @ ».
            for (const char16_t* j : {u"<@nom:0a1b2c3d>", u"<nom@:0a1b2c3d>", u"<nom:@0a1b2c3d>",
                                      u"<nom:0a1b2c3d@>", u"<n@m:0a1b2c3d>", u"<@:0a1b2c3d>", u"[[@@:0a1b2c3d]]",
                                      u"<@\n:0a1b2c3d>"}) {
                // The loop ends on the zero that closes the template j, not on the inserted
                // character, so U+0000 is tested like any other.
                for (; *j; ++j)
                    texte += *j == u'@' ? c : QChar(*j);
                texte += u' ';
            }
            // The field is quoted since c can be a comma or a line break, and a quote is doubled
            // as CSV requires.
            table += u"\"<"_qs;
            table += c;
            if (c == u'"')
                table += c;
            // The value is the character's own number, so a wrong pairing is visible in the
            // result. Characters that differ only by case share a key and the later row wins:
            // <A:0a1b2c3d> is restored as 97, the number of a.
            table += u":0a1b2c3d>\","_qs + QString::number(u) + u'\n';
        }
        const Restauration attendu = restaurerParLeMotif(texte, table);
        EXPECT_EQ(restaurer(texte, table), attendu) << "depuis U+" << std::hex << unsigned(debut);
    }
}

// Des milliers de textes tirés d'une graine fixe, faits de bouts de jetons :
// le scan rend ce que rend le motif.
TEST(Anonymiseur, desTextesAuHasardCommeLeMotif) {
    // The seed is constant, so a rerun of the same build draws the same texts and the try number
    // in a failure message can be found again.
    std::mt19937 graine(20261220);
    // Gives a number from 0 to n - 1; n must be positive, as the remainder by zero is undefined.
    auto de = [&graine](int n) { return int(graine() % unsigned(n)); };
    // Loose fragments, including blanks of several kinds, digit runs of the wrong length and a
    // 29-character filler that brings labels close to the limit of 30.
    const QString bouts[] = {
        u"<"_qs, u"[["_qs, u"["_qs, u"]"_qs, u"]]"_qs, u">"_qs, u":"_qs, u" "_qs, u"   "_qs, u"\t"_qs,
        u"\n"_qs, u"\r\n"_qs, u"\u00a0"_qs, u"\u3000"_qs, u"\u180e"_qs, u"\u200b"_qs, u"\u2028"_qs, u"a"_qs,
        u"Nom"_qs, u"ÉLÈVE"_qs, u"😀"_qs, u"0a1b2c3d"_qs, u"0A1B2C3D"_qs, u"ffffffff"_qs, u"0a1b2c3"_qs,
        u"0"_qs, u"F"_qs, u"g"_qs, u","_qs, u"\""_qs, QString(29, u'x')};
    // Some of these cannot name a table row, such as the 31-character label and the empty one;
    // they are there so that the texts also contain near misses.
    const QString libelles[] = {u"nom"_qs, u"NoM"_qs, u"ville"_qs, u"le nom"_qs, u"😀"_qs, u" "_qs, u"\u00a0"_qs,
                                u"\u200b"_qs, u"a<b"_qs, u"a]b"_qs, QString(30, u'a'), QString(31, u'a'),
                                u"n\nm"_qs, u"Élève"_qs, QString()};
    const QString chiffres[] = {u"0a1b2c3d"_qs, u"ffffffff"_qs, u"00000000"_qs, u"12345678"_qs};
    // The empty string is listed twice to make it more likely: two draws in seven add no blank.
    const QString blancs[] = {QString(), QString(), u" "_qs, u"\t"_qs, u"\n"_qs, u"\u00a0"_qs, u" \n "_qs};
    // Returns a reference into the list to avoid a copy, so it must be given an array that
    // outlives the use, not a temporary.
    auto unDe = [&de](const auto& liste) -> const QString& { return liste[de(int(std::size(liste)))]; };

    // Une table commune : chaque libellé et chaque suite de chiffres, une
    // rangée reprise plus loin avec une autre valeur.
    QString table = u"jeton,valeur\n"_qs;
    int n = 0;
    for (const QString& l : libelles)
        for (const QString& c : chiffres) {
            // Gives each pair of label and digits its own number. Since nom and NoM share a key,
            // as do the two bracket forms, nom:ffffffff receives v1, w1, v5 and w5 in turn and
            // ends up as w5.
            const QString v = QString::number(n++);
            // Quoted because one of the labels contains a line break.
            table += u"\"<"_qs + l + u':' + c + u">\",v"_qs + v + u'\n';
            table += u"\"[["_qs + l + u':' + c + u"]]\",w"_qs + v + u'\n';
        }
    // Comes after all the generated rows, so it must replace the values already given to
    // nom:0a1b2c3d; a scan that kept the first value would fail.
    table += u"<nom:0a1b2c3d>,dernière\n"_qs;
    // Built once, before the loop, so that the reference does not parse the table again for each
    // of the 4000 tries.
    const RestaurationParLeMotif parLeMotif(table);

    for (int essai = 0; essai < 4000; ++essai) {
        QString t;
        const int morceaux = 1 + de(8);
        for (int m = 0; m < morceaux; ++m) {
            // One piece in three is plain noise of one to six fragments, since k starts between 0
            // and 5 and the loop includes 0.
            if (de(3) == 0) {
                for (int k = de(6); k >= 0; --k)
                    t += unDe(bouts);
                continue;
            }
            // Un presque-jeton : chaque partie tirée, parfois changée.
            const bool chevrons = de(2) == 0;
            // A copy, because the loop below changes its characters in place and the shared list
            // must stay as it is.
            QString c = unDe(chiffres);
            for (QChar& x : c)
                if (de(3) == 0)
                    x = x.toUpper();
            // One time in eight the digits get the wrong length, seven or nine, so the piece looks
            // like a token without being one.
            if (de(8) == 0)
                c = de(2) ? c.left(7) : c + u'a';
            // The bracket form is drawn once per piece, so the opening and the closing agree
            // unless one of them is replaced by a random fragment, which happens one time in
            // twelve for each.
            t += de(12) == 0 ? unDe(bouts) : chevrons ? u"<"_qs : u"[["_qs;
            t += unDe(blancs) + unDe(libelles) + unDe(blancs);
            t += de(12) == 0 ? unDe(bouts) : u":"_qs;
            t += unDe(blancs) + c + unDe(blancs);
            t += de(12) == 0 ? unDe(bouts) : chevrons ? u">"_qs : u"]]"_qs;
        }
        // Rarement, une moitié de paire seule.
        if (de(100) == 0)
            t.insert(de(int(t.size()) + 1), QChar(char16_t(de(2) ? 0xd800 : 0xdc00)));
        const Restauration attendu = parLeMotif(t);
        // Here restaurer gets the raw table each time, while the reference reuses its parsed copy;
        // both must still agree on which rows are valid and which value wins.
        const Restauration r = restaurer(t, table);
        EXPECT_EQ(r, attendu) << "essai " << essai << " : " << lisible(t);
        // EXPECT_EQ does not stop the test, so the loop leaves at the first difference; otherwise
        // one fault could print thousands of long messages.
        if (r != attendu)
            break;
    }
}
