/*
 * Checks, against an in-memory sound state, how HAL reads devices and processes and which of that
 * state's events EcouteHAL forwards. The first tests write a state through the fixture, then query
 * HAL and compare the answers field by field. The later ones register targets with suivre, provoke
 * a change or emit an event, and compare what the callback collected. Both groups share son_, so a
 * test must set its state before reading it, and must call suivre before expecting an event.
 */
#include "Core/Captation/EcouteHAL.h"
#include "Plateforme/Son/SonEnMemoire.h"

#include <gtest/gtest.h>

using namespace Captation;
using Plateforme::AppareilSon;
using Plateforme::EtatSon;
using Plateforme::EvenementSon;
using Plateforme::ProprieteSon;
using G = EvenementHAL::Genre;

namespace {

// Fills both directions whatever the channel counts. A device built with 0 outputs still announces
// a headphone terminal, a 0.02 latency, a volume and a mute, so an empty output side in a result
// must come from the reading code and not from blank input. The uid also serves to derive the
// name: "micro" gives "Nom de micro".
AppareilSon appareilSon(const char* uid, std::int64_t entrees, std::int64_t sorties) {
    AppareilSon a;
    a.uid = QString::fromLatin1(uid);
    a.nom = QStringLiteral("Nom de ") + a.uid;
    a.canauxEntree = entrees;
    a.canauxSortie = sorties;
    a.debit = 48000;
    a.latenceEntree = 0.01;
    a.latenceSortie = 0.02;
    a.terminalEntree = Plateforme::TerminalSon::micro;
    a.terminalSortie = Plateforme::TerminalSon::casque;
    a.sourceSortie = Plateforme::sourceCasque;
    a.volumeEntree = 0.5f;
    a.volumeSortie = 0.25f;
    a.entreeCoupee = true;
    a.sortieCoupee = true;
    return a;
}

class HALTest : public ::testing::Test {
protected:
    // Replaces the whole device list. The default uids are set even when no listed device bears
    // them, and connecte is left as it was.
    void poser(std::vector<AppareilSon> appareils) {
        son_.modifier([&](EtatSon& e) {
            e.appareils = std::move(appareils);
            e.entreeParDefaut = QStringLiteral("micro");
            e.sortieParDefaut = QStringLiteral("sortie");
        });
    }
    // Leaves devices and defaults in place: the state still holds them, so empty answers
    // afterwards come from the connection flag alone.
    void deconnecter() {
        son_.modifier([](EtatSon& e) { e.connecte = false; });
    }

    Plateforme::SonEnMemoire son_;
};

}  // namespace

TEST_F(HALTest, unAppareilSeLitChampParChampEtUneEntreeSeuleNaRienCoteSortie) {
    poser({appareilSon("micro", 1, 0), appareilSon("casque", 1, 2)});
    const auto micro = HAL::appareil(son_, QStringLiteral("micro"));
    ASSERT_TRUE(micro);
    EXPECT_EQ(micro->nom, QStringLiteral("Nom de micro"));
    EXPECT_EQ(micro->terminalEntree, TerminalAudio::micro);
    EXPECT_EQ(micro->latenceEntree, 0.01);
    EXPECT_TRUE(micro->entreeCoupee);
    EXPECT_EQ(micro->volumeEntree, 0.5f);
    // Sans canal de sortie : rien de la sortie, quoi qu'annonce le nœud.
    EXPECT_EQ(micro->terminalSortie, TerminalAudio::inconnu);
    EXPECT_FALSE(micro->sourceSortie);
    EXPECT_EQ(micro->latenceSortie, 0);
    EXPECT_FALSE(micro->sortieCoupee);
    EXPECT_FALSE(micro->volumeSortie);
    EXPECT_FALSE(micro->exclusivitePID);
    EXPECT_TRUE(micro->paireStereo.empty());

    const auto casque = HAL::appareil(son_, QStringLiteral("casque"));
    ASSERT_TRUE(casque);
    EXPECT_EQ(casque->terminalSortie, TerminalAudio::casque);
    EXPECT_EQ(casque->sourceSortie, Plateforme::sourceCasque);
    EXPECT_EQ(casque->latenceSortie, 0.02);
    EXPECT_EQ(casque->volumeSortie, 0.25f);
}

