// La restauration d'un texte anonymisé : CSV, jetons stricts et tolérants, comptes.

#include "Core/NotesCollab/Anonymiseur.h"

#include <gtest/gtest.h>

using namespace Anonymiseur;

TEST(Anonymiseur, leCsv) {
    struct Cas {
        const char* nom;
        QString csv;
        QList<QStringList> attendu;
    };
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
    const QString table = u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n[[ville:ffffffff]],Lyon\n<nom:0a1b2c3d>,Ana Lune\n"_qs;
    struct Cas {
        const char* nom;
        QString texte;
        Restauration attendu;
    };
    const QString trenteEtUn(31, u'x');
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

    const Restauration sansTable = restaurer(u"<nom:0a1b2c3d>"_qs, QString());
    EXPECT_EQ(sansTable, (Restauration{u"<nom:0a1b2c3d>"_qs, 0, {u"<nom:0a1b2c3d>"_qs}}));
}

// Les bornes d'un jeton de la table : libellé de 1 à 30 caractères (un émoji en
// compte un), chiffres en minuscules, un saut de ligne final admis.
TEST(Anonymiseur, lesBornesDUnJetonDeLaTable) {
    const QString trente(30, u'a'), trenteEtUn(31, u'a');
    QString emojis;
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
        const QString j = QStringLiteral("<age:%1>").arg(i, 8, 16, QLatin1Char('0'));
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
    const QString table = u"jeton,valeur\n<nom:0a1b2c3d>,Ana\n< :0a1b2c3d>,Vide\n<\u00a0:0a1b2c3d>,Insécable\n"_qs;
    struct Cas {
        const char* nom;
        QString texte;
        QString attendu;
    };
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
