// La dictée d'un composeur sur le service en mémoire : les phases, les
// refus dits, le texte posé tel quel, l'avertissement d'un texte blanc, le
// seuil de 6 400 échantillons, l'annulation qui ne pose rien, l'arrêt
// spontané et l'interruption (réunion, arrière-plan).

#include "Core/Apparence/Toasts.h"
#include "Core/Composeur/DicteeDuComposeur.h"
#include "tests/Composeur/DicteeEnMemoire.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using Phase = DicteeDuComposeur::Phase;

namespace {

// Each test gets its own service and its own dictation, but the installed service and the toasts
// are shared by the process. SetUp and TearDown therefore both close the current toast, so that no
// test sees a message left by another.
class DicteeDuComposeur_ : public ::testing::Test {
protected:
    void SetUp() override {
        Toasts::partage().fermer();
        ServiceDeDictee::installer(&service);
    }
    void TearDown() override {
        // The dictation goes first because destroying it while it listens still calls the service
        // to stop and erase. The events processed next let pending work finish before the service
        // is uninstalled.
        dictee.reset();
        QCoreApplication::processEvents();
        ServiceDeDictee::installer(nullptr);
        Toasts::partage().fermer();
    }
    void commencer(bool nuage = false) {
        // The first callback stands for the server's transcription: it records the audio it is
        // sent and gives a fixed text, so a test can tell which path produced the result. The
        // second records each text handed to the composer.
        dictee->commencer(
            nuage,
            [this](QByteArray wav) -> QCoro::Task<QString> {
                envoyes << wav;
                co_return QStringLiteral("par le service");
            },
            [this](const QString& t) { poses << t; });
    }
    void ecouter(bool nuage = false) {
        commencer(nuage);
        // The phase is awaited because preparing and opening are coroutines and may not be
        // finished when commencer returns.
        ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::ecoute; }));
    }
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional(c->texte) : std::nullopt;
    }

    DicteeEnMemoire service;
    // Held by pointer so that a test can destroy it in the middle of a phase. Declared after the
    // service, it is also destroyed before it.
    std::unique_ptr<DicteeDuComposeur> dictee = std::make_unique<DicteeDuComposeur>();
    QStringList poses;
    QList<QByteArray> envoyes;
};

TEST_F(DicteeDuComposeur_, commencerEcouterTerminerPoseLeTexteTelQuel) {
    service.texte = QStringLiteral("  un budget serré ");
    // Holding the transcription back keeps the phase observable; otherwise it could already be
    // over when the test looks at it.
    service.retenirTranscription = true;
    ecouter();
    EXPECT_EQ(service.ouvertures, 1);
    commencer();  // hors du repos : rien
    EXPECT_EQ(service.ouvertures, 1);
    dictee->terminer();
    EXPECT_EQ(dictee->phase(), Phase::transcription);
    EXPECT_EQ(service.arrets, 1);
    dictee->terminer();  // hors de l'écoute : rien
    service.relacher();
    ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
    EXPECT_EQ(service.transcriptions, 1);
    // The spaces at both ends survive: the text is tested for blankness elsewhere but never
    // trimmed before it is handed over.
    EXPECT_EQ(poses, QStringList{QStringLiteral("  un budget serré ")});
    EXPECT_EQ(service.effaces, QStringList{QStringLiteral("/tmp/dictee-1.wav")});
    EXPECT_FALSE(toast());
}

TEST_F(DicteeDuComposeur_, terminerHorsDeLEcouteNeFaitRien) {
    dictee->terminer();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    EXPECT_EQ(service.transcriptions, 0);
}

// Le seuil : 6 399 échantillons ne se transcrivent pas, 6 400 oui.
TEST_F(DicteeDuComposeur_, moinsDeQuatreDixiemesDeSecondeNeSeTranscritPas) {
    // The two cases sit on either side of the threshold. With 0.4 s for 6,400 samples, the rate is
    // 16,000 per second.
    for (const auto& [n, transcrit] : {std::pair<qint64, bool>{6399, false}, {6400, true}}) {
        SCOPED_TRACE(n);
        service.transcriptions = 0;
        poses.clear();
        service.nombreDEchantillons = n;
        ecouter();
        dictee->terminer();
        ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
        EXPECT_EQ(service.transcriptions, transcrit ? 1 : 0);
        EXPECT_EQ(poses.size(), transcrit ? 1 : 0);
        // A recording that is too short ends silently, unlike a blank transcription, which warns.
        EXPECT_FALSE(toast());
        // The list of erased files is not cleared between the two rounds, so it holds 1 then 2
        // entries: the file is erased even when nothing was transcribed.
        EXPECT_EQ(service.effaces.size(), transcrit ? 2 : 1);
    }
}

