// La reprise après un plantage, pour de vrai : un processus enregistre le
// son joué dans le micro virtuel (serveur de son de test, route du fichier
// audio) et il est tué net. Ce processus-ci fait ce que fait le lancement
// suivant : il trouve l'orphelin, garde son son et le dépose contre la
// doublure, transcription puis parties de 4 Mio et clôture ; le FLAC reçu se
// décode et couvre l'enregistrement jusqu'à une seconde environ avant la mort.

#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "tests/Session/BancSession.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <FLAC/metadata.h>

#include <cmath>

#include <signal.h>

using namespace Enregistrement;
namespace J = Enregistrement::JournalEnregistrement;

namespace {

Tests::FlacLu lire(const QString& chemin) {
    return Tests::lireFlac(chemin);
}

class ReprisePlantage : public BancSession {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        BancSession::SetUp();
        J::utiliserDossier(travail.filePath(QStringLiteral("Quorel")));
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        J::utiliserDossier({});
        if (joueur.state() != QProcess::NotRunning) {
            joueur.terminate();
            joueur.waitForFinished(3000);
        }
        BancSession::TearDown();
    }

    QTemporaryDir travail;
    QProcess joueur;
};

}  // namespace

TEST_F(ReprisePlantage, UnEnregistrementTueNetEstDeposeAuLancementSuivant) {
    joueur.start(QStringLiteral(QUOREL_JOUEUR),
                 {QStringLiteral("piece-de-test"), QStringLiteral("440"), QStringLiteral("quorel-test-vers-micro")});
    ASSERT_TRUE(joueur.waitForStarted(5000));

    QProcess enregistreur;
    enregistreur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enregistreur.start(QStringLiteral(QUOREL_ENREGISTREUR_TUE), {travail.path()});
    ASSERT_TRUE(enregistreur.waitForStarted(5000));
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return enregistreur.canReadLine() || enregistreur.state() != QProcess::Running; }, 20000));
    const QByteArray ligne = enregistreur.readLine().trimmed();
    ASSERT_EQ(ligne, "pret");

    // Trois secondes de son dans le fichier que nomme le journal, puis la mort.
    QString audio;
    std::size_t avant = 0;
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            const auto orphelins = J::orphelins();
            if (orphelins.size() != 1 || !J::audioANous(orphelins[0]))
                return false;
            audio = *J::audioANous(orphelins[0]);
            avant = lire(audio).echantillons.size();
            return avant >= 3 * 16000;
        },
        30000))
        << "le fichier audio ne se remplit pas";
    QElapsedTimer depuis;
    depuis.start();
    Tests::signaler(enregistreur, SIGKILL);
    ASSERT_TRUE(enregistreur.waitForFinished(5000));
    EXPECT_EQ(enregistreur.exitStatus(), QProcess::CrashExit);
    const double delai = double(depuis.elapsed()) / 1000.0;

    // Le lancement suivant : l'orphelin a son son, il n'est pas effacé.
    const auto orphelins = J::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    EXPECT_FALSE(J::estVide(orphelins[0]));
    ASSERT_EQ(J::audioADeposer(orphelins[0]), audio);
    const auto surDisque = lire(audio).echantillons.size();
    EXPECT_GE(surDisque, avant);

    EXPECT_EQ(attendre(J::deposer(orphelins[0], session.get(), &proprietaire, std::nullopt, {})), QStringLiteral("n1"));

    const auto requetes = serveur.requetes();
    std::vector<std::string> ordre;
    QByteArray recu;
    for (const auto& r : requetes) {
        if (r.chemin.rfind("/api/assistant/notes/reunions", 0) != 0)
            continue;
        ordre.push_back(r.methode + " " + r.chemin + (r.requete.empty() ? "" : "?" + r.requete));
        if (r.methode == "PUT") {
            EXPECT_LE(r.corps.size(), std::size_t(4 * 1024 * 1024));
            recu.append(r.corps.data(), qsizetype(r.corps.size()));
        }
    }
    ASSERT_GE(ordre.size(), 3u);
    EXPECT_EQ(ordre.front(), "POST /api/assistant/notes/reunions");
    EXPECT_EQ(ordre[1], "PUT /api/assistant/notes/reunions/n1/audio?index=0");
    EXPECT_EQ(ordre.back(), "POST /api/assistant/notes/reunions/n1/audio");

    // Le FLAC reçu se décode et porte le son joué jusqu'à la mort, à une
    // seconde près.
    const QString copie = travail.filePath(QStringLiteral("recu.flac"));
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recu);
    }
    const auto lu = lire(copie);
    ASSERT_TRUE(lu.ouvert);
    EXPECT_EQ(lu.echantillons.size(), surDisque);
    // Son en-tête, laissé à 0 par la mort, est complété avant l'envoi : le
    // nombre d'échantillons et l'empreinte MD5 de ce qu'il tient.
    FLAC__StreamMetadata info;
    ASSERT_TRUE(FLAC__metadata_get_streaminfo(QFile::encodeName(copie).constData(), &info));
    EXPECT_EQ(info.data.stream_info.total_samples, lu.echantillons.size());
    {
        auto* d = FLAC__stream_decoder_new();
        FLAC__stream_decoder_set_md5_checking(d, true);
        Tests::FlacLu relu;
        ASSERT_EQ(FLAC__stream_decoder_init_file(d, QFile::encodeName(copie).constData(), &Tests::detail::trameFlac,
                                                 nullptr, &Tests::detail::erreurFlac, &relu),
                  FLAC__STREAM_DECODER_INIT_STATUS_OK);
        EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(d));
        EXPECT_TRUE(FLAC__stream_decoder_finish(d)) << "empreinte MD5 fausse";
        FLAC__stream_decoder_delete(d);
    }
    EXPECT_GE(double(lu.echantillons.size()) / 16000.0, double(avant) / 16000.0 - delai);
    double energie = 0;
    for (std::size_t i = lu.echantillons.size() / 2; i < lu.echantillons.size(); ++i)
        energie += double(lu.echantillons[i]) * double(lu.echantillons[i]);
    EXPECT_GT(std::sqrt(energie / double(lu.echantillons.size() / 2)), 100.0)
        << "le son joué n'est pas dans le fichier";

    // Journal et fichier effacés.
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_FALSE(QFile::exists(audio));
}

