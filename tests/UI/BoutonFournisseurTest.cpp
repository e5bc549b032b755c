/*
 * Checks the sign-in provider marks and the buttons that carry them. The marks are tested as
 * scaled paths and as pixels painted into an image by rendre, with no window involved. The buttons
 * are tested on a sheet through their three states: ready, in progress and inactive. A last test
 * writes one image per aspect for viewing.
 */
#include "Rendus.h"
#include "UI/Composants/BoutonFournisseur.h"

#include <QtWidgets/QVBoxLayout>

namespace {

using FournisseursFixture = Rendus::AvecHorloge;

// Paints one mark into a square image with nothing behind it. The transparent fill is needed
// because a new QImage holds undefined pixels, and the tests read an alpha of 0 as "not painted".
QImage rendre(FournisseurDeConnexion f, double cote, bool sombre) {
    QImage image{int(cote), int(cote), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    QPainter p(&image);
    MarquesFournisseurs::dessiner(p, f, QPointF(0, 0), cote, sombre);
    return image;
}

}  // namespace

TEST(MarquesFournisseurs, echelleDepuisLOrigine) {
    // Le G de 18 points tient dans sa boîte ; à 36 il est deux fois plus grand, sans décalage.
    QRectF boite18, boite36;
    // The union of all the parts gives the box of the whole mark; starting from a null rectangle
    // adds nothing, so the origin is not pulled in.
    for (const auto& partie : MarqueGoogle::parties()) {
        boite18 |= MarquesFournisseurs::aLEchelle(partie.chemin, 18, {18, 18}).boundingRect();
        boite36 |= MarquesFournisseurs::aLEchelle(partie.chemin, 18, {36, 36}).boundingRect();
    }
    EXPECT_GE(boite18.left(), -0.01);
    EXPECT_GE(boite18.top(), -0.01);
    EXPECT_LE(boite18.right(), 18.01);
    EXPECT_LE(boite18.bottom(), 18.01);
    EXPECT_GT(boite18.width(), 16);
    // Doubling the left edge as well as the width shows that scaling starts from the origin: an
    // edge at 0.5 must land on 1.0. Centring or an added offset would break this.
    EXPECT_NEAR(boite36.left(), 2 * boite18.left(), 1e-6);
    EXPECT_NEAR(boite36.width(), 2 * boite18.width(), 1e-6);
    // Un rectangle non carré prend le plus petit côté.
    const QRectF etroit = MarquesFournisseurs::aLEchelle(MarqueApple::pomme(), 24, {48, 24}).boundingRect();
    EXPECT_LE(etroit.right(), 24.01);
    // The count is asserted before the first part is indexed.
    ASSERT_EQ(MarqueGoogle::parties().size(), 4);
    EXPECT_EQ(MarqueGoogle::parties()[0].couleur, QColor::fromRgbF(0.259f, 0.522f, 0.957f));
}

TEST(MarquesFournisseurs, carresDeQuatreCouleurs) {
    // À 21 points : des carrés de 9 en (1, 1), (11, 1), (1, 11), (11, 11), séparés d'un point.
    const QImage i = rendre(FournisseurDeConnexion::microsoft, 21, false);
    struct Cas {
        QPoint point;
        bool plein;
    };
    const Cas cas[] = {{{1, 1}, true},   {{9, 9}, true},   {{10, 5}, false},  {{11, 1}, true}, {{5, 10}, false},
                       {{11, 11}, true}, {{19, 19}, true}, {{20, 20}, false}, {{0, 0}, false}, {{1, 19}, true}};
    for (const Cas& c : cas)
        EXPECT_EQ(qAlpha(i.pixel(c.point)) > 0, c.plein) << c.point.x() << "," << c.point.y();
    // One pixel from the top left square and one from the top right, which must differ in colour.
    EXPECT_NE(i.pixel(2, 2), i.pixel(12, 2));
}

TEST(MarquesFournisseurs, laPommeSuitLAspectLesAutresNon) {
    for (const bool sombre : {false, true}) {
        const QImage pomme = rendre(FournisseurDeConnexion::apple, 48, sombre);
        EXPECT_EQ(QColor(pomme.pixel(24, 28)), sombre ? QColor(Qt::white) : QColor(Qt::black));
        // Whole images are compared, so a single pixel that depended on the aspect would be enough
        // to fail.
        EXPECT_EQ(rendre(FournisseurDeConnexion::google, 36, sombre),
                  rendre(FournisseurDeConnexion::google, 36, !sombre));
        EXPECT_EQ(rendre(FournisseurDeConnexion::microsoft, 21, sombre),
                  rendre(FournisseurDeConnexion::microsoft, 21, !sombre));
    }
}

TEST_F(FournisseursFixture, boutonsEtatsEtTextes) {
    Rendus::Feuille f(Aspect::clair);
    struct Cas {
        FournisseurDeConnexion fournisseur;
        QString titre;
    };
    const Cas cas[] = {{FournisseurDeConnexion::google, "Continuer avec Google"},
                       {FournisseurDeConnexion::microsoft, "Continuer avec Microsoft"},
                       {FournisseurDeConnexion::apple, "Continuer avec Apple"}};
    for (const Cas& c : cas) {
        int clics = 0;
        BoutonFournisseur b(
            c.fournisseur, false, true, [&] { ++clics; }, &f);
        EXPECT_EQ(b.titre(), c.titre);
        EXPECT_EQ(b.accessibleName(), c.titre);
        EXPECT_EQ(b.couleurEncre(), Theme::couleur(&Palette::encre, &f));
        EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
        b.click();
        EXPECT_EQ(clics, 1);
        // En cours : le rouet, « Connexion… », et aucun clic, même actif.
        b.definirEnCours(true);
        EXPECT_EQ(b.titre(), QString::fromUtf8("Connexion…"));
        EXPECT_FALSE(b.isEnabled());
        b.click();
        EXPECT_EQ(clics, 1);
        // Inactif : l'encre tertiaire, aucun clic.
        b.definirEnCours(false);
        b.definirActif(false);
        EXPECT_EQ(b.couleurEncre(), Theme::couleur(&Palette::encreTertiaire, &f));
        b.click();
        EXPECT_EQ(clics, 1);
        // 52 is a minimum, leaving room for a larger font to make the button taller.
        EXPECT_GE(b.sizeHint().height(), 52);
    }
}

TEST_F(FournisseursFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(28, 28, 28, 28);
        col->setSpacing(12);
        col->addWidget(new BoutonFournisseur(FournisseurDeConnexion::google, false, true, {}));
        col->addWidget(new BoutonFournisseur(FournisseurDeConnexion::microsoft, false, true, {}));
        col->addWidget(new BoutonFournisseur(FournisseurDeConnexion::apple, false, true, {}));
        col->addWidget(new SeparateurOu);
        col->addWidget(new BoutonFournisseur(FournisseurDeConnexion::google, true, true, {}));
        col->addWidget(new BoutonFournisseur(FournisseurDeConnexion::apple, false, false, {}));
        // The marks have no parent at first; adding this row to col hands them to the sheet, which
        // deletes them at the end of each pass.
        auto* marques = new QHBoxLayout;
        marques->addWidget(new MarqueGoogle(36));
        marques->addWidget(new MarqueMicrosoft(36));
        marques->addWidget(new MarqueApple(36));
        marques->addStretch();
        col->addLayout(marques);
        f.resize(400, 460);
        Rendus::ecrire(&f, "fournisseurs-" + Rendus::nomAspect(aspect));
    }
}
