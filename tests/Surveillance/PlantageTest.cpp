// Un vrai plantage : un processus enfant (ce même programme de tests) démarre
// le client, laisse des miettes et plante ; le lancement suivant trouve le
// rapport, le remet au crochet et l'envoie à l'adresse des rapports.

#include "Core/Defauts.h"
#include "Core/Diagnostics/PlantagePrecedent.h"
#include "Core/Surveillance/Surveillance.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using Plateforme::ClientDeRapportsLinux;
using Plateforme::EvenementRapporte;
using Plateforme::FinPrecedente;

namespace {

const char* const variableDossier = "QUOREL_ESSAI_PLANTAGE_DOSSIER";
const char* const variableFacon = "QUOREL_ESSAI_PLANTAGE_FACON";

struct Issue {
    std::optional<FinPrecedente> fin;
    std::optional<EvenementRapporte> evenement;
};

Plateforme::ReglagesDeRapports reglages(const QString& adresse, Issue& issue) {
    Plateforme::ReglagesDeRapports r;
    r.adresse = adresse;
    r.environnement = QStringLiteral("production");
    r.filtreMiette = Surveillance::filtrerMiette;
    r.filtreEvenement = Surveillance::filtrerEvenement;
    r.crochetPrecedent = [&issue](FinPrecedente f, std::optional<EvenementRapporte> e) {
        issue.fin = f;
        issue.evenement = std::move(e);
    };
    return r;
}

// Lance l'enfant qui plante de cette façon ; vrai quand il a bien planté.
bool fairePlanter(const QString& dossier, const char* facon) {
    QProcess enfant;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variableDossier), dossier);
    env.insert(QString::fromLatin1(variableFacon), QString::fromLatin1(facon));
    // Le rapport de l'assainisseur ne doit pas masquer le nôtre.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_segv=0:handle_abort=0"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EnfantQuiPlante.*"), QStringLiteral("--gtest_catch_exceptions=0")});
    if (!enfant.waitForFinished(30000))
        return false;
    return enfant.exitStatus() == QProcess::CrashExit;
}

}  // namespace

// Ne fait rien dans une passe ordinaire des tests.
TEST(EnfantQuiPlante, planter) {
    const QString dossier = qEnvironmentVariable(variableDossier);
    if (dossier.isEmpty())
        GTEST_SKIP() << "seulement dans le processus enfant";
    static ClientDeRapportsLinux client(dossier);
    Issue issue;
    client.demarrer(reglages({}, issue));
    Plateforme::ClientDeRapports::installer(&client);
    Surveillance::pisteDEcran(QStringLiteral("conversation"));
    client.ajouterMiette({"info", "http", "http", QVariantMap{{"url", "https://service/secret"}}, {}});
    client.ajouterMiette({"info", "touch", "clic", QVariantMap{{"title", "Budget"}, {"cible", "envoyer"}}, {}});
    client.poserContexte(QStringLiteral("app"), {{"device_app_hash", "empreinte"}, {"app_version", "2.3"}});
    client.poserContexte(QStringLiteral("user info"), {{"email", "zoe@example.org"}});
    const QString facon = qEnvironmentVariable(variableFacon);
    if (facon == u"exception")
        throw std::runtime_error("Échec de la mise en page\n<QuorelFenetre: 0x55d0c0ffee00> {{0, 0}, {1200, 800}}");
#if defined(__SANITIZE_ADDRESS__)
    // Sous les assainisseurs, l'écriture par un pointeur nul arrêterait le
    // processus avant la faute : le signal est levé tel quel.
    std::raise(SIGSEGV);
#else
    volatile int* nul = nullptr;
    *nul = 42;
#endif
}

class Plantage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        serveur.scripter("POST", "/rapports/7", {200, "{}", {}, {}, false, 0});
        serveur.demarrer();
        adresse = QString::fromStdString(serveur.base()) + QStringLiteral("/rapports/7");
    }

    QString chemin() const { return dossier.path() + QStringLiteral("/plantages"); }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    QString adresse;
};

