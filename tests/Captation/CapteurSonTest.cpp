/*
 * Drives a CapteurSon over an in-memory sound layer, from translating a scope to creating,
 * starting, updating and destroying the stream. creer returns a ring and a stopped stream;
 * demarrer must follow before blocks are taken in, and detruire closes the ring. Faults are armed
 * on son_ before the call they must hit. Some outcomes show only in the log, so the fixture
 * redirects Qt's messages to a list for the length of a case.
 */
#include "Core/Captation/CapteurSon.h"
#include "Plateforme/Son/SonEnMemoire.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Captation;
using Plateforme::EtatSon;
using Plateforme::PorteeSon;

namespace {

// Les lignes écrites au journal pendant un cas.
QStringList* lignes = nullptr;

// Qt takes a plain function pointer here, which cannot carry the fixture, so the list is reached
// through the global lignes. When that is null the message is dropped.
void recevoir(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (lignes)
        lignes->push_back(message);
}

class CapteurSonTest : public ::testing::Test {
protected:
    void SetUp() override {
        son_.modifier([](EtatSon& e) {
            e.connecte = true;
            e.debitGraphe = 48000;
        });
        // Set before the handler is installed, so the first message already finds its list.
        lignes = &journal_;
        ancien_ = qInstallMessageHandler(recevoir);
    }
    void TearDown() override {
        // The former handler returns before lignes is cleared. The members are destroyed after
        // TearDown, so anything logged at that point goes to the former handler and not to
        // journal_.
        qInstallMessageHandler(ancien_);
        lignes = nullptr;
    }

    static const ErreurCapteur* erreur(const std::variant<CapteurSon::Ouverture, ErreurCapteur>& r) {
        return std::get_if<ErreurCapteur>(&r);
    }
    // ASSERT macros need a function returning void, so a wrong count is only noted here and the
    // run goes on. With no capture the result is null, which is why callers assert on it before
    // using it.
    Plateforme::SonEnMemoire::Capture* seuleCapture() {
        const auto c = son_.captures();
        EXPECT_EQ(c.size(), 1u);
        return c.empty() ? nullptr : c.front();
    }
    // Sends two mono planes instead of one interleaved buffer, so the interleaving is left to the
    // code under test. The result is what the capture answers: false while it is stopped.
    static bool livrerStereo(Plateforme::SonEnMemoire::Capture* capture, std::int64_t trames, float g, float d) {
        std::vector<float> gauche(std::size_t(trames), g), droite(std::size_t(trames), d);
        // Each plane states its size in bytes: 32 frames of one channel at 4 bytes per float give
        // 128. The planes point into the vectors above, which live until this function returns.
        const Plateforme::TamponAudio plans[2] = {
            {1, std::uint32_t(trames * 4), gauche.data()},
            {1, std::uint32_t(trames * 4), droite.data()},
        };
        Plateforme::BlocCapture bloc;
        bloc.tampons = {2, plans};
        bloc.trames = trames;
        return capture->livrer(bloc);
    }

    Plateforme::SonEnMemoire son_;
    QStringList journal_;
    QtMessageHandler ancien_ = nullptr;
    CapteurSon capteur_{son_, JournalCaptation{}};
};

}  // namespace

TEST_F(CapteurSonTest, laPorteeDevientCelleDeLaCoucheAudioSansLesIdentifiantsDeBureau) {
    struct Cas {
        PorteeTap portee;
        PorteeSon attendue;
    };
    // The desktop identifier of the third row has no counterpart in the expected scope: only the
    // process objects go down to the sound layer.
    const Cas cas[] = {
        {PorteeTap::toutLeMac({12, 34}), PorteeSon::toutSauf({12, 34})},
        {PorteeTap::toutLeMac({}), PorteeSon::toutSauf({})},
        {PorteeTap::applications({5, 6}, {QStringLiteral("org.exemple.Visio")}), PorteeSon::applications({5, 6})},
    };
    // The same sensor serves every row. Each creer replaces the stream before it, so seuleCapture
    // still finds exactly one.
    for (const auto& c : cas) {
        EXPECT_EQ(CapteurSon::versPorteeSon(c.portee), c.attendue);
        ASSERT_FALSE(erreur(capteur_.creer(c.portee)));
        auto* capture = seuleCapture();
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->portee(), c.attendue) << c.portee.resume().toStdString();
        // The sensor keeps the whole scope, identifiers included, while the capture only got the
        // reduced one.
        EXPECT_EQ(capteur_.portee(), c.portee);
    }
}

