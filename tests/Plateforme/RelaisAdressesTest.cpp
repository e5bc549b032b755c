// Le relais des adresses sur le bus de session privé que lance le script des
// tests : un vrai second processus (dbus-send) et transmettre() par une autre
// connexion au bus.

#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/RelaisAdresses.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <future>

using namespace Plateforme;

namespace {

QCoro::Task<> noter(QCoro::Task<std::optional<QUrl>> tache, std::optional<QUrl>& recue, bool& finie) {
    recue = co_await std::move(tache);
    finie = true;
}

class RelaisAdressesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "pas de bus de session (lancer les tests dans scripts/environnement-de-test.sh)";
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(nomConnexion); }

    // Une autre connexion au même bus, comme celle d'un second processus.
    QDBusConnection autreConnexion() {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, nomConnexion);
    }

    // transmettre() attend la réponse pendant que le fil principal la traite.
    bool transmettreDepuisUnAutreFil(const QUrl& adresse) {
        QDBusConnection bus = autreConnexion();
        auto resultat = std::async(std::launch::async, [&] { return RelaisAdresses::transmettre(adresse, bus, nom); });
        Tests::attendreQue([&] { return resultat.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return resultat.get();
    }

    // Les cas lancés en parallèle ont chacun leur nom sur le bus.
    QString nom = QStringLiteral("fr.quorel.assistant.essai%1").arg(QCoreApplication::applicationPid());
    QString nomConnexion = QStringLiteral("second-processus");
};

TEST_F(RelaisAdressesTest, UneAdresseVenueDUnAutreProcessusTermineLeParcoursEnAttente) {
    AuthentificationNavigateurDouble doublure;
    AuthentificationNavigateur::installer(&doublure);
    RelaisAdresses relais;
    ASSERT_TRUE(relais.enregistrer(QDBusConnection::sessionBus(), nom));

    std::optional<QUrl> recue;
    bool finie = false;
    auto attente =
        noter(doublure.ouvrir(QUrl(QStringLiteral("https://exemple.fr/")), QStringLiteral("quorel")), recue, finie);

    const QString adresse = QStringLiteral("quorel://retour?jeton=abc%2Bdef&x=1");
    QProcess envoi;
    envoi.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--dest=") + nom,
                 RelaisAdresses::chemin, RelaisAdresses::interface + QStringLiteral(".Ouvrir"),
                 QStringLiteral("string:") + adresse});
    ASSERT_TRUE(Tests::attendreQue([&] { return finie; })) << envoi.readAllStandardError().toStdString();
    envoi.waitForFinished();
    AuthentificationNavigateur::installer(nullptr);
    EXPECT_EQ(recue, QUrl(adresse));
}

TEST_F(RelaisAdressesTest, TransmettreRemetLAdresseAuDestinataireDeSonSchema) {
    RelaisAdresses relais;
    QList<QUrl> partages;
    relais.pourSchema(QStringLiteral("quorel-partage"), [&](const QUrl& u) { partages += u; });
    ASSERT_TRUE(relais.enregistrer(QDBusConnection::sessionBus(), nom));

    const QUrl note(QStringLiteral("quorel-partage://note/12?cle=x"));
    EXPECT_TRUE(transmettreDepuisUnAutreFil(note));
    EXPECT_EQ(partages, QList<QUrl>{note});

    // Un schéma sans destinataire est écarté, mais l'instance a bien pris l'adresse.
    EXPECT_TRUE(transmettreDepuisUnAutreFil(QUrl(QStringLiteral("inconnu://x"))));
    EXPECT_EQ(partages.size(), 1);
}

TEST_F(RelaisAdressesTest, SansInstanceEnMarcheTransmettreRepondNon) {
    EXPECT_FALSE(RelaisAdresses::transmettre(QUrl(QStringLiteral("quorel://retour")), autreConnexion(), nom));
    {
        RelaisAdresses relais;
        ASSERT_TRUE(relais.enregistrer(QDBusConnection::sessionBus(), nom));
    }
    // Le relais détruit a rendu son nom.
    EXPECT_FALSE(autreConnexion().interface()->isServiceRegistered(nom).value());
    EXPECT_FALSE(RelaisAdresses::transmettre(QUrl(QStringLiteral("quorel://retour")), autreConnexion(), nom));
}

TEST_F(RelaisAdressesTest, UneSecondeInstanceNePrendPasLeNom) {
    RelaisAdresses premiere;
    ASSERT_TRUE(premiere.enregistrer(QDBusConnection::sessionBus(), nom));
    RelaisAdresses seconde;
    EXPECT_FALSE(seconde.enregistrer(autreConnexion(), nom));
    EXPECT_FALSE(seconde.enregistre());
    EXPECT_TRUE(premiere.enregistre());
}

}  // namespace
