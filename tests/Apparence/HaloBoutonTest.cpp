#include "Core/Apparence/HaloBouton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using std::numbers::pi;

TEST(HaloBouton, tables) {
    EXPECT_EQ(HaloBouton::rvbTable(0), (std::array<int, 3>{234, 67, 53}));
    EXPECT_DOUBLE_EQ(HaloBouton::opaciteTable(0), 0.015);
    EXPECT_EQ(HaloBouton::rvbTable(511), (std::array<int, 3>{66, 133, 244}));
    EXPECT_DOUBLE_EQ(HaloBouton::opaciteTable(511), 0);
    EXPECT_EQ(HaloBouton::couleur(0.3), (std::array<int, 3>{52, 168, 83}));
    EXPECT_EQ(HaloBouton::couleur(0.5), (std::array<int, 3>{52, 168, 83}));
    EXPECT_EQ(HaloBouton::couleur(0.04), (std::array<int, 3>{234, 67, 53}));
    EXPECT_EQ(HaloBouton::couleur(0.17), (std::array<int, 3>{251, 188, 4}));
    // Au quart du chemin entre 0.17 et 0.3.
    EXPECT_EQ(HaloBouton::couleur(0.2025), (std::array<int, 3>{201, 183, 24}));
    EXPECT_EQ(HaloBouton::couleur(-1), (std::array<int, 3>{234, 67, 53}));
    EXPECT_EQ(HaloBouton::couleur(2), (std::array<int, 3>{66, 133, 244}));
}

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel lire(const HaloBouton::Rendu& rendu, int i, int j) {
    const auto* o = reinterpret_cast<const unsigned char*>(rendu.octets.constData()) + 4 * (j * rendu.largeur + i);
    return {o[0], o[1], o[2], o[3]};
}

}  // namespace

TEST(HaloBouton, tailleEtZonesVides) {
    const double W = 120, H = 32, echelle = 2;
    const auto r = HaloBouton::rendu(W, H, 60, echelle);
    EXPECT_EQ(r.largeur, 352);
    EXPECT_EQ(r.hauteur, 176);
    ASSERT_EQ(r.octets.size(), 352 * 176 * 4);
    int allumes = 0;
    for (int j = 0; j < r.hauteur; ++j)
        for (int i = 0; i < r.largeur; ++i) {
            const Pixel p = lire(r, i, j);
            EXPECT_LE(p.r, p.a);
            EXPECT_LE(p.g, p.a);
            EXPECT_LE(p.b, p.a);
            const double x = (i + 0.5) / echelle - 28, y = (j + 0.5) / echelle - 28;
            const double c = std::clamp(x, 16.0, W - 16);
            const double D = std::hypot(x - c, y - H / 2) - 16;
            if (D > 0.42 * H || D < -1) {
                ASSERT_EQ(p.a, 0) << i << "," << j;
            }
            allumes += p.a > 0;
        }
    EXPECT_GT(allumes, 1000);
}

TEST(HaloBouton, laBandeSuitSEtBoucleSurLePerimetre) {
    const double m = 2 * pi * 16 + 2 * 88;
    EXPECT_NEAR(m, 276.5, 0.1);
    const auto a = HaloBouton::rendu(120, 32, 30, 1);
    const auto b = HaloBouton::rendu(120, 32, 30 + m, 1);
    EXPECT_EQ(a.octets, b.octets);
    // Le centre de la bande (haut, x = 16 + 30) est éclairé ; l'opposé (bas, même x) ne l'est pas.
    const int i = 28 + 46, haut = 28 - 2, bas = 28 + 32 + 1;
    EXPECT_GT(lire(a, i, haut).a, 0);
    EXPECT_EQ(lire(a, i, bas).a, 0);
}

TEST(HaloBouton, couvertureDuBord) {
    // Un pixel juste sur le bord du haut (D = 0) : g = 0,5 ; un demi-pixel au-dessus : g = 0.
    const double W = 120, H = 32;
    const double s = 44;  // centre de bande à x = 60 sur le bord du haut
    const auto r = HaloBouton::rendu(W, H, s, 1);
    // Pixel j = 27 : centre à y = −0,5 (D = 0,5 : pleine couverture) ; j = 28 : y = 0,5 (D = −0,5 : g = 1, sauté).
    const int i = 28 + 60;
    const Pixel dehors = lire(r, i, 27);
    const Pixel dedans = lire(r, i, 28);
    EXPECT_GT(dehors.a, 0);
    EXPECT_EQ(dedans.a, 0);
    const auto r2 = HaloBouton::rendu(W, H, s, 2);
    // À l'échelle 2, j = 55 : y = −0,25, D = 0,25, p = 0,5 → g = 0 ; j = 56 : y = 0,25, D = −0,25 → g = 1.
    EXPECT_GT(lire(r2, 2 * i, 55).a, 0);
    EXPECT_EQ(lire(r2, 2 * i, 56).a, 0);
}

TEST(HaloBouton, tailleNulle) {
    const auto r = HaloBouton::rendu(-56, 10, 0, 1);
    EXPECT_TRUE(r.octets.isEmpty());
}

TEST(ContourCapsule, positionsVisees) {
    const ContourCapsule c{200, 40};
    EXPECT_NEAR(c.P(), 445.66, 0.01);
    struct Cas {
        double x, y, attendu;
    };
    for (const Cas& k : {Cas{100, 5, 80}, Cas{100, 35, 160 + 20 * pi + 80}, Cas{200, 20, 160 + 10 * pi},
                         Cas{0, 20, 320 + 30 * pi}, Cas{20, 0, 0}})
        EXPECT_NEAR(c.positionVisee(k.x, k.y), k.attendu, 1e-9) << k.x << "," << k.y;
}

TEST(ContourCapsule, pasParLePlusCourt) {
    const ContourCapsule c{200, 40};
    const auto [s, d] = c.pas(5, 440);
    EXPECT_NEAR(d, -10.66, 0.01);
    EXPECT_NEAR(s, std::fmod(5 + 0.16 * d + c.P(), c.P()), 1e-9);
    EXPECT_LT(s, 5);  // à reculons, vers l'origine
    // Deux pas plus loin, la lueur a franchi l'origine sans saut.
    double t = s;
    for (int i = 0; i < 3; ++i)
        t = c.pas(t, 440).first;
    EXPECT_GT(t, 440);
    EXPECT_LT(t, c.P());
    const ContourCapsule carre{30, 30};
    EXPECT_DOUBLE_EQ(carre.L(), 0);
    EXPECT_DOUBLE_EQ(carre.P(), 30 * pi);
}
