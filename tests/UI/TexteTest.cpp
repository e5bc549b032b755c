// La hauteur d'un texte à une largeur, retenue d'une mise en page à l'autre :
// tout ce qui la change la fait recalculer.

#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QApplication>

#include <functional>

#include <gtest/gtest.h>

TEST(Texte, laHauteurRetenueSuitCeQuiLaChange) {
    const QString court = u"Un mot"_qs;
    const QString long_ = u"Une phrase assez longue pour passer sur plusieurs lignes à cette largeur étroite"_qs;
    const struct {
        const char* nom;
        std::function<void(Texte&)> changer;
    } cas[] = {
        {"texte", [&](Texte& t) { t.setText(long_); }},
        {"police", [](Texte& t) { t.setFont(Typographie::texte(26, QFont::Bold)); }},
        {"marges", [](Texte& t) { t.setContentsMargins(0, 20, 0, 20); }},
        {"retour à la ligne", [](Texte& t) { t.setWordWrap(false); }},
        {"interligne", [](Texte& t) { t.definirInterligne(12); }},
        {"forts", [](Texte& t) { t.definirForts({{0, t.text().size()}}, &Palette::encre); }},
    };
    for (const auto& c : cas) {
        // Le texte long à 80 points : plusieurs lignes, sauf sans retour à la ligne.
        Texte t(std::string_view(c.nom) == "texte" ? court : long_, Typographie::texte(13, QFont::Normal),
                &Palette::encre);
        t.setWordWrap(true);
        // Retenue à plusieurs largeurs : un changement les oublie toutes.
        const int avant = t.heightForWidth(80);
        for (const int l : {140, 260, 80})
            t.heightForWidth(l);
        EXPECT_EQ(t.heightForWidth(80), avant) << c.nom;
        c.changer(t);
        // La hauteur attendue : celle d'un texte neuf qui a les mêmes réglages.
        Texte neuf(t.text(), t.font(), &Palette::encre);
        neuf.setWordWrap(t.wordWrap());
        neuf.setContentsMargins(t.contentsMargins());
        if (t.interligne() > 0)
            neuf.definirInterligne(t.interligne());
        if (!t.forts().isEmpty())
            neuf.definirForts(t.forts(), &Palette::encre);
        for (const int l : {80, 140, 260})
            EXPECT_EQ(t.heightForWidth(l), neuf.heightForWidth(l)) << c.nom << " à " << l;
        EXPECT_NE(t.heightForWidth(80), avant) << c.nom << " : la hauteur retenue n'a pas été recalculée";
    }
}

// Des largeurs tour à tour, plus qu'il n'en est retenu : chacune garde sa hauteur.
TEST(Texte, desLargeursTourATourGardentChacuneLeurHauteur) {
    const QString phrase = u"Une phrase assez longue pour passer sur plusieurs lignes selon la largeur"_qs;
    Texte t(phrase, Typographie::texte(13, QFont::Normal), &Palette::encre);
    t.setWordWrap(true);
    t.definirInterligne(4);
    const int largeurs[] = {60, 90, 130, 200, 320, 90, 60, 500, 130, 60};
    for (const int l : largeurs) {
        Texte neuf(phrase, t.font(), &Palette::encre);
        neuf.setWordWrap(true);
        neuf.definirInterligne(4);
        EXPECT_EQ(t.heightForWidth(l), neuf.heightForWidth(l)) << l;
    }
    EXPECT_GT(t.heightForWidth(60), t.heightForWidth(500));
}
