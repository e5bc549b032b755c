#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"
#include "Core/Modeles/NotesCouleurs/Teintes.h"

#include <gtest/gtest.h>

namespace {
using N = PlageEnLigne::Nature;
const QString rouge = u"<span data-couleur=\"rouge\">"_qs;
}  // namespace

TEST(PlageEnLigne, pairesDeBalises) {
    ASSERT_EQ(rouge.size(), 27);
    EXPECT_EQ(plagesEnLigne(rouge + u"a</span>"_qs),
              (QList<PlageEnLigne>{{N::couleur, u"rouge"_qs, 27, 28, {0, 27, 28, 35}}}));
    const auto fond = plagesEnLigne(u"<mark data-couleur=\"fond-rouge\">a</mark>");
    ASSERT_EQ(fond.size(), 1);
    EXPECT_EQ(fond[0].couleur, u"fond-rouge"_qs);
    EXPECT_TRUE(plagesEnLigne(u"<span data-couleur=\"noir\">a</span>").isEmpty());
    // Un retour chariot sépare le nom de la balise de son attribut comme une espace.
    EXPECT_EQ(plagesEnLigne(u"<span\rdata-couleur=\"rouge\">a</span>"_qs),
              (QList<PlageEnLigne>{{N::couleur, u"rouge"_qs, 27, 28, {0, 27, 28, 35}}}));
    for (const char16_t* t :
         {u"<SPAN data-couleur=\"rouge\">a</SPAN>", u"<span class=\"x\" data-couleur=\"rouge\">a</span>",
          u"<span data-couleur=\"rouge2\">a</span>", u"<spandata-couleur=\"rouge\">a</span>",
          u"<span data-couleur=\"\">a</span>",
          u"<span\x0e"
          u"data-couleur=\"rouge\">a</span>",
          u"<u>sans fin", u"</u>seul"}) {
        SCOPED_TRACE(QString::fromUtf16(t).toStdString());
        EXPECT_TRUE(plagesEnLigne(QString::fromUtf16(t)).isEmpty());
    }
    // Balises croisées : la couleur d'abord, bien qu'elle ferme la première.
    const auto croisees = plagesEnLigne(rouge + u"a<u>b</span>c</u>"_qs);
    ASSERT_EQ(croisees.size(), 2);
    EXPECT_EQ(croisees[0].nature, N::couleur);
    EXPECT_EQ(croisees[1].nature, N::souligne);
    EXPECT_EQ(croisees[1].balises, (QList<qsizetype>{28, 31, 40, 44}));
    const auto imbriquees = plagesEnLigne(rouge + u"<span data-couleur=\"bleu\">x</span></span>"_qs);
    ASSERT_EQ(imbriquees.size(), 2);
    EXPECT_EQ(imbriquees[0].couleur, u"rouge"_qs);
    EXPECT_EQ(imbriquees[1].couleur, u"bleu"_qs);
    EXPECT_EQ(imbriquees[0].fin, imbriquees[1].balises[3]);
}

TEST(PlageEnLigne, fermantesSansOuverteDeLeurNom) {
    // Chaque fermante referme la dernière ouverte de son nom, par-dessus les
    // autres ; sans ouverte de son nom, elle ne fait rien.
    const QString bleu = u"<mark data-couleur=\"bleu\">"_qs;
    const auto melees = plagesEnLigne(rouge + bleu + u"a</span>b</u></mark>"_qs);
    ASSERT_EQ(melees.size(), 2);
    EXPECT_EQ(melees[0].couleur, u"rouge"_qs);
    EXPECT_EQ(melees[0].balises, (QList<qsizetype>{0, 27, 54, 61}));
    EXPECT_EQ(melees[1].couleur, u"bleu"_qs);
    EXPECT_EQ(melees[1].balises, (QList<qsizetype>{27, 53, 66, 73}));

    // Beaucoup d'ouvertes puis autant de fermantes d'un autre nom : aucune plage.
    constexpr int n = 20000;
    QString texte;
    for (int i = 0; i < n; ++i)
        texte += rouge;
    for (int i = 0; i < n; ++i)
        texte += u"</mark>"_qs;
    EXPECT_TRUE(plagesEnLigne(texte).isEmpty());
    texte += u"</span>"_qs;
    const auto une = plagesEnLigne(texte);
    ASSERT_EQ(une.size(), 1);
    EXPECT_EQ(une[0].balises[0], 27 * (n - 1));
}

