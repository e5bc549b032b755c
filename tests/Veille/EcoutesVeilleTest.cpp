// Les écoutes de la veille : sur la doublure de la couche audio en temps
// virtuel, puis un vrai processus qui enregistre le micro virtuel du serveur
// de son de test.

#include "Core/Veille/EcoutesVeille.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Plateforme;

namespace {

constexpr std::int32_t pidQuorel = 4242;

// Describes a process with one capture stream. A level meter has a running stream marked as
// monitoring but no active input: processus(200, true, true) gives enMarche true and entreeActive
// false. The process object number equals the pid, so tests can expect {100} for pid 100, and the
// stream number is ten times that to stay distinct.
ProcessusSon processus(std::int32_t pid, bool enregistre, bool vumetre = false) {
    ProcessusSon p;
    p.objet = std::uint32_t(pid);
    p.pid = pid;
    p.application = QStringLiteral("app %1").arg(pid);
    FluxSon f;
    f.objet = std::uint32_t(pid * 10);
    f.sortie = false;
    f.enMarche = enregistre;
    f.surveillance = vumetre;
    p.flux.push_back(f);
    p.entreeActive = enregistre && !vumetre;
    return p;
}

// Drives the listeners with an in-memory sound layer and a virtual clock, so polling passes happen
// when a test advances time and not with real delays. Wake-ups are simply counted.
class EcoutesVeilleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue mode and the clock are set before the listeners are created, so that they
        // start out on both.
        FileSerie::surLeFilCourant(true);
        Horloge::installer(&horloge_);
        son_ = std::make_shared<SonEnMemoire>();
        // The state must be connected, since a disconnected one makes the process list unreadable.
        // The microphone added here stays at index 0, which a later test relies on.
        son_->modifier([](EtatSon& e) {
            e.connecte = true;
            AppareilSon micro;
            micro.uid = QStringLiteral("micro");
            micro.canauxEntree = 1;
            e.appareils.push_back(micro);
        });
        ecoutes_ = EcoutesVeille::creer(son_, pidQuorel, &contexte_, [this] { ++reveils_; });
    }
    void TearDown() override {
        // The listeners go first, while the virtual clock and the queue mode they were built on
        // are still in place.
        ecoutes_.reset();
        Horloge::installer(nullptr);
        FileSerie::surLeFilCourant(false);
    }

    // Turns the Qt event loop by hand, since no loop is running in the test. Several passes leave
    // room for events posted while handling earlier ones.
    void traiter() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Starts both sources of wake-ups, the change listeners and the polling, then delivers
    // whatever starting them posted.
    void demarrer() {
        ecoutes_->installerEcoutes();
        ecoutes_->demarrerSondage();
        traiter();
    }
    // Advances by 1000 ms, which amounts to one polling pass, then delivers its result.
    void seconde() {
        horloge_.avancer(1000);
        traiter();
    }

    HorlogeVirtuelle horloge_;
    std::shared_ptr<SonEnMemoire> son_;
    QObject contexte_;
    std::shared_ptr<EcoutesVeille> ecoutes_;
    int reveils_ = 0;
};

// A new recorder is reported twice, by the change event at once and by the next polling pass.
TEST_F(EcoutesVeilleTest, unProcessusQuiPrendLeMicroReveilleLaVeille) {
    demarrer();
    seconde();  // le premier sondage ne fait que relever
    EXPECT_EQ(reveils_, 0);
    son_->modifier([](EtatSon& e) { e.processus.push_back(processus(100, true)); });
    traiter();
    EXPECT_GE(reveils_, 1);  // l'événement des processus, tout de suite
    // The number of wake-ups from the event is left open above, so the count is saved here to
    // check that polling adds exactly one.
    const int avant = reveils_;
    seconde();  // puis le sondage voit le nouvel enregistreur
    EXPECT_EQ(reveils_, avant + 1);
    seconde();
    seconde();
    EXPECT_EQ(reveils_, avant + 1);  // rien de neuf
    EXPECT_EQ(EcoutesVeille::processusAuMicro(*son_, pidQuorel), (std::set<std::uint32_t>{100}));
}

// Three processes are left out for three different reasons: the first has our own pid, the second
// is a level meter, the third has a stopped stream.
TEST_F(EcoutesVeilleTest, niUnVumetreNiNotreProcessusNeComptentAuMicro) {
    son_->modifier([](EtatSon& e) {
        e.processus.push_back(processus(pidQuorel, true));
        e.processus.push_back(processus(200, true, true));
        e.processus.push_back(processus(300, false));
    });
    // An empty set means the list was read and nobody is recording; the empty optional below means
    // it could not be read. Polling relies on that difference.
    EXPECT_EQ(EcoutesVeille::processusAuMicro(*son_, pidQuorel), std::set<std::uint32_t>{});
    son_->modifier([](EtatSon& e) { e.connecte = false; });
    EXPECT_FALSE(EcoutesVeille::processusAuMicro(*son_, pidQuorel));
}

