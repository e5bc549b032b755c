// Les stockages des cookies : la doublure, le fichier dans un vrai dossier
// temporaire, et le service de secrets que lance le script des tests.

#include "Plateforme/StockageCookies.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Plateforme;

namespace {

// The mask drops the file type and keeps the permissions and special bits. A failed stat gives 0,
// which differs from the 0600 and 0700 expected below.
mode_t mode(const QString& chemin) {
    struct stat s {};
    if (::stat(QFile::encodeName(chemin).constData(), &s) != 0)
        return 0;
    return s.st_mode & 07777;
}

// Identifies the file itself rather than its name: a different number under the same path means
// that another file took its place.
ino_t inode(const QString& chemin) {
    struct stat s {};
    ::stat(QFile::encodeName(chemin).constData(), &s);
    return s.st_ino;
}

// Un contenu qui n'est pas du texte : octets nuls, fins de ligne, octets hauts.
const QByteArray contenuBinaire = QByteArray("a=1; expires=x\n\0b=\xff\xfe\r\n", 22);

TEST(StockageCookiesMemoire, GardeCeQuOnEcritEtEchoueSurDemande) {
    StockageCookiesMemoire stockage;
    // The same state the storage uses, so changing it here acts on the next calls.
    auto etat = stockage.etat();
    EXPECT_EQ(stockage.lire(), std::nullopt);
    EXPECT_TRUE(stockage.ecrire("un"));
    EXPECT_EQ(stockage.lire(), QByteArray("un"));

    etat->echecEcriture = true;
    EXPECT_FALSE(stockage.ecrire("deux"));
    // A refused write leaves the previous content in place.
    EXPECT_EQ(etat->contenu, QByteArray("un"));
    etat->echecLecture = true;
    EXPECT_EQ(stockage.lire(), std::nullopt);
    // Failed attempts count too: "un" and "deux" make two writes, and the three calls to lire()
    // make three reads.
    EXPECT_EQ(etat->ecritures, 2);
    EXPECT_EQ(etat->lectures, 3);
}

class StockageCookiesFichierTest : public ::testing::Test {
protected:
    QTemporaryDir racine;
    // Neither donnees nor quorel exists yet, so the first write has to create both levels.
    QString dossier = racine.path() + QStringLiteral("/donnees/quorel");
    QString chemin = dossier + QStringLiteral("/cookies");
};

TEST_F(StockageCookiesFichierTest, RelitCeQuIlAEcritOctetPourOctet) {
    StockageCookiesFichier stockage(chemin);
    // A missing file gives nullopt, which stays distinct from empty content.
    EXPECT_EQ(stockage.lire(), std::nullopt);
    ASSERT_TRUE(stockage.ecrire(contenuBinaire));
    // A second object, so the bytes come from the disk and not from something the first one
    // remembered.
    EXPECT_EQ(StockageCookiesFichier(chemin).lire(), contenuBinaire);
    // Shorter than the 22 bytes before it: any remainder of the old content would show after
    // "court".
    ASSERT_TRUE(stockage.ecrire("court"));
    EXPECT_EQ(stockage.lire(), QByteArray("court"));
}

TEST_F(StockageCookiesFichierTest, FichierEtDossierFermesAuxAutresMemeSansMasque) {
    // With no mask, the modes found below are the ones the storage asked for, not the result of a
    // strict user setting.
    const mode_t ancien = ::umask(0);
    StockageCookiesFichier stockage(chemin);
    // The result is checked only after the mask is restored. An ASSERT here would leave the test
    // early and keep the whole process without a mask.
    const bool ecrit = stockage.ecrire("a");
    ::umask(ancien);
    ASSERT_TRUE(ecrit);
    EXPECT_EQ(mode(chemin), 0600u);
    EXPECT_EQ(mode(dossier), 0700u);
}

TEST_F(StockageCookiesFichierTest, UnFichierTropOuvertEstRefermeALaLectureEtALEcriture) {
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ancien");
    f.close();
    ::chmod(QFile::encodeName(chemin).constData(), 0644);

    StockageCookiesFichier stockage(chemin);
    EXPECT_EQ(stockage.lire(), QByteArray("ancien"));
    // Reading alone is enough to bring 0644 back to 0600. The mode is then widened again to check
    // the write path separately.
    EXPECT_EQ(mode(chemin), 0600u);

    ::chmod(QFile::encodeName(chemin).constData(), 0644);
    ASSERT_TRUE(stockage.ecrire("nouveau"));
    EXPECT_EQ(mode(chemin), 0600u);
    // Un dossier qui existait déjà n'est pas le nôtre : on n'y touche pas.
    EXPECT_EQ(mode(dossier), mode(racine.path() + QStringLiteral("/donnees")));
}

TEST_F(StockageCookiesFichierTest, EcritParRemplacementJamaisEnPlace) {
    StockageCookiesFichier stockage(chemin);
    ASSERT_TRUE(stockage.ecrire("premier contenu"));
    // Un lien dur vers l'ancien fichier : une écriture en place le changerait.
    const QString lien = racine.path() + QStringLiteral("/lien");
    // The link also keeps the old inode in use, so the new file cannot receive the same number and
    // make the comparison below fail by chance.
    ASSERT_EQ(::link(QFile::encodeName(chemin).constData(), QFile::encodeName(lien).constData()), 0);
    const ino_t avant = inode(chemin);

    ASSERT_TRUE(stockage.ecrire("second"));
    EXPECT_NE(inode(chemin), avant);
    QFile ancien(lien);
    ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
    // The old file is intact under its other name, so the write went to a new file that then took
    // the path.
    EXPECT_EQ(ancien.readAll(), QByteArray("premier contenu"));
    // Aucun fichier provisoire laissé à côté.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cookies")});
}

TEST_F(StockageCookiesFichierTest, UneEcritureInterrompueLaisseLAncienContenu) {
    StockageCookiesFichier stockage(chemin);
    ASSERT_TRUE(stockage.ecrire("intact"));
    // Une taille de fichier plafonnée : l'écriture échoue au milieu.
    struct rlimit avant {};
    // The current limits are saved first, because they apply to the whole process and have to be
    // restored before the checks.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant), 0);
    // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that the storage can report.
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit plafond = avant;
    // Only the soft limit is lowered: an unprivileged process may raise it again up to the hard
    // one. The 1048576 bytes written below go far beyond 4096.
    plafond.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &plafond), 0);
    const bool ecrit = stockage.ecrire(QByteArray(1 << 20, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signalAvant);

    EXPECT_FALSE(ecrit);
    EXPECT_EQ(stockage.lire(), QByteArray("intact"));
    // The partly written temporary file must be gone as well.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cookies")});
}

