// La voie du son des autres contre le vrai serveur de son de test
// (scripts/son-de-test.sh) : des applications jouent vers la sortie nulle.

#include "Core/Captation/CapteurSon.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>

using namespace Captation;
using Tests::attendreQue;
using namespace BancSon;

namespace {

// Each test gets its own connection to the sound server. The fatal assertion in SetUp keeps the
// test body from running when that connection is not up.
class CapteurSonPipeWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUOREL_SON_DE_TEST"))
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        son_ = std::make_unique<Plateforme::SonPipeWire>();
        ASSERT_TRUE(son_->etat()->connecte);
    }

    // An active output is not enough: the process must also be tied to at least one output device
    // before a test starts capturing it.
    bool joue(std::uint32_t pid) {
        return attendreQue([&] {
            const auto etat = son_->etat();
            const auto* p = etat->processusDe(pid);
            return p && p->sortieActive && !p->appareilsSortie.empty();
        });
    }

    // 100 ms de son frais de l'anneau, en mono.
    static std::vector<float> fenetre(AnneauAudio& anneau, double debit) {
        // Drop what piled up before the call, so the window holds only sound read from now on;
        // after a change of scope, old packets would still carry the previous mix.
        anneau.vider([](const AnneauAudio::Paquet&) {});
        std::vector<float> x;
        // A tenth of a second holds whole periods of both test tones (44 at 440 Hz, 100 at 1000
        // Hz), so neither leaks into the other's measured amplitude.
        const std::size_t voulu = std::size_t(debit / 10);
        attendreQue([&] {
            anneau.vider([&](const AnneauAudio::Paquet& p) {
                for (std::int64_t j = 0; j < p.trames; ++j) {
                    // Samples are interleaved, so frame j starts at j * canaux. A stereo frame of
                    // 0.2 and 0.4 gives 0.3.
                    float somme = 0;
                    for (std::int64_t k = 0; k < anneau.canaux(); ++k)
                        somme += p.echantillons[std::size_t(j * anneau.canaux() + k)];
                    x.push_back(somme / float(anneau.canaux()));
                }
            });
            return x.size() >= voulu;
        });
        // The last packet may overshoot the wanted length, and a timeout may leave less, even
        // nothing; amplitude() then gives 0 for an empty window.
        x.resize(std::min(x.size(), voulu));
        return x;
    }
    static bool entend(AnneauAudio& anneau, double debit, double f) {
        return attendreQue([&] { return amplitude(fenetre(anneau, debit), f, debit) > 0.05; }, 15000);
    }

    std::unique_ptr<Plateforme::SonPipeWire> son_;
};

}  // namespace

TEST_F(CapteurSonPipeWireTest, laVoieEntendLaMachinePuisUneSeuleApplicationSansRecreerLeFlux) {
    Joueur a(QStringLiteral("quorel-test-eux-a"), 440);
    Joueur b(QStringLiteral("quorel-test-eux-b"), 1000);
    ASSERT_TRUE(joue(a.pid()));
    ASSERT_TRUE(joue(b.pid()));

    CapteurSon capteur(*son_, JournalCaptation{});
    const auto r = capteur.creer(PorteeTap::toutLeMac({std::uint32_t(::getpid())}));
    ASSERT_TRUE(std::holds_alternative<CapteurSon::Ouverture>(r));
    const auto o = std::get<CapteurSon::Ouverture>(r);
    EXPECT_EQ(o.format.canaux, 2);
    EXPECT_GT(o.format.debit, 0);
    EXPECT_EQ(o.anneau->capacitePaquets(), CapteurSon::capacitePaquets(o.format.debit));
    EXPECT_FALSE(capteur.enMarche());
    ASSERT_TRUE(capteur.demarrer());
    ASSERT_TRUE(entend(*o.anneau, o.format.debit, 440));
    ASSERT_TRUE(entend(*o.anneau, o.format.debit, 1000));

    // Wait for the shared object to exist before noting it, since the later comparison needs a
    // real value to prove the stream was kept.
    ASSERT_TRUE(attendreQue([&] { return capteur.objetTapPartage().has_value(); }));
    const auto objet = capteur.objetTapPartage();
    EXPECT_EQ(capteur.mettreAJour(PorteeTap::applications({b.pid()}, {})), std::nullopt);
    // Both tones are judged on one window. A window straddling the change still contains 440 Hz,
    // fails, and is followed by a fresh one.
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto x = fenetre(*o.anneau, o.format.debit);
            return amplitude(x, 1000, o.format.debit) > 0.05 && amplitude(x, 440, o.format.debit) < 0.01;
        },
        15000));
    // Le même flux et le même anneau, toujours en marche.
    EXPECT_EQ(capteur.objetTapPartage(), objet);
    EXPECT_FALSE(o.anneau->ferme());
    EXPECT_TRUE(capteur.enMarche());

    capteur.detruire();
    EXPECT_TRUE(o.anneau->ferme());
    EXPECT_FALSE(capteur.objetTapPartage());
}

TEST_F(CapteurSonPipeWireTest, arreteeLaVoieNeLivreRien) {
    Joueur a(QStringLiteral("quorel-test-eux-arret"), 440);
    ASSERT_TRUE(joue(a.pid()));
    CapteurSon capteur(*son_, JournalCaptation{});
    const auto o = std::get<CapteurSon::Ouverture>(capteur.creer(PorteeTap::applications({a.pid()}, {})));
    ASSERT_TRUE(capteur.demarrer());
    // Hearing the tone first gives the final zero its meaning: a capture that had never delivered
    // anything would pass too.
    ASSERT_TRUE(entend(*o.anneau, o.format.debit, 440));
    ASSERT_TRUE(capteur.arreter());
    ASSERT_TRUE(son_->synchroniser());
    // Empty the ring after the stop, so the count below covers only packets that arrive later.
    o.anneau->vider([](const AnneauAudio::Paquet&) {});
    ASSERT_TRUE(son_->synchroniser());
    std::int64_t trames = 0;
    o.anneau->vider([&](const AnneauAudio::Paquet& p) { trames += p.trames; });
    EXPECT_EQ(trames, 0);
}
