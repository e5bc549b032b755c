// Le transport et le client sur le bus de session privé des tests, face à un
// pair scripté qui tient le nom du service.
#include "../commun/Attendre.h"
#include "Core/QuiParle/ClientLecteur.h"
#include "Plateforme/Processus/ProcessusSysteme.h"

#include <QtCore/QFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>

using Plateforme::LienLecteur;

namespace {

// Le pair : il garde chaque appel reçu ; le test répond quand il veut.
class Pair final : public QDBusVirtualObject {
public:
    QList<QDBusMessage> recus;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        recus.append(m);
        // Returning true tells QtDBus the message has been dealt with, so it sends no error of its
        // own and the caller stays pending until repondre is called.
        return true;
    }
};

class BusPrive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST"))
            GTEST_SKIP() << "pas de bus de session de test";
        // A named connection of its own puts the peer and the client on two distinct bus
        // connections, although both live in this process.
        pairBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("pair-scripte")));
        ASSERT_TRUE(pairBus->isConnected());
        // The object is in place before the name is taken, so a client that sees the name can
        // already be answered.
        ASSERT_TRUE(pairBus->registerVirtualObject(QStringLiteral("/fr/quorel/assistant/Parlometre"), &pair));
        // Le vrai service qu'un cas précédent a fait démarrer garde le nom
        // jusqu'à son silence (quelques secondes) : attendre qu'il le rende.
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return !pairBus->interface()->isServiceRegistered(Plateforme::ServiceDeLectureDBus::NOM).value(); },
            20000));
        ASSERT_TRUE(pairBus->registerService(Plateforme::ServiceDeLectureDBus::NOM));
    }
    void TearDown() override {
        if (!pairBus)
            return;
        partir();
    }
    void partir() {
        if (!pairBus)
            return;
        // A QDBusConnection is a handle on a shared connection, which closes once the last handle
        // is gone; ours has to go before the name is disconnected. A second call does nothing, so
        // a test may leave early and TearDown still run.
        pairBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("pair-scripte"));
    }
    // The peer runs inside the test binary, so the executable that owns the service name is this
    // one. Passing it as the expected path makes the owner check succeed.
    static QString moi() { return QFile::symLinkTarget(QStringLiteral("/proc/self/exe")); }
    std::unique_ptr<LienLecteur> lien(const QString& executable) {
        service = std::make_shared<Plateforme::ServiceDeLectureDBus>(executable,
                                                                     std::make_shared<Plateforme::ProcessusLinux>());
        return service->ouvrir();
    }
    // Requires the i-th call to have arrived and the peer to be still connected.
    void repondre(int i, const QByteArray& donnees) { pairBus->send(pair.recus[i].createReply(QVariant(donnees))); }

    // Declared before pairBus so that it is destroyed after the connection it is registered on.
    Pair pair;
    std::unique_ptr<QDBusConnection> pairBus;
    std::shared_ptr<Plateforme::ServiceDeLectureDBus> service;
};

}  // namespace

TEST_F(BusPrive, lAppelVaAuProprietaireVerifieParUnLienASoi) {
    auto l = lien(moi());
    std::optional<LienLecteur::Reponse> r;
    l->appeler("observer", {qint64(500)}, [&](LienLecteur::Reponse x) { r = x; });
    ASSERT_TRUE(Tests::attendreQue([&] { return !pair.recus.isEmpty(); }));
    const QDBusMessage& m = pair.recus[0];
    EXPECT_EQ(m.member(), "observer");
    EXPECT_EQ(m.interface(), "fr.quorel.assistant.Parlometre");
    EXPECT_EQ(m.arguments(), QVariantList{qlonglong(500)});
    // Pas la connexion commune du processus.
    EXPECT_NE(m.service(), QDBusConnection::sessionBus().baseService());
    repondre(0, R"({"autorise":true})");
    ASSERT_TRUE(Tests::attendreQue([&] { return r.has_value(); }));
    EXPECT_EQ(r->donnees, QByteArray(R"({"autorise":true})"));
    EXPECT_FALSE(r->coupe);
}

TEST_F(BusPrive, unAutreProprietaireNeRecoitRienEtNeDonneRien) {
    // The name is held by the test binary, not by this path, so the owner check fails and the call
    // is never sent.
    auto l = lien(QStringLiteral("/usr/local/libexec/quorel-parlometre"));
    std::optional<LienLecteur::Reponse> r;
    l->appeler("autorisation", {}, [&](LienLecteur::Reponse x) { r = x; });
    ASSERT_TRUE(Tests::attendreQue([&] { return r.has_value(); }));
    EXPECT_EQ(r->donnees, std::nullopt);
    // A refused owner is not a cut: coupe stays false here and is true when the peer disappears
    // during a call, as in the next test.
    EXPECT_FALSE(r->coupe);
    EXPECT_TRUE(pair.recus.isEmpty());
}

