/*
 * Feeds SentinelleFlux hand-made blocks with explicit times and checks the measure returned when a
 * window closes, then drives ReferencesNiveauMicro through a real settings file. The first half
 * needs no clock and no fixture, since time is an argument of ajouter and the tests build their
 * own objects. The second half works on the shared Defauts::standard(), which the fixture points
 * at a file in a temporary directory. Its tests call recharger() between a write and a read, so
 * that what they compare has gone through storage.
 */
#include "Core/Captation/Sante.h"
#include "Core/Defauts.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Captation;

namespace {

// The level of exact zeros: 20 log10(0) tends to minus infinity, with no finite floor put in its
// place.
constexpr float kMoinsInfini = -std::numeric_limits<float>::infinity();

// Un signal constant d'amplitude a a pour niveau 20 log10(a) dB.
std::vector<float> constant(std::size_t trames, std::vector<float> parCanal) {
    std::vector<float> s;
    // Samples are interleaved, one value per channel in each frame: 1600 frames of two channels
    // give 3200 samples, and that sample count is what ajouter receives.
    for (std::size_t t = 0; t < trames; ++t)
        s.insert(s.end(), parCanal.begin(), parCanal.end());
    return s;
}

// 10^(-30/20) is about 0.0316. A constant has an RMS equal to its amplitude, so this value reads
// as -30 dB.
const float kMoins30 = float(std::pow(10.0, -30.0 / 20.0));

}  // namespace

// After the samples, ajouter takes their count, the channels, the callbacks, the overruns and the
// time in seconds. The window opens at the first call (1.0), so 1.0999 is still 0.1 ms short of
// closing it.
TEST(SentinelleFlux, uneFenetreSeFermeA100MsEtPasAvant) {
    SentinelleFlux s(VoieCaptation::eux);
    const auto bloc = constant(480, {kMoins30});
    EXPECT_FALSE(s.ajouter(bloc.data(), bloc.size(), 1, 1, 0, 1.0));
    EXPECT_FALSE(s.ajouter(bloc.data(), bloc.size(), 1, 1, 0, 1.0999));
    // The block that reaches the limit belongs to the window it closes: 3 x 480 = 1440 frames,
    // three callbacks, and the two overruns passed with it.
    const auto f = s.ajouter(bloc.data(), bloc.size(), 1, 1, 2, 1.1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mesure.voie, VoieCaptation::eux);
    EXPECT_EQ(f->mesure.instant, 1.1);
    EXPECT_EQ(f->mesure.rappels, 3);
    EXPECT_EQ(f->mesure.trames, 1440);
    EXPECT_EQ(f->mesure.debordements, 2);
    EXPECT_FALSE(f->mesure.zerosExacts);
    EXPECT_NEAR(f->mesure.rmsDB, -30, 1e-3);
    // La fenêtre suivante part de zéro à cet instant.
    EXPECT_FALSE(s.ajouter(nullptr, 0, 1, 0, 0, 1.15));
    // The second window opened at 1.1: 1.15 is only 50 ms in, 1.21 is 110 ms in. A window with no
    // sound still yields a measure, with counts at zero.
    const auto g = s.ajouter(nullptr, 0, 1, 0, 0, 1.21);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->mesure.trames, 0);
    EXPECT_EQ(g->mesure.rappels, 0);
}

TEST(SentinelleFlux, lesNiveauxParCanalDistinguentLeSilenceExactDuSon) {
    struct Cas {
        const char* nom;
        std::vector<float> parCanal;
        bool zerosExacts;
        float rms;
        std::vector<float> niveaux;
    };
    // The second row expects -30 dB overall, not the -33 dB that averaging the power of both
    // channels would give: a mute channel must not pull down the global level. One non-zero
    // channel is also enough to make zerosExacts false.
    const std::vector<Cas> cas = {
        {"deux canaux de zéros", {0.f, 0.f}, true, kMoinsInfini, {kMoinsInfini, kMoinsInfini}},
        {"un muet, un à -30 dB", {0.f, kMoins30}, false, -30.f, {kMoinsInfini, -30.f}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        SentinelleFlux s(VoieCaptation::moi);
        const auto bloc = constant(1600, c.parCanal);
        s.ajouter(bloc.data(), bloc.size(), 2, 1, 0, 0.0);
        const auto f = s.ajouter(nullptr, 0, 2, 0, 0, 0.1);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->mesure.zerosExacts, c.zerosExacts);
        // Infinities are compared with EXPECT_EQ because the difference of two equal infinities is
        // NaN, which a tolerance cannot be relied on to accept.
        if (std::isinf(c.rms))
            EXPECT_EQ(f->mesure.rmsDB, c.rms);
        else
            EXPECT_NEAR(f->mesure.rmsDB, c.rms, 1e-3);
        ASSERT_EQ(f->niveaux.size(), c.niveaux.size());
        for (std::size_t i = 0; i < c.niveaux.size(); ++i) {
            if (std::isinf(c.niveaux[i]))
                EXPECT_EQ(f->niveaux[i], c.niveaux[i]);
            else
                EXPECT_NEAR(f->niveaux[i], c.niveaux[i], 1e-3);
        }
    }
}

