// La veille et la session par logind, contre un logind et un portail servis
// par le test lui-même sur son bus de session privé, qui joue aussi le bus
// système. Les doublures ont leur propre raccord au bus et leur propre fil,
// comme d'autres processus.

#include "Plateforme/Systeme/VeilleLogind.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QThread>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusUnixFileDescriptor>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>

using Plateforme::VeilleLogind;
using Tests::attendreQue;

namespace {

const QString cheminTty = QStringLiteral("/org/freedesktop/login1/session/_1");
const QString cheminGraphique = QStringLiteral("/org/freedesktop/login1/session/_2");

// Un verrou donné par la doublure : sa demande, et le bout de lecture du tube
// dont le demandeur tient l'autre bout.
struct Verrou {
    QString quoi, qui, pourquoi, mode;
    // Copies of a Verrou share this descriptor number and do not own it. Etat closes it, so a copy
    // must not be polled once Etat is gone.
    int lecture = -1;

    // Rendu quand plus personne ne tient le bout d'écriture.
    bool rendu() const {
        // With a zero timeout, poll returns 0 while a write end is open and the pipe is empty,
        // hence false. When the last writer closes, the hang-up is reported even though only
        // POLLIN is asked for, and read then returns 0.
        pollfd p{lecture, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char c;
        return ::read(lecture, &c, 1) == 0;
    }
};

// Filled from the service's thread by Inhibit and read from the test's thread, hence the mutex
// around both. Entries stay after their release, so positions follow the order of the requests.
class Etat {
public:
    // Hands back a copy, so the caller can walk it without the mutex while Inhibit adds another
    // lock.
    std::vector<Verrou> verrous() {
        std::lock_guard garde(verrou_);
        return verrous_;
    }
    void ajouter(Verrou v) {
        std::lock_guard garde(verrou_);
        verrous_.push_back(std::move(v));
    }
    // The read ends stay open until here, which lets a test query a lock long after it was taken.
    ~Etat() {
        for (const auto& v : verrous_)
            ::close(v.lecture);
    }

private:
    std::mutex verrou_;
    std::vector<Verrou> verrous_;
};

class Manager final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    Manager(QObject* parent, Etat& etat, QString sessionAuto)
        : QDBusAbstractAdaptor(parent), etat_(etat), sessionAuto_(std::move(sessionAuto)) {
        setAutoRelaySignals(true);
    }

public slots:
    // The reply carries the write end. The request and the read end go into Etat before the reply
    // leaves, so a caller that has its lock can already find it there.
    QDBusUnixFileDescriptor Inhibit(const QString& quoi, const QString& qui, const QString& pourquoi,
                                    const QString& mode) {
        int tube[2];
        if (::pipe2(tube, O_CLOEXEC) != 0)
            return {};
        // QDBusUnixFileDescriptor duplicates what it is given. Without the close that follows,
        // this process would keep a writer open and rendu() could not become true.
        QDBusUnixFileDescriptor fd(tube[1]);
        ::close(tube[1]);
        etat_.ajouter({quoi, qui, pourquoi, mode, tube[0]});
        return fd;
    }
    // Just the id "auto" leads to the session chosen by the test; another id gets the path "/".
    QDBusObjectPath GetSession(const QString& id) {
        return QDBusObjectPath(id == QLatin1String("auto") ? sessionAuto_ : QStringLiteral("/"));
    }

signals:
    void PrepareForSleep(bool debut);

private:
    Etat& etat_;
    QString sessionAuto_;
};

// Both properties keep their constructor values for good. Changes are announced by
// proprietesDeSession alone, so reading Active again after such a signal still gives the old
// value.
class Session final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(QString Type READ type)
public:
    Session(QObject* parent, bool active, QString type)
        : QDBusAbstractAdaptor(parent), active_(active), type_(std::move(type)) {}
    bool active() const { return active_; }
    QString type() const { return type_; }

private:
    bool active_;
    QString type_;
};

}  // namespace