TEST_F(CapteurSonTest, unFluxStereoA48kHzDonneDeuxSecondesDAnneauEtResteArrete) {
    const auto r = capteur_.creer(PorteeTap::toutLeMac({12, 34}));
    ASSERT_FALSE(erreur(r));
    const auto& o = std::get<CapteurSon::Ouverture>(r);
    EXPECT_EQ(o.format, (FormatVoie{48000, 2}));
    EXPECT_EQ(capteur_.format(), (FormatVoie{48000, 2}));
    EXPECT_EQ(o.anneau->canaux(), 2);
    EXPECT_EQ(o.anneau->capaciteTrames(), 96000);
    EXPECT_EQ(o.anneau->capacitePaquets(), 3000);
    EXPECT_TRUE(capteur_.creee());
    EXPECT_FALSE(capteur_.enMarche());
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    EXPECT_FALSE(capture->enMarche());
    EXPECT_TRUE(journal_.contains(CapteurSon::ligneCreation(PorteeTap::toutLeMac({12, 34}), 2, 48000)));
    // The rate is cut, not rounded: 48000.7 is written as 48000, where rounding would give 48001.
    EXPECT_EQ(CapteurSon::ligneCreation(PorteeTap::toutLeMac({12, 34}), 2, 48000.7),
              QStringLiteral("eux : flux et liens créés (toutLeMac[-12,-34]), 2 canal(aux), 48000 Hz annoncés, "
                             "non démarrés"));

    // Arrêté, le flux ne livre rien ; démarré, ses deux plans arrivent entrelacés.
    EXPECT_FALSE(livrerStereo(capture, 4, 0.25f, -0.5f));
    ASSERT_TRUE(capteur_.demarrer());
    EXPECT_TRUE(capteur_.enMarche());
    ASSERT_TRUE(livrerStereo(capture, 2, 0.25f, -0.5f));
    std::vector<float> lus;
    o.anneau->vider([&](const AnneauAudio::Paquet& p) { lus.assign(p.echantillons.begin(), p.echantillons.end()); });
    // Two frames of left 0.25 and right -0.5 come out as left, right, left, right.
    EXPECT_EQ(lus, (std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f}));
    ASSERT_TRUE(capteur_.arreter());
    EXPECT_FALSE(capteur_.enMarche());
    EXPECT_FALSE(capture->enMarche());
}

TEST_F(CapteurSonTest, lAnneauTientDeuxSecondesDePaquetsDe32Trames) {
    // std::get throws if the variant holds an error, so a refused creation ends the case on this
    // line.
    const auto anneau = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::toutLeMac({}))).anneau;
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capteur_.demarrer());
    // 3000 blocks of 32 frames reach both limits at once: 3000 packets and 96000 frames.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(livrerStereo(capture, 32, 0.1f, 0.1f));
    EXPECT_EQ(anneau->debordementsPublies(), 0);
    // Le bloc suivant ne tient plus : il est perdu et compté.
    ASSERT_TRUE(livrerStereo(capture, 32, 0.1f, 0.1f));
    std::int64_t paquets = 0, trames = 0;
    anneau->vider([&](const AnneauAudio::Paquet& p) {
        ++paquets;
        trames += p.trames;
    });
    EXPECT_EQ(paquets, 3000);
    EXPECT_EQ(trames, 96000);
    // One lost block counts as one overflow, not as 32 lost frames.
    EXPECT_EQ(anneau->debordementsPublies(), 1);
}

TEST_F(CapteurSonTest, laTailleDeLAnneauSuitLeDebit) {
    struct Cas {
        double debit;
        std::int64_t trames, paquets;
    };
    // Frames are two seconds of the rate. Packets are frames / 32 rounded up, and at least 1024:
    // 88200 / 32 = 2756.25 gives 2757, while 32000 / 32 = 1000 and 16000 / 32 = 500 are both
    // raised to 1024.
    const Cas cas[] = {
        {48000, 96000, 3000}, {44100, 88200, 2757}, {16000, 32000, 1024}, {8000, 16000, 1024}, {96000, 192000, 6000}};
    for (const auto& c : cas) {
        // Must come before creer, since the ring is sized from the format announced at creation.
        son_.formatEux({c.debit, 2});
        const auto r = capteur_.creer(PorteeTap::toutLeMac({}));
        ASSERT_FALSE(erreur(r));
        const auto& o = std::get<CapteurSon::Ouverture>(r);
        EXPECT_EQ(o.format.debit, c.debit);
        EXPECT_EQ(o.anneau->capaciteTrames(), c.trames) << c.debit;
        EXPECT_EQ(o.anneau->capacitePaquets(), c.paquets) << c.debit;
    }
}