TEST_F(EcoutesVeilleTest, leSondageNeDitQueLesChangementsEtSeTaitAuPremierPassage) {
    demarrer();
    seconde();
    // Un vumètre qui s'ouvre : pas un changement pour le sondage.
    ecoutes_->arreter();
    son_->modifier([](EtatSon& e) { e.processus.push_back(processus(200, true, true)); });
    ecoutes_->demarrerSondage();
    seconde();  // premier passage après un redémarrage : il relève
    seconde();
    EXPECT_EQ(reveils_, 0);
    // Un vrai enregistrement, vu par le seul sondage (aucune écoute posée).
    son_->modifier([](EtatSon& e) { e.processus.push_back(processus(100, true)); });
    seconde();
    EXPECT_EQ(reveils_, 1);
    // La liste devenue illisible est aussi un changement.
    son_->modifier([](EtatSon& e) { e.connecte = false; });
    seconde();
    // Going from {100} to an unreadable list counts as a change, even though no process was seen
    // to leave.
    EXPECT_EQ(reveils_, 2);
}

// Virtual time stands still until the listeners are stopped, so the wake-ups checked before that
// come from device events and not from polling.
TEST_F(EcoutesVeilleTest, unAppareilQuiSeMetEnMarcheReveilleUnAppareilAjouteNon) {
    demarrer();
    son_->modifier([](EtatSon& e) {
        AppareilSon autre;
        autre.uid = QStringLiteral("autre");
        autre.canauxEntree = 1;
        e.appareils.push_back(autre);
    });
    traiter();
    EXPECT_EQ(reveils_, 0);
    // Index 0 is still the microphone from the set-up, since the new device was added after it.
    son_->modifier([](EtatSon& e) { e.appareils[0].enMarche = true; });
    traiter();
    EXPECT_EQ(reveils_, 1);
    // Arrêtées, les écoutes ne disent plus rien ; relancées, elles reprennent.
    ecoutes_->arreter();
    // This change happens while stopped, and a full second passes, so neither an event nor a
    // polling pass may report it. It also puts the device back to idle, ready to start again
    // below.
    son_->modifier([](EtatSon& e) { e.appareils[0].enMarche = false; });
    seconde();
    EXPECT_EQ(reveils_, 1);
    demarrer();
    son_->modifier([](EtatSon& e) { e.appareils[0].enMarche = true; });
    traiter();
    EXPECT_EQ(reveils_, 2);
}

// Le vrai serveur de son

TEST(EcoutesVeilleReelles, unAutreProcessusQuiEnregistreLeMicroVirtuelEstVuPuisOublie) {
    // Needs a real test sound server, announced by an environment variable; without it the test is
    // skipped and not failed.
    if (!std::getenv("QUOREL_SON_DE_TEST"))
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    auto son = std::make_shared<SonPipeWire>();
    QObject contexte;
    std::atomic<int> reveils{0};
    auto ecoutes = EcoutesVeille::creer(son, ::getpid(), &contexte, [&] { ++reveils; });
    // Runs on the queue of the listeners and waits, so both sources are in place before the first
    // recorder starts.
    ecoutes->file().executerEtAttendre([&] {
        ecoutes->installerEcoutes();
        ecoutes->demarrerSondage();
    });
    QTemporaryDir dossier;
    // Starts a real recorder on the virtual microphone. Extra options must come before the file
    // path, which is the last argument. Waiting for the start makes the process id available to
    // the caller, who owns the process.
    auto enregistrer = [&](const QString& nom, QStringList plus) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("pw-record"),
                 QStringList{QStringLiteral("--target"), QStringLiteral("quorel-test-micro")} << plus
                                                                                              << dossier.filePath(nom));
        p->waitForStarted(5000);
        return p;
    };
    // An unreadable list counts as "not at the microphone".
    auto auMicro = [&](std::uint32_t pid) {
        const auto s = EcoutesVeille::processusAuMicro(*son, ::getpid());
        return s && s->contains(pid);
    };
    // Un vumètre n'y est jamais.
    auto vumetre =
        enregistrer(QStringLiteral("v.wav"), {QStringLiteral("-P"), QStringLiteral("{ stream.monitor = true }")});
    // The condition is never true, so this is a plain wait of 1.5 s. It gives the meter stream
    // time to show up, without which its absence would prove nothing.
    Tests::attendreQue([] { return false; }, 1500);
    EXPECT_FALSE(auMicro(std::uint32_t(vumetre->processId())));
    vumetre->terminate();
    vumetre->waitForFinished(3000);

    // Saved after the meter has ended, so the wake-up awaited below is measured from this point.
    const int avant = reveils;
    auto appel = enregistrer(QStringLiteral("a.wav"), {});
    const auto pid = std::uint32_t(appel->processId());
    ASSERT_TRUE(Tests::attendreQue([&] { return auMicro(pid); }, 5000));
    ASSERT_TRUE(Tests::attendreQue([&] { return reveils > avant; }, 3000));
    appel->terminate();
    appel->waitForFinished(3000);
    const int apres = reveils;
    // Leaving is checked on both sides: the process drops out of the list, and one more wake-up
    // reports it.
    ASSERT_TRUE(Tests::attendreQue([&] { return !auMicro(pid); }, 5000));
    EXPECT_TRUE(Tests::attendreQue([&] { return reveils > apres; }, 3000));
    // Stopped on the same queue that started them, before the local variables captured by the
    // callback go away.
    ecoutes->file().executerEtAttendre([&] { ecoutes->arreter(); });
}

}  // namespace
