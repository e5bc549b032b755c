/*
 * Checks the estimator that finds how the others' sound comes back into the microphone: its delay,
 * gain and power ratio. The signal tests push synthetic voices through ajouter in 10 ms blocks and
 * let the analysis run by itself, while the Conclusion tests call conclure directly with hand-made
 * measurements and a duration, so that thresholds can be tried exactly and without audio. Both
 * routes end in the same state, read through etat() and rapportPuissance(). That state builds up
 * from call to call, so the order of calls within a test matters.
 */
#include "Core/Captation/EstimateurCouplage.h"

#include "SignauxEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using Captation::ContexteEcho;
using Captation::EstimateurCouplage;
using Captation::EtatCouplage;
using Captation::PlageDelai;
using Captation::ReglagesCouplage;
using Mesure = EstimateurCouplage::Mesure;

namespace {

// Les deux voies par blocs de 10 ms, comme l'étage d'écho les donne.
void nourrir(EstimateurCouplage& e, const std::vector<float>& moi, const std::vector<float>& eux) {
    const std::size_t n = std::min(moi.size(), eux.size());
    for (std::size_t i = 0; i + 160 <= n; i += 160)
        e.ajouter(std::span(moi).subspan(i, 160), std::span(eux).subspan(i, 160));
}

Mesure confiante(double delai, float confiance = 5, float puissance = 0.1f) {
    Mesure m;
    m.delai = delai;
    m.gain = 0.3f;
    m.puissance = puissance;
    m.confiance = confiance;
    return m;
}

// Stands for an analysis with no peak in the range. The optional value is how clear a peak beyond
// the range was; without it the analysis counts only towards absence.
Mesure sansPic(std::optional<float> horsPlage = std::nullopt) {
    Mesure m;
    m.confianceHorsPlage = horsPlage;
    return m;
}

// ---------------------------------------------------------------- tailles

TEST(EstimateurCouplage, TaillesDesReglagesStandard) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    EXPECT_EQ(e.facteur(), 2);
    EXPECT_DOUBLE_EQ(e.frequenceAnalyse(), 8000);
    ASSERT_EQ(e.filtre().size(), 31u);
    EXPECT_NEAR(std::accumulate(e.filtre().begin(), e.filtre().end(), 0.0), 1.0, 1e-6);
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(e.filtre()[i], e.filtre()[30 - i]);
    // At 8000 Hz the window lasts 1.5 s for a range ending at 0.25 s, a block of 160 samples
    // becomes 80 after halving, and a step of 4000 means one analysis per 0.5 s.
    EXPECT_EQ(e.fenetre(), 12000);
    EXPECT_EQ(e.tailleBloc(), 80);
    EXPECT_EQ(e.pasEchantillons(), 4000);
    // 1.4125 is 10^(1.5/10): 3 dB per second over a 0.5 s step, as a power ratio.
    EXPECT_NEAR(e.monteeParFenetre(), 1.4125f, 1e-4);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
    EXPECT_FALSE(e.rapportPuissance());
}

TEST(EstimateurCouplage, AnalyseA16kHzSansFiltre) {
    // A request of 20000 Hz is held to the 16000 Hz of the input; with nothing to decimate, the
    // filter shrinks to a single 1.0.
    for (double f : {16000.0, 20000.0}) {
        ReglagesCouplage r;
        r.frequenceAnalyse = f;
        EstimateurCouplage e(ContexteEcho{}, r);
        EXPECT_EQ(e.facteur(), 1) << f;
        EXPECT_DOUBLE_EQ(e.frequenceAnalyse(), 16000) << f;
        ASSERT_EQ(e.filtre().size(), 1u);
        EXPECT_EQ(e.filtre()[0], 1.0f);
    }
}

TEST(EstimateurCouplage, ReglagesNulsBornes) {
    ReglagesCouplage r;
    r.pasAnalyse = 0;
    r.monteePuissanceDBParSeconde = -3;
    EstimateurCouplage e(ContexteEcho{}, r);
    EXPECT_EQ(e.pasEchantillons(), 1);
    EXPECT_FLOAT_EQ(e.monteeParFenetre(), 1.0f);
}

