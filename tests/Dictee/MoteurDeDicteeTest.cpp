// La transcription d'une dictée : sur la doublure du moteur, puis par le
// chemin du service contre la doublure du service.

#include "Core/API/Familles/Dictee.h"
#include "Core/Annulation.h"
#include "Core/Dictee/Dictee.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Dictee/MoteurDeDictee.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

// Checks how a recorded file becomes text, first by the on-device engine and then, if allowed, by
// the service. Each test writes a small WAV, scripts the engine double, runs
// MoteurDeDictee::transcrire and looks at both the text and the number of calls made to the
// service. The boolean given to preparer and transcrire decides what an on-device failure becomes:
// a refusal when false, a fallback to the service when true. The last fixture replaces the
// counting lambda with the real API call against the service double. The engine and the default
// locale are process-wide, so they are set and put back around the tests.
QString ecrireDictee(const QString& chemin, std::size_t echantillons) {
    std::vector<std::int16_t> x(echantillons);
    // A sawtooth from 0 to 6300 that repeats every 64 samples: a content that is not silence and
    // is the same at each run. The 16000 samples used by the fixture last one second.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::int16_t((i % 64) * 100);
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(AudioDeDictee::wav(x));
    return chemin;
}

class MoteurDeDicteeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        MoteurTranscription::installer(&moteur_);
        DicteeSurLAppareil::remettre();
        fichier_ = ecrireDictee(dossier_.filePath(QStringLiteral("d.wav")), 16000);
        // This sentence ends the refusal for a missing model; the constant `absent` below carries
        // the same words and must change with it.
        moteur_.remedeScript = QStringLiteral("Placez le modèle ici.");
    }
    void TearDown() override {
        MoteurTranscription::installer(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    // Le chemin du service de ce test : il compte ses appels.
    MoteurDeDictee::ParLeServeur serveur() {
        // The lambda is a coroutine, and its captures stay in the closure object, not in the
        // coroutine frame: the closure has to live until the task has finished.
        return [this](QByteArray wav) -> QCoro::Task<QString> {
            ++appelsServeur_;
            dernierWav_ = wav;
            co_return QStringLiteral("par le service");
        };
    }

    // An exception thrown inside the coroutine is kept in the task and comes out when it is
    // awaited, so the try block encloses the wait and not the call that made the task.
    QString refusDe(QCoro::Task<QString>&& t) {
        try {
            Tests::attendre(std::move(t));
        } catch (const RefusDeDictee& r) {
            return r.message();
        }
        return QStringLiteral("(aucun refus)");
    }

    QTemporaryDir dossier_;
    QString fichier_;
    MoteurTranscriptionEnMemoire moteur_;
    int appelsServeur_ = 0;
    QByteArray dernierWav_;
};

const QString absent = QStringLiteral(
    "Le modèle de transcription de cette langue n'est pas installé sur cet appareil. Placez le modèle ici.");

TEST_F(MoteurDeDicteeTest, surLAppareilLesDefinitifsSeJoignentSansRienEntreEuxEtLesProvisoiresRestentDehors) {
    // The boolean marks a result as final. The provisional "Bon" is dropped, and the two finals
    // are joined as they are: the space in the expected text comes from the start of " à tous".
    moteur_.resultats = {{0.3, {QStringLiteral("Bon"), 0, 0.3, false, {}}},
                         {0.5, {QStringLiteral("Bonjour"), 0, 0.5, true, {}}},
                         {9.0, {QStringLiteral(" à tous"), 0.6, 1.0, true, {}}}};
    EXPECT_TRUE(MoteurDeDictee::surLAppareil());
    Tests::attendre(MoteurDeDictee::preparer(false));
    EXPECT_EQ(Tests::attendre(MoteurDeDictee::transcrire(fichier_, true, serveur())), QStringLiteral("Bonjour à tous"));
    // The fallback was allowed, yet the service must not be called when the device succeeds.
    EXPECT_EQ(appelsServeur_, 0);
    const auto analyse = moteur_.analyses().back();
    EXPECT_EQ(analyse->langue, QStringLiteral("fr-FR"));
    // The engine got the whole file: one second at 16 kHz.
    EXPECT_EQ(analyse->trames(), 16000);
    EXPECT_TRUE(analyse->annulee);  // rien ne reste derrière

    // Aucun définitif : un texte vide, pas une erreur.
    moteur_.resultats.clear();
    EXPECT_EQ(Tests::attendre(MoteurDeDictee::transcrire(fichier_, false, serveur())), QString());
}

TEST_F(MoteurDeDicteeTest, uneLangueSansEquivalentDicteEnFrancais) {
    // German has no counterpart among the languages offered by default, so dictation takes French.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DicteeSurLAppareil::langue(), QStringLiteral("fr-FR"));
    // With English alone on offer, French is not available either. No language is returned, rather
    // than English by default, and the preparation turns that into a refusal.
    moteur_.offertes = {QStringLiteral("en-US")};
    moteur_.installees = {QStringLiteral("en-US")};
    EXPECT_FALSE(DicteeSurLAppareil::langue());
    try {
        Tests::attendre(MoteurDeDictee::preparer(false));
        FAIL() << "pas de refus";
    } catch (const RefusDeDictee& r) {
        EXPECT_EQ(r.message(),
                  QStringLiteral("La transcription sur cet appareil ne prend pas en charge cette langue."));
    }
}

TEST_F(MoteurDeDicteeTest, unModeleAbsentDitOuLeMettreEtNeRetombeSurLeServiceQuAvecNuage) {
    moteur_.installees.clear();
    // The model is not installed and the attempt to install it fails as well, which is the state
    // that leads to the refusal or to the service.
    moteur_.reponseInstallation = {InstallationModele::Genre::echec, QStringLiteral("aucun modèle")};
    try {
        Tests::attendre(MoteurDeDictee::preparer(false));
        FAIL() << "pas de refus";
    } catch (const RefusDeDictee& r) {
        EXPECT_EQ(r.message(), absent);
    }
    EXPECT_EQ(moteur_.installations(), std::vector<QString>{QStringLiteral("fr-FR")});  // on a regardé encore
    Tests::attendre(MoteurDeDictee::preparer(true));  // avalé : le service prendra la suite
    EXPECT_EQ(refusDe(MoteurDeDictee::transcrire(fichier_, false, serveur())), absent);
    EXPECT_EQ(appelsServeur_, 0);
    // Same state as the call above, with the fallback allowed: the service is called once and
    // receives the complete WAV, 44 header bytes plus 2 for each of the 16000 samples.
    EXPECT_EQ(Tests::attendre(MoteurDeDictee::transcrire(fichier_, true, serveur())), QStringLiteral("par le service"));
    EXPECT_EQ(appelsServeur_, 1);
    EXPECT_EQ(dernierWav_.size(), 44 + 2 * 16000);

    // Un modèle posé depuis : la préparation suivante le trouve.
    moteur_.installees = {QStringLiteral("fr-FR")};
    // Passing means not throwing: the earlier failure must not be remembered once the model is
    // there.
    Tests::attendre(MoteurDeDictee::preparer(false));
}

TEST_F(MoteurDeDicteeTest, unEchecDeLAnalyseRetombeSurLeServiceAvecNuageSeulement) {
    // The failure is scripted at 0.5, inside the one-second file, so it concerns the analysis and
    // not the preparation: the refusal has another text than for a missing model.
    moteur_.echecA = 0.5;
    EXPECT_EQ(refusDe(MoteurDeDictee::transcrire(fichier_, false, serveur())),
              QStringLiteral("La dictée n'a pas pu être transcrite sur cet appareil."));
    EXPECT_EQ(appelsServeur_, 0);
    EXPECT_EQ(Tests::attendre(MoteurDeDictee::transcrire(fichier_, true, serveur())), QStringLiteral("par le service"));
    EXPECT_EQ(appelsServeur_, 1);
    // Un fichier illisible : le refus de la lecture, même avec nuage (le
    // service ne peut pas le lire non plus).
    EXPECT_EQ(refusDe(MoteurDeDictee::transcrire(dossier_.filePath(QStringLiteral("absent.wav")), true, serveur())),
              QStringLiteral("L'enregistrement n'a pas pu être lu."));
}

TEST_F(MoteurDeDicteeTest, uneAnnulationPendantLAnalyseNeRetombeJamaisSurLeService) {
    // Keeps the analysis from finishing by itself, so that the caller can be destroyed while
    // transcrire is suspended.
    moteur_.finalisationPendante = true;
    // On the heap because its destruction is the event under test and has to happen at a chosen
    // moment, in the middle of the task.
    auto* appelant = new QObject;
    bool annulee = false, finie = false;
    auto mener = [&]() -> QCoro::Task<> {
        try {
            co_await MoteurDeDictee::transcrire(fichier_, true, serveur(), appelant);
        } catch (const std::exception& e) {
            annulee = Annulation::est(e);
        }
        finie = true;
    };
    // The task and the closure it came from are both named variables that outlive the wait, since
    // the coroutine reads its captures, annulee and finie among them, through that closure.
    auto tache = mener();
    QCoreApplication::processEvents();
    EXPECT_FALSE(finie);
    delete appelant;
    ASSERT_TRUE(Tests::attendreQue([&] { return finie; }, 2000));
    EXPECT_TRUE(annulee);
    // Fallback was allowed and the analysis did not succeed, but a cancellation is not a failure:
    // nothing may be sent to the service for a caller who has gone.
    EXPECT_EQ(appelsServeur_, 0);
    EXPECT_TRUE(moteur_.analyses().back()->annulee);
}

// Le chemin du service contre la doublure.

class DicteeParLeService : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        MoteurTranscription::installer(&moteur_);
        DicteeSurLAppareil::remettre();
        // With no model and no possible installation, the device path refuses, so the tests of
        // this fixture go through the service.
        moteur_.installees.clear();
        moteur_.reponseInstallation = {InstallationModele::Genre::echec, QStringLiteral("aucun modèle")};
    }
    void TearDown() override {
        MoteurTranscription::installer(nullptr);
        Banc::TearDown();
    }
    MoteurTranscriptionEnMemoire moteur_;
    QTemporaryDir dossier_;
};

