#include "Core/Captation/PorteSpectrale.h"

#include "SignauxEcho.h"

#include <gtest/gtest.h>

#include <cmath>

using Captation::PorteSpectrale;
using Captation::ReglagesPorte;

namespace {

// Passe tout le signal par blocs ; rend la sortie et la dernière part d'écho.
struct Passage {
    std::vector<float> sortie;
    std::vector<float> parts;
};

template <typename Avant>
Passage passer(PorteSpectrale& p, const std::vector<float>& moi, const std::vector<float>& ref, Avant avant) {
    Passage r;
    r.sortie = moi;
    const int pas = p.reglages().pas;
    for (std::size_t i = 0, k = 0; i + pas <= moi.size(); i += pas, ++k) {
        const bool actif = avant(k);
        r.parts.push_back(p.traiter(std::span(r.sortie).subspan(i, pas), std::span(ref).subspan(i, pas), actif));
    }
    return r;
}

std::span<const float> fin(const std::vector<float>& x, std::size_t n) {
    return std::span(x).subspan(x.size() - n, n);
}

TEST(PorteSpectrale, ReglagesStandard) {
    PorteSpectrale p(ReglagesPorte{});
    EXPECT_EQ(p.reglages().trame, 320);
    EXPECT_EQ(p.reglages().pas, 160);
    EXPECT_EQ(p.reglages().tailleFFT, 512);
    EXPECT_EQ(p.reglages().bandes, 24);
    EXPECT_EQ(p.recouvrement(), 2);
    EXPECT_FLOAT_EQ(p.normalisation(), 1.0f);
    EXPECT_EQ(p.cases(), 257);
    const std::vector<int> bords{0,  3,  6,  9,  12, 15,  18,  22,  25,  29,  34,  39, 44,
                                 50, 58, 66, 76, 88, 102, 119, 139, 162, 189, 219, 257};
    EXPECT_EQ(std::vector<int>(p.debutBande().begin(), p.debutBande().end()), bords);
    EXPECT_NEAR(p.alpha(), 0.631f, 1e-3);
    EXPECT_NEAR(p.oubliTransfert(), 0.995f, 1e-3);
    EXPECT_NEAR(p.oubliCoherence(), 0.905f, 1e-3);
    EXPECT_NEAR(p.gainMin(), 0.0562f, 1e-4);
    EXPECT_NEAR(p.seuilEuxSeul(), 3.98f, 1e-2);
    EXPECT_FALSE(p.transfertPret());
}

TEST(PorteSpectrale, NormalisationDesReglages) {
    const struct {
        int trame, pas, tailleFFT, bandes;
        int trameAttendue, recouvrement, tailleAttendue, bandesAttendues;
    } cas[] = {
        {300, 160, 512, 24, 320, 2, 512, 24},    {100, 160, 512, 24, 320, 2, 512, 24},
        {640, 160, 512, 24, 640, 4, 1024, 24},   {320, 160, 100, 24, 320, 2, 512, 24},
        {320, 160, 512, 1000, 320, 2, 512, 257}, {320, 0, 8, 0, 320, 320, 512, 1},
    };
    for (const auto& c : cas) {
        ReglagesPorte r;
        r.trame = c.trame;
        r.pas = c.pas;
        r.tailleFFT = c.tailleFFT;
        r.bandes = c.bandes;
        PorteSpectrale p(r);
        EXPECT_EQ(p.reglages().trame, c.trameAttendue) << c.trame << "/" << c.pas;
        EXPECT_EQ(p.recouvrement(), c.recouvrement) << c.trame << "/" << c.pas;
        EXPECT_EQ(p.reglages().tailleFFT, c.tailleAttendue) << c.trame << "/" << c.pas;
        EXPECT_EQ(p.reglages().bandes, c.bandesAttendues) << c.trame << "/" << c.pas;
        EXPECT_FLOAT_EQ(p.normalisation(), 2.0f / c.recouvrement);
    }
    // Plus de bandes que de cases : une case par bande.
    ReglagesPorte r;
    r.bandes = 1000;
    PorteSpectrale p(r);
    for (int j = 0; j <= 257; ++j)
        EXPECT_EQ(p.debutBande()[j], j);
}

// Au repos la porte rend le micro retardé d'exactement trame − pas.
TEST(PorteSpectrale, AuReposRetardeExactementDUneTrameMoinsUnPas) {
    for (const int trame : {320, 640}) {
        ReglagesPorte r;
        r.trame = trame;
        PorteSpectrale p(r);
        const auto moi = Essais::bruit(16000, 1);
        const auto ref = Essais::bruit(16000, 2);
        const auto sortie = passer(p, moi, ref, [](std::size_t) { return false; });
        const int retard = trame - 160;
        for (int i = 0; i < retard; ++i)
            ASSERT_EQ(sortie.sortie[i], 0.0f);
        for (std::size_t i = retard; i < moi.size(); ++i)
            ASSERT_EQ(sortie.sortie[i], moi[i - retard]) << i;
        for (float part : sortie.parts)
            EXPECT_EQ(part, 0.0f);
    }
}

// Sans amorce la porte ne prédit aucun écho ; agir ou non ne change que des
// arrondis, et passer d'un chemin à l'autre ne fait pas de saut.
TEST(PorteSpectrale, SansAmorceLeSignalPasseEtLesBasculesSontContinues) {
    PorteSpectrale p(ReglagesPorte{});
    const auto moi = Essais::bruit(32000, 3);
    const auto ref = Essais::bruit(32000, 4);
    const auto sortie = passer(p, moi, ref, [](std::size_t k) { return (k / 7) % 2 == 0; });
    for (std::size_t i = 160; i < moi.size(); ++i)
        ASSERT_NEAR(sortie.sortie[i], moi[i - 160], 1e-5) << i;
    for (float part : sortie.parts)
        EXPECT_EQ(part, 0.0f);
}

TEST(PorteSpectrale, BlocDeMauvaiseTaillePasseIntact) {
    PorteSpectrale p(ReglagesPorte{});
    p.amorcer(1.0f, std::nullopt);
    auto bloc = Essais::bruit(100, 5);
    const auto copie = bloc;
    const auto ref = Essais::bruit(160, 6);
    EXPECT_EQ(p.traiter(bloc, ref, true), 0.0f);
    EXPECT_EQ(bloc, copie);
    auto bon = Essais::bruit(160, 7);
    const auto court = Essais::bruit(159, 8);
    const auto avant = bon;
    EXPECT_EQ(p.traiter(bon, court, true), 0.0f);
    EXPECT_EQ(bon, avant);
    EXPECT_EQ(p.traiter(bon, {}, true), 0.0f);
    EXPECT_EQ(bon, avant);
}

// Un sinus de 1 kHz (dix périodes par pas : toutes les trames sont égales)
// dont le micro ne tient que l'écho prédit à la part T : le gain de chaque
// bande tend vers 1 − beta·T, borné par le plancher de −25 dB dès T = 0,5.
TEST(PorteSpectrale, PlancherAtteintDesQueLEchoFaitLaMoitie) {
    const struct {
        float part;
        float gainAttendu;
    } cas[] = {{0.5f, 0.05623f}, {0.45f, 0.1f}, {0.3f, 0.4f}};
    for (const auto& c : cas) {
        PorteSpectrale p(ReglagesPorte{});
        p.amorcer(std::sqrt(c.part), std::nullopt);
        p.gelerAdaptation(1000);
        const auto ton = Essais::sinus(16000, 1000, 0.5f);
        const auto sortie = passer(p, ton, ton, [](std::size_t) { return true; });
        const double rapport = Essais::amplitudeA(fin(sortie.sortie, 8000), 1000) / 0.5;
        EXPECT_NEAR(rapport, c.gainAttendu, 0.02 * c.gainAttendu) << c.part;
        EXPECT_NEAR(sortie.parts.back(), c.part, 1e-3) << c.part;
    }
}

// Le micro ne tient que l'écho : il perd 25 dB ; un ton de parole double
// garde son niveau pendant que l'écho autour est retiré.
TEST(PorteSpectrale, EchoSeulAttenueEtParoleDoubleGardee) {
    const auto ref = Essais::bruit(3 * 16000, 9);
    const auto echo = Essais::retarde(ref, 0, 0.5f);
    {
        PorteSpectrale p(ReglagesPorte{});
        Passage sortie;
        sortie.sortie = echo;
        for (std::size_t i = 0; i + 160 <= echo.size(); i += 160) {
            p.amorcer(0.5f, 0.25f);
            sortie.parts.push_back(
                p.traiter(std::span(sortie.sortie).subspan(i, 160), std::span(ref).subspan(i, 160), true));
        }
        const double baisse = Essais::niveauDB(fin(sortie.sortie, 16000)) - Essais::niveauDB(fin(echo, 16000));
        EXPECT_NEAR(baisse, -25.0, 1.0);
        EXPECT_GT(sortie.parts.back(), 0.9f);
    }
    {
        PorteSpectrale p(ReglagesPorte{});
        auto moi = echo;
        const auto ton = Essais::sinus(moi.size(), 1000, 0.3f);
        Essais::ajouter(moi, ton);
        auto sortie = moi;
        for (std::size_t i = 0; i + 160 <= moi.size(); i += 160) {
            p.amorcer(0.5f, 0.25f);
            p.traiter(std::span(sortie).subspan(i, 160), std::span(ref).subspan(i, 160), true);
        }
        // Le ton dans la sortie, retardée de 160 échantillons (un nombre entier de périodes).
        const double garde = Essais::amplitudeA(fin(sortie, 16000), 1000) / 0.3;
        EXPECT_GT(20 * std::log10(garde), -1.0);
        EXPECT_LT(20 * std::log10(garde), 0.5);
    }
}

// L'écho qui arrive après un silence est éteint dès ses premières 20 ms : le
// gain tombe d'un coup, il ne descend pas au fil du lissage.
TEST(PorteSpectrale, LAttaqueDeLEchoNePassePas) {
    PorteSpectrale p(ReglagesPorte{});
    p.amorcer(0.5f, 0.25f);
    p.gelerAdaptation(1000);
    auto ref = Essais::bruit(16000, 12);
    std::fill(ref.begin(), ref.begin() + 8000, 0.0f);
    const auto echo = Essais::retarde(ref, 0, 0.5f);
    const auto sortie = passer(p, echo, ref, [](std::size_t) { return true; });
    // La sortie a 160 échantillons de retard.
    const double baisse = Essais::niveauDB(std::span(sortie.sortie).subspan(8160, 320)) -
                          Essais::niveauDB(std::span(echo).subspan(8000, 320));
    EXPECT_LT(baisse, -20.0);
}

// La voix d'ici commence quand l'écho cesse : dans une bande où l'écho prédit
// n'est presque plus rien, le gain remonte d'un coup et l'attaque de la voix
// passe. Une bande que l'écho touche encore ne remonte que lissée.
TEST(PorteSpectrale, LaVoixQuiSuitLEchoPasseDesSonAttaque) {
    const struct {
        const char* nom;
        bool echoContinue;
        float voix;
        double minDB, maxDB;  // les 20 premières ms de la voix, contre elle
    } cas[] = {
        {"l'écho cesse", false, 0.3f, -1.0, 0.5},
        {"l'écho continue, 10 dB sous la voix dans sa bande", true, 0.03f, -60.0, -3.0},
    };
    for (const auto& c : cas) {
        PorteSpectrale p(ReglagesPorte{});
        p.amorcer(0.5f, 0.25f);
        p.gelerAdaptation(1000);
        const std::size_t debut = 8000;
        auto ref = Essais::bruit(16000, 15);
        if (!c.echoContinue)
            std::fill(ref.begin() + debut, ref.end(), 0.0f);
        auto moi = Essais::retarde(ref, 0, 0.5f);
        Essais::ajouter(moi, Essais::bruit(moi.size(), 16, 0.0003f));
        auto voix = Essais::sinus(moi.size(), 1000, c.voix);
        std::fill(voix.begin(), voix.begin() + debut, 0.0f);
        Essais::ajouter(moi, voix);
        const auto sortie = passer(p, moi, ref, [](std::size_t) { return true; });
        // La sortie a 160 échantillons de retard (un nombre entier de périodes).
        const double garde =
            20 * std::log10(Essais::amplitudeA(std::span(sortie.sortie).subspan(debut + 160, 320), 1000) / c.voix);
        EXPECT_GT(garde, c.minDB) << c.nom;
        EXPECT_LT(garde, c.maxDB) << c.nom;
    }
}

// Avec le bloc net (le micro moins l'écho qu'un filtre a déjà retiré), la
// porte qui agit en tire sa sortie mais juge l'écho sur le micro tel qu'il est
// entré ; au repos elle laisse passer le micro, pas le bloc net.
TEST(PorteSpectrale, LeBlocNetFaitLaSortieQuandLaPorteAgit) {
    const auto ref = Essais::bruit(16000, 13);
    const auto moi = Essais::retarde(ref, 0, 0.5f);
    const auto nette = Essais::bruit(16000, 14, 0.01f);
    for (const bool actif : {true, false}) {
        PorteSpectrale avec(ReglagesPorte{}), sans(ReglagesPorte{});
        std::vector<float> sortieAvec = moi, sortieSans = moi;
        for (PorteSpectrale* p : {&avec, &sans}) {
            p->amorcer(0.5f, 0.25f);
            p->gelerAdaptation(1000);
        }
        for (std::size_t i = 0; i + 160 <= moi.size(); i += 160) {
            const float partAvec = avec.traiter(std::span(sortieAvec).subspan(i, 160), std::span(ref).subspan(i, 160),
                                                actif, std::span(nette).subspan(i, 160));
            const float partSans =
                sans.traiter(std::span(sortieSans).subspan(i, 160), std::span(ref).subspan(i, 160), actif);
            ASSERT_EQ(partAvec, partSans) << i;
        }
        const auto fin = std::span(sortieAvec).subspan(8000, 8000);
        if (actif) {
            // L'écho seul met la porte au plancher : c'est le bloc net qui en sort, 25 dB plus bas.
            EXPECT_NEAR(Essais::niveauDB(fin) - Essais::niveauDB(std::span(nette).subspan(8000 - 160, 8000)), -25.0,
                        1.0);
            EXPECT_NEAR(Essais::niveauDB(std::span(sortieSans).subspan(8000, 8000)) -
                            Essais::niveauDB(std::span(moi).subspan(8000 - 160, 8000)),
                        -25.0, 1.0);
        } else {
            for (std::size_t i = 160; i < moi.size(); ++i)
                ASSERT_EQ(sortieAvec[i], moi[i - 160]) << i;
        }
    }
}

TEST(PorteSpectrale, AmorceUneFoisPuisAmelioreeUneFoisParLaPuissance) {
    PorteSpectrale p(ReglagesPorte{});
    p.amorcer(0.5f, std::nullopt);
    EXPECT_TRUE(p.transfertPret());
    for (float t : p.transfert())
        EXPECT_FLOAT_EQ(t, 0.25f);
    p.amorcer(0.9f, std::nullopt);  // un autre gain ne change que l'ancre
    EXPECT_FLOAT_EQ(p.transfert()[0], 0.25f);
    p.amorcer(0.5f, 0.1f);
    for (float t : p.transfert())
        EXPECT_FLOAT_EQ(t, 0.1f);
    p.amorcer(0.5f, 0.2f);
    EXPECT_FLOAT_EQ(p.transfert()[0], 0.1f);

    // Les bandes apprises ne sont jamais écrasées.
    PorteSpectrale q(ReglagesPorte{});
    q.amorcer(1.0f, std::nullopt);
    const auto ref = Essais::bruit(16000, 10);
    const auto moi = Essais::retarde(ref, 0, 0.5f);
    passer(q, moi, ref, [](std::size_t) { return true; });
    const std::vector<float> appris(q.transfert().begin(), q.transfert().end());
    q.amorcer(1.0f, 7.0f);
    int inchangees = 0;
    for (std::size_t b = 0; b < appris.size(); ++b) {
        if (q.transfert()[b] == appris[b])
            ++inchangees;
        else
            EXPECT_FLOAT_EQ(q.transfert()[b], 7.0f);
    }
    EXPECT_GT(inchangees, 20);
}

// Pendant la seconde qui suit le gel (100 trames), aucun transfert ne bouge ;
// l'apprentissage reprend ensuite depuis les transferts du moment.
TEST(PorteSpectrale, GelDUneSecondeEtReprise) {
    PorteSpectrale p(ReglagesPorte{});
    p.amorcer(1.0f, std::nullopt);  // le vrai transfert est 0,25
    const auto ref = Essais::bruit(4 * 16000, 11);
    auto moi = Essais::retarde(ref, 0, 0.5f);
    std::size_t i = 0;
    const auto bloc = [&] {
        p.traiter(std::span(moi).subspan(i, 160), std::span(ref).subspan(i, 160), true);
        i += 160;
    };
    for (int k = 0; k < 50; ++k)
        bloc();
    const std::vector<float> avantGel(p.transfert().begin(), p.transfert().end());
    EXPECT_LT(avantGel[10], 1.0f);
    p.gelerAdaptation(1.0);
    for (int k = 0; k < 100; ++k)
        bloc();
    EXPECT_EQ(std::vector<float>(p.transfert().begin(), p.transfert().end()), avantGel);
    bloc();
    int bougees = 0;
    for (std::size_t b = 0; b < avantGel.size(); ++b) {
        if (p.transfert()[b] != avantGel[b]) {
            ++bougees;
            EXPECT_NEAR(p.transfert()[b], avantGel[b], 0.2f * avantGel[b]) << b;
        }
    }
    EXPECT_GT(bougees, 0);
}

TEST(PorteSpectrale, ReinitialiserOublieSansCouperLeSon) {
    PorteSpectrale p(ReglagesPorte{});
    const auto ref = Essais::bruit(16000, 12);
    const auto moi = Essais::bruit(16000, 13);
    auto sortie = moi;
    for (std::size_t i = 0; i + 160 <= moi.size(); i += 160) {
        if (i == 8000)
            p.reinitialiser();
        const float part = p.traiter(std::span(sortie).subspan(i, 160), std::span(ref).subspan(i, 160), false);
        if (i >= 8000) {
            EXPECT_FALSE(p.transfertPret());
            EXPECT_EQ(part, 0.0f);
        }
    }
    for (std::size_t i = 160; i < moi.size(); ++i)
        ASSERT_NEAR(sortie[i], moi[i - 160], 1e-5) << i;
}

}  // namespace
