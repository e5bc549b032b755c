/*
 * Checks the drawn parts of the interface: pictograms, their icon cache, the spinner, the brand
 * marks and the theme that colours them. Most expectations compare pixels or resolved colours
 * under an imposed aspect, while the spinner is moved by a virtual clock that the test advances by
 * hand. That clock is installed globally, so it goes in before the spinner is built and comes out
 * after the spinner is destroyed.
 */
#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "Rendus.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>

TEST(PictoVue, tailleCouleurEtAccessibilite) {
    // Dark on purpose: the ink looked for below is a pale one, which a light sheet might contain
    // as its background.
    Rendus::Feuille f(Aspect::sombre);
    PictoVue sans(Picto::loupe, 20, std::nullopt, std::nullopt, &f);
    PictoVue avec(Picto::loupe, 20, QColor(Qt::red), QString("Chercher"), &f);
    EXPECT_EQ(sans.size(), QSize(20, 20));
    EXPECT_TRUE(sans.accessibleName().isEmpty());
    EXPECT_EQ(avec.accessibleName(), "Chercher");
    // Sans couleur, l'encre du thème dans l'aspect de la fenêtre.
    avec.move(30, 0);
    f.resize(50, 20);
    const QImage image = Rendus::ecrire(&f, "picto-encre-sombre");
    bool encre = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 40; ++x)
            encre |= qAbs(image.pixelColor(x, y).red() - 0xFB) + qAbs(image.pixelColor(x, y).green() - 0xF8) +
                         qAbs(image.pixelColor(x, y).blue() - 0xEE) <
                     12;
    EXPECT_TRUE(encre);
}

TEST(PictoImage, clesEtCache) {
    EXPECT_EQ(PictoImage::cle(Picto::loupe, 16, 1.5), "loupe-16-1.5");
    EXPECT_EQ(PictoImage::cle(Picto::loupe, 16, 2), "loupe-16-2.0");
    // The size is cut to its whole part, not rounded, so 16.9 gives 16. The scale keeps one
    // decimal, so 2 is written 2.0.
    EXPECT_EQ(PictoImage::cle(Picto::coche, 16.9, 0.1), "coche-16-0.1");
    // The cache is shared by the process, so growth is measured from its present size.
    const int avant = PictoImage::tailleDuCache();
    const QIcon a = PictoImage::gabarit(Picto::corbeille, 16.2, 2);
    const QIcon b = PictoImage::gabarit(Picto::corbeille, 16.7, 2);
    // 16.2 and 16.7 both come down to 16 and share a key: the second request finds the first icon,
    // and the cache grows by one.
    EXPECT_EQ(PictoImage::tailleDuCache(), avant + 1);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_TRUE(a.isMask());
    // 16 points at scale 2 make 32 pixels, so the pixmap is read at its own size.
    const QImage pm = a.pixmap(QSize(32, 32)).toImage();
    int encre = 0;
    for (int y = 0; y < pm.height(); ++y)
        for (int x = 0; x < pm.width(); ++x)
            encre += qAlpha(pm.pixel(x, y)) > 0;
    EXPECT_GT(encre, 40);
    // Le trait reste dans l'image.
    for (int i = 0; i < 32; ++i) {
        // The first line and the first column must be fully transparent: ink there would mean a
        // stroke cut off by the edge.
        EXPECT_EQ(qAlpha(pm.pixel(i, 0)), 0);
        EXPECT_EQ(qAlpha(pm.pixel(0, i)), 0);
    }
}

TEST(Rouet, couleurEtEchelle) {
    Rendus::Feuille f(Aspect::clair);
    Rouet r(32, std::nullopt, &f);
    EXPECT_EQ(r.couleurEffective(), QColor(0x6C, 0x66, 0x60));
    // The scale is relative to a spinner of 16: 32 gives 2, and 16 gives 1.
    EXPECT_DOUBLE_EQ(r.echelle(), 2);
    EXPECT_EQ(r.size(), QSize(32, 32));
    Rouet seize(16, QColor(Qt::blue), &f);
    EXPECT_DOUBLE_EQ(seize.echelle(), 1);
    EXPECT_EQ(seize.couleurEffective(), QColor(Qt::blue));
    EXPECT_EQ(r.accessibleName(), "Chargement");
}

TEST(Rouet, tourneSurLHorloge) {
    Plateforme::HorlogeVirtuelle horloge;
    // Before the spinner exists, so that its timing comes from the virtual clock from the start.
    Plateforme::Horloge::installer(&horloge);
    {
        // The inner block ends the life of the sheet and its spinner while the virtual clock is
        // still installed.
        Rendus::Feuille f(Aspect::clair);
        auto* r = new Rouet(16, std::nullopt, &f);
        f.show();
        const int avant = r->phase();
        // One step takes 95, and the eight phases wrap round: from 7 the next is 0.
        horloge.avancer(95);
        EXPECT_EQ(r->phase(), (avant + 1) % 8);
        r->hide();
        // Long enough for five more steps, yet the phase stays: a hidden spinner doesn't turn.
        horloge.avancer(500);
        EXPECT_EQ(r->phase(), (avant + 1) % 8);
    }
    Plateforme::Horloge::installer(nullptr);
    QApplication::processEvents();
}