TEST(SentinelleFlux, desPertesSeulesDonnentUneMesureSansSonNiZerosExacts) {
    SentinelleFlux s(VoieCaptation::moi);
    // A call that brings nothing but losses opens the window too, and its 3 overruns add to the 4
    // of the next call. With no frame received, zerosExacts stays false: it means zeros were read,
    // not that nothing came.
    EXPECT_FALSE(s.ajouter(nullptr, 0, 1, 0, 3, 5.0));
    const auto f = s.ajouter(nullptr, 0, 1, 0, 4, 5.11);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mesure.rappels, 0);
    EXPECT_EQ(f->mesure.trames, 0);
    EXPECT_EQ(f->mesure.debordements, 7);
    EXPECT_FALSE(f->mesure.zerosExacts);
    EXPECT_EQ(f->mesure.rmsDB, kMoinsInfini);
}

TEST(SentinelleFlux, unChangementDeCanauxRepartLesSommesMaisGardeLesComptes) {
    SentinelleFlux s(VoieCaptation::moi);
    const auto fort = constant(100, {1.f});
    s.ajouter(fort.data(), fort.size(), 1, 1, 1, 0.0);
    // Les échantillons forts du canal unique sont oubliés ; les comptes restent.
    const auto stereo = constant(100, {kMoins30, 0.f});
    // This call both changes the channel count and closes the window, so the sums must restart
    // before its samples are added. Otherwise the amplitude 1 block would weigh on the levels, or
    // niveaux would not have two entries.
    const auto f = s.ajouter(stereo.data(), stereo.size(), 2, 1, 0, 0.1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mesure.trames, 200);
    EXPECT_EQ(f->mesure.rappels, 2);
    EXPECT_EQ(f->mesure.debordements, 1);
    ASSERT_EQ(f->niveaux.size(), 2u);
    // Somme de 100 trames à -30 dB sur 200 trames : 3 dB de moins.
    EXPECT_NEAR(f->niveaux[0], -30 - 10 * std::log10(2.0), 1e-3);
    EXPECT_EQ(f->niveaux[1], kMoinsInfini);
}

TEST(SentinelleFlux, unEchantillonQuiNeFaitPasUneTrameEstIgnore) {
    SentinelleFlux s(VoieCaptation::moi);
    // Seven samples over two channels make three whole frames and one leftover, which holds the
    // only non-zero value.
    std::vector<float> sept = {0, 0, 0, 0, 0, 0, 1.f};
    const auto f = s.ajouter(sept.data(), sept.size(), 2, 1, 0, 0.1);
    EXPECT_FALSE(f);
    const auto g = s.ajouter(nullptr, 0, 2, 0, 0, 0.2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->mesure.trames, 3);
    EXPECT_TRUE(g->mesure.zerosExacts);  // le septième, non nul, ne compte pas
}

TEST(SentinelleFlux, reinitialiserOublieLaFenetreOuverte) {
    SentinelleFlux s(VoieCaptation::moi);
    const auto bloc = constant(10, {0.5f});
    s.ajouter(bloc.data(), bloc.size(), 1, 1, 1, 0.0);
    s.reinitialiser();
    // Without the reset, 0.15 would be 150 ms after the first block and would close its window
    // here, with 10 frames and one overrun.
    EXPECT_FALSE(s.ajouter(nullptr, 0, 1, 0, 0, 0.15));  // nouvelle fenêtre depuis 0,15
    const auto f = s.ajouter(nullptr, 0, 1, 0, 0, 0.25);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mesure.trames, 0);
    EXPECT_EQ(f->mesure.rappels, 0);
    EXPECT_EQ(f->mesure.debordements, 0);
}

namespace {

// Gives a test its own settings file, since the references live in settings shared by the whole
// process.
class ReferencesNiveauMicroTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier_.isValid());
        chemin_ = dossier_.filePath(QStringLiteral("reglages.ini"));
        Defauts::standard().utiliserFichier(chemin_);
    }
    // Runs before dossier_ is destroyed, so the shared settings leave the test's file while the
    // directory still exists.
    void TearDown() override { Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("fin.ini"))); }
    // Relit les réglages depuis le disque.
    void recharger() {
        // Passing through another path makes the return to chemin_ a real change of file.
        Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("autre.ini")));
        Defauts::standard().utiliserFichier(chemin_);
    }
    // Fills the ring directly, without ajouter. The values form a ramp of 100 steps that repeats,
    // so 300 levels hold each step three times.
    static SuiviSignal suivi(int niveaux, float bas = -60) {
        SuiviSignal s;
        for (int i = 0; i < niveaux; ++i)
            s.anneau.push_back(bas + float(i % 100) * 0.5f);  // de bas à bas + 49,5
        return s;
    }

    QTemporaryDir dossier_;
    QString chemin_;
};

}  // namespace

