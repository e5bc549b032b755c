// L'icône carrée d'un projet : ses coins de chaque côté de 52 points, son fond
// et son bord selon la couleur, son glyphe, ce qu'elle peint ; trois tailles
// rendues avec et sans icône, en clair et en sombre.

#include "UI/ProjetsView/IconeDeProjet.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace {

// L'icône peinte seule, à l'échelle 1, sur un fond transparent.
QImage peindre(IconeDeProjet& icone) {
    // The image takes its pixel size from the widget and keeps a device pixel ratio of 1, so pixel
    // (x, y) is point (x, y) of the icon and the tests can sample it by layout coordinates.
    QImage image(icone.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory: without this fill, the alpha read in a corner the
    // icon does not paint would be arbitrary.
    image.fill(Qt::transparent);
    // The default flags of render() also include DrawWindowBackground; leaving it out keeps the
    // corners transparent outside the rounded shape.
    icone.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST(IconeDeProjet, coinsFondBordEtGlyphe) {
    const QColor bleu(0x33, 0x66, 0xCC);
    struct Cas {
        const char* nom;
        std::optional<QString> icone;
        std::optional<QString> couleur;
        double cote;
        std::optional<double> rayon;
        double rayonAttendu;
        QString glyphe;
        std::optional<QColor> couleurLue;
    };
    // 51 gives 13 and 52 gives 18, which pins the side where the corners change. A radius of 0.0
    // is a real value, not an absence: at 52 points it gives 0, not 18. "#12345G" has a letter
    // that is no hexadecimal digit and "" has no digit at all, so both count as no colour, while
    // "3366cc" is read without its hash sign.
    const Cas cas[] = {
        {"30 points, émoji et couleur", u"🚀"_qs, u"#3366CC"_qs, 30, std::nullopt, 13, u"🚀"_qs, bleu},
        {"51 points, encore petite", std::nullopt, u"3366cc"_qs, 51, std::nullopt, 13, u"O"_qs, bleu},
        {"52 points, grands coins", u"🚀"_qs, std::nullopt, 52, std::nullopt, 18, u"🚀"_qs, std::nullopt},
        {"rayon donné", std::nullopt, std::nullopt, 52, 0.0, 0, u"O"_qs, std::nullopt},
        {"icône d'une clé : l'initiale", u"lucide:folder"_qs, u"#12345G"_qs, 30, std::nullopt, 13, u"O"_qs,
         std::nullopt},
        {"texte sans pictogramme : l'initiale", u"AB"_qs, u""_qs, 30, std::nullopt, 13, u"O"_qs, std::nullopt},
    };
    Rendus::Feuille hote(Aspect::clair);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Declared after hote, its parent, the icon is destroyed at the end of each turn, before
        // the sheet that would otherwise delete it.
        IconeDeProjet icone(c.icone, c.couleur, u"orion"_qs, c.cote, c.rayon, &hote);
        EXPECT_EQ(icone.size(), QSize(int(c.cote), int(c.cote)));
        EXPECT_DOUBLE_EQ(icone.rayon(), c.rayonAttendu);
        EXPECT_EQ(icone.glyphe(), c.glyphe);
        EXPECT_EQ(icone.couleur(), c.couleurLue);
        if (c.couleurLue) {
            EXPECT_EQ(icone.fond(), Theme::avecOpacite(*c.couleurLue, 0.14));
            EXPECT_EQ(icone.bord(), Theme::avecOpacite(*c.couleurLue, 0.35));
        } else {
            EXPECT_EQ(icone.fond(), Theme::couleur(&Palette::lavis, &icone));
            EXPECT_EQ(icone.bord().alpha(), 0);
        }

        const QImage image = peindre(icone);
        const int milieu = int(c.cote) / 2;
        // Le coin est vide sauf sans rayon ; le bord intérieur ne se voit qu'avec une couleur.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)) > 0, c.rayonAttendu == 0);
        // At mid-height the rounded corners no longer cut the left side, so x = 0 falls on the
        // border and x = 3 on the background.
        const QRgb bord = image.pixel(0, milieu);
        const QRgb fond = image.pixel(3, milieu);
        EXPECT_GT(qAlpha(fond), 0);
        EXPECT_EQ(bord != fond, c.couleurLue.has_value());
        // Le glyphe au milieu.
        bool encre = false;
        // For 30 points, milieu is 15 and quart is 7: the scan covers 8 to 22 in both directions,
        // well away from the border, so a pixel that differs from the background can only come
        // from the glyph.
        const int quart = int(c.cote) / 4;
        for (int x = milieu - quart; x <= milieu + quart; ++x)
            for (int y = milieu - quart; y <= milieu + quart; ++y)
                encre = encre || image.pixel(x, y) != fond;
        EXPECT_TRUE(encre);
    }
}

TEST(IconeDeProjet, unRayonPlusGrandQueLeDemiCoteFaitUnRond) {
    // 13 points de coins sur 20 points de côté : un disque, pas une forme cassée.
    Rendus::Feuille hote(Aspect::clair);
    // The centre of pixel (1, 1) lies about 12 points from the middle of the icon, outside a disc
    // of radius 10, whereas the middles of the top and left sides touch it.
    IconeDeProjet icone(std::nullopt, u"#3366CC"_qs, u"orion"_qs, 20, std::nullopt, &hote);
    const QImage image = peindre(icone);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_GT(qAlpha(image.pixel(10, 0)), 0);
    EXPECT_GT(qAlpha(image.pixel(0, 10)), 0);
}

TEST(IconeDeProjet, rendus) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* grille = new QGridLayout(&f);
        grille->setContentsMargins(16, 16, 16, 16);
        grille->setSpacing(14);
        int colonne = 0;
        // 20 and 30 stay under the 52-point limit and 56 passes it, so the sheet shows both corner
        // sizes.
        for (const double cote : {20.0, 30.0, 56.0}) {
            grille->addWidget(new IconeDeProjet(u"🚀"_qs, u"#3366CC"_qs, u"Orion"_qs, cote, std::nullopt, &f), 0,
                              colonne, Qt::AlignCenter);
            grille->addWidget(new IconeDeProjet(std::nullopt, std::nullopt, u"budget"_qs, cote, std::nullopt, &f), 1,
                              colonne, Qt::AlignCenter);
            grille->addWidget(
                new IconeDeProjet(u"lucide:folder"_qs, u"#E0663D"_qs, u"équipe"_qs, cote, std::nullopt, &f), 2, colonne,
                Qt::AlignCenter);
            ++colonne;
        }
        // The sheet takes the size its grid asks for before it is written.
        f.adjustSize();
        Rendus::ecrire(&f, "icones-de-projet-" + Rendus::nomAspect(a));
    }
}
