#include "Rendus.h"
#include "UI/Composants/HaloMagnetique.h"

#include <numbers>

namespace {

class HaloFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        AvecHorloge::SetUp();
        feuille = std::make_unique<Rendus::Feuille>(Aspect::clair);
        controle = new QWidget(feuille.get());
        controle->setGeometry(40, 40, 200, 40);
        feuille->resize(280, 120);
        feuille->show();
        halo = new HaloMagnetique(controle, true);
    }
    void TearDown() override {
        Theme::definirMouvementReduit(false);
        feuille.reset();
        AvecHorloge::TearDown();
    }
    std::unique_ptr<Rendus::Feuille> feuille;
    QWidget* controle = nullptr;
    HaloMagnetique* halo = nullptr;
};

}  // namespace

TEST_F(HaloFixture, seCaleAutourDuControle) {
    EXPECT_EQ(halo->geometry(), QRect(12, 12, 256, 96));
    EXPECT_TRUE(halo->testAttribute(Qt::WA_TransparentForMouseEvents));
    controle->move(50, 40);
    EXPECT_EQ(halo->geometry(), QRect(22, 12, 256, 96));
}

TEST_F(HaloFixture, premierSurvolSansGlissementPuisGlissePlusCourt) {
    halo->viser({100, 5});
    ASSERT_TRUE(halo->position());
    EXPECT_DOUBLE_EQ(*halo->position(), 80);
    EXPECT_TRUE(halo->survole());
    horloge.avancer(400);
    EXPECT_NEAR(halo->opacite(), 1, 1e-9);

    halo->viser({100, 35});
    EXPECT_NEAR(halo->cible(), 160 + 20 * std::numbers::pi + 80, 1e-9);
    // Vers (150, 35) : 252,83, plus court en avant ; la lueur glisse de 16 % par pas.
    halo->viser({150, 35});
    horloge.avancer(0);
    const double apres = *halo->position();
    EXPECT_GT(apres, 80);
    EXPECT_LT(apres, halo->cible());
    horloge.avancer(3000);
    EXPECT_NEAR(*halo->position(), halo->cible(), 0.3);
    EXPECT_FALSE(halo->boucleEnCours());

    halo->quitter();
    horloge.avancer(400);
    EXPECT_DOUBLE_EQ(halo->opacite(), 0);
    // La position reste pour le survol suivant.
    EXPECT_TRUE(halo->position());
}

TEST_F(HaloFixture, sansMouvementSauteALaCible) {
    halo->viser({100, 5});
    horloge.avancer(16);
    Theme::definirMouvementReduit(true);
    halo->viser({100, 35});
    horloge.avancer(1);
    EXPECT_DOUBLE_EQ(*halo->position(), halo->cible());
}

TEST_F(HaloFixture, inactifRienNeSeMontre) {
    halo->definirActif(false);
    halo->viser({100, 5});
    EXPECT_FALSE(halo->position());
    EXPECT_FALSE(halo->survole());
    halo->definirActif(true);
    halo->viser({100, 5});
    horloge.avancer(400);
    EXPECT_DOUBLE_EQ(halo->opacite(), 1);
    halo->definirActif(false);
    EXPECT_FALSE(halo->survole());
    horloge.avancer(150);
    EXPECT_GT(halo->opacite(), 0);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(halo->opacite(), 0);
}

TEST_F(HaloFixture, largeurNulle) {
    controle->resize(0, 40);
    halo->viser({0, 5});
    EXPECT_FALSE(halo->position());
}