TEST_F(StockageCookiesFichierTest, SansDossierPossibleLEcritureEchoue) {
    // Un fichier là où le dossier devrait être.
    QFile obstacle(racine.path() + QStringLiteral("/obstacle"));
    ASSERT_TRUE(obstacle.open(QIODevice::WriteOnly));
    obstacle.close();
    // The parent is a regular file, so no folder can be created there, even with administrator
    // rights.
    EXPECT_FALSE(StockageCookiesFichier(obstacle.fileName() + QStringLiteral("/cookies")).ecrire("x"));
    // Without a path, writing fails and reading finds nothing.
    EXPECT_FALSE(StockageCookiesFichier(QString()).ecrire("x"));
    EXPECT_EQ(StockageCookiesFichier(QString()).lire(), std::nullopt);
}

// Le service de secrets du bus de test ; chaque processus de test a son
// propre élément, pour que les cas lancés en parallèle ne se croisent pas.
class StockageCookiesSecretsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StockageCookiesSecrets::disponible())
            GTEST_SKIP() << "aucun service de secrets prêt sur le bus de session (lancer les tests dans "
                            "scripts/environnement-de-test.sh, qui démarre gnome-keyring)";
        // Un trousseau verrouillé voudrait une invite que personne ne verra.
        if (!stockage.ecrire("sonde"))
            GTEST_SKIP() << "le service de secrets ne garde rien sans invite (trousseau verrouillé)";
    }
    // GoogleTest also calls TearDown() after a skip in SetUp(), hence the condition. Otherwise the
    // element is removed, so test runs don't pile up in the keyring.
    void TearDown() override {
        if (!IsSkipped())
            stockage.effacer();
    }
    QString usage = QStringLiteral("essai-%1").arg(QCoreApplication::applicationPid());
    // Declared after usage, which its initialiser reads.
    StockageCookiesSecrets stockage{QStringLiteral("default"), usage};
};

TEST_F(StockageCookiesSecretsTest, GardeUnContenuBinaireEtLeRemplace) {
    // SetUp() left "sonde" in the element, so it is erased to start from a missing one.
    ASSERT_TRUE(stockage.effacer());
    EXPECT_EQ(stockage.lire(), std::nullopt);
    ASSERT_TRUE(stockage.ecrire(contenuBinaire));
    // A second object with the same usage finds the same element: the content is in the service,
    // not in the object.
    EXPECT_EQ(StockageCookiesSecrets(QStringLiteral("default"), usage).lire(), contenuBinaire);
    ASSERT_TRUE(stockage.ecrire("remplacé"));
    EXPECT_EQ(stockage.lire(), QByteArray("remplacé"));
}

TEST_F(StockageCookiesSecretsTest, UnContenuVideEffaceLElement) {
    ASSERT_TRUE(stockage.ecrire("quelque chose"));
    // Writing empty content succeeds and removes the element, so the next read gives nullopt
    // rather than an empty array.
    ASSERT_TRUE(stockage.ecrire(QByteArray()));
    EXPECT_EQ(stockage.lire(), std::nullopt);
}

TEST_F(StockageCookiesSecretsTest, LesElementsDUsagesDifferentsSontDistincts) {
    // Same collection, and only the usage differs. Nothing is written through this object, so it
    // leaves no element to clean up.
    StockageCookiesSecrets autre(QStringLiteral("default"), usage + QStringLiteral("-autre"));
    ASSERT_TRUE(stockage.ecrire("le mien"));
    EXPECT_EQ(autre.lire(), std::nullopt);
}