TEST_F(DicteeDuComposeur_, unTexteBlancAvertitEtNePoseRien) {
    // The transcription succeeds here, but its text holds only white space. That is a warning with
    // its own message, not a refusal from the service.
    service.texte = QStringLiteral(" \n\t ");
    ecouter();
    dictee->terminer();
    ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
    EXPECT_TRUE(poses.isEmpty());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, DicteeDuComposeur::rienEntendu);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::avertissement);
}

// Chaque refus revient au repos et se dit par son propre texte.
TEST_F(DicteeDuComposeur_, lesRefusSeDisentEtRamenentAuRepos) {
    const QString texte = QStringLiteral("Aucun micro n'a été trouvé sur cet appareil.");
    struct Cas {
        const char* nom;
        // A pointer to member names the one refusal to set. All four are cleared at the start of
        // each round, so a single step fails at a time.
        std::optional<QString> DicteeEnMemoire::* refus;
        // A refusal while preparing or opening comes before listening, so waiting for that phase
        // would fail. The two others appear only after terminer.
        bool aEcouter;
    };
    for (const Cas& c : {Cas{"préparation", &DicteeEnMemoire::refusPreparation, false},
                         Cas{"ouverture", &DicteeEnMemoire::refusOuverture, false},
                         Cas{"lecture", &DicteeEnMemoire::refusLecture, true},
                         Cas{"transcription", &DicteeEnMemoire::refusTranscription, true}}) {
        SCOPED_TRACE(c.nom);
        // The four cases share the same text, so a toast left from the previous round would
        // satisfy the wait below at once.
        Toasts::partage().fermer();
        service.refusPreparation = service.refusOuverture = service.refusLecture = service.refusTranscription =
            std::nullopt;
        service.*c.refus = texte;
        commencer();
        if (c.aEcouter) {
            ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::ecoute; }));
            dictee->terminer();
        }
        // The phase alone is not enough: it is also repos before anything has started, so the
        // toast is awaited with it.
        ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos && toast(); }));
        EXPECT_EQ(toast(), texte);
        EXPECT_TRUE(poses.isEmpty());
    }
}

// Le moteur de l'appareil qui ne se prépare pas n'arrête rien quand le service peut transcrire.
TEST_F(DicteeDuComposeur_, unePreparationRateeSeTaitQuandLeServicePrendLeRelais) {
    service.refusPreparation = QStringLiteral("Le modèle de transcription s'installe sur cet appareil.");
    service.appareil = false;
    // With nuage at true, the double's preparer lets refusPreparation pass, and with appareil at
    // false its transcrire calls the server callback. The text "par le service" proves that this
    // route was taken.
    ecouter(true);
    dictee->terminer();
    ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
    EXPECT_EQ(poses, QStringList{QStringLiteral("par le service")});
    EXPECT_EQ(envoyes.size(), 1);
    EXPECT_EQ(service.nuageRecu, true);
    EXPECT_FALSE(toast());
}

TEST_F(DicteeDuComposeur_, annulerPendantLaTranscriptionNePoseNiNeDitRien) {
    service.retenirTranscription = true;
    service.refusTranscription = std::nullopt;
    ecouter();
    dictee->terminer();
    // Cancelling must find the transcription already running, and the double counts it before it
    // starts to wait.
    ASSERT_TRUE(Tests::attendreQue([&] { return service.transcriptions == 1; }));
    dictee->annuler();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    // The answer arrives after the cancellation. It must be dropped: no text, no toast and no
    // change of phase.
    service.relacher();
    QCoreApplication::processEvents();
    EXPECT_TRUE(poses.isEmpty());
    EXPECT_FALSE(toast());
    EXPECT_EQ(dictee->phase(), Phase::repos);
    // The erasure is awaited, since it may come after the return to repos, which is immediate.
    EXPECT_TRUE(Tests::attendreQue([&] { return service.effaces.size() == 1; }));
}