TEST(EstimateurCouplage, LongueurDeFenetre) {
    // The expected sizes follow (1 + 2 × haut) × 8000, with haut held between 0 and 3 s: 0.25
    // gives 1.5 × 8000 = 12000, 2.9 gives 54400, and 10 gives the same 56000 as 3.
    const struct {
        double haut;
        int attendu;
    } cas[] = {{0.0, 8000}, {-0.1, 8000}, {0.25, 12000}, {2.9, 54400}, {3.0, 56000}, {10.0, 56000}};
    for (const auto& c : cas)
        EXPECT_EQ(EstimateurCouplage::fenetre(PlageDelai{-0.05, c.haut}, 8000), c.attendu) << c.haut;
    EXPECT_EQ(EstimateurCouplage::fenetre(PlageDelai{0, 0}, 0.5), 1);
}

// ---------------------------------------------------------------- pic

class RecherchePic : public ::testing::Test {
protected:
    static constexpr int n = 64;
    static constexpr int fenetre = 30;
    std::vector<float> correlation = std::vector<float>(n, 0.0f);
    // Lags are laid out as in a circular correlation: negative ones wrap to the end, so a(-4) is
    // correlation[60].
    float& a(int retard) { return retard >= 0 ? correlation[retard] : correlation[n + retard]; }
};

// The neighbour just outside the range is read too: 2.0 at lag 11 shows that lag 10 is on a slope,
// and nothing is returned in its place, not even lag 3.
TEST_F(RecherchePic, PicAuBordAvecVoisinPlusHautRefuse) {
    a(10) = 1.0f;
    a(11) = 2.0f;  // la pente monte au-delà de la plage
    a(3) = 0.2f;
    EXPECT_FALSE(EstimateurCouplage::pic(correlation, fenetre, -5, 10, 2));
}

TEST_F(RecherchePic, PicAuBordAvecVoisinsPlusBasAccepte) {
    a(10) = 1.0f;
    a(11) = 0.5f;
    a(9) = 0.5f;
    a(3) = 0.2f;
    const auto p = EstimateurCouplage::pic(correlation, fenetre, -5, 10, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->retard, 10);
    // 1.0 / 0.2: lag 9 lies within the exclusion of 2 and lag 11 outside the range, so lag 3 is
    // the runner-up.
    EXPECT_FLOAT_EQ(p->confiance, 5.0f);
}

TEST_F(RecherchePic, SecondPicHorsExclusionEtValeurAbsolue) {
    a(-4) = -2.0f;  // un pic négatif compte par sa valeur absolue
    a(-2) = 1.9f;   // dans l'exclusion (distance 2)
    a(5) = 0.5f;    // le second
    const auto p = EstimateurCouplage::pic(correlation, fenetre, -10, 10, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->retard, -4);
    EXPECT_FLOAT_EQ(p->confiance, 4.0f);
}

// With only zeros left outside the exclusion there is no second peak to divide by, so the
// confidence becomes the largest float rather than an infinity.
TEST_F(RecherchePic, RienAutourDonneLePlusGrandFlottant) {
    a(2) = 1.0f;
    a(3) = 0.5f;  // à distance 1 : dans l'exclusion
    const auto p = EstimateurCouplage::pic(correlation, fenetre, 0, 10, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->confiance, std::numeric_limits<float>::max());
}

TEST_F(RecherchePic, PremierDesMaximaEgauxEtCasVides) {
    a(2) = 1.0f;
    a(6) = 1.0f;
    const auto p = EstimateurCouplage::pic(correlation, fenetre, 0, 10, 1);
    ASSERT_TRUE(p);
    // On a tie the lowest lag wins, and its equal, outside the exclusion, brings the confidence
    // down to 1.
    EXPECT_EQ(p->retard, 2);
    EXPECT_FLOAT_EQ(p->confiance, 1.0f);
    EXPECT_FALSE(EstimateurCouplage::pic(correlation, fenetre, 5, 4, 1));  // plage vide
    std::fill(correlation.begin(), correlation.end(), 0.0f);
    EXPECT_FALSE(EstimateurCouplage::pic(correlation, fenetre, 0, 10, 1));  // tout à zéro
    // Au-delà de la fenêtre tout vaut 0, même ce que le tampon contient.
    a(fenetre) = 3.0f;
    // The range reaches lag 32 but the window ends at 30, so the 3.0 stored at index 30 is read as
    // zero and no peak is found.
    EXPECT_FALSE(EstimateurCouplage::pic(correlation, fenetre, 0, fenetre + 2, 1));
}