TEST_F(Plantage, signalFatalRapporteAuLancementSuivant) {
    ASSERT_TRUE(fairePlanter(chemin(), "segv"));
    EXPECT_EQ(QFileInfo(chemin()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(chemin() + QStringLiteral("/plantage.json")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              0);

    ClientDeRapportsLinux client(chemin());
    Issue issue;
    client.demarrer(reglages(adresse, issue));
    ASSERT_EQ(issue.fin, FinPrecedente::plantage);
    ASSERT_TRUE(issue.evenement);
    const auto& e = *issue.evenement;
    EXPECT_EQ(e.id.size(), 32);
    EXPECT_TRUE(e.instant.isValid());
    ASSERT_EQ(e.exceptions.size(), 1);
    EXPECT_EQ(e.exceptions[0].type, QStringLiteral("SIGSEGV"));
    EXPECT_EQ(e.exceptions[0].mecanisme, QStringLiteral("signal"));
    // Les miettes sûres seulement, sans "title" ; le contexte nettoyé.
    ASSERT_EQ(e.miettes.size(), 2);
    EXPECT_EQ(e.miettes[0].donnees, (QVariantMap{{"to", "conversation"}}));
    EXPECT_EQ(e.miettes[1].donnees, (QVariantMap{{"cible", "envoyer"}}));
    EXPECT_EQ(e.contexte.value("app"), (QVariantMap{{"app_version", "2.3"}}));
    EXPECT_FALSE(e.contexte.contains("user info"));

    // Envoyé, puis effacé ; le rapport plus jamais offert.
    ASSERT_TRUE(Tests::attendreQue([&] { return QDir(chemin()).entryList({"envoi-*"}, QDir::Files).isEmpty(); }));
    const auto recues = serveur.requetes();
    ASSERT_EQ(recues.size(), 1u);
    const auto corps = QJsonDocument::fromJson(QByteArray::fromStdString(recues[0].corps)).object();
    EXPECT_EQ(corps.value("id").toString(), e.id);
    EXPECT_EQ(corps.value("miettes").toArray().size(), 2);
    EXPECT_FALSE(QString::fromStdString(recues[0].corps).contains(QStringLiteral("zoe@example.org")));
    client.terminer();

    ClientDeRapportsLinux suivant(chemin());
    Issue apres;
    suivant.demarrer(reglages(adresse, apres));
    EXPECT_EQ(apres.fin, FinPrecedente::normale);
    EXPECT_FALSE(apres.evenement);
    suivant.terminer();
}

TEST_F(Plantage, exceptionNonRattrapeeSansAdresse) {
    ASSERT_TRUE(fairePlanter(chemin(), "exception"));
    ClientDeRapportsLinux client(chemin());
    Issue issue;
    client.demarrer(reglages({}, issue));
    ASSERT_EQ(issue.fin, FinPrecedente::plantage);
    ASSERT_TRUE(issue.evenement);
    ASSERT_EQ(issue.evenement->exceptions.size(), 1);
    const auto& x = issue.evenement->exceptions[0];
    EXPECT_EQ(x.type, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(x.valeur, QStringLiteral("Échec de la mise en page [\u2026] (QuorelFenetre, 1200 × 800)"));
    // Sans adresse des rapports, l'événement attend un envoi futur, sans adresse d'objet.
    const QStringList enAttente = QDir(chemin()).entryList({"envoi-*"}, QDir::Files);
    ASSERT_EQ(enAttente.size(), 1);
    QFile f(chemin() + u'/' + enAttente[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("0x55d0c0ffee00"));
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    client.terminer();
}

// Un rapport dont l'identifiant n'a pas la forme de ceux du programme : le
// plantage est dit, sans événement, et rien ne s'écrit ni ne s'ouvre hors du
// dossier des rapports, même quand un dossier "envoi-" y ouvre le chemin.
TEST_F(Plantage, unIdentifiantQuiNEstPasDuProgrammeEstRefuse) {
    const QString dehors = dossier.filePath(QStringLiteral("dehors"));
    ASSERT_TRUE(QDir().mkpath(dehors));
    struct Cas {
        QString id;
        bool dossierEnvoi;  // un dossier "envoi-" dans celui des rapports
    };
    const Cas cas[] = {
        {QStringLiteral("/../../dehors/x"), true},
        {QStringLiteral("/../../dehors/x"), false},
        {QStringLiteral("0123456789abcdef0123456789abcde"), false},    // 31 chiffres
        {QStringLiteral("0123456789abcdef0123456789abcdef0"), false},  // 33
        {QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), false},
        {QStringLiteral("0123456789abcdef0123456789abcdeg"), false},
        {QStringLiteral("01234567-89ab-cdef-0123-456789abcdef"), false},
    };
    for (const auto& [id, dossierEnvoi] : cas) {
        SCOPED_TRACE(id.toStdString() + (dossierEnvoi ? " avec envoi-/" : ""));
        QDir(chemin() + QStringLiteral("/envoi-")).removeRecursively();
        if (dossierEnvoi)
            ASSERT_TRUE(QDir().mkpath(chemin() + QStringLiteral("/envoi-")));
        else
            ASSERT_TRUE(QDir().mkpath(chemin()));
        QFile rapport(chemin() + QStringLiteral("/plantage.json"));
        ASSERT_TRUE(rapport.open(QIODevice::WriteOnly));
        rapport.write(QJsonDocument(QJsonObject{{"signal", 11},
                                                {"instantMs", 1700000000000.0},
                                                {"etat", QJsonObject{{"id", id}, {"environnement", "production"}}}})
                          .toJson(QJsonDocument::Compact));
        rapport.close();

        ClientDeRapportsLinux client(chemin());
        Issue issue;
        client.demarrer(reglages(adresse, issue));
        EXPECT_EQ(issue.fin, FinPrecedente::plantage);
        EXPECT_FALSE(issue.evenement);
        EXPECT_FALSE(QFile::exists(chemin() + QStringLiteral("/plantage.json")));
        EXPECT_TRUE(QDir(dehors).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_TRUE(QDir(chemin()).entryList({"envoi-*"}, QDir::Files | QDir::Hidden).isEmpty());
        client.terminer();
    }
    EXPECT_TRUE(QDir(dossier.path()).entryList({"*.json"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(serveur.requetes().empty());
}

// Un rapport tronqué ou abîmé, au plantage comme en attente d'envoi, est mis
// de côté (0600) : ni proposé au crochet, ni envoyé ; un rapport lisible voisin part.
TEST_F(Plantage, unRapportIllisibleEstMisDeCoteSansEtreEnvoye) {
    const QByteArray lisible =
        QJsonDocument(QJsonObject{{"id", "0123456789abcdef0123456789abcdef"}}).toJson(QJsonDocument::Compact);
    struct Cas {
        const char* nom;
        QByteArray octets;
    };
    const Cas cas[] = {
        {"plantage.json", lisible.left(lisible.size() / 2)},
        {"plantage.json", QByteArray(64, '\0')},
        {"envoi-0123456789abcdef0123456789abcdee.json", lisible.left(lisible.size() - 1)},
        {"envoi-0123456789abcdef0123456789abcdee.json", "\x89PNG\r\n"},
    };
    for (const auto& [nom, octets] : cas) {
        SCOPED_TRACE(std::string(nom) + " : " + octets.toHex().toStdString());
        QDir(chemin()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(chemin()));
        const auto poser = [&](const QString& fichier, const QByteArray& contenu) {
            QFile f(chemin() + u'/' + fichier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        };
        poser(QString::fromLatin1(nom), octets);
        poser(QStringLiteral("envoi-0123456789abcdef0123456789abcdef.json"), lisible);
        const auto avant = serveur.requetes().size();

        ClientDeRapportsLinux client(chemin());
        Issue issue;
        client.demarrer(reglages(adresse, issue));
        ASSERT_TRUE(Tests::attendreQue([&] { return serveur.requetes().size() > avant; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(issue.evenement);
        EXPECT_EQ(serveur.requetes().size(), avant + 1);
        EXPECT_EQ(serveur.requetes().back().corps, lisible.toStdString());
        EXPECT_FALSE(QFile::exists(chemin() + u'/' + QString::fromLatin1(nom)));
        const QFileInfoList cote =
            QDir(chemin()).entryInfoList({QString::fromLatin1(nom) + QStringLiteral(".illisible-*")}, QDir::Files);
        ASSERT_EQ(cote.size(), 1);
        EXPECT_EQ(cote.first().permissions() & 0x0077, 0);
        QFile f(cote.first().filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), octets);
        EXPECT_EQ(QFileInfo(chemin()).permissions() & 0x0077, 0);
        client.terminer();
    }
}

TEST_F(Plantage, finInconnueQuandLeProgrammeNaPasFini) {
    {
        ClientDeRapportsLinux premier(chemin());
        Issue issue;
        premier.demarrer(reglages({}, issue));
        EXPECT_EQ(issue.fin, FinPrecedente::normale);
        // Pas de terminer() : comme un processus tué.
    }
    ClientDeRapportsLinux second(chemin());
    Issue issue;
    second.demarrer(reglages({}, issue));
    EXPECT_EQ(issue.fin, FinPrecedente::inconnue);
    EXPECT_FALSE(issue.evenement);
    second.terminer();
}

// Le marqueur récrit sur place : un marqueur laissé plus long, ouvert aux
// autres, redevient le marqueur d'un lancement, fermé aux autres.
TEST_F(Plantage, unMarqueurLaisseEstRecritSurPlace) {
    ASSERT_TRUE(QDir().mkpath(chemin()));
    const QString marqueur = chemin() + QStringLiteral("/en-cours");
    {
        QFile f(marqueur);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenu plus long d'un ancien lancement");
    }
    QFile::setPermissions(marqueur, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ClientDeRapportsLinux client(chemin());
    Issue issue;
    client.demarrer(reglages({}, issue));
    EXPECT_EQ(issue.fin, FinPrecedente::inconnue);
    QFile f(marqueur);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1"));
    EXPECT_EQ(QFileInfo(marqueur).permissions() & 0x0077, 0);
    client.terminer();
    EXPECT_FALSE(QFile::exists(marqueur));
}

// Le lancement qui suit un vrai plantage, démarré comme le programme le fait :
// le plantage arrive au partage, sur le fil principal, avec l'écran de la
// session plantée (copié au lancement, avant que rien ne l'écrase).
TEST_F(Plantage, lePlantageArriveAuPartage) {
    ASSERT_TRUE(fairePlanter(chemin(), "segv"));
    auto& defauts = Defauts::standard();
    defauts.utiliserFichier(dossier.path() + QStringLiteral("/reglages.ini"));
    const QString id = QStringLiteral("0b6c3d1e-9a7f-4c2b-8e5d-3f1a2b4c5d6e");
    defauts.ecrire(MemoireDEcran::cle, QStringLiteral("conversation|") + id);
    MemoireDEcran::preparer(defauts);
    MemoireDEcran::ecrire(defauts, QStringLiteral("accueil"), std::nullopt);  // écrit pendant la session

    auto& partage = PlantagePrecedent::partage();
    partage.setPlantage(std::nullopt);
    int changements = 0;
    const auto lien = QObject::connect(&partage, &PlantagePrecedent::plantageChange, [&] { ++changements; });
    ClientDeRapportsLinux client(chemin());
    Surveillance::demarrer(client, {});
    // Le crochet rend la main : rien n'est posé avant le tour du fil principal.
    EXPECT_FALSE(partage.plantage());
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(partage.plantage());
    const PlantageRapportable& p = *partage.plantage();
    ASSERT_TRUE(p.reference);
    EXPECT_EQ(p.reference->size(), 32);
    EXPECT_EQ(p.identite(), *p.reference);
    EXPECT_TRUE(p.survenu && p.survenu->isValid());
    EXPECT_EQ(p.ecran, (DernierEcran{QStringLiteral("conversation"), id}));
    EXPECT_EQ(changements, 1);
    client.terminer();

    // Le formulaire fermé, le plantage n'est plus offert ; au lancement
    // suivant, sans plantage, rien ne revient.
    partage.setPlantage(std::nullopt);
    ClientDeRapportsLinux suivant(chemin());
    Surveillance::demarrer(suivant, {});
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(partage.plantage());
    suivant.terminer();
    QObject::disconnect(lien);
    MemoireDEcran::oublier(defauts);
}