TEST(PlageEnLigne, marqueurs) {
    EXPECT_EQ(plagesEnLigne(u"<!--couleur:bleu-->"), (QList<PlageEnLigne>{{N::marqueur, u"bleu"_qs, 0, 19, {0, 19}}}));
    EXPECT_EQ(plagesEnLigne(u"x<!--id:ab12cd-->"), (QList<PlageEnLigne>{{N::marqueur, QString(), 1, 17, {1, 17}}}));
    EXPECT_TRUE(plagesEnLigne(u"<!--couleur:noir-->").isEmpty());
    EXPECT_TRUE(plagesEnLigne(u"<!-- couleur:bleu -->").isEmpty());
    EXPECT_TRUE(plagesEnLigne(u"<!--id:ab12cd id:ab12ce-->").isEmpty());
    // Une valeur vide : les deux tirets de la fin ne comptent pas pour elle.
    EXPECT_TRUE(plagesEnLigne(u"<!--couleur:-->").isEmpty());
    EXPECT_TRUE(plagesEnLigne(u"<!--id:-->").isEmpty());
    EXPECT_TRUE(plagesEnLigne(u"<!--id:ab12c-->").isEmpty());
    EXPECT_EQ(plagesEnLigne(u"<!--couleur:fond-bleu id:ab12cd-->").size(), 1);
    EXPECT_EQ(natureDePlage(u"souligne"), N::souligne);
    EXPECT_FALSE(natureDePlage(u"gras"));
}

TEST(PlageEnLigne, sansMiseEnForme) {
    EXPECT_EQ(sansMiseEnForme(u"a </span> b"_qs), u"a </span> b"_qs);
    EXPECT_EQ(sansMiseEnForme(u"Para\n   <!--couleur:bleu-->\nsuite"_qs), u"Para\nsuite"_qs);
    EXPECT_EQ(sansMiseEnForme(u"Para\n  <!--couleur:bleu-->"_qs), u"Para\n"_qs);
    EXPECT_EQ(sansMiseEnForme(u"Titre <!--id:ab12cd-->"_qs), u"Titre"_qs);
    EXPECT_EQ(sansMiseEnForme(u"<details open data-id=\"ab12cd\"><summary>x</summary>"_qs),
              u"<details open><summary>x</summary>"_qs);
    // Cinq caractères : pas un identifiant (six au moins), l'attribut reste.
    EXPECT_EQ(sansMiseEnForme(u"<details data-id=\"ab12cd\"><summary>x</summary><details open data-id=\"ab12c\">"_qs),
              u"<details><summary>x</summary><details open data-id=\"ab12c\">"_qs);
    // Une couleur vide n'est pas une balise : elle reste, sa fermante part.
    EXPECT_EQ(sansMiseEnForme(u"<span data-couleur=\"\">x</span>"_qs), u"<span data-couleur=\"\">x"_qs);
    // Un marqueur sans valeur n'en est pas un : il reste, le suivant part.
    EXPECT_EQ(sansMiseEnForme(u"a <!--couleur:--> b<!--id:ab12cd-->"_qs), u"a <!--couleur:--> b"_qs);
    EXPECT_EQ(sansMiseEnForme(rouge + u"👩🏽‍💻</span> et <u>là</u></mark>"_qs), u"👩🏽‍💻 et là"_qs);
    EXPECT_EQ(sansMiseEnForme(u"<span data-couleur=\"noir\">x</span>"_qs), u"x"_qs);
    EXPECT_EQ(sansMiseEnForme(u"<!--couleur:noir--> y"_qs), u" y"_qs);
}

TEST(PlageEnLigne, peinture) {
    EXPECT_EQ(teinteCouleur(u"bleu", false), (CouleurAPeindre{u"#337EA9"_qs, 1.0}));
    EXPECT_EQ(teinteCouleur(u"fond-bleu", true), (CouleurAPeindre{u"#379AD3"_qs, 0.25}));
    EXPECT_EQ(teinteCouleur(u"fond-bleu", false), (CouleurAPeindre{u"#337EA9"_qs, 0.15}));
    EXPECT_FALSE(teinteCouleur(u"fond-fond-bleu", false));
    EXPECT_FALSE(teinteCouleur(u"Bleu", false));
    for (QStringView t : TEINTES)
        EXPECT_TRUE(teinteCouleur(t, true));
}
