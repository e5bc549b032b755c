// La démonstration relancée, comme scripts/demo.sh la mène : le mot de passe
// choisi par scripts/mot-de-passe-demo.sh, la doublure lancée comme programme
// avec son magasin et sa bibliothèque, le vrai programme connecté. Au
// lancement suivant, le même mot de passe revient : après la session gardée,
// la déconnexion puis la connexion passent avec lui. QUOREL_DEMO_MOT_DE_PASSE
// donné l'emporte le temps d'un lancement, sans changer celui qui est gardé.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <memory>

using namespace ProgrammeReel;

// Un espace de noms à lui : les parcours se compilent par lots.
namespace DemonstrationRelancee {

const QString emailDemo = u"demo@quorel.test"_qs;

// Le mot de passe que scripts/demo.sh choisirait pour ce dossier de la doublure.
QString motDePasseDuScript(const QString& dossier, const QString& donne = {}) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QUOREL_DEMO_MOT_DE_PASSE"_qs);
    if (!donne.isEmpty())
        env.insert(u"QUOREL_DEMO_MOT_DE_PASSE"_qs, donne);
    p.setProcessEnvironment(env);
    p.start(u"bash"_qs, {u"-c"_qs, u"source \"$1\" && mot_de_passe_demo \"$2\""_qs, u"bash"_qs,
                         QStringLiteral(QUOREL_SOURCES "/scripts/mot-de-passe-demo.sh"), dossier});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// La doublure lancée comme le fait scripts/demo.sh : le compte par
// l'environnement, le magasin gardé, la bibliothèque de démonstration.
class DoublureDeLaDemo : public Doublure {
public:
    DoublureDeLaDemo(const QString& magasin, const QString& motDePasse)
        : Doublure({u"--magasin"_qs, magasin, u"--bibliotheque"_qs}, environnement(motDePasse)) {}

private:
    static QProcessEnvironment environnement(const QString& motDePasse) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUOREL_DEMO_EMAIL"_qs, emailDemo);
        env.insert(u"QUOREL_DEMO_MOT_DE_PASSE"_qs, motDePasse);
        env.insert(u"QUOREL_DEMO_NOM"_qs, u"Camille Martin"_qs);
        return env;
    }
};

class DemonstrationRelanceeReelle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        ASSERT_TRUE(doublure.isValid());
    }
    void TearDown() override { Plateforme::StockageCookiesSecrets().effacer(); }

    QString dossierDeLaDoublure() const { return doublure.filePath(u"quorel-serveur-local"_qs); }
    QString magasin() const { return doublure.filePath(u"quorel-serveur-local/magasin.json"_qs); }

    // Connecté à la main, par l'écran de connexion : l'accueil se montre.
    void connecter(Quorel& q, const QString& motDePasse) {
        q.seConnecter(emailDemo, motDePasse);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    }
    // « Se déconnecter » des réglages : l'écran de connexion revient.
    void deconnecter(Quorel& q) {
        ASSERT_TRUE(q.montre("Réglages", 30000)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre("Se déconnecter", 15000)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Se déconnecter")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre("Adresse e-mail", 30000)) << q.journal().toStdString();
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;   // les dossiers XDG du programme
    QTemporaryDir doublure;  // le dossier de données de la doublure
};

}  // namespace DemonstrationRelancee

using DemonstrationRelancee::DemonstrationRelanceeReelle;

TEST_F(DemonstrationRelanceeReelle, leMotDePasseGardeSertApresLaRelanceEtLaDeconnexion) {
    namespace DR = DemonstrationRelancee;
    // Premier lancement : un mot de passe tiré et gardé, la connexion avec lui.
    const QString premier = DR::motDePasseDuScript(dossierDeLaDoublure());
    ASSERT_GE(premier.size(), 12) << premier.toStdString();
    {
        DR::DoublureDeLaDemo d(magasin(), premier);
        ASSERT_FALSE(d.base().isEmpty()) << d.sortie().toStdString();
        Quorel q(d.base(), dossier);
        ASSERT_NO_FATAL_FAILURE(connecter(q, premier));
    }
    ASSERT_TRUE(QFileInfo::exists(magasin()));

    // Relance : le même mot de passe ; la session gardée, puis la déconnexion et la connexion.
    const QString second = DR::motDePasseDuScript(dossierDeLaDoublure());
    EXPECT_EQ(second, premier);
    {
        DR::DoublureDeLaDemo d(magasin(), second);
        ASSERT_FALSE(d.base().isEmpty()) << d.sortie().toStdString();
        Quorel q(d.base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(q.montre("Nouvelle conversation", Quorel::kLancementMaxMs)) << q.journal().toStdString();
        ASSERT_NO_FATAL_FAILURE(deconnecter(q));
        ASSERT_NO_FATAL_FAILURE(connecter(q, second));
    }

    // Un mot de passe donné l'emporte le temps d'un lancement.
    const QString donne = u"le mien, à moi 2027"_qs;
    ASSERT_EQ(DR::motDePasseDuScript(dossierDeLaDoublure(), donne), donne);
    {
        DR::DoublureDeLaDemo d(magasin(), donne);
        ASSERT_FALSE(d.base().isEmpty()) << d.sortie().toStdString();
        Quorel q(d.base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(q.montre("Nouvelle conversation", Quorel::kLancementMaxMs)) << q.journal().toStdString();
        ASSERT_NO_FATAL_FAILURE(deconnecter(q));
        ASSERT_NO_FATAL_FAILURE(connecter(q, donne));
    }
    // Sans la variable, le mot de passe gardé revient, inchangé.
    EXPECT_EQ(DR::motDePasseDuScript(dossierDeLaDoublure()), premier);
    QFile garde(dossierDeLaDoublure() + u"/mot-de-passe-demo"_qs);
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(garde.readAll()).trimmed(), premier);
    EXPECT_EQ(garde.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
}
