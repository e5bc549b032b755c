/*
 * Checks the time rules of the capture code: host instants turned into meeting seconds, analyser
 * times mapped through anchors, the choice between audio, silence and anchor for each block, and
 * the measured rate with its alignment corrections. The tests share nothing; each builds its own
 * objects and feeds them instants or blocks by hand, so no clock or device is involved. Within a
 * test the order of calls matters, because most expectations depend on the state left by earlier
 * calls.
 */
#include "Core/Captation/ChronologieReunion.h"
#include "Core/Captation/Regles.h"
#include "tests/Captation/Secondes.h"

#include <gtest/gtest.h>

using namespace Captation;

TEST(Temps, reunionSansLesSuspensions) {
    ChronologieReunion c{10 * s, {{20 * s, 25 * s}}, std::nullopt};
    EXPECT_EQ(c.reunion(5 * s), 0.0);
    EXPECT_EQ(c.reunion(10 * s), 0.0);
    EXPECT_DOUBLE_EQ(c.reunion(15 * s), 5.0);
    EXPECT_DOUBLE_EQ(c.reunion(22 * s), 10.0);  // dans la suspension : son début
    EXPECT_DOUBLE_EQ(c.reunion(25 * s), 10.0);
    // Elapsed time less the closed suspension: 30 - 10 - 5 = 15.
    EXPECT_DOUBLE_EQ(c.reunion(30 * s), 15.0);
    c.suspendre(40 * s);
    EXPECT_DOUBLE_EQ(c.reunion(40 * s), 25.0);
    // An open suspension freezes the result at its start, 40 - 10 - 5 = 25, while earlier instants
    // such as 35 s are still computed normally.
    EXPECT_DOUBLE_EQ(c.reunion(90 * s), 25.0);
    EXPECT_DOUBLE_EQ(c.reunion(35 * s), 20.0);
}

TEST(Temps, suspensionsOuvertes) {
    ChronologieReunion c{10 * s, {{20 * s, 25 * s}}, std::nullopt};
    c.suspendre(22 * s);  // jamais avant la fin de la précédente
    EXPECT_EQ(c.ouverte, 25 * s);
    c.suspendre(30 * s);  // déjà ouverte : la première garde son début
    EXPECT_EQ(c.ouverte, 25 * s);

    ChronologieReunion d{10 * s, {}, std::nullopt};
    d.suspendre(3 * s);  // jamais avant le début
    EXPECT_EQ(d.ouverte, 10 * s);
}

TEST(Temps, carteDuTempsDUnAnalyseur) {
    CarteTemps carte;
    EXPECT_EQ(carte.convertir(15, 16), (std::pair<double, double>{15, 16}));
    // An end that falls before its start is raised to it, so an interval never has a negative
    // length.
    EXPECT_EQ(carte.convertir(16, 15), (std::pair<double, double>{16, 16}));
    carte.ancrer(10, 12);
    carte.ancrer(20, 35);
    // The latest anchor not after 15 is (10, 12), which shifts both ends by +2; from 20 on, the
    // second anchor shifts by +15.
    EXPECT_EQ(carte.convertir(15, 16), (std::pair<double, double>{17, 18}));
    EXPECT_EQ(carte.convertir(25, 24), (std::pair<double, double>{40, 40}));
    EXPECT_EQ(carte.convertir(5, 6), (std::pair<double, double>{7, 8}));  // avant la première ancre
    carte.ancrer(15, 99);                                                 // plus ancienne : ignorée
    EXPECT_EQ(carte.ancres.size(), 2u);
    carte.ancrer(20, 36);  // même instant : remplace
    EXPECT_EQ(carte.ancres.back(), (CarteTemps::Ancre{20, 36}));
    Json::Valeur v;
    Json::encoder(v, carte.ancres.back());
    EXPECT_EQ(v.dump(), R"({"analyseur":20.0,"reunion":36.0})");
}

