/*
 * Checks, with times given as plain numbers, how measures build up a signal history, when a silent
 * capture earns a rebuild and how a released micro leads to a verdict. Calls on one object follow
 * each other, and their order matters because each depends on the state left by the one before. In
 * the Fin tests the machine is built anew for an observation, so the SuiviFin alone carries memory
 * from one to the next.
 */
#include "Fabrique.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Captation;

namespace {

MesureSignal mesure(double instant, std::int64_t trames, bool zeros, float db = -30, std::int64_t rappels = 1) {
    MesureSignal m;
    m.instant = instant;
    m.trames = trames;
    m.zerosExacts = zeros;
    m.rmsDB = db;
    m.rappels = rappels;
    return m;
}

}  // namespace

TEST(SuiviSignal, centilesEtMediane) {
    // Nearest rank on the sorted values 1, 2, 3: 0.1 x 3 rounds up to rank 1, 0.9 x 3 to rank 3. A
    // fraction above 1 is held to the last rank.
    EXPECT_EQ(centile({3, 1, 2}, 0.1), 1.0f);
    EXPECT_EQ(centile({3, 1, 2}, 0.9), 3.0f);
    EXPECT_EQ(centile({3, 1, 2}, 0.5), 2.0f);
    EXPECT_EQ(centile({3, 1, 2}, 1.5), 3.0f);
    EXPECT_EQ(centile({}, 0.5), std::nullopt);
    // An even count takes the mean of the two middle values: (2 + 3) / 2.
    EXPECT_EQ(mediane({4, 1, 3, 2}), 2.5f);
    EXPECT_EQ(mediane({4, 1, 3}), 3.0f);
    EXPECT_EQ(mediane({}), std::nullopt);
}

TEST(SuiviSignal, debutsEtZeros) {
    SuiviSignal s;
    s.ajouter(mesure(1.0, 0, false, -30, 0));
    EXPECT_FALSE(s.premiereDonnee);
    EXPECT_FALSE(s.dernierRappel);
    s.ajouter(mesure(2.0, 0, false, -30, 3));  // un rappel sans trame
    EXPECT_EQ(s.dernierRappel, 2.0);
    EXPECT_FALSE(s.premiereDonnee);
    s.ajouter(mesure(2.5, 160, true));
    // A measure is dated at the end of its 100 ms window, so the first data go back to 2.5 - 0.1 =
    // 2.4. Exact zeros count as data but stay out of the ring, where they would drag the centiles
    // down.
    EXPECT_DOUBLE_EQ(*s.premiereDonnee, 2.4);
    EXPECT_DOUBLE_EQ(*s.zerosDepuis, 2.4);
    EXPECT_TRUE(s.anneau.empty());
    s.ajouter(mesure(2.6, 160, true));
    EXPECT_DOUBLE_EQ(*s.zerosDepuis, 2.4);
    s.ajouter(mesure(2.7, 160, false, -42));
    EXPECT_FALSE(s.zerosDepuis);
    EXPECT_EQ(s.anneau, std::vector<float>{-42});
    EXPECT_DOUBLE_EQ(*s.premiereDonnee, 2.4);
}

TEST(SuiviSignal, anneauDesTroisCentsDerniers) {
    SuiviSignal s;
    for (int i = 0; i < 300; ++i)
        s.ajouter(mesure(i, 10, false, float(i)));
    EXPECT_EQ(s.anneau.size(), 300u);
    // The ring grows to 300, then suivant returns to 0 and the next level replaces the oldest one
    // in place. From then on the vector is no longer in order of time.
    EXPECT_EQ(s.suivant, 0);
    s.ajouter(mesure(300, 10, false, 1000));
    EXPECT_EQ(s.anneau.size(), 300u);
    EXPECT_EQ(s.anneau[0], 1000);
    EXPECT_EQ(s.anneau[1], 1);
    EXPECT_EQ(s.suivant, 1);
}

TEST(SuiviSignal, referenceDesCinqDernieresSeances) {
    ReferenceNiveau r;
    for (int i = 1; i <= 6; ++i)
        r.ajouterSeance(-float(i), float(i));
    EXPECT_EQ(r.planchers, (std::vector<float>{-2, -3, -4, -5, -6}));
    EXPECT_EQ(r.paroles, (std::vector<float>{2, 3, 4, 5, 6}));
    Json::Valeur v;
    Json::encoder(v, ReferenceNiveau{{-50.5f}, {-20}});
    EXPECT_EQ(v.dump(), R"({"planchers":[-50.5],"paroles":[-20.0]})");
}

