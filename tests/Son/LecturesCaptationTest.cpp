// Les lectures, les écoutes et la voie du micro du moteur de captation contre
// le vrai serveur de son de test (scripts/son-de-test.sh).

#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/EcouteHAL.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

using namespace Captation;
using Tests::attendreQue;
using namespace BancSon;

namespace {

// Every test works on its own connection, made in SetUp, while the server itself is started
// outside and shared. Whatever a test changes on a device therefore stays changed after it.
class LecturesCaptationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once and the test body is not run, so the null son_ is never
        // dereferenced.
        if (!std::getenv("QUOREL_SON_DE_TEST"))
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        son_ = std::make_unique<Plateforme::SonPipeWire>();
        ASSERT_TRUE(son_->etat()->connecte);
    }

    std::unique_ptr<Plateforme::SonPipeWire> son_;
};

}  // namespace

TEST_F(LecturesCaptationTest, lesAppareilsDeTestSeLisentCommeObservation) {
    const auto micro = HAL::appareil(*son_, microTest);
    ASSERT_TRUE(micro);
    EXPECT_GE(micro->canauxEntree, 1);
    EXPECT_GT(micro->debit, 0);
    const auto sortie = HAL::appareil(*son_, sortieTest);
    ASSERT_TRUE(sortie);
    EXPECT_EQ(sortie->canauxSortie, 2);
    EXPECT_EQ(HAL::appareilParDefaut(*son_, false), sortieTest);
    EXPECT_EQ(HAL::appareilParDefaut(*son_, true), microTest);
    const auto tous = HAL::appareilsSiLisibles(*son_);
    ASSERT_TRUE(tous);
    EXPECT_TRUE(std::any_of(tous->begin(), tous->end(), [](const Appareil& a) { return a.uid == microTest; }));
}

TEST_F(LecturesCaptationTest, seulLAppareilSuiviEstRelaye) {
    // The listener writes recus while the test polls it through recuPour, so both sides take this
    // lock.
    std::mutex verrou;
    std::vector<EvenementHAL> recus;
    EcouteHAL ecoute(*son_, [&](const EvenementHAL& e) {
        std::lock_guard garde(verrou);
        recus.push_back(e);
    });
    // Only the output is followed. The microphone is left out on purpose, to show that its changes
    // are filtered.
    ecoute.suivre({sortieTest}, {}, std::nullopt);
    auto volume = [](const QString& cible, const char* valeur) {
        QProcess p;
        p.start(QStringLiteral("wpctl"), {QStringLiteral("set-volume"), cible, QString::fromLatin1(valeur)});
        return p.waitForFinished(5000) && p.exitCode() == 0;
    };
    auto recuPour = [&](const QString& uid) {
        std::lock_guard garde(verrou);
        return std::any_of(recus.begin(), recus.end(), [&](const EvenementHAL& e) {
            return e.genre == EvenementHAL::Genre::appareil && e.uid == uid;
        });
    };
    // wpctl addresses a device by its object number, so the uid is looked up in the current state
    // at each use.
    const auto objet = [&](const QString& uid) { return QString::number(son_->etat()->appareil(uid)->objet); };
    // The unfollowed microphone changes first. Once the later change of the output has been
    // relayed, a missing microphone event means more than one that simply had no time to arrive.
    ASSERT_TRUE(volume(objet(microTest), "0.4"));
    ASSERT_TRUE(volume(objet(sortieTest), "0.3"));
    ASSERT_TRUE(attendreQue([&] { return recuPour(sortieTest); }));
    EXPECT_FALSE(recuPour(microTest));
    // The volumes go back to full because the server outlives the test.
    volume(objet(sortieTest), "1.0");
    volume(objet(microTest), "1.0");
}

TEST_F(LecturesCaptationTest, leMicroDeTestSOuvreEtLivreSesTrames) {
    CapteurMicro capteur(*son_, JournalCaptation{});
    auto r = capteur.ouvrir(microTest);
    ASSERT_TRUE(std::holds_alternative<CapteurMicro::Ouverture>(r));
    const auto o = std::get<CapteurMicro::Ouverture>(r);
    // The channel count is capped: a stereo microphone gives 2, a device with 40 inputs would give
    // 32.
    EXPECT_EQ(o.format.canaux, std::min<std::int64_t>(HAL::canaux(*son_, microTest, true), 32));
    EXPECT_GT(o.format.debit, 0);
    std::int64_t trames = 0;
    ASSERT_TRUE(attendreQue([&] {
        o.anneau->vider([&](const AnneauAudio::Paquet& p) { trames += p.trames; });
        return trames > 0;
    }));
    // Closing the capture must also mark the ring closed, which is read here through the copy o.
    capteur.fermer();
    EXPECT_TRUE(o.anneau->ferme());
    EXPECT_FALSE(capteur.ouverte());
}
