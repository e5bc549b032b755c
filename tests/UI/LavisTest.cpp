/*
 * Checks what is painted behind the content, then the layout that limits its width. The veils are
 * first tested as plain results, with the choice by aspect and the geometry of the gradients, and
 * then painted from a theme adopted for the whole application, which has to be reset afterwards.
 * The width cap is checked by its calculation and then on real texts. The last test counts the
 * paintings of a widget placed under the page background, to make sure that an opaque page spares
 * it.
 */
#include "Rendus.h"
#include "UI/Composants/Lavis.h"

#include <QtTest/QTest>

#include <numbers>

namespace {

ThemeServi avecVoiles() {
    ThemeServi t = ThemeServi::integre();
    t.key = "aurore";
    // The veils are optional in a theme: they must be given a value before the modes below can be
    // filled in.
    t.voiles = ThemeServi::VoilesParMode{};
    Voile clair;
    clair.arrets = {{"#CF76DB", 0.35, 0}, {"#FDFDFC", 0, 1}};
    t.voiles->light.fond = clair;
    Voile sombre;
    sombre.forme = "lineaire";
    sombre.angle = 172;
    sombre.arrets = {{"#472650", 0.9, 0}, {"#201127", 0, 1}};
    t.voiles->dark.fond = sombre;
    t.voiles->dark.nav = Voile{};  // sans arrêt : pas de lavis
    return t;
}

}  // namespace

TEST(Lavis, choixDuVoile) {
    const ThemeServi t = avecVoiles();
    EXPECT_FALSE(LavisDuTheme::voile(ThemeServi::integre(), Aspect::clair, &Voiles::fond));
    // The light veil sets no shape in avecVoiles, so "radial" is the default value.
    EXPECT_EQ(LavisDuTheme::voile(t, Aspect::clair, &Voiles::fond)->forme, "radial");
    EXPECT_EQ(LavisDuTheme::voile(t, Aspect::sombre, &Voiles::fond)->forme, "lineaire");
    // Two ways of having no veil: the dark navigation has one without stops, the light navigation
    // was never given one. The answer is the same.
    EXPECT_FALSE(LavisDuTheme::voile(t, Aspect::sombre, &Voiles::nav));
    EXPECT_FALSE(LavisDuTheme::voile(t, Aspect::clair, &Voiles::nav));
}

TEST(Lavis, geometrie) {
    Voile v;
    // With the default values, 520 × 0.9 / 1.2 = 390.
    EXPECT_DOUBLE_EQ(LavisDuTheme::hauteurRadiale(v), 520 * 0.9 / 1.2);
    v.rx = 0;
    // A zero rx cannot serve as a divisor: the height stays at 520.
    EXPECT_DOUBLE_EQ(LavisDuTheme::hauteurRadiale(v), 520);
    // The points are fractions of the surface: at 0 the gradient runs from top to bottom, at 90
    // from left to right. The tolerance absorbs the rounding of the trigonometry.
    const auto [a0, b0] = LavisDuTheme::pointsLineaires(0);
    EXPECT_NEAR(a0.x(), 0.5, 1e-12);
    EXPECT_NEAR(a0.y(), 0, 1e-12);
    EXPECT_NEAR(b0.y(), 1, 1e-12);
    const auto [a90, b90] = LavisDuTheme::pointsLineaires(90);
    EXPECT_NEAR(a90.x(), 0, 1e-12);
    EXPECT_NEAR(b90.x(), 1, 1e-12);
    EXPECT_NEAR(b90.y(), 0.5, 1e-12);
}

TEST(FondProjet, tuiles) {
    const auto o = FondProjet::origines(250, 130);
    // Tiles measure 120. Three columns and two rows would cover 250 by 130; one more of each is
    // laid, so the last origin is (3 × 120, 2 × 120), beyond the surface.
    EXPECT_EQ(o.size(), 4 * 3);
    EXPECT_EQ(o.back(), QPointF(360, 240));
    EXPECT_TRUE(FondProjet::motif().boundingRect().adjusted(-1, -1, 1, 1).intersects(QRectF(0, 0, 120, 120)));
    // The pattern does not spill over the right edge of its tile into the next one.
    EXPECT_LE(FondProjet::motif().boundingRect().right(), 120);
}