// ---------------------------------------------------------------- signaux

TEST(EstimateurCouplageSignal, TrouveUnEchoDe100ms) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    const std::size_t n = 4 * 16000;
    const auto eux = Essais::salves(n, 1);
    auto moi = Essais::retarde(eux, 1600, 0.3f);
    Essais::ajouter(moi, Essais::bruit(n, 2, 0.005f));
    nourrir(e, moi, eux);
    ASSERT_TRUE(e.etat().estPresent()) << e.etat().nom();
    EXPECT_TRUE(e.etat().stable());
    EXPECT_NEAR(e.etat().delai(), 0.100, 0.001);
    EXPECT_NEAR(e.etat().gain(), 0.3f, 0.03f);
    ASSERT_TRUE(e.rapportPuissance());
    EXPECT_NEAR(*e.rapportPuissance(), 0.09f, 0.02f);
}

TEST(EstimateurCouplageSignal, MicroEnAvanceDansLaPlageNegative) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    const std::size_t n = 4 * 16000;
    const auto moi = Essais::salves(n, 3);
    const auto eux = Essais::retarde(moi, 480, 1.0f);  // le micro mène de 30 ms
    nourrir(e, moi, eux);
    ASSERT_TRUE(e.etat().estPresent()) << e.etat().nom();
    EXPECT_NEAR(e.etat().delai(), -0.030, 0.001);
}

TEST(EstimateurCouplageSignal, SignauxSansRapportConcluentAbsent) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    const std::size_t n = 20 * 16000;
    nourrir(e, Essais::salves(n, 4), Essais::salves(n, 5));
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
}

TEST(EstimateurCouplageSignal, EchoAuDelaDeLaPlageConclutHorsPlage) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    const std::size_t n = 5 * 16000;
    const auto eux = Essais::salves(n, 6);
    const auto moi = Essais::retarde(eux, 6400, 0.5f);  // 0,4 s > 0,25 s
    nourrir(e, moi, eux);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
}

TEST(EstimateurCouplageSignal, SilenceNeDonneJamaisDePic) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    // 15 s exceeds the 10 s without a peak that lead to absent, yet the state stays inconnu:
    // silence proves nothing about the coupling, so it does not add to that time.
    const std::vector<float> zeros(15 * 16000, 0.0f);
    nourrir(e, zeros, zeros);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
}

// Le son des autres à un niveau constant, par paliers : 1 s bas, 4 s haut.
// L'analyse ne tourne que si le haut dépasse le plancher de `activiteEuxDB`.
TEST(EstimateurCouplageSignal, ActiviteDesAutresAuSeuil) {
    // Just above and just below the 10 dB threshold. At 9.9 dB the 30 s pass without changing the
    // state; at 10.1 dB the unrelated noise in the microphone leads to absent.
    for (const double ecartDB : {10.1, 9.9}) {
        EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
        const std::size_t n = 30 * 16000;
        std::vector<float> eux(n);
        const float bas = 0.01f;
        const float haut = bas * static_cast<float>(std::pow(10.0, ecartDB / 20));
        for (std::size_t i = 0; i < n; ++i)
            eux[i] = (i % 80000) < 16000 ? bas : haut;
        nourrir(e, Essais::bruit(n, 8), eux);
        EXPECT_EQ(e.etat(), ecartDB > 10 ? EtatCouplage::absent() : EtatCouplage::inconnu()) << ecartDB;
    }
}

// ---------------------------------------------------------------- conclusion

class Conclusion : public ::testing::Test {
protected:
    EstimateurCouplage e{ContexteEcho{}, ReglagesCouplage{}};

    // Two analyses that agree are what it takes to leave inconnu. A failed ASSERT here returns
    // from this helper only, so the calling test goes on.
    void rendrePresent(double delai) {
        e.conclure(confiante(delai), 0.5);
        e.conclure(confiante(delai), 0.5);
        ASSERT_EQ(e.etat(), EtatCouplage::present(delai, 0.3f, true));
    }
    void sansPicPendant(double secondes) {
        // Steps of 0.5 s are exact in binary, so 9.5 gives 19 calls, with no rounding that would
        // add or lose one.
        for (double s = 0; s + 0.5 <= secondes; s += 0.5)
            e.conclure(sansPic(), 0.5);
    }
};

