#include "Core/Apparence/Marque.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Typographie.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {
struct EchelleFixee : ::testing::Test {
    void TearDown() override { Typographie::definirEchelle(std::nullopt); }
};
}  // namespace

TEST_F(EchelleFixee, texteSuitLaTailleDuBureauJusquAuPlafond) {
    struct Cas {
        double echelle, taille, plafond;
        int pixels;
    };
    for (const Cas& c : {Cas{100, 12, 3.5, 12}, Cas{250, 12, 3.5, 30}, Cas{400, 12, 3.5, 42}, Cas{250, 12, 1, 12},
                         Cas{120, 13, 1.2, 16}}) {
        Typographie::definirEchelle(c.echelle);
        const QFont f = Typographie::texte(c.taille, QFont::Normal, Typographie::Dessin::defaut, c.plafond);
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.echelle << " " << c.taille << " " << c.plafond;
        EXPECT_EQ(f.weight(), QFont::Normal);
    }
    Typographie::definirEchelle(400);
    const QFont e = Typographie::etiquette();
    EXPECT_EQ(e.pixelSize(), 22);
    EXPECT_EQ(e.weight(), QFont::Bold);
    EXPECT_NEAR(e.letterSpacing(), 1.1, 0.02);  // Qt arrondit au 1/64
}

TEST_F(EchelleFixee, titres) {
    Typographie::definirEchelle(100);
    EXPECT_EQ(Typographie::titraille(10).pixelSize(), 13);
    const QFont t = Typographie::titraille(34);
    EXPECT_EQ(t.pixelSize(), 34);
    EXPECT_NEAR(t.letterSpacing(), -0.85, 0.02);
    EXPECT_NEAR(Typographie::interlettrageTitre(34), -0.85, 1e-12);
    EXPECT_EQ(t.family(), Marque::titreNom());
}

TEST_F(EchelleFixee, lignesAdaptatives) {
    Typographie::definirEchelle(100);
    EXPECT_EQ(Typographie::lignes(2), 2);
    Typographie::definirEchelle(200);
    EXPECT_EQ(Typographie::lignes(2), 4);
}

TEST(LigneAdaptative, passeEnColonneQuandLaLargeurManque) {
    LigneAdaptative ligne(12, 6);
    ligne.setAttribute(Qt::WA_DontShowOnScreen);
    ligne.show();
    auto* a = new QLabel("Un libellé assez long");
    auto* b = new QLabel("Un autre");
    a->setFixedSize(160, 20);
    b->setFixedSize(90, 20);
    ligne.ajouter(a);
    ligne.ajouter(b);
    ligne.resize(400, 40);
    EXPECT_FALSE(ligne.enColonne());
    EXPECT_EQ(b->x(), 172);
    ligne.resize(200, 60);
    EXPECT_TRUE(ligne.enColonne());
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(b->y(), 26);
    EXPECT_EQ(ligne.heightForWidth(200), 46);
    ligne.resize(400, 40);
    EXPECT_FALSE(ligne.enColonne());
}

TEST(Marque, laPoliceDesTitresSEnregistreUneFois) {
    if (!Marque::policeEnregistree()) {
        EXPECT_EQ(Marque::titreNom(), "FunnelDisplay-ExtraBold");
    }
    Marque::enregistrerPolices();
    EXPECT_TRUE(Marque::policeEnregistree());
    const QString nom = Marque::titreNom();
    EXPECT_NE(nom, "FunnelDisplay-ExtraBold");
    EXPECT_TRUE(QFontDatabase::families().contains(nom)) << nom.toStdString();
    EXPECT_EQ(QFontDatabase::weight(nom, QFontDatabase::styles(nom).first()), QFont::ExtraBold);
    Marque::enregistrerPolices();
    EXPECT_EQ(Marque::titreNom(), nom);
    EXPECT_EQ(QFontInfo(Typographie::titraille(28)).family(), nom);
}