// Annulée pendant l'ouverture : l'enregistrement qui s'ouvre ensuite s'arrête et s'efface.
TEST_F(DicteeDuComposeur_, annulerPendantLOuvertureFermeCeQuiSOuvreEnsuite) {
    service.retenirOuverture = true;
    commencer();
    EXPECT_EQ(dictee->phase(), Phase::ouverture);
    dictee->annuler();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    // The flag is lowered before the release so that the second start below is not held back as
    // well.
    service.retenirOuverture = false;
    service.relacher();
    QCoreApplication::processEvents();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    EXPECT_FALSE(toast());
    // Un nouveau départ repart de zéro.
    ecouter();
    // Only the second start counts. The double checks its caller on waking and gives up before
    // counting if that caller is gone, so 1 here means the cancelled opening never produced a
    // recording.
    EXPECT_EQ(service.ouvertures, 1);
}

TEST_F(DicteeDuComposeur_, annulerEnEcouteArreteEtEfface) {
    ecouter();
    // Cancelling while listening takes effect within the call: stop, erasure and phase are all
    // checked without waiting.
    dictee->annuler();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    EXPECT_EQ(service.arrets, 1);
    EXPECT_EQ(service.effaces, QStringList{QStringLiteral("/tmp/dictee-1.wav")});
    EXPECT_EQ(service.transcriptions, 0);
}

// La limite de 120 s arrête l'enregistrement de lui-même : ce qui a été dit se transcrit.
TEST_F(DicteeDuComposeur_, unArretSpontaneTranscrit) {
    service.retenirTranscription = true;
    ecouter();
    // This runs the callback that the dictation gave to ouvrir, and the phase changes before it
    // returns, as if terminer had been called.
    service.arreterDeLuiMeme();
    EXPECT_EQ(dictee->phase(), Phase::transcription);
    service.relacher();
    ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
    EXPECT_EQ(poses.size(), 1);
}

// Une réunion qui commence (ou l'arrière-plan) : l'ouverture s'annule, l'écoute se termine.
TEST_F(DicteeDuComposeur_, interrompreSelonLaPhase) {
    // The same call has four outcomes, tested in turn: it cancels an opening, ends a listening,
    // leaves a transcription alone and does nothing at rest.
    service.retenirOuverture = true;
    commencer();
    dictee->interrompre();
    EXPECT_EQ(dictee->phase(), Phase::repos);
    service.retenirOuverture = false;
    service.relacher();
    QCoreApplication::processEvents();

    service.retenirTranscription = true;
    ecouter();
    dictee->interrompre();
    EXPECT_EQ(dictee->phase(), Phase::transcription);
    dictee->interrompre();  // la transcription est laissée
    EXPECT_EQ(dictee->phase(), Phase::transcription);
    service.relacher();
    ASSERT_TRUE(Tests::attendreQue([&] { return dictee->phase() == Phase::repos; }));
    // The single text comes from the second start; the opening interrupted first left none.
    EXPECT_EQ(poses.size(), 1);

    dictee->interrompre();  // au repos : rien
    EXPECT_EQ(dictee->phase(), Phase::repos);
}

TEST_F(DicteeDuComposeur_, sansServicePoseRienNeCommence) {
    // With no service installed, commencer must return to repos at once, so the phase is checked
    // without waiting.
    ServiceDeDictee::installer(nullptr);
    commencer();
    EXPECT_EQ(dictee->phase(), Phase::repos);
}

// Le composeur qui disparaît en écoute arrête et efface son enregistrement.
TEST_F(DicteeDuComposeur_, laDicteeDetruiteEnEcouteEfface) {
    ecouter();
    // The destructor itself must stop and erase, as both counts are read right after it.
    dictee.reset();
    EXPECT_EQ(service.arrets, 1);
    EXPECT_EQ(service.effaces.size(), 1);
}

}  // namespace
