// Les avertissements par lesquels Qt dit le programme mal formé : pendant un
// test, ils le font échouer ; hors de tout test, avant ou après les tests, ils
// font sortir le programme en échec (un enfant, ce même programme, le montre).
// Les autres messages passent.

#include <QtCore/QBasicTimer>
#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QProcess>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

const char* const variableMoment = "QUOREL_ESSAI_MALFORME";

void connecterUnSignalQuiNExistePas() {
    QObject a, b;
    QObject::connect(&a, SIGNAL(nExistePas()), &b, SLOT(deleteLater()));
}

}  // namespace

TEST(MessagesDeQt, unAvertissementDeProgrammeMalFormeFaitEchouerLeTest) {
    EXPECT_NONFATAL_FAILURE(connecterUnSignalQuiNExistePas(), "No such signal");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            static QObject parent;
            std::thread([] { QObject enfant(&parent); }).join();
        },
        "Cannot create children for a parent that is in a different thread");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread([] {
                QObject objet;
                QBasicTimer minuterie;
                minuterie.start(10, &objet);
            }).join();
        },
        "threads started with QThread");
    // Un avertissement ordinaire ne fait rien échouer.
    qWarning("réponse illisible : un avertissement ordinaire");
}

// Ne fait rien dans une passe ordinaire des tests : l'enfant s'y arrête.
class EnfantMalForme : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const QByteArray moment = qgetenv(variableMoment);
        if (moment == "avant")
            connecterUnSignalQuiNExistePas();
        if (moment == "apres")
            std::atexit(connecterUnSignalQuiNExistePas);
    }
};

TEST_F(EnfantMalForme, passe) {
    if (qEnvironmentVariableIsEmpty(variableMoment))
        GTEST_SKIP() << "seulement dans le processus enfant";
}

TEST(MessagesDeQt, horsDeToutTestLeProgrammeSortEnEchec) {
    struct Cas {
        const char* moment;
        int code;
    };
    for (const Cas& c : {Cas{"avant", 1}, Cas{"apres", 1}, Cas{"aucun", 0}}) {
        SCOPED_TRACE(c.moment);
        QProcess enfant;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(variableMoment), QString::fromLatin1(c.moment));
        enfant.setProcessEnvironment(env);
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnfantMalForme.*")});
        ASSERT_TRUE(enfant.waitForFinished(30000));
        EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(enfant.exitCode(), c.code) << enfant.readAllStandardError().toStdString();
    }
}