// SIGTERM pendant un enregistrement : la règle de sortie dépose d'abord (la
// transcription, le son en parties, la clôture), puis le processus finit.
TEST_F(ReprisePlantage, SIGTERMPendantUnEnregistrementDeposeAvantLaFin) {
    joueur.start(QStringLiteral(QUOREL_JOUEUR),
                 {QStringLiteral("piece-de-test"), QStringLiteral("440"), QStringLiteral("quorel-test-vers-micro")});
    ASSERT_TRUE(joueur.waitForStarted(5000));

    QProcess enregistreur;
    enregistreur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(cle), travail.filePath(QString::fromLatin1(cle)));
    enregistreur.setProcessEnvironment(env);
    enregistreur.start(QStringLiteral(QUOREL_ENREGISTREUR_TUE),
                       {travail.path(), QString::fromStdString(serveur.base()), QString::fromUtf8(email),
                        QString::fromUtf8(motDePasse)});
    ASSERT_TRUE(enregistreur.waitForStarted(5000));
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return enregistreur.canReadLine() || enregistreur.state() != QProcess::Running; }, 20000));
    ASSERT_EQ(enregistreur.readLine().trimmed(), "pret");

    QString audio;
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            const auto orphelins = J::orphelins();
            if (orphelins.size() != 1 || !J::audioANous(orphelins[0]))
                return false;
            audio = *J::audioANous(orphelins[0]);
            return lire(audio).echantillons.size() >= 2 * 16000;
        },
        30000));
    Tests::signaler(enregistreur, SIGTERM);
    ASSERT_TRUE(enregistreur.waitForFinished(30000));
    EXPECT_EQ(enregistreur.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(enregistreur.exitCode(), 0);

    std::vector<std::string> ordre;
    for (const auto& r : serveur.requetes())
        if (r.chemin.rfind("/api/assistant/notes/reunions", 0) == 0 && r.methode != "GET")
            ordre.push_back(r.methode + " " + r.chemin + (r.requete.empty() ? "" : "?" + r.requete));
    ASSERT_EQ(ordre.size(), 3u);
    EXPECT_EQ(ordre[0], "POST /api/assistant/notes/reunions");
    EXPECT_EQ(ordre[1], "PUT /api/assistant/notes/reunions/n1/audio?index=0");
    EXPECT_EQ(ordre[2], "POST /api/assistant/notes/reunions/n1/audio");
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_FALSE(QFile::exists(audio));
}