TEST_F(DicteeParLeService, leWavPartSurLeFilEtLeTexteRevient) {
    const QString fichier = ecrireDictee(dossier_.filePath(QStringLiteral("d.wav")), 8000);
    const auto texte = attendre(MoteurDeDictee::transcrire(
        fichier, true, [this](QByteArray wav) { return api->dicter(&proprietaire, std::move(wav)); }));
    // The service double answers with the size it received: 44 + 2 × 8000 = 16044 bytes.
    EXPECT_EQ(texte, QStringLiteral("Texte dicté (16044 octets)"));
    const auto r = derniere("/api/assistant/dictee");
    EXPECT_EQ(r.entete("Content-Type"), "audio/wav");
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.corps, f.readAll().toStdString());  // en-tête et échantillons tels qu'écrits
    EXPECT_EQ(r.corps.substr(0, 4), "RIFF");

    // Un refus du service passe tel quel.
    serveur.scripter("POST", "/api/assistant/dictee", {503, R"({"error":"indisponible"})"});
    // The error keeps its HTTP status: it is not replaced by the refusal of the device, which
    // failed first.
    EXPECT_EQ(erreurDe([&] {
                  attendre(MoteurDeDictee::transcrire(
                      fichier, true, [this](QByteArray wav) { return api->dicter(&proprietaire, std::move(wav)); }));
              }).statut(),
              503);
}

}  // namespace
