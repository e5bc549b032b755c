#include "Core/Captation/GainLent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Captation::GainLent;

namespace {

// Un bloc de 10 ms de valeur constante, au niveau donné (dB de la moyenne des carrés).
std::vector<float> blocA(double niveauDB) {
    return std::vector<float>(160, static_cast<float>(std::pow(10.0, niveauDB / 20)));
}

// Des blocs au niveau donné ; avec `silences`, un bloc sur deux à −110 dB
// garde le plancher du bruit en bas.
void pendant(GainLent& g, double secondes, double niveauDB, bool apprendre, bool silences = false) {
    for (int k = 0; k < static_cast<int>(std::lround(secondes * 100)); ++k) {
        auto b = blocA(silences && k % 2 ? -110 : niveauDB);
        g.appliquer(b, apprendre);
    }
}

TEST(GainLent, SansApprendreGardeSonGainEtSuitLePlancher) {
    GainLent g;
    auto b = blocA(-40);
    const auto copie = b;
    g.appliquer(b, false);
    EXPECT_EQ(b, copie);  // gain nul : le bloc n'est pas touché
    EXPECT_NEAR(*g.plancherDB, -40, 1e-3);
    EXPECT_FALSE(g.puissanceParole);

    g.gainDB = 6;
    pendant(g, 1, -20, false);
    EXPECT_FLOAT_EQ(g.gainDB, 6);
    EXPECT_NEAR(*g.plancherDB, -39, 0.01);  // monte d'1 dB par seconde
    auto c = blocA(-20);
    g.appliquer(c, false);
    EXPECT_NEAR(c[0], copie[0] * 10 * std::pow(10.0f, 6.0f / 20), 1e-5);
    pendant(g, 0.01, -70, false);
    EXPECT_NEAR(*g.plancherDB, -70, 1e-3);  // suit une baisse tout de suite
}

TEST(GainLent, MargeAuDessusDuBruit) {
    for (const double niveau : {-53.9, -54.1}) {
        GainLent g;
        g.plancherDB = -60;
        auto b = blocA(niveau);
        g.appliquer(b, true);
        // Le plancher monte de 0,01 dB pendant le bloc : le seuil est −53,99 dB.
        EXPECT_EQ(g.puissanceParole.has_value(), niveau > -54) << niveau;
        EXPECT_EQ(g.gainDB > 0, niveau > -54) << niveau;
    }
}

TEST(GainLent, ParoleFaibleMonteJusquAuMaximum) {
    GainLent g;
    g.plancherDB = -100;
    pendant(g, 60, -80, true, true);  // il faudrait 54 dB
    EXPECT_NEAR(g.gainDB, 18, 0.1);
    GainLent h;
    pendant(h, 60, -36, true, true);  // il faut 10 dB
    EXPECT_NEAR(h.gainDB, 10, 0.1);
    pendant(h, 3, -36, true, true);
    EXPECT_LE(h.gainDB, 10.0f + 1e-3f);
}

TEST(GainLent, ParoleFortRameneVersZeroJamaisEnDessous) {
    GainLent g;
    g.plancherDB = -100;
    g.gainDB = 6;
    float precedent = g.gainDB;
    for (int k = 0; k < 3000; ++k) {
        auto b = blocA(-10);
        g.appliquer(b, true);
        EXPECT_LE(g.gainDB, precedent);
        EXPECT_GE(g.gainDB, 0.0f);
        precedent = g.gainDB;
    }
    EXPECT_EQ(g.gainDB, 0.0f);
}

TEST(GainLent, BlocVideSansEffet) {
    GainLent g;
    g.appliquer({}, true);
    EXPECT_EQ(g, GainLent{});
}

}  // namespace