TEST_F(BusPrive, unPairQuiQuitteEnPleinAppelLeveLaCoupure) {
    auto l = lien(moi());
    std::optional<LienLecteur::Reponse> r;
    l->appeler("ouvrir", {QByteArray("{}")}, [&](LienLecteur::Reponse x) { r = x; });
    // The call must have reached the peer before it leaves, otherwise nothing would be in flight
    // to be cut.
    ASSERT_TRUE(Tests::attendreQue([&] { return !pair.recus.isEmpty(); }));
    partir();
    ASSERT_TRUE(Tests::attendreQue([&] { return r.has_value(); }));
    EXPECT_EQ(r->donnees, std::nullopt);
    EXPECT_TRUE(r->coupe);
}

TEST_F(BusPrive, leClientSurLeBusLaisseTomberUneReponseTardive) {
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    service = std::make_shared<Plateforme::ServiceDeLectureDBus>(moi(), std::make_shared<Plateforme::ProcessusLinux>());
    auto client =
        std::make_unique<ClientLecteur>(service, ClientLecteur::Portes{[] { return true; }, [] { return true; }});
    // The outer optional says whether the coroutine has finished, the inner one is its result; a
    // timeout is therefore a set outer holding an empty inner.
    std::optional<std::optional<Lecteur::ObservationVisio>> r;
    // The lambda captures nothing and takes references: captures would die with the temporary
    // lambda while the coroutine is suspended, whereas client and r outlive it.
    [](ClientLecteur& c, auto& r) -> QCoro::Task<> { r = co_await c.observer(0.5); }(*client, r);
    ASSERT_TRUE(Tests::attendreQue([&] { return !pair.recus.isEmpty(); }));
    // Virtual time passes the deadline of the half-second observation without any real waiting.
    horloge.avancer(1500);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, std::nullopt);
    repondre(0, R"({"regime":"galerie","presents":[]})");
    QCoreApplication::processEvents();
    EXPECT_EQ(*r, std::nullopt);
    // Couper ferme le lien : le service voit partir la connexion du client.
    const QString clientBus = pair.recus[0].service();
    client->couper();
    EXPECT_TRUE(Tests::attendreQue([&] { return !pairBus->interface()->isServiceRegistered(clientBus).value(); }));
    // The client goes while its clock is still installed; the global hook is then cleared before
    // horloge, a local, is destroyed.
    client.reset();
    Plateforme::Horloge::installer(nullptr);
}

TEST_F(BusPrive, leRetraitDeLaSondeCoupeLeLienDepuisSaPropreReponse) {
    service = std::make_shared<Plateforme::ServiceDeLectureDBus>(moi(), std::make_shared<Plateforme::ProcessusLinux>());
    ClientLecteur client(service, ClientLecteur::Portes{[] { return false; }, [] { return true; }});
    std::optional<bool> r;
    [](ClientLecteur& c, std::optional<bool>& r) -> QCoro::Task<> {
        r = co_await c.retirerLaSonde(Lecteur::NiveauDAcces::aucun);
    }(client, r);
    ASSERT_TRUE(Tests::attendreQue([&] { return !pair.recus.isEmpty(); }));
    EXPECT_EQ(pair.recus[0].member(), "ouvrir");
    repondre(0, R"({"autorise":true,"lisibles":[],"edition":"e"})");
    ASSERT_TRUE(Tests::attendreQue([&] { return r.has_value(); }));
    // The result is already there although "fermer" is never answered: the withdrawal does not
    // wait for that reply.
    EXPECT_EQ(r, std::optional<bool>(true));
    EXPECT_FALSE(client.lienOuvert());
    // « fermer » est parti avant la coupure, sur le même lien.
    ASSERT_TRUE(Tests::attendreQue([&] { return pair.recus.size() == 2; }));
    EXPECT_EQ(pair.recus[1].member(), "fermer");
    EXPECT_EQ(pair.recus[1].service(), pair.recus[0].service());
    // One more turn while client still exists, so that events queued by the cut are delivered
    // before it is destroyed.
    QCoreApplication::processEvents();
}
