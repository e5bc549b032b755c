#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"

#include <gtest/gtest.h>

TEST(TableauMarkdown, lignesDeTirets) {
    const struct {
        const char16_t* l;
        bool tirets;
    } cas[] = {{u"|---|", true},      {u"| :-- | --: | :-: |", true},
               {u"|-|", true},        {u"  |---|---  ", true},
               {u"| - - |", false},   {u"|:|", false},
               {u"| --- | |", false}, {u"---|---", false},
               {u"|", false},         {u"|::|", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.l).toStdString());
        EXPECT_EQ(estLigneDeTirets(QString::fromUtf16(c.l)), c.tirets);
    }
}

TEST(TableauMarkdown, cellules) {
    EXPECT_EQ(decouperCellules(u"| a \\| b | c |"), (QStringList{u" a \\| b "_qs, u" c "_qs}));
    EXPECT_EQ(parserTableau(u"| a \\| b | c |"), (LignesDeTableau{{u"a | b"_qs, u"c"_qs}}));
    EXPECT_EQ(parserTableau(u"|a|b"), (LignesDeTableau{{u"a"_qs, u"b"_qs}}));
    EXPECT_EQ(parserTableau(u"| a | |"), (LignesDeTableau{{u"a"_qs, u""_qs}}));
    EXPECT_EQ(decouperCellules(u"| a\\b |"), (QStringList{u" a\\b "_qs}));
}

TEST(TableauMarkdown, lectureEtEcriture) {
    const LignesDeTableau g = parserTableau(u"| a | b |\n| :-- | --: |\n| 1 |");
    EXPECT_EQ(g, (LignesDeTableau{{u"a"_qs, u"b"_qs}, {u"1"_qs}}));
    EXPECT_EQ(serialiserTableau(g), u"| a | b |\n| --- | --- |\n| 1 |  |"_qs);

    const LignesDeTableau vide = parserTableau(u"rien ici\nni là");
    EXPECT_EQ(vide, (LignesDeTableau{{QString()}}));
    EXPECT_EQ(serialiserTableau(vide), u"|  |\n| --- |"_qs);
    EXPECT_EQ(serialiserTableau({}), u"|  |\n| --- |"_qs);

    EXPECT_EQ(serialiserTableau({{u"x|y"_qs}}), u"| x\\|y |\n| --- |"_qs);
    EXPECT_EQ(parserTableau(serialiserTableau({{u"x|y"_qs}})), (LignesDeTableau{{u"x|y"_qs}}));
}

TEST(TableauMarkdown, ecritureStableDeLaFormeEcrite) {
    // Un tableau déjà dans la forme écrite se réécrit octet pour octet.
    const QString tableaux[] = {
        u"| a | b |\n| --- | --- |\n| 1 | 2 |"_qs,
        u"| Nom | Rôle | Équipe |\n| --- | --- | --- |\n| Zoé | \\| chef | 🚀 |\n|  |  | x |"_qs,
        u"|  |\n| --- |"_qs,
        u"| a\\b | c |\n| --- | --- |"_qs,
    };
    for (const QString& t : tableaux) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(serialiserTableau(parserTableau(t)), t);
    }
}

TEST(TableauMarkdown, deplacerLignesEtColonnes) {
    const QString t = u"| h |\n| --- |\n| 1 |\n| 2 |"_qs;
    EXPECT_EQ(deplacerLigneTableau(t, 2, 1), u"| h |\n| --- |\n| 2 |\n| 1 |"_qs);
    const QString libre = u"|h|\n|:-:|\n|1|\n|2|"_qs;
    for (auto [de, vers] : {std::pair{0, 1}, {1, 0}, {1, 3}, {-1, 1}, {1, 1}}) {
        SCOPED_TRACE(de);
        EXPECT_EQ(deplacerLigneTableau(libre, de, vers), libre);
    }
    EXPECT_EQ(deplacerColonneTableau(u"| a | b |\n| --- | --- |\n| 1 |"_qs, 0, 1),
              u"| b | a |\n| --- | --- |\n|  | 1 |"_qs);
    EXPECT_EQ(deplacerColonneTableau(libre, 0, 1), libre);
    EXPECT_EQ(deplacerColonneTableau(u"|a|b|\n|-|-|"_qs, 1, 1), u"|a|b|\n|-|-|"_qs);
    EXPECT_EQ(deplacerColonneTableau(u"|a|b|c|\n|-|-|-|"_qs, 2, 0), u"| c | a | b |\n| --- | --- | --- |"_qs);
}
