/*
 * Exercises the in-memory sound layer, which plays the part of a sound server without running one.
 * The fixture subscribes, installs one microphone and one output, then clears its log, so that a
 * test sees only the events it causes itself. Changes go through modifier and their events have
 * arrived by the time it returns, which is why nothing here waits. The capture tests open a
 * stream, push blocks in by hand and order failures in advance.
 */
#include "Core/Captation/AnneauAudio.h"
#include "Plateforme/Son/SonEnMemoire.h"

#include <gtest/gtest.h>

using namespace Plateforme;
using G = EvenementSon::Genre;

namespace {

// The name simply repeats the uid. A count of 0 inputs or outputs is what makes the device
// one-way.
AppareilSon appareil(const char* uid, std::int64_t entrees, std::int64_t sorties, std::uint32_t objet) {
    AppareilSon a;
    a.objet = objet;
    a.uid = QString::fromLatin1(uid);
    a.nom = a.uid;
    a.canauxEntree = entrees;
    a.canauxSortie = sorties;
    a.debit = 48000;
    return a;
}

class SonEnMemoireTest : public ::testing::Test {
protected:
    void SetUp() override {
        abonnement_ = son_.ecouter([this](const EvenementSon& e) { recus_.push_back(e); });
        son_.modifier([](EtatSon& e) {
            e.appareils = {appareil("micro", 2, 0, 1), appareil("sortie", 0, 2, 2)};
            e.entreeParDefaut = QStringLiteral("micro");
            e.sortieParDefaut = QStringLiteral("sortie");
        });
        // Installing the two devices produces events of its own, which must not count in the test.
        recus_.clear();
    }

    SonEnMemoire son_;
    std::vector<EvenementSon> recus_;
    // Declared last, hence destroyed first: the listener goes away before recus_, which it writes
    // to, and before son_.
    std::unique_ptr<AbonnementSon> abonnement_;
};

}  // namespace

