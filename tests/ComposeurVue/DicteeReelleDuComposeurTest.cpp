// La dictée d'un composeur sur le vrai micro virtuel du serveur de son de
// test : une phrase d'espeak-ng dite au micro, puis « Terminer la dictée » ;
// sans modèle sur l'appareil, la doublure du service reçoit un WAV 16 kHz
// mono "audio/wav" et son texte se pose au curseur.

#include "Core/Apparence/Toasts.h"
#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/Defauts.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Dictee/ServiceDeDicteeReel.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/BoutonDictee.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/Aides.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Reads two bytes, low byte first, as WAV headers store them: 0x10 0x00 gives 16. The unsigned
// casts keep a byte of 0x80 or more from turning negative and spoiling the upper bits.
int lire16(const QByteArray& o, int i) {
    return int(std::uint8_t(o[i])) | int(std::uint8_t(o[i + 1])) << 8;
}

TEST(DicteeReelleDuComposeur, unePhraseDiteAuMicroPartAuServiceEtSePoseAuCurseur) {
    if (!BancSon::voixPrete())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh) ni d'espeak-ng";
    // Holds both the settings file and the recordings, so the test leaves the user's own alone.
    // Being declared first, it is removed last.
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
    SessionPerdue::baisser();
    // Toasts are shared by the process; one left by an earlier test would break the final check
    // that none is shown.
    Toasts::partage().fermer();
    // Aucun modèle sur l'appareil : le service transcrit.
    Plateforme::MoteurTranscriptionEnMemoire moteur;
    moteur.offertes.clear();
    moteur.installees.clear();
    // The engine is a local installed by address, so it has to stay alive until the matching
    // installer(nullptr) at the end.
    Plateforme::MoteurTranscription::installer(&moteur);
    EnregistrementDeDictee::installerDossier(dossier.filePath(QStringLiteral("dictees")));
    EnregistrementDeDictee::installerSon(std::make_shared<Plateforme::SonPipeWire>());
    ServiceDeDictee::installer(&ServiceDeDicteeReel::partage());

    ServeurLocal serveur;
    serveur.ajouterCompte({"lea@example.org", "phrase de passe de la dictée", "Léa Morel", false});
    serveur.demarrer();
    {
        // The inner block destroys the window, the screen and the session, in that order, while
        // the server still runs and the services are still installed.
        Session session(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(session.connexion(QStringLiteral("lea@example.org"), QStringLiteral("phrase de passe de la dictée")));
        ASSERT_EQ(session.etat(), Session::Etat::pret());
        EcranDeDiscussion ecran(session, std::nullopt, std::nullopt, std::nullopt, {});
        QWidget fenetre;
        auto* c = new ComposeurDeDiscussion(ecran.pieces(), &fenetre);
        c->brancher(&session, &ecran.fil());
        c->resize(520, 200);
        fenetre.resize(520, 200);
        fenetre.show();
        c->champ()->definirTexte(QStringLiteral("Note :"));
        // textCursor() returns a copy, so moving it has no effect on the field until
        // setTextCursor() hands it back. The dictated text is expected at this position.
        QTextCursor fin = c->champ()->textCursor();
        fin.movePosition(QTextCursor::End);
        c->champ()->setTextCursor(fin);

        BoutonDictee* b = c->boutonDictee();
        ASSERT_TRUE(b);
        QTest::mouseClick(b->micro(), Qt::LeftButton);
        // Speech must not start before the listening phase, or the first words would be missing
        // from the recording. On failure the current toast is printed, as it may tell why.
        ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::ecoute; }, 10000))
            << (Toasts::partage().courant() ? Toasts::partage().courant()->texte.toStdString() : std::string());
        auto voix = BancSon::dire(BancSon::phraseAnglaise);
        // Waits for the whole phrase to be spoken before the click that ends the dictation.
        ASSERT_TRUE(voix->waitForFinished(30000));
        QTest::mouseClick(b->boutonTerminer(), Qt::LeftButton);
        ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::repos; }, 20000));

        std::optional<RequeteRecue> envoi;
        // Keeps the last matching request if there are several.
        for (const auto& r : serveur.requetes())
            if (r.chemin == "/api/assistant/dictee")
                envoi = r;
        ASSERT_TRUE(envoi) << (Toasts::partage().courant() ? Toasts::partage().courant()->texte.toStdString()
                                                            : std::string("aucun message"));
        EXPECT_EQ(envoi->entete("Content-Type"), "audio/wav");
        const QByteArray wav = QByteArray::fromStdString(envoi->corps);
        // A plain PCM WAV header takes 44 bytes, so anything beyond that is sound. This also
        // guarantees that the fixed offsets read below exist.
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(lire16(wav, 22), 1);      // mono
        EXPECT_EQ(Tests::lire32(wav, 24), 16000u);  // 16 kHz
        // Bits per sample. With one channel at 16 kHz, a second weighs 16000 × 2 = 32000 bytes,
        // which is the bound used next.
        EXPECT_EQ(lire16(wav, 34), 16);
        // La phrase dure plus d'une seconde.
        EXPECT_GT(wav.size(), 44 + 32000);
        // The server's answer quotes the number of bytes received, so the text in the field is
        // tied to this very recording.
        const QString attendu = QStringLiteral("Texte dicté (%1 octets)").arg(wav.size());
        // The field held "Note :" without a trailing space; the space before the dictated text
        // comes from the insertion.
        EXPECT_EQ(c->champ()->texte(), QStringLiteral("Note : ") + attendu);
        EXPECT_FALSE(Toasts::partage().courant());
        // Le fichier de la dictée est parti.
        EXPECT_TRUE(QDir(dossier.filePath(QStringLiteral("dictees"))).entryList(QDir::Files).isEmpty());
    }
    serveur.arreter();
    // These registrations are global and would otherwise outlive the test's local objects.
    ServiceDeDictee::installer(nullptr);
    EnregistrementDeDictee::installerSon(nullptr);
    Plateforme::MoteurTranscription::installer(nullptr);
    // Runs what is still queued while the engine and the temporary folder exist.
    QApplication::processEvents();
}

}  // namespace