// La lecture commencée au lancement sert une fois, à l'élément qu'elle visait ;
// une écriture faite entre-temps la rend caduque.
TEST_F(StockageCookiesSecretsTest, LaPrelectureSertUneFoisEtCedeAuxEcritures) {
    ASSERT_TRUE(stockage.ecrire("au lancement"));
    // Static call: the early read belongs to no object, and the first matching lire() picks it up.
    StockageCookiesSecrets::prelire(usage);
    StockageCookiesSecrets autre(QStringLiteral("default"), usage + QStringLiteral("-autre"));
    // Another usage must not receive the value read in advance, nor use it up before stockage asks
    // for it.
    EXPECT_EQ(autre.lire(), std::nullopt);
    EXPECT_EQ(stockage.lire(), QByteArray("au lancement"));
    ASSERT_TRUE(stockage.ecrire("ensuite"));
    // An early read that could serve twice would return "au lancement" here.
    EXPECT_EQ(stockage.lire(), QByteArray("ensuite"));

    StockageCookiesSecrets::prelire(usage);
    // This time the write comes before anything has consumed the early read, so it must discard
    // it. Erasing has the same duty just below.
    ASSERT_TRUE(stockage.ecrire("écrit après"));
    EXPECT_EQ(stockage.lire(), QByteArray("écrit après"));
    StockageCookiesSecrets::prelire(usage);
    ASSERT_TRUE(stockage.effacer());
    EXPECT_EQ(stockage.lire(), std::nullopt);
}

TEST_F(StockageCookiesSecretsTest, PourLUtilisateurChoisitLeServiceQuandIlRepond) {
    const auto choisi = StockageCookies::pourLUtilisateur();
    // SetUp() has already shown that the service answers and accepts a write, so falling back to
    // the file would be a wrong choice here.
    EXPECT_NE(dynamic_cast<StockageCookiesSecrets*>(choisi.get()), nullptr);
}

// Sans service de secrets prêt, le choix se fait vite et tombe sur le
// fichier. Chaque cas tourne dans un processus enfant : le bus d'un processus
// Qt ne se choisit qu'une fois.
struct CasSansSecrets {
    const char* nom;
    bool busPrive;  // un bus à lui, où le trousseau démarre à la demande, vide
};

void PrintTo(const CasSansSecrets& cas, std::ostream* os) {
    *os << cas.nom;
}

// Doesn't derive from the secrets fixture, whose SetUp() would skip these cases exactly where no
// service is available.
class StockageCookiesPourLUtilisateur : public ::testing::TestWithParam<CasSansSecrets> {};

TEST_P(StockageCookiesPourLUtilisateur, ChoisitLeFichier) {
    // The test plays both roles: the parent launches this same executable with the variable set,
    // and the child does the check. This branch must come first, or each child would launch
    // another.
    if (qEnvironmentVariableIsSet("QUOREL_ESSAI_ENFANT")) {
        const auto choisi = StockageCookies::pourLUtilisateur();
        EXPECT_NE(dynamic_cast<StockageCookiesFichier*>(choisi.get()), nullptr);
        return;
    }
    const CasSansSecrets& cas = GetParam();
    if (cas.busPrive && QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        GTEST_SKIP() << "dbus-run-session absent";
    // Declared before the child process so that the folder exists for as long as the child runs.
    QTemporaryDir vide;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the address is not enough: D-Bus can also find a bus through XDG_RUNTIME_DIR or
    // start one through DISPLAY. The empty data folder hides the user's own keyrings.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), vide.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), vide.path());
    env.insert(QStringLiteral("QUOREL_ESSAI_ENFANT"), QStringLiteral("1"));
    // Rebuilds the full name of the running case, such as
    // Cas/StockageCookiesPourLUtilisateur.ChoisitLeFichier/sans_bus, so the child runs that one
    // alone.
    const QString filtre =
        QStringLiteral("--gtest_filter=") +
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
        QLatin1Char('.') + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QStringList arguments{QCoreApplication::applicationFilePath(), filtre};
    QString programme = arguments.takeFirst();
    if (cas.busPrive) {
        // Prepending twice gives "dbus-run-session -- executable filter". The "--" keeps the
        // test's options from being read by dbus-run-session.
        arguments.prepend(programme);
        arguments.prepend(QStringLiteral("--"));
        programme = QStringLiteral("dbus-run-session");
    }
    QProcess enfant;
    enfant.setProcessEnvironment(env);
    // Error output joins standard output, so readAll() below shows everything the child said if it
    // fails.
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    enfant.start(programme, arguments);
    // Sets a limit on a choice that would hang. If it is exceeded, the QProcess destructor kills
    // the child.
    ASSERT_TRUE(enfant.waitForFinished(60000)) << "le choix du stockage reste bloqué";
    // The child's failed EXPECT reaches the parent only through the exit code, which GoogleTest
    // makes non-zero.
    EXPECT_EQ(enfant.exitCode(), 0) << enfant.readAll().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cas, StockageCookiesPourLUtilisateur,
                         ::testing::Values(CasSansSecrets{"sans_bus", false},
                                           CasSansSecrets{"bus_sans_trousseau", true}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