TEST_F(Conclusion, ConfianceMinimale) {
    e.conclure(confiante(0.1, 2.99f), 0.5);
    e.conclure(confiante(0.1, 2.99f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
    // 3.0 is the inclusive minimum. This is the first confident analysis, since the two at 2.99
    // left nothing to agree with.
    e.conclure(confiante(0.1, 3.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());  // une seule analyse confiante
    e.conclure(confiante(0.1, 3.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.1, 0.3f, true));
}

TEST_F(Conclusion, ConcordanceAuSeuil) {
    e.conclure(confiante(0.0), 0.5);
    e.conclure(confiante(0.002), 0.5);  // écart exactement 2 ms : d'accord
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.002, 0.3f, true));

    EstimateurCouplage autre(ContexteEcho{}, ReglagesCouplage{});
    autre.conclure(confiante(0.0), 0.5);
    // Each measurement is compared with the one before it: 0.0021 is too far from 0.0, but 0.0022
    // is within 2 ms of 0.0021, though not of the first.
    autre.conclure(confiante(0.0021), 0.5);
    EXPECT_EQ(autre.etat(), EtatCouplage::inconnu());
    autre.conclure(confiante(0.0022), 0.5);
    EXPECT_EQ(autre.etat(), EtatCouplage::present(0.0022, 0.3f, true));
}

TEST_F(Conclusion, AbsentApresDixSecondesSansPic) {
    sansPicPendant(9.5);
    e.conclure(sansPic(), 0.49);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());  // 9,99 s
    e.conclure(sansPic(), 0.01);
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
    // Puis seul un couplage d'accord (ou hors plage) le fait changer.
    sansPicPendant(40);
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
    e.conclure(confiante(0.05), 0.5);
    e.conclure(confiante(0.05), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.05, 0.3f, true));
}

TEST_F(Conclusion, UnPicConfiantRemetLeCumulAZero) {
    sansPicPendant(9.5);
    e.conclure(confiante(0.1), 0.5);
    // That makes 19 s without a peak in all, but never 10 in a row, and the lone confident
    // analysis in between is not enough for present.
    sansPicPendant(9.5);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
}