// Le rouet se peint comme son dessin à la phase et dans la couleur du moment,
// quand l'une ou l'autre change entre deux peintures.
TEST(Rouet, chaquePhaseSePeintALaCouleurDuMoment) {
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    {
        Rendus::Feuille f(Aspect::clair);
        auto* r = new Rouet(32, std::nullopt, &f);
        f.show();
        const auto peint = [&] {
            QImage image(r->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // DrawChildren alone leaves out the window background, so the image keeps its
            // transparency and can be compared with the bare drawing.
            r->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // The reference picture, drawn directly with the colour the theme gives at that moment.
        // The aspect passed in serves as a check that the sheet really is in the one the caller
        // expects.
        const auto dessin = [&](Aspect aspect, int phase) {
            QImage image(r->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            Rouet::dessiner(p, QRectF(QPointF(), QSizeF(r->size())), Theme::couleur(&Palette::encreAttenuee, &f),
                            phase);
            EXPECT_EQ(Theme::aspect(&f), aspect);
            return image;
        };
        const int depart = r->phase();
        const QImage clair = peint();
        EXPECT_EQ(clair, dessin(Aspect::clair, depart));
        // Colour changes while the phase stays still. A picture kept for the phase alone would
        // come out in the old colour.
        Theme::imposerAspect(&f, Aspect::sombre);
        const QImage sombre = peint();
        EXPECT_NE(sombre, clair);
        EXPECT_EQ(sombre, dessin(Aspect::sombre, depart));
        // Now the phase changes and the colour stays, the opposite case.
        horloge.avancer(95);
        ASSERT_EQ(r->phase(), (depart + 1) % 8);
        EXPECT_EQ(peint(), dessin(Aspect::sombre, r->phase()));
        Theme::imposerAspect(&f, Aspect::clair);
        EXPECT_EQ(peint(), dessin(Aspect::clair, r->phase()));
        // With the step already made, seven more complete the eight and return to the starting
        // phase. The aspect is light again too, so the picture must equal the very first one.
        horloge.avancer(7 * 95);
        ASSERT_EQ(r->phase(), depart);
        EXPECT_EQ(peint(), clair);
    }
    Plateforme::Horloge::installer(nullptr);
    QApplication::processEvents();
}

// Tous les pictogrammes, en clair et en sombre.
TEST(PictoVue, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* grille = new QGridLayout(&f);
        grille->setContentsMargins(16, 16, 16, 16);
        grille->setSpacing(14);
        int i = 0;
        for (const Picto p : Pictos::tous()) {
            grille->addWidget(new PictoVue(p, 24), i / 11, i % 11);
            ++i;
        }
        f.adjustSize();
        const QImage image = Rendus::ecrire(&f, "pictogrammes-" + Rendus::nomAspect(aspect));
        EXPECT_GT(image.width(), 11 * 24);
    }
}

TEST(Marques, variantesEtCoins) {
    Marque::enregistrerPolices();
    Rendus::Feuille f(Aspect::clair);
    // Without a choice the symbol follows the aspect, black on light and white on dark. The second
    // one asks for white and gets it even on a light sheet.
    SymboleQuorel auto_(32, std::nullopt, &f);
    SymboleQuorel bande(32, true, &f);
    EXPECT_EQ(auto_.image(), "symbole-noir");
    EXPECT_EQ(bande.image(), "symbole-blanc");
    Theme::imposerAspect(&f, Aspect::sombre);
    EXPECT_EQ(auto_.image(), "symbole-blanc");
    EXPECT_DOUBLE_EQ(PastilleQuorel::rayon, 9);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille g(aspect);
        auto* rangee = new QHBoxLayout(&g);
        rangee->setContentsMargins(20, 20, 20, 20);
        rangee->setSpacing(20);
        // Created without a parent: the layout hands the widgets to g, which then owns them.
        rangee->addWidget(new SymboleQuorel(40, std::nullopt));
        rangee->addWidget(new PastilleQuorel(52));
        rangee->addWidget(new PastilleQuorel(20));
        rangee->addWidget(new LogotypeQuorel(36));
        g.adjustSize();
        const QImage image = Rendus::ecrire(&g, "marques-" + Rendus::nomAspect(aspect));
        // La pastille est arrondie : son coin reste transparent (fond de la feuille).
        const QRect pastille = g.findChildren<PastilleQuorel*>().first()->geometry();
        // Widget positions are in points and the image has two pixels per point, hence the factor
        // of 2.
        EXPECT_EQ(image.pixelColor(pastille.topLeft() * 2), Theme::couleur(&Palette::fond, &g).toRgb());
    }
}

TEST(Theme, suitLeBureauEnModeAutomatique) {
    // Clears any mode left by an earlier test, since the desktop is followed in automatic mode.
    Apparence::reinitialiser();
    Plateforme::SchemaEnMemoire bureau;
    Theme::suivreLeBureau(bureau);
    QWidget vue;
    EXPECT_EQ(Theme::aspect(&vue), Aspect::clair);
    bureau.definir(true);
    EXPECT_EQ(Theme::aspect(&vue), Aspect::sombre);
    EXPECT_EQ(Theme::couleur(&Palette::fond, &vue), QColor(0x20, 0x11, 0x27));
    // The desktop is still dark here, so a light answer shows that an explicit mode outranks it.
    Apparence::definirMode(ModeChoisi::clair);
    EXPECT_EQ(Theme::aspect(&vue), Aspect::clair);
    // Back to automatic, which also leaves the process-wide mode as ReglagesDuBureau.demarrage
    // requires it.
    Apparence::definirMode(ModeChoisi::automatique);
    bureau.definir(false);
    EXPECT_EQ(Theme::aspect(&vue), Aspect::clair);
}
