// Le vrai service, activé par le bus de session privé des tests, avec la vraie
// accessibilité et une fenêtre d'appel sous l'écran virtuel.

#include "LecteurCommun/ProtocoleLecteur.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "tests/Parlometre/FenetreDeTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

const QByteArray REGLES_DE_LA_VISIO =
    R"J({"version":1,"edition":"essai-1","applications":[{"cle":"visio-test","verifie":["visio-test"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],
  "nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],
  "parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}}]})J";
const QByteArray MOTS_DE_LA_VISIO =
    R"J({"version":1,"edition":"mots-1","jeux":{"visio-test":{"textes":["parle","micro coupé","tuile","Réunion"],"identifiants":[],"classes":[]}},"hotes":[]})J";

class ServiceReel : public ::testing::Test {
protected:
    void SetUp() override {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST") || runtime.isEmpty())
            GTEST_SKIP() << "pas de bus de session de test";
        // Le fichier de service de la construction, là où le bus privé le cherche.
        const QString dossier = runtime + QStringLiteral("/dbus-1/services");
        QDir().mkpath(dossier);
        const QString cible = dossier + QStringLiteral("/fr.quorel.assistant.Parlometre.service");
        QFile::remove(cible);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUOREL_SERVICE_DE_TEST), cible));
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig"));
    }

    static QDBusMessage appeler(const QDBusConnection& bus, const char* methode, const QVariantList& args = {}) {
        QDBusMessage m =
            QDBusMessage::createMethodCall("fr.quorel.assistant.Parlometre", "/fr/quorel/assistant/Parlometre",
                                           "fr.quorel.assistant.Parlometre", QString::fromLatin1(methode));
        m.setArguments(args);
        return bus.call(m, QDBus::Block, 10000);
    }
    static Json::Valeur json(const QDBusMessage& r) {
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage)
            << r.errorName().toStdString() << " " << r.errorMessage().toStdString();
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            return {};
        return Json::lire(r.arguments().first().toByteArray());
    }
    static QByteArray demande(const QStringList& applications, const char* niveau) {
        return Json::encoder(
            DemandeSeance{2, applications, Octets{REGLES_DE_LA_VISIO}, niveau, Octets{MOTS_DE_LA_VISIO}});
    }
    static std::optional<bool> interrupteur() { return Plateforme::AccessibiliteAtSpi().interfaceActive(); }
    static void definirInterrupteur(bool actif) { Plateforme::AccessibiliteAtSpi().activerInterface(actif); }
};

}  // namespace

TEST_F(ServiceReel, uneFenetreDAppelSeLitSeSuitEtSortExpurgee) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(fenetre.attendreLApplication(ax));
    definirInterrupteur(false);
    const QDBusConnection bus = QDBusConnection::sessionBus();

    const auto seance = json(appeler(bus, "ouvrir", {demande({"fr.quorel.test.Visio"}, "beta")}));
    EXPECT_EQ(seance.dump(), R"J({"autorise":true,"lisibles":["visio-test"],"edition":"essai-1"})J");
    // L'interrupteur trouvé baissé est levé pour la séance.
    EXPECT_EQ(interrupteur(), true);

    const auto o = json(appeler(bus, "observer", {qlonglong(500)}));
    EXPECT_EQ(
        o.dump(),
        R"J({"application":"visio-test","regime":"tuiles","presents":[{"nom":"Alice Martin","parle":true,"soi":false},{"nom":"Bruno Petit","parle":false,"soi":false}],"titre":"Point hebdo"})J");

    ASSERT_TRUE(fenetre.commander(QStringLiteral("tuile 1 Bruno Petit, parle")));
    const auto suivante = json(appeler(bus, "observer", {qlonglong(500)}));
    ASSERT_EQ(suivante.value("presents", Json::Valeur::array()).size(), 2u) << suivante.dump();
    EXPECT_EQ(suivante["presents"][1]["parle"], true) << suivante.dump();

    const QByteArray releves = appeler(bus, "prendreLesReleves").arguments().value(0).toByteArray();
    const QString texte = QString::fromUtf8(releves);
    EXPECT_TRUE(texte.startsWith(QStringLiteral("{\"releves\":[{"))) << texte.toStdString();
    for (const char* clair : {"Alice", "Martin", "Bruno", "Petit", "Point hebdo", "hebdo"})
        EXPECT_FALSE(texte.contains(QString::fromUtf8(clair), Qt::CaseInsensitive)) << clair;
    for (const char* mot : {"tuile", "parle", "micro coupé"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(mot))) << mot << " " << texte.toStdString();
    EXPECT_EQ(json(appeler(bus, "prendreLesReleves")).dump(), R"J({"releves":[]})J");

    // Un processus étranger est refusé, et la séance du client n'en sait rien.
    QProcess etranger;
    etranger.start(QStringLiteral("dbus-send"),
                   {"--session", "--print-reply", "--dest=fr.quorel.assistant.Parlometre",
                    "/fr/quorel/assistant/Parlometre", "fr.quorel.assistant.Parlometre.fermer"});
    ASSERT_TRUE(etranger.waitForFinished(10000));
    EXPECT_TRUE(etranger.readAllStandardError().contains("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(json(appeler(bus, "observer", {qlonglong(500)}))["presents"].size(), 2u);
    EXPECT_EQ(interrupteur(), true);

    // Rendu à la fermeture.
    EXPECT_EQ(json(appeler(bus, "fermer")).dump(), R"J({"rendus":["visio-test"]})J");
    EXPECT_EQ(interrupteur(), false);
    EXPECT_EQ(json(appeler(bus, "observer", {qlonglong(500)}))["aveugle"], "seance-perdue");
}

TEST_F(ServiceReel, unInterrupteurTrouveLeveResteLeve) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(fenetre.attendreLApplication(ax));
    definirInterrupteur(true);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    EXPECT_EQ(json(appeler(bus, "ouvrir", {demande({"fr.quorel.test.Visio"}, "aucun")}))["lisibles"].size(), 1u);
    EXPECT_EQ(json(appeler(bus, "fermer")).dump(), R"J({"rendus":[]})J");
    EXPECT_EQ(interrupteur(), true);
    definirInterrupteur(false);
}