TEST_F(CapteurSonTest, auPlus32Canaux) {
    son_.formatEux({48000, 40});
    const auto r = capteur_.creer(PorteeTap::toutLeMac({}));
    ASSERT_FALSE(erreur(r));
    EXPECT_EQ(std::get<CapteurSon::Ouverture>(r).format.canaux, 32);
    // The ring has to follow the reduced count of the format, not the 40 channels announced, or
    // frames would be read with the wrong width.
    EXPECT_EQ(std::get<CapteurSon::Ouverture>(r).anneau->canaux(), 32);
}

TEST_F(CapteurSonTest, uneCreationRefuseeOuDeFormatIllisibleNeLaisseRien) {
    struct Cas {
        const char* nom;
        std::function<void(Plateforme::SonEnMemoire&)> panne;
        ErreurCapteur attendue;
    };
    // The first two rows fail at the opening and keep the layer's own error. The last two announce
    // a format with no rate or no channel, which is reported as echec.
    const Cas cas[] = {
        {"refus", [](auto& s) { s.echouerProchaineOuverture(Plateforme::ErreurSon::refus); },
         ErreurCapteur::statut(Plateforme::ErreurSon::refus)},
        {"serveur absent", [](auto& s) { s.echouerProchaineOuverture(Plateforme::ErreurSon::serveurAbsent); },
         ErreurCapteur::statut(Plateforme::ErreurSon::serveurAbsent)},
        {"débit nul",
         [](auto& s) {
             s.formatEux({0, 2});
         },
         ErreurCapteur::statut(Plateforme::ErreurSon::echec)},
        {"aucun canal",
         [](auto& s) {
             s.formatEux({48000, 0});
         },
         ErreurCapteur::statut(Plateforme::ErreurSon::echec)},
    };
    for (const auto& c : cas) {
        // Each row gets its own layer and sensor, so an armed fault or a changed format cannot
        // reach the next row.
        Plateforme::SonEnMemoire son;
        son.modifier([](EtatSon& e) {
            e.connecte = true;
            e.debitGraphe = 48000;
        });
        CapteurSon capteur(son, JournalCaptation{});
        c.panne(son);
        const auto r = capteur.creer(PorteeTap::toutLeMac({}));
        ASSERT_TRUE(erreur(r)) << c.nom;
        EXPECT_EQ(*erreur(r), c.attendue) << c.nom;
        EXPECT_TRUE(son.captures().empty()) << c.nom;
        EXPECT_FALSE(capteur.creee());
        EXPECT_FALSE(capteur.format());
        EXPECT_FALSE(capteur.portee());
        EXPECT_FALSE(capteur.objetTapPartage());
    }
}

TEST_F(CapteurSonTest, creerSurUneVoieQuiTientDejaUnFluxLeDetruitDAbord) {
    // The opening is copied out, so the first ring can still be questioned once its stream has
    // been replaced.
    const auto premier = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::toutLeMac({})));
    ASSERT_TRUE(capteur_.demarrer());
    const auto second = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::applications({7}, {})));
    EXPECT_TRUE(premier.anneau->ferme());
    EXPECT_FALSE(second.anneau->ferme());
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->portee(), PorteeSon::applications({7}));
    // Being started is not inherited: the new stream waits for its own demarrer.
    EXPECT_FALSE(capteur_.enMarche());
}

TEST_F(CapteurSonTest, laPorteeChangeSurPlaceSansToucherAuFluxNiALAnneau) {
    // With no stream to change, the update is refused and does not create one.
    EXPECT_EQ(capteur_.mettreAJour(PorteeTap::applications({1}, {})), ErreurCapteur::appareilIntrouvable());

    const auto o = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::toutLeMac({3})));
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    const auto objet = capteur_.objetTapPartage();
    ASSERT_TRUE(objet);

    // The kind of scope changes too, from everything except 3 to only 1 and 2, and still needs no
    // new stream.
    EXPECT_EQ(capteur_.mettreAJour(PorteeTap::applications({1, 2}, {})), std::nullopt);
    EXPECT_EQ(capture->portee(), PorteeSon::applications({1, 2}));
    EXPECT_EQ(capture->changementsDePortee(), 1);
    // The same capture with a single scope change rules out a hidden destruction followed by a
    // creation.
    EXPECT_EQ(seuleCapture(), capture);
    EXPECT_EQ(capteur_.objetTapPartage(), objet);
    EXPECT_EQ(capteur_.portee(), PorteeTap::applications({1, 2}, {}));
    EXPECT_EQ(capteur_.format(), o.format);
    EXPECT_FALSE(o.anneau->ferme());
    EXPECT_TRUE(journal_.contains(QStringLiteral("eux : portée mise à jour en place (applications[1,2])")));
}

