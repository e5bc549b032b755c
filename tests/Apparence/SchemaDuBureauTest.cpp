/*
 * Checks how the desktop's dark preference, animations and text scale are read and followed. Small
 * tests cover the conversion of values and the in-memory double. The last one plays the portal on
 * the session bus: its object lives in its own thread, answers the initial reads, then publishes
 * changes that the observed side must turn into signals. That test is skipped when there is no bus
 * or when a real portal already holds the name.
 */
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
    // The parent is the object registered on the bus; it also owns this adaptor.
    explicit ReglagesDuPortail(QObject* parent) : QDBusAbstractAdaptor(parent) { setAutoRelaySignals(true); }
    // Starts at 1, the dark preference; later changed from the portal's thread.
    uint schema = 1;

public slots:
    // The value sits in two nested variants, as the portal's Read returns it, so the reader has to
    // unwrap twice. The change signal carries a single one.
    QDBusVariant Read(const QString& espace, const QString& cle) {
        if (espace == "org.freedesktop.appearance" && cle == "color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(schema)));
        if (espace == "org.gnome.desktop.interface" && cle == "enable-animations")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(false)));
        if (espace == "org.gnome.desktop.interface" && cle == "text-scaling-factor")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(1.5)));
        // Other keys get a plain 0 rather than a D-Bus error.
        return QDBusVariant(QVariant(0u));
    }

signals:
    void SettingChanged(const QString& espace, const QString& cle, const QDBusVariant& valeur);
};

}  // namespace

// 1 alone means dark; no preference (0) and light (2) both give false.
TEST(SchemaDuBureau, valeursDuPortail) {
    EXPECT_TRUE(Plateforme::SchemaDuPortail::estSombre(1));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(0));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(2));
}

TEST(SchemaDuBureau, facteursDeTailleLisibles) {
    // The bounds 0.5 and 3 are accepted. Outside them the factor returns to 1 and is not clamped:
    // 7 gives 1, not 3.
    const std::pair<double, double> cas[] = {{1, 1}, {1.25, 1.25}, {0.5, 0.5}, {3, 3}, {0.2, 1}, {7, 1}, {0, 1}};
    for (const auto& [lu, retenu] : cas)
        EXPECT_DOUBLE_EQ(Plateforme::SchemaDuPortail::echelleLisible(lu), retenu) << lu;
}

// Setting the same value again emits nothing, so three calls give two signals.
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
    // Created without a parent, since Qt refuses to move a child object to another thread. The
    // adaptor follows as its child.
    auto* objet = new QObject;
    auto* reglages = new ReglagesDuPortail(objet);
    objet->moveToThread(&fil);
    // The portal's thread must be running before the schema is built: the values are expected as
    // soon as its constructor returns, so someone else has to answer meanwhile.
    fil.start();
    ASSERT_TRUE(portail.registerObject("/org/freedesktop/portal/desktop", objet));

    // Lu à la création : préférence sombre, animations coupées, texte à 150 %.
    Plateforme::SchemaDuPortail schema;
    EXPECT_TRUE(schema.sombre());
    EXPECT_FALSE(schema.animations());
    EXPECT_DOUBLE_EQ(schema.echelleTexte(), 1.5);
    QList<bool> animations;
    QList<double> echelles;
    // Connected after the initial read, so the lists hold later changes alone.
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::animationsChangees, [&](bool a) { animations << a; });
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::echelleTexteChangee, [&](double e) { echelles << e; });
    QList<bool> vus;
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, [&](bool s) { vus << s; });
    // Un changement publié par le portail : préférence claire ; un réglage voisin ne compte pas.
    QMetaObject::invokeMethod(
        reglages,
        [reglages] {
            // Runs in the portal's thread; the blocking call returns once all the signals have
            // been emitted.
            reglages->schema = 2;
            emit reglages->SettingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(2u));
            emit reglages->SettingChanged("org.freedesktop.appearance", "autre-cle", QDBusVariant(1u));
            emit reglages->SettingChanged("org.gnome.desktop.interface", "enable-animations", QDBusVariant(true));
            emit reglages->SettingChanged("org.gnome.desktop.interface", "text-scaling-factor", QDBusVariant(1.25));
            // Une valeur mal typée est ignorée.
            emit reglages->SettingChanged("org.gnome.desktop.interface", "enable-animations", QDBusVariant(7u));
        },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(Tests::attendreQue([&] { return !vus.isEmpty(); }, 3000));
    // The condition is never true: this simply runs for 100 ms, leaving unwanted notifications
    // time to arrive before the lists are compared.
    Tests::attendreQue([] { return false; }, 100);
    EXPECT_FALSE(schema.sombre());
    EXPECT_EQ(vus, QList<bool>{false});
    EXPECT_TRUE(Tests::attendreQue([&] { return !echelles.isEmpty(); }, 3000));
    // A single entry: the mistyped 7 changed nothing.
    EXPECT_EQ(animations, QList<bool>{true});
    EXPECT_EQ(echelles, QList<double>{1.25});
    EXPECT_TRUE(schema.animations());

    portail.unregisterObject("/org/freedesktop/portal/desktop");
    portail.unregisterService("org.freedesktop.portal.Desktop");
    // The object is deleted in its own thread, while that thread's event loop still runs. After
    // quit() nobody would execute the call and this blocking wait would not end.
    QMetaObject::invokeMethod(
        objet, [objet] { delete objet; }, Qt::BlockingQueuedConnection);
    fil.quit();
    fil.wait();
    QDBusConnection::disconnectFromBus("quorel-test-portail");
}

#include "SchemaDuBureauTest.moc"