TEST_F(SonEnMemoireTest, chaqueChangementDEtatDonneSesEvenements) {
    struct Cas {
        const char* nom;
        std::function<void(EtatSon&)> changement;
        std::vector<EvenementSon> attendus;
    };
    // The rows run in order on the same state and their changes add up. The process added near the
    // end is still there for the check after the loop.
    const std::vector<Cas> cas = {
        {"appareil branché",
         [](EtatSon& e) { e.appareils.push_back(appareil("casque", 1, 2, 3)); },
         {{G::listeAppareils}}},
        {"sortie coupée",
         [](EtatSon& e) { e.appareils[1].sortieCoupee = true; },
         {{G::appareil, 0, QStringLiteral("sortie"), ProprieteSon::coupure}}},
        {"débit et volume",
         [](EtatSon& e) {
             e.appareils[0].debit = 44100;
             e.appareils[0].volumeEntree = 0.5f;
         },
         {{G::appareil, 0, QStringLiteral("micro"), ProprieteSon::debit},
          {G::appareil, 0, QStringLiteral("micro"), ProprieteSon::volume}}},
        {"défaut de sortie", [](EtatSon& e) { e.sortieParDefaut.reset(); }, {{G::sortieParDefaut}}},
        {"un processus arrive",
         [](EtatSon& e) {
             e.processus.push_back({7, 7});
         },
         {{G::listeProcessus}}},
        {"rien ne change", [](EtatSon&) {}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        recus_.clear();
        son_.modifier(c.changement);
        EXPECT_EQ(recus_, c.attendus);
    }
    recus_.clear();
    son_.modifier([](EtatSon& e) { e.processus[0].sortieActive = true; });
    EXPECT_EQ(recus_, (std::vector<EvenementSon>{{G::processus, 7}}));
}

TEST_F(SonEnMemoireTest, unAppareilRemplaceSousLeMemeUidChangeLaListe) {
    // The uid is the same but the object number goes from 1 to 40: it is another device, so the
    // list changes and no single property is reported.
    son_.modifier([](EtatSon& e) { e.appareils[0].objet = 40; });
    EXPECT_EQ(recus_, (std::vector<EvenementSon>{{G::listeAppareils}}));
}

TEST_F(SonEnMemoireTest, unAbonnementDetruitNEcouteePlus) {
    abonnement_.reset();
    son_.emettre({G::serviceRedemarre});
    EXPECT_TRUE(recus_.empty());
}

TEST_F(SonEnMemoireTest, lesBlocsLivresNArriventQueFluxEnMarche) {
    Captation::AnneauAudio anneau(2, 100, 8);
    // It starts as a failure, so finding aucune afterwards proves that the opening wrote it.
    ErreurSon erreur = ErreurSon::echec;
    auto micro = son_.ouvrirMicro(QStringLiteral("micro"), anneau.producteur().rappel(), &erreur);
    ASSERT_TRUE(micro);
    EXPECT_EQ(erreur, ErreurSon::aucune);
    EXPECT_EQ(micro->format(), (FormatCapture{48000, 2}));
    ASSERT_EQ(son_.captures().size(), 1u);
    // The pointer is borrowed from son_, which drops the capture from its list once micro is
    // destroyed. It must not be used after that.
    SonEnMemoire::Capture* c = son_.captures()[0];
    const float x[4] = {1, 2, 3, 4};
    // Two interleaved channels in 16 bytes: 16 / 4 bytes per float = 4 samples, that is 2 frames.
    const TamponAudio t{2, 16, x};
    BlocCapture bloc;
    bloc.tampons = {1, &t};
    EXPECT_FALSE(c->livrer(bloc));
    ASSERT_TRUE(micro->demarrer());
    EXPECT_TRUE(c->livrer(bloc));
    int paquets = 0;
    anneau.vider([&](const Captation::AnneauAudio::Paquet& p) {
        ++paquets;
        EXPECT_EQ(p.trames, 2);
    });
    // Two deliveries were tried and one packet came out: the block offered before the start was
    // refused, not kept for later.
    EXPECT_EQ(paquets, 1);
    micro.reset();
    EXPECT_TRUE(son_.captures().empty());
}

TEST_F(SonEnMemoireTest, lesPannesSurCommande) {
    struct Cas {
        const char* uid;
        ErreurSon attendue;
    };
    // The output exists but has no input channel, so it fails as a microphone exactly as an
    // unknown uid does.
    for (const Cas& c :
         {Cas{"inconnu", ErreurSon::appareilIntrouvable}, Cas{"sortie", ErreurSon::appareilIntrouvable}}) {
        ErreurSon e = ErreurSon::aucune;
        EXPECT_FALSE(son_.ouvrirMicro(QLatin1String(c.uid), {}, &e));
        EXPECT_EQ(e, c.attendue) << c.uid;
    }
    // The order holds for one opening only: the next one below succeeds without anything being
    // reset.
    son_.echouerProchaineOuverture(ErreurSon::refus);
    ErreurSon e = ErreurSon::aucune;
    EXPECT_FALSE(son_.creerCaptureEux(PorteeSon::toutSauf({}), {}, &e));
    EXPECT_EQ(e, ErreurSon::refus);

    auto eux = son_.creerCaptureEux(PorteeSon::toutSauf({1}), {}, &e);
    ASSERT_TRUE(eux);
    son_.echouerDemarrages(true);
    EXPECT_FALSE(eux->demarrer());
    // A capture that could not start still accepts a new scope and counts the change.
    EXPECT_TRUE(eux->changerPortee(PorteeSon::applications({5})));
    EXPECT_EQ(son_.captures()[0]->changementsDePortee(), 1);
    EXPECT_EQ(eux->portee(), PorteeSon::applications({5}));
    son_.nePasConfirmerDestructions(true);
    // An unconfirmed destruction returns false, yet the capture is finished all the same and
    // refuses a new scope.
    EXPECT_FALSE(eux->detruire());
    EXPECT_FALSE(eux->changerPortee(PorteeSon::toutSauf({})));
}