TEST_F(ReferencesNiveauMicroTest, ilFaut30SecondesDeSonMesure) {
    // One level stands for 100 ms, so 299 is just short of 30 s. The refusal must also leave the
    // key unwritten, not store an empty document.
    EXPECT_FALSE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("micro"), suivi(299)));
    recharger();
    EXPECT_FALSE(Defauts::standard().valeur(ReferencesNiveauMicro::cle));
    EXPECT_TRUE(ReferencesNiveauMicro::lire().empty());

    // Among 300 sorted values, the 10th centile is rank 30, step 9 of the ramp: -60 + 4.5 = -55.5.
    // The 90th is rank 270, step 89: -60 + 44.5 = -15.5.
    EXPECT_TRUE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("micro"), suivi(300)));
    recharger();
    const auto r = ReferencesNiveauMicro::lire();
    ASSERT_EQ(r.count(QStringLiteral("micro")), 1u);
    // 10e et 90e centiles au rang le plus proche.
    EXPECT_EQ(r.at(QStringLiteral("micro")).planchers, (std::vector<float>{-55.5f}));
    EXPECT_EQ(r.at(QStringLiteral("micro")).paroles, (std::vector<float>{-15.5f}));
}

TEST_F(ReferencesNiveauMicroTest, laSixiemeSeanceChasseLaPlusAncienneEtLesAutresMicrosRestent) {
    ASSERT_TRUE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("autre"), suivi(300, -40)));
    // Session i has a floor of -55.5 + i. The sixth pushes out -55.5 and leaves -54.5 to -50.5,
    // oldest first; planchers and paroles lose their first entry together.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("micro"), suivi(300, -60 + float(i))));
        recharger();
    }
    const auto r = ReferencesNiveauMicro::lire();
    const auto& micro = r.at(QStringLiteral("micro"));
    EXPECT_EQ(micro.planchers, (std::vector<float>{-54.5f, -53.5f, -52.5f, -51.5f, -50.5f}));
    EXPECT_EQ(micro.paroles.size(), 5u);
    EXPECT_EQ(micro.paroles.front(), -14.5f);
    EXPECT_EQ(r.at(QStringLiteral("autre")).planchers, (std::vector<float>{-35.5f}));
}

TEST_F(ReferencesNiveauMicroTest, desReferencesIllisiblesNeComptentPasEtSontRemplacees) {
    // Four ways to be unreadable: broken JSON, an array at the root, a list field holding a
    // string, and a value that is not a document. They read as no reference, and the next accepted
    // session starts from an empty map.
    for (const QVariant& illisible : {QVariant(QByteArray("{pas du json")), QVariant(QByteArray("[1,2]")),
                                      QVariant(QByteArray(R"({"micro":{"planchers":"x"}})")), QVariant(42)}) {
        Defauts::standard().ecrire(ReferencesNiveauMicro::cle, illisible);
        EXPECT_TRUE(ReferencesNiveauMicro::lire().empty());
    }
    ASSERT_TRUE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("neuf"), suivi(300)));
    recharger();
    const auto r = ReferencesNiveauMicro::lire();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.begin()->first, QStringLiteral("neuf"));
}

TEST_F(ReferencesNiveauMicroTest, unEncodageManqueRendFauxEtLaisseLaValeurGardee) {
    ASSERT_TRUE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("micro"), suivi(300)));
    const auto avant = Defauts::standard().valeur(ReferencesNiveauMicro::cle);
    // Un plancher infini n'a pas de forme JSON.
    SuiviSignal infini = suivi(300);
    // 60 infinite levels out of 300 cover rank 30, so the floor becomes infinite while rank 270
    // stays finite. Encoding then fails, and the stored value must be the same as before the
    // attempt.
    for (int i = 0; i < 60; ++i)
        infini.anneau[std::size_t(i)] = kMoinsInfini;
    EXPECT_FALSE(ReferencesNiveauMicro::ajouterSeance(QStringLiteral("micro"), infini));
    recharger();
    EXPECT_EQ(Defauts::standard().valeur(ReferencesNiveauMicro::cle), avant);
    EXPECT_EQ(ReferencesNiveauMicro::lire().at(QStringLiteral("micro")).planchers.size(), 1u);
}

TEST_F(ReferencesNiveauMicroTest, ecrireRendCeQueLireRetrouve) {
    std::map<QString, ReferenceNiveau> r;
    // The key has an accent and a colon, and the levels are whole numbers that a float holds
    // exactly, so strict equality after the round trip is fair.
    r[QStringLiteral("é:micro")] = ReferenceNiveau{{-50.f, -51.f}, {-20.f, -21.f}};
    ASSERT_TRUE(ReferencesNiveauMicro::ecrire(r));
    recharger();
    EXPECT_EQ(ReferencesNiveauMicro::lire(), r);
}