// La session à l'écran d'un utilisateur : (so).
struct SessionAffichee {
    QString id;
    QDBusObjectPath chemin;
};
// Lets the pair be held in a QVariant, which a property read over D-Bus goes through. The stream
// operators below also have to be registered, which SetUp does.
Q_DECLARE_METATYPE(SessionAffichee)

QDBusArgument& operator<<(QDBusArgument& a, const SessionAffichee& s) {
    // The structure brackets make this one (so) value instead of a separate string and path.
    a.beginStructure();
    a << s.id << s.chemin;
    a.endStructure();
    return a;
}
// Must read the fields in the order they were written: id, then path.
const QDBusArgument& operator>>(const QDBusArgument& a, SessionAffichee& s) {
    a.beginStructure();
    a >> s.id >> s.chemin;
    a.endStructure();
    return a;
}

namespace {

// Names the graphical session as the one on display, whatever "auto" resolves to. This is the
// route to it when the caller's own session is the tty.
class Utilisateur final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.User")
    Q_PROPERTY(SessionAffichee Display READ affichage)
public:
    explicit Utilisateur(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    SessionAffichee affichage() const { return {QStringLiteral("2"), QDBusObjectPath(cheminGraphique)}; }
};

// Declared early because the two classes refer to each other: Inhibition creates a Requete, which
// reports back to it. Close is therefore defined after both.
class Inhibition;

class Requete final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    Requete(QObject* parent, Inhibition* portail, QString poignee)
        : QDBusAbstractAdaptor(parent), portail_(portail), poignee_(std::move(poignee)) {}
public slots:
    void Close();

private:
    // Not owned; the portal adaptor and the requests are destroyed with the same service root.
    Inhibition* portail_;
    QString poignee_;
};

class Inhibition final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    Inhibition(QObject* parent, QDBusConnection bus) : QDBusAbstractAdaptor(parent), bus_(std::move(bus)) {}

    // One recorded Inhibit call, with the handle returned for it, so a later Close can be matched
    // to its request.
    struct Demande {
        uint drapeaux;
        QString raison;
        QString poignee;
    };
    std::vector<Demande> demandes() {
        std::lock_guard garde(verrou_);
        return demandes_;
    }
    std::vector<QString> fermees() {
        std::lock_guard garde(verrou_);
        return fermees_;
    }
    void fermer(const QString& poignee) {
        std::lock_guard garde(verrou_);
        fermees_.push_back(poignee);
    }

public slots:
    // The mutex is held throughout, so the number in the handle and the position in demandes_
    // agree. The request object is registered before the reply, so its handle can be closed as
    // soon as the caller receives it.
    QDBusObjectPath Inhibit(const QString&, uint drapeaux, const QVariantMap& options) {
        std::lock_guard garde(verrou_);
        // Numbered before the entry is added: the first handle ends in /test/0, the second in
        // /test/1.
        const QString poignee = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1").arg(demandes_.size());
        demandes_.push_back({drapeaux, options.value(QStringLiteral("reason")).toString(), poignee});
        // Becomes a sibling under the adaptor's parent, so it goes away with the service's tree
        // even if Close is not called.
        auto* requete = new QObject(parent());
        new Requete(requete, this, poignee);
        bus_.registerObject(poignee, requete);
        return QDBusObjectPath(poignee);
    }

private:
    QDBusConnection bus_;
    std::mutex verrou_;
    std::vector<Demande> demandes_;
    std::vector<QString> fermees_;
};

void Requete::Close() {
    portail_->fermer(poignee_);
}

