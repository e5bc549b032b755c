// Un dépôt que le service refuse (la page d'un frontal en 503) : le vrai
// programme le dit dans la page de la note, en clair et en sombre, à sa
// taille et à 700 points de large ; la panne levée, le dépôt se retente seul,
// sans un clic, et le service reçoit le son entier.

#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/PortailDeTest.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace ProgrammeReel;

namespace {

// The service runs inside the test process, so a test scripts its answers and reads its request
// log directly, while the real program shares only the dossier folder and the base address with
// it.
class DepotRetente : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once but googletest still calls TearDown, so
        // serveur.arreter() also runs on a server that was never started.
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        serveur.demontrer(Doublure::email.toStdString(), {});
        serveur.garderLAudioDans(recus.path().toStdString());
        // Une langue sans modèle : la route du fichier audio ; le micro seul.
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        // QFile creates no missing folder, so the parent path has to exist before the open; the
        // settings are written here because the test body launches the program afterwards.
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nquorel.reunion.langue=fr-FR\nquorel.captation.sourceParDefaut=microSeul\n");
    }
    void TearDown() override { serveur.arreter(); }

    // Scans the disk again at each call and gives the first match, or an empty string; the test
    // reads its appearance as a recording begun and its disappearance as a deposit finished. With
    // several recordings the choice would be arbitrary.
    QString journal() const {
        QDirIterator it(dossier.path(), {u"enregistrement-*.json"_qs}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // A missing file or invalid JSON gives an empty object, so a field read from it comes out
    // empty and the caller's assertions catch it.
    static QJsonObject lire(const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    bool recu(const std::string& methode, const std::string& chemin) const {
        for (const auto& r : serveur.requetes())
            if (r.methode == methode && r.chemin == chemin)
                return true;
        return false;
    }
    void poserAspect(bool sombre) {
        // In the desktop portal's colour scheme, 1 prefers dark and 2 prefers light; the pause
        // leaves the program time to repaint before a capture.
        portail.definirSchema(sombre ? 1 : 2);
        patienter(900);
    }
    void capturerLesDeux(const QString& nom) {
        poserAspect(false);
        capturer(nom + u"-clair.png"_qs);
        poserAspect(true);
        capturer(nom + u"-sombre.png"_qs);
        poserAspect(false);
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    QTemporaryDir recus;
    ServeurLocal serveur;
};

}  // namespace

TEST_F(DepotRetente, unDepotRefuseSeDitEnEntierPuisSeRetenteSeulQuandLeServiceRepond) {
    // Declared before q, hence destroyed after it: the player outlives the program that records
    // it.
    BancSon::Joueur joueur(u"piece-de-test"_qs, 440, BancSon::versMicroTest);
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    const long pid = q.pid();
    ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
    // Either page may come first, depending on whether a session is open; waiting for one of them
    // keeps the sign-in test below from running on a window still loading.
    ASSERT_TRUE(attendre([&] {
        return Accessibilite::trouver(pid, "Nouvelle conversation") || Accessibilite::trouver(pid, "Adresse e-mail");
    })) << q.journal().toStdString();
    if (!Accessibilite::trouver(pid, "Nouvelle conversation"))
        q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"réunions branchées"_qs); }, 60000))
        << q.journal().toStdString();

    touche(u"ctrl+shift+r"_qs);
    ASSERT_TRUE(attendre([&] { return !journal().isEmpty(); }, 30000)) << q.journal().toStdString();
    const QString noteId = lire(journal()).value(u"noteId"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    // The path needs the note's identifier, so the failure can only be scripted once recording has
    // begun: note "abc" gives /api/assistant/notes/reunions/abc/audio.
    const std::string son = "/api/assistant/notes/reunions/" + noteId.toStdString() + "/audio";
    // Un frontal en panne répond à chaque partie par sa page HTML.
    ReponseScriptee panne{503, "<html><body><h1>503 Service Unavailable</h1></body></html>"};
    panne.entetes = {{"Content-Type", "text/html"}};
    panne.fois = 0;
    // Only PUT is scripted; the POST awaited at the end uses the same path.
    serveur.scripter("PUT", son, panne);
    patienter(6000);
    ASSERT_TRUE(Accessibilite::presser(pid, "Arrêter l'enregistrement")) << Accessibilite::decrire(pid);
    ASSERT_TRUE(q.montre("Réessayer le dépôt", 30000)) << Accessibilite::decrire(pid) << q.journal().toStdString();
    const auto bandeau = [&] {
        for (const auto& e : Accessibilite::elements(pid))
            if (e.nom.rfind("Le dépôt a échoué", 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(attendre(bandeau, 10000)) << Accessibilite::decrire(pid);
    // Le son gardé, tel qu'il partira.
    const QString gardeDans = lire(journal()).value(u"audio"_qs).toString();
    // The journal names the sound relative to its own folder. The bytes are read now because the
    // journal must be gone once the deposit succeeds.
    QFile f(QFileInfo(journal()).dir().filePath(gardeDans));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << gardeDans.toStdString();
    const QByteArray surLeDisque = f.readAll();
    f.close();

    // La fenêtre de la note à sa taille, puis à 700 points de large.
    QString fenetre;
    ASSERT_EQ(xdotool({u"getactivewindow"_qs}, &fenetre), 0);
    // xdotool ends its output with a newline, which would spoil the identifier passed back as an
    // argument.
    fenetre = fenetre.trimmed();
    capturerLesDeux(u"depot-en-echec-fenetre"_qs);
    xdotool({u"windowsize"_qs, u"--sync"_qs, fenetre, u"700"_qs, u"760"_qs});
    patienter(600);
    capturerLesDeux(u"depot-en-echec-700"_qs);

    // La panne levée : le dépôt se retente seul et se termine.
    serveur.oublierScripts();
    // Nothing is pressed after the failure is lifted, so this POST comes from the program's own
    // retry.
    EXPECT_TRUE(attendre([&] { return recu("POST", son); }, 90000)) << q.journal().toStdString();
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(pid, "Réessayer le dépôt"); }, 10000));
    QFile depose(recus.filePath(noteId + u".flac"_qs));
    ASSERT_TRUE(depose.open(QIODevice::ReadOnly));
    // Comparing every byte also catches a part lost, repeated or joined out of order.
    EXPECT_EQ(depose.readAll(), surLeDisque);
    EXPECT_TRUE(attendre([&] { return journal().isEmpty(); }, 10000));
}
