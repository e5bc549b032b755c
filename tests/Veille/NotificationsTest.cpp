// L'annonce de fin d'un enregistrement : contre un faux service de
// notifications sur le bus de session des tests, puis sur la doublure.

#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Notifications/NotificationsUtilisateur.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

// One Notify call as received. The replaced id and the time-out are not kept.
struct Recu {
    QString application, icone, titre, corps;
    QStringList actions;
    QVariantMap indices;
};

}  // namespace

// Le faux service : garde chaque Notify et rend des numéros qui se suivent.
class FauxService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Kept in order of arrival; the entry at index i was answered with the id i + 41.
    std::vector<Recu> recus;
    // When true, Notify answers with a D-Bus error and records nothing.
    bool enPanne = false;

public slots:
    // The trailing message parameter is filled in by QtDBus and is not part of the D-Bus
    // signature; it gives the slot the call it has to answer when it wants to send an error.
    uint Notify(const QString& application, uint, const QString& icone, const QString& titre, const QString& corps,
                const QStringList& actions, const QVariantMap& indices, int, const QDBusMessage& message) {
        if (enPanne) {
            // Marking the reply as delayed stops QtDBus from sending the return value. The caller
            // then receives the error alone, and the 0 returned below goes nowhere.
            message.setDelayedReply(true);
            connexion->send(message.createErrorReply(QStringLiteral("org.freedesktop.Notifications.Erreur"),
                                                     QStringLiteral("plus de place")));
            return 0;
        }
        recus.push_back({application, icone, titre, corps, actions, indices});
        // The size is read after the insertion, so the first notification gets 1 + 40 = 41, the id
        // used by the signals in the tests. It can never be 0.
        return uint(recus.size()) + 40;
    }

public:
    // Not owned. It must be set before a failing Notify call, since the error reply is sent
    // through it.
    QDBusConnection* connexion = nullptr;
};

namespace {

// Replaces the two visible outcomes of an announcement with lists: fallback panels shown and notes
// opened. The fake service is started only by the tests that need it.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here prevents the test body from running, but TearDown still runs, so it has to
        // cope with a service that was never started.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "pas de bus de session (scripts/environnement-de-test.sh)";
        Horloge::installer(&horloge_);
        // The watcher is one shared object for the whole process, so its state is reset before
        // each test installs its own hooks.
        VeilleReunions::partagee().remettreAZero();
        VeilleReunions::partagee().installerMontrerFin(
            [this](const QString& cle, const QString& titre, const QString& corps, const QString& noteId) {
                panneaux_.push_back({cle, titre, corps, noteId});
            });
        VeilleReunions::partagee().installerOuvrirNote([this](const QString& id) { ouvertes_.push_back(id); });
    }
    void TearDown() override {
        // The installed object is a local variable of the test body, so the pointer is cleared
        // before another test can reach it.
        NotificationsUtilisateur::installer(nullptr);
        Horloge::installer(nullptr);
        if (service_) {
            // Gives the bus name back, so that a later test which needs it free, or wants to take
            // it again, can run.
            service_->unregisterService(NotificationsDuBureau::service);
            QDBusConnection::disconnectFromBus(QStringLiteral("faux-service"));
        }
    }

    // The service gets its own bus connection, so calls and signals really cross the bus between
    // two peers. The object is registered before the name, so that it can already answer once the
    // name becomes visible.
    void demarrerService() {
        service_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("faux-service")));
        faux_.connexion = service_.get();
        ASSERT_TRUE(service_->registerObject(NotificationsDuBureau::chemin, &faux_, QDBusConnection::ExportAllSlots));
        if (!service_->registerService(NotificationsDuBureau::service))
            GTEST_SKIP() << "un autre service de notifications tient le nom";
    }

    // Sends an ActionInvoked signal by hand. The connection is a parameter because the identity of
    // the sender is itself tested.
    void emettre(QDBusConnection& depuis, uint id, const QString& action) {
        auto signal = QDBusMessage::createSignal(NotificationsDuBureau::chemin, NotificationsDuBureau::service,
                                                 QStringLiteral("ActionInvoked"));
        signal << id << action;
        depuis.send(signal);
        // A fixed wait of 150 ms, with a condition that never holds: several callers expect
        // nothing to happen, so there is no event to wait for.
        Tests::attendreQue([] { return false; }, 150);
    }

    // Announces the end of a recording, then leaves 200 ms for the answer of the service, which
    // decides whether a panel is shown.
    void annoncer(const QString& noteId, const QString& titre, std::optional<Captation::IdentiteApplication> app,
                  bool depose) {
        VeilleReunions::partagee().annoncerFinDeReunion(noteId, titre, app, depose);
        Tests::attendreQue([] { return false; }, 200);
        // Moves the virtual clock by 5 ms, so that two announcements in a row never carry the same
        // instant.
        horloge_.avancer(5);
    }

    struct Panneau {
        QString cle, titre, corps, noteId;
    };
    HorlogeVirtuelle horloge_;
    std::unique_ptr<QDBusConnection> service_;
    FauxService faux_;
    std::vector<Panneau> panneaux_;
    std::vector<QString> ouvertes_;
};