TEST(Temps, alimentationDUneVoie) {
    AlimentationVoie a;
    std::vector<DecisionBloc::Genre> vu;
    const auto bloc = [&](bool audio) { vu.push_back(a.bloc(audio, 1.5).genre); };
    EXPECT_EQ(a.bloc(false, 0), DecisionBloc::ignorer());
    EXPECT_EQ(a.bloc(true, 0.7), DecisionBloc::ancrer(0.7));
    // Ten missing blocks in a row are filled with silence, then the last two are ignored. Time is
    // no longer continuous after that, so the next audio needs a new anchor.
    for (int i = 0; i < 12; ++i)
        bloc(false);
    EXPECT_EQ(a.bloc(true, 3.0), DecisionBloc::ancrer(3.0));
    using G = DecisionBloc::Genre;
    std::vector<G> attendu(10, G::silence);
    attendu.push_back(G::ignorer);
    attendu.push_back(G::ignorer);
    EXPECT_EQ(vu, attendu);

    // Un trou court est comblé de silence, puis l'audio reprend sans ancre.
    EXPECT_EQ(a.bloc(false, 0), DecisionBloc::silence());
    EXPECT_EQ(a.bloc(true, 0), DecisionBloc::audio());
    EXPECT_EQ(a.bloc(true, 0), DecisionBloc::audio());

    AlimentationVoie sansSilence;
    // With no silence allowed, even a single missing block breaks continuity and forces an anchor.
    sansSilence.blocsMax = 0;
    sansSilence.bloc(true, 0);
    EXPECT_EQ(sansSilence.bloc(false, 0), DecisionBloc::ignorer());
    EXPECT_EQ(sansSilence.bloc(true, 2), DecisionBloc::ancrer(2));
}

TEST(Temps, debitMesure) {
    const auto mesurer = [](double debit, int secondes) {
        Aligneur a;
        a.debitNominal = 48000;
        // The bound is inclusive so that the points span exactly `secondes` seconds.
        for (int i = 0; i <= secondes; ++i)
            a.observer(std::uint64_t(i) * s, debit * i);
        return a;
    };
    EXPECT_EQ(mesurer(48100, 4).debitReel(), 48000);  // moins de 5 s
    EXPECT_NEAR(mesurer(48100, 5).debitReel(), 48100, 1e-6);
    // The gap of 100 in 48000 is about 0.2 %, too small to leave the nominal rate; 48300 is about
    // 0.6 % away and is used as measured.
    EXPECT_EQ(mesurer(48100, 10).debitAUtiliser(), 48000);
    EXPECT_NEAR(mesurer(48300, 10).debitAUtiliser(), 48300, 1e-6);
    EXPECT_EQ(mesurer(48240, 10).debitAUtiliser(), 48000);  // 0,5 % tout juste
    EXPECT_NEAR(mesurer(48241, 10).debitAUtiliser(), 48241, 1e-6);

    Aligneur a;
    a.observer(10 * s, 0);
    a.observer(10 * s + s / 2, 100);  // moins d'une seconde après : ignoré
    EXPECT_EQ(a.points.size(), 1u);
    a.observer(5 * s, 0);  // l'horloge recule : on repart
    EXPECT_EQ(a.points, (std::vector<Aligneur::Point>{{5 * s, 0}}));
    for (int i = 1; i <= 25; ++i)
        a.observer((5 + std::uint64_t(i)) * s, i);
    EXPECT_EQ(a.points.front().hote, 10 * s);  // au plus 20 s
    // Points from 10 s to 30 s, both ends included, make 21.
    EXPECT_EQ(a.points.size(), 21u);
}

TEST(Temps, correctionDAlignement) {
    using C = CorrectionAlignement;
    struct Cas {
        std::int64_t ecart;
        bool calme;
        double attente;
        C attendu;
    };
    // Beyond 1600, a positive gap is filled whole and a negative one triggers a realignment. From
    // 321 to 1600 in absolute value, the correction is a step of 160, made only when calm or after
    // waiting 5 s. Up to 320, nothing is done.
    const Cas cas[] = {
        {1601, false, 0, C::combler(1601)}, {1600, true, 0, C::combler(160)},     {1600, false, 0, C::aucune()},
        {-1601, true, 0, C::recaler()},     {-1600, true, 0, C::retrancher(160)}, {-400, true, 0, C::retrancher(160)},
        {400, false, 4.9, C::aucune()},     {400, false, 5.0, C::combler(160)},   {321, true, 0, C::combler(160)},
        {320, true, 0, C::aucune()},        {-320, true, 0, C::aucune()},         {0, true, 10, C::aucune()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Regles::corrigerAlignement(c.ecart, c.calme, c.attente), c.attendu) << c.ecart;
}