TEST_F(ServiceReel, leClientQuiQuitteLeBusFermeSaSeance) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(fenetre.attendreLApplication(ax));
    definirInterrupteur(false);
    {
        const QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client-qui-part");
        EXPECT_EQ(json(appeler(client, "ouvrir", {demande({"fr.quorel.test.Visio"}, "aucun")}))["autorise"], true);
        EXPECT_EQ(interrupteur(), true);
        // Une autre connexion n'observe pas la séance de celle-ci.
        EXPECT_EQ(json(appeler(QDBusConnection::sessionBus(), "observer", {qlonglong(500)}))["aveugle"],
                  "seance-perdue");
    }
    QDBusConnection::disconnectFromBus("client-qui-part");
    // La séance se ferme et l'interrupteur est rendu.
    QElapsedTimer t;
    t.start();
    while (interrupteur() != false && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(interrupteur(), false);
}

TEST_F(ServiceReel, uneDemandeDUnAutreProtocoleEstRefusee) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const auto r = json(appeler(bus, "ouvrir", {QByteArray(R"J({"protocole":1,"applications":[],"niveau":"beta"})J")}));
    EXPECT_EQ(r["refus"], "protocole");
    EXPECT_EQ(r["lisibles"].size(), 0u);
    EXPECT_EQ(json(appeler(bus, "ouvrir", {QByteArray("pas du json")}))["refus"], "protocole");
}

// Chaque méthode ne prend que ses arguments : un appel qui en porte d'autres
// est refusé sans effet (Qt refuse lui-même ceux des méthodes à arguments ;
// le service, ceux des méthodes qui n'en ont pas) ; le même appel, juste, passe.
TEST_F(ServiceReel, unAppelAvecDesArgumentsEnTropEstRefuse) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    struct Cas {
        const char* methode;
        QVariantList enTrop;
        QVariantList justes;
    };
    const QList<Cas> cas = {
        {"autorisation", {QStringLiteral("x"), QStringLiteral("y")}, {}},
        {"autorisation", {qlonglong(1)}, {}},
        {"demanderLAccord", {QStringLiteral("x")}, {}},
        {"ouvrir", {QByteArray("pas du json"), QStringLiteral("x")}, {QByteArray("pas du json")}},
        {"observer", {qlonglong(500), qlonglong(500)}, {qlonglong(500)}},
        {"prendreLesReleves", {true}, {}},
        {"fermer", {QStringLiteral("x")}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.methode);
        const QDBusMessage r = appeler(bus, c.methode, c.enTrop);
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(appeler(bus, c.methode, c.justes).type(), QDBusMessage::ReplyMessage);
    }
    const QDBusMessage r = appeler(bus, "autorisation", {QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(r.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(r.errorMessage().toStdString(), "« autorisation » ne prend pas ces arguments (« ss »).");
}