TEST_F(Conclusion, AbsentTrenteSecondesApresUnCouplage) {
    rendrePresent(0.1);
    sansPicPendant(29.5);
    EXPECT_TRUE(e.etat().estPresent());
    sansPicPendant(0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
}

TEST_F(Conclusion, HorsPlageApresDeuxAnalysesEtRetour) {
    e.conclure(sansPic(3.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
    e.conclure(sansPic(2.99f), 0.5);  // pas assez clair : la suite repart
    e.conclure(sansPic(3.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
    e.conclure(sansPic(3.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
    // De hors plage vers absent : 30 s sans pic.
    sansPicPendant(29.5);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
    sansPicPendant(0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
    e.conclure(sansPic(4.0f), 0.5);
    e.conclure(sansPic(4.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
}

TEST_F(Conclusion, PresentDevientHorsPlage) {
    rendrePresent(0.1);
    e.conclure(sansPic(5.0f), 0.5);
    EXPECT_TRUE(e.etat().estPresent());
    e.conclure(sansPic(5.0f), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
}

// Once present, a single analysis is enough to move the delay; its distance from the previous
// delay bears on the stable flag. Here 0.125 goes to 0.1445 (still stable), 0.165 (unstable) and
// 0.1665 (stable again).
TEST_F(Conclusion, SautDuRetardAuSeuilDInstabilite) {
    rendrePresent(0.125);
    const double suivi = 0.125 + 0.0195;  // entre 2 et 20 ms : le retard suit
    e.conclure(confiante(suivi), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(suivi, 0.3f, true));
    const double saut = suivi + 0.0205;  // plus de 20 ms : instable
    e.conclure(confiante(saut), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(saut, 0.3f, false));
    const double accord = saut + 0.0015;  // s'accorde à 2 ms près : stable
    e.conclure(confiante(accord), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(accord, 0.3f, true));
}

TEST_F(Conclusion, RapportDePuissanceMonteLentement) {
    e.conclure(confiante(0.1, 5, 1.0f), 0.5);
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), 1.0f);
    e.conclure(confiante(0.1, 5, 4.0f), 0.5);
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), e.monteeParFenetre());
    e.conclure(confiante(0.1, 5, 0.01f), 0.5);  // tombe d'un coup
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), 0.01f);
    e.conclure(confiante(0.1, 5, 0.0f), 0.5);  // une puissance nulle n'y touche pas
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), 0.01f);
    // Free windows lift the limit on the rise: the first takes 4.0 at once. The 0.5 uses up the
    // second although it is a fall, so the next 4.0 is limited again, to 0.5 × 1.4125, about 0.71.
    e.setFenetresLibres(2);
    e.conclure(confiante(0.1, 5, 4.0f), 0.5);
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), 4.0f);
    e.conclure(confiante(0.1, 5, 0.5f), 0.5);
    e.conclure(confiante(0.1, 5, 4.0f), 0.5);  // les fenêtres libres sont épuisées
    EXPECT_FLOAT_EQ(*e.rapportPuissance(), 0.5f * e.monteeParFenetre());
    EXPECT_EQ(e.fenetresLibres(), 0);
}

// ---------------------------------------------------------------- remise à zéro

TEST(EstimateurCouplageReinit, DepuisUnCouplageConnu) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    const auto connu = EtatCouplage::present(0.12, 0.3f, true);
    e.reinitialiser(ContexteEcho{}, connu, 0.2f);
    EXPECT_EQ(e.etat(), connu);
    EXPECT_EQ(e.rapportPuissance(), std::optional<float>(0.2f));
    // The restored state counts as established, so a single analysis 1.5 ms away moves the delay.
    e.conclure(confiante(0.1215), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.1215, 0.3f, true));

    ContexteEcho etroit;
    etroit.plage = PlageDelai{0, 0.1};
    // 0.12 s falls outside the new range of 0 to 0.1 s, so the known state is refused and the
    // ratio given with it is dropped too.
    e.reinitialiser(etroit, connu, 0.2f);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
    EXPECT_FALSE(e.rapportPuissance());
    // Les bornes de la plage sont comprises.
    e.reinitialiser(etroit, EtatCouplage::present(0.1, 0.3f, true), std::nullopt);
    EXPECT_TRUE(e.etat().estPresent());
}

TEST(EstimateurCouplageReinit, DepartInstableEtAutresCas) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    e.reinitialiser(ContexteEcho{}, EtatCouplage::present(0.1, 0.3f, false), std::nullopt);
    // The delay of the restored state does not count as a measurement to agree with: even an
    // identical one leaves it unstable, and the second makes it stable.
    e.conclure(confiante(0.1), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.1, 0.3f, false));
    e.conclure(confiante(0.1), 0.5);
    EXPECT_EQ(e.etat(), EtatCouplage::present(0.1, 0.3f, true));

    e.reinitialiser(ContexteEcho{}, EtatCouplage::horsPlage(), std::nullopt);
    EXPECT_EQ(e.etat(), EtatCouplage::horsPlage());
    e.reinitialiser(ContexteEcho{}, EtatCouplage::absent(), std::nullopt);
    EXPECT_EQ(e.etat(), EtatCouplage::absent());
    e.reinitialiser(ContexteEcho{}, std::nullopt, std::nullopt);
    EXPECT_EQ(e.etat(), EtatCouplage::inconnu());
}

TEST(EstimateurCouplageReinit, NouvellePlageNouvelleFenetre) {
    EstimateurCouplage e(ContexteEcho{}, ReglagesCouplage{});
    ContexteEcho loin;
    loin.plage = PlageDelai{0, 4};
    e.reinitialiser(loin, std::nullopt, std::nullopt);
    EXPECT_EQ(e.fenetre(), 56000);
    // Puis un écho de 1 s se trouve dans cette plage.
    const std::size_t n = 6 * 16000;
    const auto eux = Essais::salves(n, 9, 0.4, 0.3);
    const auto moi = Essais::retarde(eux, 16000, 0.5f);
    // The 6 s sent are less than the 7 s window, so the echo has to be found before the window is
    // full.
    nourrir(e, moi, eux);
    ASSERT_TRUE(e.etat().estPresent()) << e.etat().nom();
    EXPECT_NEAR(e.etat().delai(), 1.0, 0.001);
}

}  // namespace