// The key and the name differ on purpose: the name may appear in texts and in the journal, while
// the key must not.
const Captation::IdentiteApplication visio{Captation::CleApplication(QStringLiteral("bundle:fr.visio")),
                                           QStringLiteral("Visio")};

TEST_F(NotificationsTest, laFinEstRemiseAuServiceEtSonClicOuvreLaNote) {
    demarrerService();
    NotificationsDuBureau bureau;
    NotificationsUtilisateur::installer(&bureau);
    // Declares the category whose action provides the "Ouvrir la note" button expected below.
    VeilleReunions::partagee().enregistrerNotifications();

    // The title has blanks around it and a line break; the body must quote it trimmed, as « Point
    // hebdo ».
    annoncer(QStringLiteral("n1"), QStringLiteral("  Point hebdo \n"), visio, true);
    ASSERT_EQ(faux_.recus.size(), 1u);
    const auto& r = faux_.recus[0];
    EXPECT_EQ(r.application, QStringLiteral("Quorel"));
    EXPECT_EQ(r.icone, QStringLiteral("fr.quorel.assistant"));
    EXPECT_EQ(r.titre, QStringLiteral("Enregistrement terminé"));
    EXPECT_EQ(r.corps, QStringLiteral("Visio a rendu le micro : l'enregistrement de « Point hebdo » est déposé."));
    // The list is flat, alternating an action key and its label. "default" stands for a click on
    // the notification itself, the second pair for the button.
    EXPECT_EQ(r.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Enregistrement terminé"),
                                      QStringLiteral("fr.quorel.reunion.ouvrir"), QStringLiteral("Ouvrir la note")}));
    EXPECT_EQ(r.indices.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("fr.quorel.assistant"));
    // The service accepted the notification, so the fallback panel must not appear as well.
    EXPECT_TRUE(panneaux_.empty());

    // Le clic sur la notification, puis sur « Ouvrir la note ».
    emettre(*service_, 41, QStringLiteral("default"));
    emettre(*service_, 41, QStringLiteral("fr.quorel.reunion.ouvrir"));
    // Both actions open the same note, once each, which gives two entries.
    EXPECT_EQ(ouvertes_, (std::vector<QString>{QStringLiteral("n1"), QStringLiteral("n1")}));
    // Une autre action, un numéro que nous n'avons pas remis : rien.
    emettre(*service_, 41, QStringLiteral("autre"));
    emettre(*service_, 99, QStringLiteral("default"));
    EXPECT_EQ(ouvertes_.size(), 2u);

    // Le même signal d'un autre émetteur que le service : ignoré.
    auto intrus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intrus"));
    // Same path, interface, id and action as a valid click; the sender is the one difference, so
    // this isolates the check on who emitted the signal.
    emettre(intrus, 41, QStringLiteral("default"));
    QDBusConnection::disconnectFromBus(QStringLiteral("intrus"));
    EXPECT_EQ(ouvertes_.size(), 2u);

    // Fermée par le service : un clic tardif ne l'ouvre plus.
    auto fermee = QDBusMessage::createSignal(NotificationsDuBureau::chemin, NotificationsDuBureau::service,
                                             QStringLiteral("NotificationClosed"));
    // The signal carries the id and a reason as unsigned integers. The u suffixes matter, since
    // plain ints would give the message another D-Bus signature.
    fermee << 41u << 2u;
    service_->send(fermee);
    Tests::attendreQue([] { return false; }, 150);
    // The same signal opened the note before the closing; now the id is no longer tied to any
    // note.
    emettre(*service_, 41, QStringLiteral("default"));
    EXPECT_EQ(ouvertes_.size(), 2u);
}

TEST_F(NotificationsTest, sansServiceLePanneauSeMontreEtLeRefusSeDitUneFois) {
    // The case needs the name to be free; with a real desktop service behind it, no panel would be
    // expected.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(NotificationsDuBureau::service))
        GTEST_SKIP() << "un service de notifications tient le nom";
    NotificationsDuBureau bureau;
    NotificationsUtilisateur::installer(&bureau);
    // A title made of blanks alone counts as no title, so the body says "la note" instead of
    // quoting it. The empty identity likewise turns into "L'application".
    for (int i = 0; i < 3; ++i)
        annoncer(QStringLiteral("n2"), QStringLiteral("   "), std::nullopt, false);
    ASSERT_EQ(panneaux_.size(), 3u);
    EXPECT_EQ(panneaux_[0].titre, QStringLiteral("Enregistrement terminé, dépôt en échec"));
    EXPECT_EQ(panneaux_[0].corps, QStringLiteral("L'application a rendu le micro, mais l'enregistrement de la note n'a "
                                                 "pas pu être déposé. Ouvrez la note pour réessayer."));
    EXPECT_EQ(panneaux_[0].noteId, QStringLiteral("n2"));
    EXPECT_TRUE(panneaux_[0].cle.startsWith(QStringLiteral("fin#n2#")));
    EXPECT_NE(panneaux_[0].cle, panneaux_[1].cle);  // une clé neuve à chaque annonce
    // With nobody behind the service name, the announcement counts as refused, and the flag
    // remembers it across the three attempts.
    EXPECT_TRUE(VeilleReunions::partagee().refusNotificationsSignale());
}