// An empty name falls back to the uid, while an empty uid drops the device. Three devices go in
// and two come out, in their original order, so "sortie" moves from index 2 to index 1.
TEST_F(HALTest, unAppareilSansNomPrendSonUidEtUnSansUidNExistePas) {
    auto sansNom = appareilSon("anonyme", 1, 0);
    sansNom.nom.clear();
    auto sansUid = appareilSon("", 0, 2);
    poser({sansNom, sansUid, appareilSon("sortie", 0, 2)});
    const auto tous = HAL::appareils(son_);
    ASSERT_EQ(tous.size(), 2u);
    EXPECT_EQ(tous[0].nom, QStringLiteral("anonyme"));
    EXPECT_EQ(tous[1].uid, QStringLiteral("sortie"));
}

// A rate of 0 means unknown. The latencies of 0.01 and 0.02 set by the helper must then read as 0,
// and the rate and the input format must be absent rather than zero.
TEST_F(HALTest, sansDebitLesLatencesSontNullesEtLeDebitAbsent) {
    auto a = appareilSon("micro", 2, 2);
    a.debit = 0;
    poser({a});
    EXPECT_FALSE(HAL::debitNominal(son_, QStringLiteral("micro")));
    EXPECT_EQ(HAL::latence(son_, QStringLiteral("micro"), true), 0);
    EXPECT_EQ(HAL::latence(son_, QStringLiteral("micro"), false), 0);
    EXPECT_FALSE(HAL::formatEntree(son_, QStringLiteral("micro")));
    EXPECT_EQ(HAL::appareil(son_, QStringLiteral("micro"))->latenceEntree, 0);
}