TEST_F(CapteurSonTest, unChangementDePorteeRefuseGardeLAncienne) {
    ASSERT_FALSE(erreur(capteur_.creer(PorteeTap::toutLeMac({3}))));
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    // Le serveur a défait le flux sous nos pieds.
    ASSERT_TRUE(dynamic_cast<Plateforme::CaptureEux*>(capture)->detruire());
    EXPECT_EQ(capteur_.mettreAJour(PorteeTap::applications({1}, {})),
              ErreurCapteur::statut(Plateforme::ErreurSon::echec));
    // The scope is replaced only when the layer accepts it; otherwise the sensor would describe a
    // capture that does not exist.
    EXPECT_EQ(capteur_.portee(), PorteeTap::toutLeMac({3}));
    EXPECT_EQ(capture->portee(), PorteeSon::toutSauf({3}));
}

TEST_F(CapteurSonTest, detruireFermeLAnneauEtNeGardeRienQuandLaDestructionEstConfirmee) {
    const auto orphelins = AnneauAudio::nombreOrphelins();
    const auto o = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::toutLeMac({})));
    ASSERT_TRUE(capteur_.demarrer());
    capteur_.detruire();
    EXPECT_TRUE(o.anneau->ferme());
    EXPECT_TRUE(son_.captures().empty());
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins);
    EXPECT_FALSE(capteur_.creee());
    EXPECT_FALSE(capteur_.enMarche());
    EXPECT_FALSE(capteur_.objetTapPartage());
    EXPECT_FALSE(journal_.contains(CapteurSon::ligneDestructionNonConfirmee()));
    // Détruire une voie vide ne fait rien.
    capteur_.detruire();
    EXPECT_FALSE(capteur_.demarrer());
}

TEST_F(CapteurSonTest, uneDestructionNonConfirmeeGardeLAnneauPourToujours) {
    const auto orphelins = AnneauAudio::nombreOrphelins();
    const auto o = std::get<CapteurSon::Ouverture>(capteur_.creer(PorteeTap::toutLeMac({})));
    ASSERT_TRUE(capteur_.demarrer());
    // Armed after the start, so the destruction is the only step it changes.
    son_.nePasConfirmerDestructions(true);
    capteur_.detruire();
    EXPECT_TRUE(o.anneau->ferme());
    // An unconfirmed stream might still write to its ring, so the ring is closed but kept in
    // memory, and the count rises by one.
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins + 1);
    EXPECT_TRUE(journal_.contains(CapteurSon::ligneDestructionNonConfirmee()));
    EXPECT_FALSE(capteur_.creee());
    EXPECT_FALSE(capteur_.objetTapPartage());
    // Le flux jamais libéré peut encore appeler son rappel sans danger.
    auto* capture = seuleCapture();
    ASSERT_TRUE(capture);
    // The capture is marked destroyed yet still listed, whereas a confirmed destruction empties
    // the list.
    EXPECT_TRUE(capture->detruite());
}

TEST_F(CapteurSonTest, unDemarrageRefuseLaisseLaVoieArretee) {
    ASSERT_FALSE(erreur(capteur_.creer(PorteeTap::toutLeMac({}))));
    son_.echouerDemarrages(true);
    EXPECT_FALSE(capteur_.demarrer());
    EXPECT_FALSE(capteur_.enMarche());
    // Only the start failed, so the stream stays and demarrer could be called again. CapteurMicro
    // differs: its ouvrir also starts the stream, and destroys it when that fails.
    EXPECT_TRUE(capteur_.creee());
}

TEST_F(CapteurSonTest, laSondeNeFaitQueNoterAuJournal) {
    CapteurSon::sonderAutorisation(son_, JournalCaptation{});
    // The state set up by the fixture declares no process, which leads the probe to this line.
    EXPECT_EQ(journal_.count(CapteurSon::ligneSondeSansProcessus()), 1);
    son_.modifier([](EtatSon& e) {
        Plateforme::ProcessusSon p;
        // The test declares itself as a sound process, so the probe finds the process it runs in.
        p.objet = std::uint32_t(::getpid());
        p.pid = ::getpid();
        e.processus = {p};
    });
    CapteurSon::sonderAutorisation(son_, JournalCaptation{});
    EXPECT_EQ(journal_.count(CapteurSon::ligneSondeFaite()), 1);
    // Whatever the probe opened, no capture may remain after it.
    EXPECT_TRUE(son_.captures().empty());
}