// Un service sur le bus du test, dans son fil.
class Service {
public:
    Service(const QString& nom, const QString& raccord) : raccord_(raccord) {
        // A named connection separate from the default session bus, so the service has its own
        // unique name and talks to the tested code through the bus.
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, raccord));
        racine_ = new QObject;
        // Un autre programme de test peut tenir le nom un instant.
        attendreQue([&] { return bus_->registerService(nom); }, 10000);
        // Decides on the actual owner and not on the wait above, whose result is dropped: the name
        // must belong to this connection's unique name.
        pris_ = bus_->interface()->isServiceRegistered(nom) &&
                bus_->interface()->serviceOwner(nom).value() == bus_->baseService();
        nom_ = nom;
    }
    // Gives up the name first, then tears down the objects, the thread and the connection in that
    // order.
    ~Service() {
        bus_->unregisterService(nom_);
        // The tree must be deleted in the thread it lives in. If publier() was not called, the
        // thread is not running and the tree still belongs to the caller, so it is deleted
        // directly.
        QObject* r = racine_;
        if (fil_.isRunning())
            QMetaObject::invokeMethod(r, [r] { delete r; }, Qt::BlockingQueuedConnection);
        else
            delete r;
        fil_.quit();
        // A QThread must not be destroyed while still running, so the end of its event loop is
        // awaited.
        fil_.wait();
        // The handle is dropped before the named connection is closed. Closing it by name lets a
        // later Service open a new one under the same name.
        bus_.reset();
        QDBusConnection::disconnectFromBus(raccord_);
    }
    bool pris() const { return pris_; }
    QDBusConnection& bus() { return *bus_; }
    // Un objet servi sous ce chemin, enfant de la racine.
    QObject* objet(const QString& chemin) {
        // Call this before publier(): a child cannot be created under a parent that lives in
        // another thread, and publier() registers just the objects listed so far.
        auto* o = new QObject(racine_);
        objets_.push_back({chemin, o});
        return o;
    }
    // Expects the adaptors to be attached already. Moving the root takes its children and their
    // adaptors along, and calls are then handled by the thread's event loop.
    void publier() {
        for (const auto& [chemin, o] : objets_)
            bus_->registerObject(chemin, o);
        racine_->moveToThread(&fil_);
        fil_.start();
    }
    // Blocks until the work is done, so lambdas may capture locals by reference. It needs
    // publier() first and must not be called from the service's own thread, or it would wait for
    // itself.
    void dans(const std::function<void()>& travail) {
        QMetaObject::invokeMethod(racine_, travail, Qt::BlockingQueuedConnection);
    }

private:
    QString raccord_, nom_;
    std::unique_ptr<QDBusConnection> bus_;
    QObject* racine_ = nullptr;
    // Paths and borrowed pointers; the root owns the objects.
    std::vector<std::pair<QString, QObject*>> objets_;
    QThread fil_;
    bool pris_ = false;
};

class VeilleLogindTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "pas de bus de session";
        qDBusRegisterMetaType<SessionAffichee>();
    }

    // Logind, dont la session « auto » est celle-ci ; la session graphique est inactive.
    void servirLogind(const QString& sessionAuto) {
        logind_ = std::make_unique<Service>(QStringLiteral("org.freedesktop.login1"), QStringLiteral("faux-logind"));
        ASSERT_TRUE(logind_->pris());
        // Kept as a bare pointer to emit PrepareForSleep; the service's tree owns it.
        manager_ = new Manager(logind_->objet(QStringLiteral("/org/freedesktop/login1")), etat_, sessionAuto);
        new Session(logind_->objet(cheminTty), true, QStringLiteral("tty"));
        new Session(logind_->objet(cheminGraphique), false, QStringLiteral("x11"));
        new Utilisateur(logind_->objet(QStringLiteral("/org/freedesktop/login1/user/self")));
        logind_->publier();
        // Le bus du test joue le bus système.
        systeme_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("faux-systeme")));
    }
    // The tested object goes first, while logind can still answer it. Running this twice does no
    // harm, which the session test relies on when it calls it between rounds.
    void TearDown() override {
        veille_.reset();
        systeme_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("faux-systeme"));
        logind_.reset();
    }

    // Built on first use, so logind is already served when it looks for it. After TearDown the
    // next call builds a new one.
    VeilleLogind& veille() {
        if (!veille_)
            veille_ = std::make_unique<VeilleLogind>(*systeme_, QDBusConnection::sessionBus());
        return *veille_;
    }

    // Sends by hand the signal that announces changed properties, with no invalidated names. The
    // Session object itself is left unchanged.
    void proprietesDeSession(const QString& chemin, const QVariantMap& changees) {
        logind_->dans([&] {
            QDBusMessage s = QDBusMessage::createSignal(chemin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("PropertiesChanged"));
            s.setArguments({QStringLiteral("org.freedesktop.login1.Session"), changees, QStringList{}});
            logind_->bus().send(s);
        });
    }
    // Keeps the order of the requests and includes released locks.
    std::vector<Verrou> verrous(const QString& quoi) {
        std::vector<Verrou> r;
        for (auto& v : etat_.verrous())
            if (v.quoi == quoi)
                r.push_back(v);
        return r;
    }

    // Declared before logind_, hence destroyed after it: the Manager holds a reference to it.
    Etat etat_;
    std::unique_ptr<Service> logind_;
    Manager* manager_ = nullptr;
    std::unique_ptr<QDBusConnection> systeme_;
    std::unique_ptr<VeilleLogind> veille_;
};

}  // namespace