// evaluer takes the start of the silence, a condition that must hold, and the present time. The
// first rebuild comes after 15 s of silence; later ones also need sound to have been heard since.
TEST(SuiviSignal, reparationDUneCaptationMuette) {
    ReparationTap r;
    EXPECT_FALSE(r.evaluer(std::nullopt, true, 100));
    EXPECT_FALSE(r.evaluer(0.0, false, 100));
    EXPECT_FALSE(r.evaluer(0.0, true, 14.9));
    EXPECT_TRUE(r.evaluer(0.0, true, 15.0));
    EXPECT_EQ(r.reconstructions, 1);
    EXPECT_EQ(r.derniere, 15.0);
    // Rien d'entendu depuis : pas de seconde reconstruction.
    EXPECT_FALSE(r.evaluer(20.0, true, 200));
    r.dejaEntendu = true;
    // 30 s après le plus tard du nouveau silence (20) et de la première (15).
    EXPECT_FALSE(r.evaluer(20.0, true, 49.9));
    EXPECT_TRUE(r.evaluer(20.0, true, 50.0));
    // From the third rebuild on, the wait is 60 s from the later of the silence and the last
    // rebuild: max(60, 50) + 60 = 120, then max(60, 120) + 60 = 180.
    EXPECT_FALSE(r.evaluer(60.0, true, 119.9));
    EXPECT_TRUE(r.evaluer(60.0, true, 120.0));
    EXPECT_FALSE(r.evaluer(60.0, true, 179.9));
    EXPECT_TRUE(r.evaluer(60.0, true, 180.0));
    EXPECT_EQ(r.reconstructions, 4);
}

TEST(SuiviSignal, resumesDuVerdict) {
    EXPECT_EQ(VerdictFin::microRendu(cle("bundle:v"), 600).resume(), QStringLiteral("microRendu:bundle:v"));
    EXPECT_EQ(VerdictFin::terminer(cle("bundle:v")).resume(), QStringLiteral("terminer:bundle:v"));
    // An absent key is written as a dash. The 600 s delay of microRendu does not appear in the
    // summary.
    EXPECT_EQ(VerdictFin::terminer(std::nullopt).resume(), QStringLiteral("terminer:-"));
    EXPECT_EQ(VerdictFin::microRevenu().resume(), QStringLiteral("microRevenu"));
    EXPECT_EQ(VerdictFin::continuer().resume(), QStringLiteral("continuer"));
}

namespace {

struct Fin : ::testing::Test {
    SuiviFin suivi;
    // bundle:autre is accepted but was never seen, so the verdicts must name bundle:visio although
    // it comes second.
    const std::vector<CleApplication> acceptees = {cle("bundle:autre"), cle("bundle:visio")};
    const EnsembleCles vus = {cle("bundle:visio")};

    VerdictFin observer(bool micro, bool son, double t, bool lisible = true) {
        Proc p(1, "bundle:visio", "Visio");
        if (micro)
            p.lit({});
        if (son)
            p.joue();
        Machine m;
        m.avec(p);
        m.c.processusLisibles = lisible;
        return Regles::verdictFin(suivi, m, acceptees, vus, t);
    }
};

const VerdictFin continuer = VerdictFin::continuer();
const VerdictFin terminer = VerdictFin::terminer(cle("bundle:visio"));

}  // namespace

TEST_F(Fin, microRenduPuisFin) {
    EXPECT_EQ(observer(true, true, 0), continuer);
    EXPECT_EQ(observer(false, true, 10), continuer);
    // One absence may be a passing gap, so it takes two in a row to declare the micro released.
    // The 600 s run from that declaration, at 20, hence the end at 620.
    EXPECT_EQ(observer(false, true, 20), VerdictFin::microRendu(cle("bundle:visio"), 600));
    EXPECT_EQ(observer(false, true, 30), continuer);
    EXPECT_EQ(observer(false, true, 619.9), continuer);
    EXPECT_EQ(observer(false, true, 620), terminer);
}

TEST_F(Fin, microRevenuUneFois) {
    observer(false, true, 0);
    EXPECT_EQ(observer(false, true, 1).genre, VerdictFin::Genre::microRendu);
    // The return is told once and clears the count and the date, so a later release starts again
    // from nothing.
    EXPECT_EQ(observer(true, true, 2), VerdictFin::microRevenu());
    EXPECT_EQ(observer(true, true, 3), continuer);
    EXPECT_EQ(suivi.absences, 0);
    EXPECT_FALSE(suivi.microRenduDepuis);
}

TEST_F(Fin, continuerChoisiParLUtilisateur) {
    observer(false, true, 0);
    observer(false, true, 1);
    suivi.continuer = true;
    // The user's choice cancels the end by delay, even long after the 600 s, but not the end by
    // silence.
    EXPECT_EQ(observer(false, true, 5000), continuer);
    // Plus de son non plus : la fin vient quand même.
    EXPECT_EQ(observer(false, false, 5001), terminer);
}

TEST_F(Fin, silenceEtMicroRendusEnsemble) {
    EXPECT_EQ(observer(false, false, 0), continuer);
    // Silence does not shorten the confirmation: two observations are needed here too, but no 600
    // s wait follows.
    EXPECT_EQ(observer(false, false, 1), terminer);
}

TEST_F(Fin, rienASuivre) {
    // A process table that cannot be read proves nothing, so it must not count as an absence.
    EXPECT_EQ(observer(false, false, 0, false), continuer);
    EXPECT_EQ(observer(false, false, 1, false), continuer);
    EXPECT_EQ(suivi.absences, 0);
    SuiviFin autre;
    Machine m;
    // With no application ever seen, there is nobody whose departure could end the recording.
    EXPECT_EQ(Regles::verdictFin(autre, m, acceptees, {}, 0), continuer);
}