TEST(Lavis, planche) {
    // The adopted theme is shared by the whole application: it is reset before, to start from a
    // known state, and after, so that "aurore" does not leak into other tests.
    Apparence::reinitialiser();
    Apparence::adopter(avecVoiles());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        f.resize(640, 360);
        auto* page = new FondDePage(&f);
        page->setGeometry(0, 0, 320, 360);
        auto* projet = new FondProjet(QColor(0x8B, 0x3F, 0xBF), &f);
        projet->setGeometry(320, 0, 320, 360);
        Rendus::ecrire(&f, "planche-fonds-" + Rendus::nomAspect(aspect));
    }
    Apparence::reinitialiser();
}

#include "UI/Composants/PlafondDeLargeur.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

TEST(PlafondDeLargeur, largeursOffertes) {
    // The smaller of the two widths wins. A missing one sets no limit, and when both are missing
    // there is no width to offer.
    EXPECT_EQ(PlafondDeLargeur::largeurOfferte(500.0, 300.0), 300);
    EXPECT_EQ(PlafondDeLargeur::largeurOfferte(200.0, 300.0), 200);
    EXPECT_EQ(PlafondDeLargeur::largeurOfferte(std::nullopt, 300.0), 300);
    EXPECT_EQ(PlafondDeLargeur::largeurOfferte(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(PlafondDeLargeur::largeurOfferte(640.0, std::nullopt), 640);
}

TEST(PlafondDeLargeur, unTexteCourtGardeSaLargeurUnLongSePlie) {
    QWidget vide;
    auto* rien = new PlafondDeLargeur(300, &vide);
    EXPECT_EQ(rien->sizeHint(), QSize(0, 0));

    QWidget hote;
    auto* plafond = new PlafondDeLargeur(300, &hote);
    auto* court = new Texte("Bonjour", Typographie::texte(13, QFont::Normal), &Palette::encre);
    plafond->addWidget(court);
    EXPECT_LT(plafond->sizeHint().width(), 300);

    QWidget hote2;
    auto* plafond2 = new PlafondDeLargeur(300, &hote2);
    auto* long_ = new Texte(QString("Une question assez longue pour dépasser le plafond. ").repeated(4),
                            Typographie::texte(13, QFont::Normal), &Palette::encre);
    // Without wrapping, the text would ask for the width of its whole line and could not fold
    // under the cap.
    long_->setWordWrap(true);
    plafond2->addWidget(long_);
    EXPECT_LE(plafond2->sizeHint().width(), 300);
    hote2.resize(500, 200);
    // The window is never shown, so the geometry is given by hand: of the 500 points offered, the
    // text takes 300.
    plafond2->setGeometry(QRect(0, 0, 500, 200));
    EXPECT_EQ(long_->width(), 300);
}

namespace {

// Compte ses peintures : une page opaque posée dessus les lui épargne.
class Dessous final : public QWidget {
public:
    using QWidget::QWidget;
    int peintures = 0;
    QRegion regions;

protected:
    void paintEvent(QPaintEvent* e) override {
        ++peintures;
        // The region is the part Qt actually asks to repaint, with what opaque neighbours cover
        // already removed; adding them up shows where this widget was painted.
        regions += e->region();
    }
};

}  // namespace

TEST(FondDePage, ilEpargneCeQuIlCouvre) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille f(aspect);
        // The window has to be really exposed here, otherwise the wait below would run out of
        // time.
        f.setAttribute(Qt::WA_DontShowOnScreen, false);
        f.resize(200, 120);
        auto* dessous = new Dessous(&f);
        dessous->setGeometry(0, 0, 200, 120);
        // Created after dessous, the page lies above it and covers it from y = 30 down, leaving a
        // band of 30 points.
        auto* page = new FondDePage(&f);
        page->setGeometry(0, 30, 200, 90);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // A condition for what follows: a page background that let anything through could not
        // spare what lies beneath.
        EXPECT_EQ(Theme::couleur(&Palette::fond, page).alpha(), 255);
        // Seule la bande qu'il laisse se peint dessous.
        dessous->peintures = 0;
        dessous->regions = QRegion();
        f.repaint();
        EXPECT_EQ(dessous->peintures, 1);
        EXPECT_EQ(dessous->regions, QRegion(0, 0, 200, 30));
        dessous->peintures = 0;
        // Repainting a widget that is not opaque also repaints what is under it. The count staying
        // at zero shows that the page declares itself opaque.
        page->repaint();
        EXPECT_EQ(dessous->peintures, 0);
        // Et ce qu'il peint est son fond, jusqu'au bord.
        const QImage image = f.grab().toImage();
        // The last row is taken from the image and not from the 120 points of the window, since a
        // capture follows the screen's pixel ratio.
        EXPECT_EQ(image.pixelColor(0, image.height() - 1), Theme::couleur(&Palette::fond, page));
    }
}