// Follows one full cycle: lock taken at construction, held through the announcement, released by
// liberer(), taken again on waking.
TEST_F(VeilleLogindTest, laVeilleAttendQuOnLaLibereEtLeReveilReprendLeVerrou) {
    servirLogind(cheminGraphique);
    int veilles = 0, reveils = 0;
    QObject::connect(&veille(), &Plateforme::Veille::veilleImminente, [&] { ++veilles; });
    QObject::connect(&veille(), &Plateforme::Veille::reveil, [&] { ++reveils; });
    auto sommeil = verrous(QStringLiteral("sleep"));
    ASSERT_EQ(sommeil.size(), 1u);
    EXPECT_EQ(sommeil[0].mode, QStringLiteral("delay"));
    EXPECT_EQ(sommeil[0].qui, QStringLiteral("Quorel"));
    EXPECT_TRUE(veille().retardTenu());

    // Emitted in the service's thread, where the adaptor lives.
    logind_->dans([&] { emit manager_->PrepareForSleep(true); });
    ASSERT_TRUE(attendreQue([&] { return veilles == 1; }));
    // Tant que la veille n'est pas prise en compte, le système attend.
    attendreQue([] { return false; }, 100);
    EXPECT_FALSE(sommeil[0].rendu());
    veille().liberer();
    // Le bus peut garder un double du descripteur un instant.
    EXPECT_TRUE(attendreQue([&] { return sommeil[0].rendu(); }));
    EXPECT_FALSE(veille().retardTenu());

    logind_->dans([&] { emit manager_->PrepareForSleep(false); });
    ASSERT_TRUE(attendreQue([&] { return reveils == 1; }));
    sommeil = verrous(QStringLiteral("sleep"));
    // The released lock is still listed at index 0; the new one is at index 1.
    ASSERT_EQ(sommeil.size(), 2u);
    EXPECT_EQ(sommeil[1].mode, QStringLiteral("delay"));
    EXPECT_FALSE(sommeil[1].rendu());
    EXPECT_TRUE(veille().retardTenu());
    EXPECT_EQ(veilles, 1);
}