// The service exists but answers with an error. The panel appears as when there is no service, yet
// the refusal flag stays down.
TEST_F(NotificationsTest, uneRemiseQuiEchoueMontreAussiLePanneau) {
    demarrerService();
    faux_.enPanne = true;
    NotificationsDuBureau bureau;
    NotificationsUtilisateur::installer(&bureau);
    annoncer(QStringLiteral("n3"), QStringLiteral("Revue"), visio, true);
    ASSERT_EQ(panneaux_.size(), 1u);
    EXPECT_EQ(panneaux_[0].titre, QStringLiteral("Enregistrement terminé"));
    EXPECT_FALSE(VeilleReunions::partagee().refusNotificationsSignale());  // une panne, pas un refus
}

// Uses the in-memory implementation, so no bus traffic is involved once the set-up has passed.
TEST_F(NotificationsTest, laReponseNeSuitQueLaCategorieDeFinEtSonNumeroDeNote) {
    NotificationsEnMemoire memoire;
    NotificationsUtilisateur::installer(&memoire);
    VeilleReunions::partagee().enregistrerNotifications();
    EXPECT_EQ(memoire.categories[VeilleReunions::categorieFin],
              (std::vector<ActionNotification>{
                  {QStringLiteral("fr.quorel.reunion.ouvrir"), QStringLiteral("Ouvrir la note")}}));
    annoncer(QStringLiteral("n4"), QStringLiteral("Revue"), visio, true);
    ASSERT_EQ(memoire.remises.size(), 1u);
    // The note id is the whole payload, and it is what lets an answer find its note again.
    EXPECT_EQ(memoire.remises[0].infos, (QMap<QString, QString>{{QStringLiteral("noteId"), QStringLiteral("n4")}}));
    memoire.repondre(0, QStringLiteral("default"));
    EXPECT_EQ(ouvertes_, std::vector<QString>{QStringLiteral("n4")});

    // Copies a delivery that is known to open its note and alters one thing at a time, first the
    // category, then the payload. Each copy is handed straight to the watcher.
    auto autre = memoire.remises[0];
    autre.categorie = QStringLiteral("autre");
    VeilleReunions::partagee().repondre(QStringLiteral("default"), autre);
    auto sansNote = memoire.remises[0];
    sansNote.infos.clear();
    VeilleReunions::partagee().repondre(QStringLiteral("default"), sansNote);
    // Still the single opening from the genuine answer above.
    EXPECT_EQ(ouvertes_.size(), 1u);
}

// Les lignes du journal de la veille, captées.
std::vector<QString>& lignesDuJournal() {
    // Static storage, because a Qt message handler is a plain function that cannot capture a list
    // of its own.
    static std::vector<QString> l;
    return l;
}
// Keeps the lines of the watcher's category. While it is installed, other messages are dropped and
// not passed on to the previous handler.
void capterLeJournal(QtMsgType, const QMessageLogContext& contexte, const QString& message) {
    // The category pointer may be null, so it is tested before being compared.
    if (contexte.category && QByteArray(contexte.category) == "fr.quorel.assistant.veille")
        lignesDuJournal().push_back(message);
}

TEST_F(NotificationsTest, leJournalDeLaFinTaitLaCleDeLApplication) {
    NotificationsEnMemoire memoire;
    NotificationsUtilisateur::installer(&memoire);
    struct Cas {
        std::optional<Captation::IdentiteApplication> app;
        bool depose;
        QString ligne;
    };
    // The application name is written in clear and its key is replaced by "<privé>"; without an
    // application the brackets hold "-".
    const std::vector<Cas> cas = {
        {visio, true, QStringLiteral("fin de réunion (n5) : Visio [<privé>], déposée")},
        {std::nullopt, false, QStringLiteral("fin de réunion (n5) : application inconnue [-], dépôt en échec")},
    };
    for (const auto& c : cas) {
        lignesDuJournal().clear();
        // The handler is in place just for the announcement, and the previous one is put back
        // before the check.
        const auto precedent = qInstallMessageHandler(capterLeJournal);
        annoncer(QStringLiteral("n5"), QStringLiteral("Revue"), c.app, c.depose);
        qInstallMessageHandler(precedent);
        // Compares the whole list, so an additional line in this category would fail the test too.
        EXPECT_EQ(lignesDuJournal(), std::vector<QString>{c.ligne});
    }
}

}  // namespace

#include "NotificationsTest.moc"
