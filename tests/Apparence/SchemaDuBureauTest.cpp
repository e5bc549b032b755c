#include "Core/Apparence/Apparence.h"
#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QThread>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

namespace {

// Un portail de bureau minimal, sur le vrai bus de session du test.
class ReglagesDuPortail final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit ReglagesDuPortail(QObject* parent) : QDBusAbstractAdaptor(parent) { setAutoRelaySignals(true); }
    uint schema = 1;

public slots:
    QDBusVariant Read(const QString& espace, const QString& cle) {
        if (espace == "org.freedesktop.appearance" && cle == "color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(schema)));
        return QDBusVariant(QVariant(0u));
    }

signals:
    void SettingChanged(const QString& espace, const QString& cle, const QDBusVariant& valeur);
};

}  // namespace

TEST(SchemaDuBureau, valeursDuPortail) {
    EXPECT_TRUE(Plateforme::SchemaDuPortail::estSombre(1));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(0));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(2));
}

TEST(SchemaDuBureau, laDoublureSignaleSesChangements) {
    Plateforme::SchemaEnMemoire schema;
    QList<bool> vus;
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, [&](bool s) { vus << s; });
    schema.definir(true);
    schema.definir(true);
    schema.definir(false);
    EXPECT_EQ(vus, (QList<bool>{true, false}));
}

TEST(SchemaDuBureau, litEtSuitLePortailSurLeBus) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "pas de bus de session";
    // Le portail a son propre raccord au bus et son propre fil, comme un autre processus.
    auto portail = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "quorel-test-portail");
    ASSERT_TRUE(portail.isConnected());
    if (!portail.registerService("org.freedesktop.portal.Desktop"))
        GTEST_SKIP() << "un portail tourne déjà sur ce bus";
    QThread fil;
    auto* objet = new QObject;
    auto* reglages = new ReglagesDuPortail(objet);
    objet->moveToThread(&fil);
    fil.start();
    ASSERT_TRUE(portail.registerObject("/org/freedesktop/portal/desktop", objet));

    // Lu à la création : préférence sombre.
    Plateforme::SchemaDuPortail schema;
    EXPECT_TRUE(schema.sombre());
    QList<bool> vus;
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, [&](bool s) { vus << s; });
    // Un changement publié par le portail : préférence claire ; un réglage voisin ne compte pas.
    QMetaObject::invokeMethod(
        reglages,
        [reglages] {
            reglages->schema = 2;
            emit reglages->SettingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(2u));
            emit reglages->SettingChanged("org.freedesktop.appearance", "autre-cle", QDBusVariant(1u));
        },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(Tests::attendreQue([&] { return !vus.isEmpty(); }, 3000));
    Tests::attendreQue([] { return false; }, 100);
    EXPECT_FALSE(schema.sombre());
    EXPECT_EQ(vus, QList<bool>{false});

    portail.unregisterObject("/org/freedesktop/portal/desktop");
    portail.unregisterService("org.freedesktop.portal.Desktop");
    QMetaObject::invokeMethod(
        objet, [objet] { delete objet; }, Qt::BlockingQueuedConnection);
    fil.quit();
    fil.wait();
    QDBusConnection::disconnectFromBus("quorel-test-portail");
}

#include "SchemaDuBureauTest.moc"