TEST_F(VeilleLogindTest, laSessionSuitActiveEtNonLeVerrouillageDeLEcran) {
    // La session de l'appelant n'est pas graphique : c'est celle à l'écran qui compte.
    for (const QString& sessionAuto : {cheminGraphique, cheminTty}) {
        SCOPED_TRACE(sessionAuto.toStdString());
        servirLogind(sessionAuto);
        // The lambda below refers to this local, so the explicit TearDown at the end of the round
        // must destroy the emitter before it goes out of scope.
        QList<bool> vus;
        QObject::connect(&veille(), &Plateforme::Veille::sessionActiveChangee, [&](bool a) { vus << a; });
        // The tty session is active and the graphical one is not, so following "auto" in the
        // second round would give true here.
        EXPECT_FALSE(veille().sessionActive());

        proprietesDeSession(cheminGraphique, {{QStringLiteral("Active"), true}});
        ASSERT_TRUE(attendreQue([&] { return vus.size() == 1; }));
        EXPECT_TRUE(veille().sessionActive());
        // L'écran verrouillé, une autre session qui change : rien.
        proprietesDeSession(cheminGraphique, {{QStringLiteral("LockedHint"), true}});
        proprietesDeSession(cheminTty, {{QStringLiteral("Active"), false}});
        // Repeats the value already known, so it must add nothing: of these four signals the last
        // alone changes the state, and the list ends as true, false.
        proprietesDeSession(cheminGraphique, {{QStringLiteral("Active"), true}});
        proprietesDeSession(cheminGraphique, {{QStringLiteral("Active"), false}});
        ASSERT_TRUE(attendreQue([&] { return vus.size() == 2; }));
        // Leaves 100 ms for a surplus notification to arrive before the list is compared.
        attendreQue([] { return false; }, 100);
        EXPECT_EQ(vus, (QList<bool>{true, false}));
        EXPECT_FALSE(veille().sessionActive());
        TearDown();
    }
}

// No portal is served here, so the activity has to become an "idle" lock in "block" mode, apart
// from the "sleep" lock.
TEST_F(VeilleLogindTest, lActiviteEmpecheLInactiviteParLogindSansPortail) {
    servirLogind(cheminGraphique);
    veille().commencerActivite(QStringLiteral("Enregistrement d'une réunion"));
    const auto inactivite = verrous(QStringLiteral("idle"));
    ASSERT_EQ(inactivite.size(), 1u);
    EXPECT_EQ(inactivite[0].mode, QStringLiteral("block"));
    EXPECT_EQ(inactivite[0].pourquoi, QStringLiteral("Enregistrement d'une réunion"));
    EXPECT_FALSE(inactivite[0].rendu());
    veille().finirActivite();
    // Le bus peut garder un double du descripteur un instant.
    EXPECT_TRUE(attendreQue([&] { return inactivite[0].rendu(); }));
    // Le verrou de la veille n'y est pour rien.
    EXPECT_TRUE(veille().retardTenu());
}

TEST_F(VeilleLogindTest, lActivitePasseParLePortailQuandIlEstLa) {
    servirLogind(cheminGraphique);
    Service portail(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("faux-portail"));
    if (!portail.pris())
        GTEST_SKIP() << "un portail tourne déjà sur ce bus";
    auto* inhibition = new Inhibition(portail.objet(QStringLiteral("/org/freedesktop/portal/desktop")), portail.bus());
    portail.publier();

    veille().commencerActivite(QStringLiteral("Enregistrement d'une réunion"));
    const auto demandes = inhibition->demandes();
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(demandes[0].drapeaux, 8u);
    EXPECT_EQ(demandes[0].raison, QStringLiteral("Enregistrement d'une réunion"));
    // The two routes exclude each other: with the portal reached, logind receives no "idle"
    // request.
    EXPECT_TRUE(verrous(QStringLiteral("idle")).empty());
    EXPECT_TRUE(inhibition->fermees().empty());
    veille().finirActivite();
    EXPECT_EQ(inhibition->fermees(), std::vector<QString>{demandes[0].poignee});
    // Une activité finie ne se referme pas deux fois.
    veille().finirActivite();
    EXPECT_EQ(inhibition->fermees().size(), 1u);
    // The portal is a local and disappears before the fixture's TearDown, so the tested object is
    // destroyed here while the portal still answers.
    veille_.reset();
}

#include "VeilleLogindTest.moc"
