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