// Sub-devices are kept for an aggregate transport, minus empty uids: {"a", "", "b"} becomes {"a",
// "b"}. The USB device announces one too, and it must be ignored.
TEST_F(HALTest, lesSousAppareilsNeComptentQuePourUnAgrege) {
    auto agrege = appareilSon("combine", 0, 2);
    agrege.transport = Plateforme::TransportSon::agrege;
    agrege.sousAppareils = {QStringLiteral("a"), QString(), QStringLiteral("b")};
    auto usb = appareilSon("usb", 0, 2);
    usb.transport = Plateforme::TransportSon::usb;
    usb.sousAppareils = {QStringLiteral("a")};
    poser({agrege, usb});
    const auto tous = HAL::appareils(son_);
    ASSERT_EQ(tous.size(), 2u);
    EXPECT_EQ(tous[0].sousAppareils, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(tous[1].sousAppareils.empty());
    EXPECT_EQ(tous[1].transport, TransportAudio::usb);
}

TEST_F(HALTest, unServeurInjoignableSeLitCommeUneListeIllisibleEtUneListeVideNonPas) {
    poser({});
    // The optional is tested first, then its content: a reachable server with no device gives a
    // present but empty list, whereas a disconnected one gives no list at all. Callers of
    // appareils can't tell the two apart, since both come back empty there.
    ASSERT_TRUE(HAL::appareilsSiLisibles(son_));
    EXPECT_TRUE(HAL::appareilsSiLisibles(son_)->empty());

    poser({appareilSon("micro", 1, 0), appareilSon("sortie", 0, 2)});
    EXPECT_EQ(HAL::appareilParDefaut(son_, true), QStringLiteral("micro"));
    EXPECT_EQ(HAL::appareilParDefaut(son_, false), QStringLiteral("sortie"));
    EXPECT_EQ(HAL::canaux(son_, QStringLiteral("sortie"), false), 2);
    deconnecter();
    EXPECT_FALSE(HAL::appareilsSiLisibles(son_));
    EXPECT_TRUE(HAL::appareils(son_).empty());
    EXPECT_FALSE(HAL::appareil(son_, QStringLiteral("micro")));
    EXPECT_FALSE(HAL::appareilParDefaut(son_, true));
    EXPECT_EQ(HAL::canaux(son_, QStringLiteral("sortie"), false), 0);
}

TEST_F(HALTest, leFormatDEntreeEstCeluiDuMicro) {
    poser({appareilSon("micro", 2, 0), appareilSon("sortie", 0, 2)});
    // The pair is the rate, then the input channel count. An output-only device has no input
    // format, just like an unknown uid.
    EXPECT_EQ(HAL::formatEntree(son_, QStringLiteral("micro")), (Plateforme::FormatCapture{48000, 2}));
    EXPECT_FALSE(HAL::formatEntree(son_, QStringLiteral("sortie")));
    EXPECT_FALSE(HAL::formatEntree(son_, QStringLiteral("absent")));
}

TEST_F(HALTest, lObjetDUnProcessusEstCeluiDeSonPid) {
    son_.modifier([](EtatSon& e) {
        Plateforme::ProcessusSon p;
        p.objet = 77;
        p.pid = 77;
        e.processus = {p};
    });
    EXPECT_EQ(HAL::objetProcessus(son_, 77), 77u);
    EXPECT_FALSE(HAL::objetProcessus(son_, 78));
    // Pid 0 yields no object.
    EXPECT_FALSE(HAL::objetProcessus(son_, 0));
}

namespace {

class EcouteHALTest : public HALTest {
protected:
    void SetUp() override {
        // Runs after ecoute_ is constructed, yet leaves recus_ empty because nothing is forwarded
        // before the first suivre. The third uid stands for one of the application's own devices.
        poser({appareilSon("micro", 1, 0), appareilSon("sortie", 0, 2), appareilSon("fr.quorel.captation.1234", 2, 2)});
        son_.modifier([](EtatSon& e) {
            Plateforme::ProcessusSon p;
            p.objet = p.pid = 10;
            Plateforme::ProcessusSon q;
            q.objet = q.pid = 11;
            e.processus = {p, q};
        });
    }
    // Raises the input volume by 0.1 and copies it to the output, so 0.5 and 0.25 both become 0.6.
    // Two fields move, but one volume event is expected per call.
    void changer(const QString& uid) {
        son_.modifier([&](EtatSon& e) {
            for (auto& a : e.appareils)
                if (a.uid == uid)
                    a.volumeEntree = a.volumeEntree.value_or(0) + 0.1f, a.volumeSortie = a.volumeEntree;
        });
    }
    // Toggles the flag instead of setting it, so every call on a known process is a real change.
    // Matching is on objet, which equals pid in this fixture.
    void marche(std::uint32_t pid) {
        son_.modifier([&](EtatSon& e) {
            for (auto& p : e.processus)
                if (p.objet == pid)
                    p.sortieActive = !p.sortieActive;
        });
    }

    // Must stay declared before ecoute_, whose callback writes into it: members are destroyed in
    // reverse order, so the vector outlives the listener. son_, in the base class, outlives both.
    std::vector<EvenementHAL> recus_;
    EcouteHAL ecoute_{son_, [this](const EvenementHAL& e) { recus_.push_back(e); }};
};

}  // namespace

TEST_F(EcouteHALTest, rienNePasseAvantLePremierSuivreEtLeSystemePasseEnsuite) {
    son_.emettre({EvenementSon::Genre::listeAppareils});
    EXPECT_TRUE(recus_.empty());
    // Empty targets are enough to open the system-wide events; they need no device, process or
    // capture.
    ecoute_.suivre({}, {}, std::nullopt);
    EXPECT_TRUE(ecoute_.ecouteSysteme());
    for (auto g : {EvenementSon::Genre::listeAppareils, EvenementSon::Genre::entreeParDefaut,
                   EvenementSon::Genre::sortieParDefaut, EvenementSon::Genre::listeProcessus,
                   EvenementSon::Genre::serviceRedemarre})
        son_.emettre({g});
    EXPECT_EQ(recus_, (std::vector<EvenementHAL>{{G::listeAppareils},
                                                 {G::entreeParDefaut},
                                                 {G::sortieParDefaut},
                                                 {G::listeProcessus},
                                                 {G::serviceRedemarre}}));
}

TEST_F(EcouteHALTest, seulsLesAppareilsSuivisPassentEtJamaisLesNotres) {
    ecoute_.suivre({QStringLiteral("micro"), QStringLiteral("fr.quorel.captation.1234")}, {}, std::nullopt);
    // The application's own uid is dropped from the followed set itself, not just filtered when an
    // event arrives.
    EXPECT_EQ(ecoute_.appareilsSuivis(), (std::set<QString>{QStringLiteral("micro")}));
    changer(QStringLiteral("sortie"));
    changer(QStringLiteral("fr.quorel.captation.1234"));
    EXPECT_TRUE(recus_.empty());
    changer(QStringLiteral("micro"));
    EXPECT_EQ(recus_,
              (std::vector<EvenementHAL>{EvenementHAL::appareil(QStringLiteral("micro"), ProprieteSon::volume)}));

    // Ne plus le suivre le fait taire ; les autres cibles changent d'un coup.
    recus_.clear();
    // Each call replaces the previous targets instead of adding to them: "micro" goes silent
    // because it is missing from the new set.
    ecoute_.suivre({QStringLiteral("sortie")}, {}, std::nullopt);
    changer(QStringLiteral("micro"));
    EXPECT_TRUE(recus_.empty());
    changer(QStringLiteral("sortie"));
    EXPECT_EQ(recus_.size(), 1u);
}

TEST_F(EcouteHALTest, seulsLesProcessusSuivisPassent) {
    ecoute_.suivre({}, {10}, std::nullopt);
    marche(11);
    EXPECT_TRUE(recus_.empty());
    marche(10);
    EXPECT_EQ(recus_, (std::vector<EvenementHAL>{EvenementHAL::processus(10)}));
}

TEST_F(EcouteHALTest, leFormatDeLaCaptureNePasseQueSiElleEstSuivie) {
    ecoute_.suivre({}, {}, std::nullopt);
    son_.emettre({EvenementSon::Genre::formatCapture});
    EXPECT_TRUE(recus_.empty());
    ecoute_.suivre({}, {}, 1000u);
    // Repeating the same request must not subscribe twice, so one emission still gives one event.
    ecoute_.suivre({}, {}, 1000u);
    son_.emettre({EvenementSon::Genre::formatCapture});
    EXPECT_EQ(recus_, (std::vector<EvenementHAL>{{G::formatDuTap}}));
    recus_.clear();
    ecoute_.suivre({}, {}, std::nullopt);
    EXPECT_FALSE(ecoute_.tapSuivi());
    son_.emettre({EvenementSon::Genre::formatCapture});
    EXPECT_TRUE(recus_.empty());
}

TEST_F(EcouteHALTest, toutRetirerFaitTaireJusquAuProchainSuivre) {
    ecoute_.suivre({QStringLiteral("micro")}, {10}, 1000u);
    ecoute_.toutRetirer();
    EXPECT_FALSE(ecoute_.ecouteSysteme());
    EXPECT_TRUE(ecoute_.appareilsSuivis().empty());
    son_.emettre({EvenementSon::Genre::listeAppareils});
    changer(QStringLiteral("micro"));
    EXPECT_TRUE(recus_.empty());
    // Listening resumes with the targets of this call; those followed before toutRetirer are not
    // restored by it.
    ecoute_.suivre({}, {}, std::nullopt);
    son_.emettre({EvenementSon::Genre::serviceRedemarre});
    EXPECT_EQ(recus_, (std::vector<EvenementHAL>{{G::serviceRedemarre}}));
}
