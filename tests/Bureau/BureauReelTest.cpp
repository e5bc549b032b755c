// Le vrai bureau : la saisie X11 du raccourci sous Xvfb (touches envoyées par
// xdotool), et le programme quorel lui-même sur le bus de session des tests
// (partage, second lancement, icône de la zone de notification, SIGTERM).

#include "Banc.h"

#include "Core/BoitePartage/BoitePartage.h"
#include "Plateforme/Bureau/EcranDisponible.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Bureau/RaccourciDuBureau.h"
#include "Plateforme/Bureau/RelaisDeReouverture.h"
#include "Plateforme/RelaisAdresses.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Application/RaccourciGlobal.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVariant>
#include <QtWidgets/QLabel>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <cstdlib>
#include <memory>

namespace {

// Le programme sous les sanitizers, sur une machine chargée, peut mettre
// plusieurs secondes à fermer son moteur web après SIGTERM.
constexpr int finApresSignal = 30000;

// Un serveur X virtuel à lui, le temps d'un test.
class Xvfb {
public:
    // The constructor reports no error itself: an early return leaves affichage_ empty, and
    // callers read an empty affichage() as "no X server here", mostly to skip their test.
    Xvfb() {
        const QString programme = QStandardPaths::findExecutable(u"Xvfb"_qs);
        if (programme.isEmpty())
            return;
        processus_.setProgram(programme);
        // With -displayfd 1 the server picks a free display number and writes it on its standard
        // output once it is ready for clients. No number is fixed here, so several servers can run
        // side by side, and reading the number also means the server can be used.
        processus_.setArguments(
            {u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1280x800x24"_qs, u"-nolisten"_qs, u"tcp"_qs});
        processus_.start();
        if (!processus_.waitForStarted(10000))
            return;
        QByteArray sortie;
        // The number may arrive in pieces, so output is gathered until the newline. The loop also
        // ends when ten seconds pass without data or when the server stops.
        while (!sortie.contains('\n') && processus_.waitForReadyRead(10000))
            sortie += processus_.readAllStandardOutput();
        const int numero = sortie.trimmed().toInt();
        // toInt gives 0 both for no output and for a real "0", so the text decides: "0\n" leads on
        // to display ":0", while an empty output leaves affichage_ empty.
        if (sortie.trimmed().isEmpty())
            return;
        affichage_ = u":"_qs + QString::number(numero);
    }
    // Stopping the server here means that X clients declared after the Xvfb in a test are
    // destroyed before it, and so close their connection to a living server. If the server did not
    // start, both calls return at once.
    ~Xvfb() {
        processus_.terminate();
        processus_.waitForFinished(5000);
    }
    const QString& affichage() const { return affichage_; }

private:
    QProcess processus_;
    QString affichage_;
};

// Lance un programme et fait tourner la boucle jusqu'à sa fin (il peut nous appeler sur le bus).
int executer(QProcess& p, const QString& programme, const QStringList& arguments, int delaiMs = 30000) {
    // A nested event loop is used instead of waitForFinished because the test process often holds
    // the bus objects the child calls. Blocking this thread would leave those calls unanswered and
    // the child waiting.
    QEventLoop boucle;
    QObject::connect(&p, &QProcess::finished, &boucle, &QEventLoop::quit);
    // A program that cannot be started emits errorOccurred and not finished; without this
    // connection the wait would last the whole delay.
    QObject::connect(&p, &QProcess::errorOccurred, &boucle, &QEventLoop::quit);
    // The loop is the context object of the timer, so a timer still pending when this function
    // returns is dropped with it.
    QTimer::singleShot(delaiMs, &boucle, &QEventLoop::quit);
    p.start(programme, arguments);
    boucle.exec();
    // Still running here means that the delay ran out. The child is killed and reaped, so it
    // cannot linger on the test bus, and -1 keeps this case apart from the exit codes 0, 1 and 2
    // the tests expect.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    // exitCode has no meaning after a crash, so a death by signal also gives -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Waits by polling the condition every 20 ms while events keep flowing, so that signals, D-Bus
// calls and process output can make it true. A condition that is always false turns this into a
// plain pause with a live event loop, as some tests below use it.
bool attendre(const std::function<bool()>& condition, int delaiMs = 20000) {
    QEventLoop boucle;
    QTimer verif;
    QObject::connect(&verif, &QTimer::timeout, &boucle, [&] {
        if (condition())
            boucle.quit();
    });
    verif.start(20);
    QTimer::singleShot(delaiMs, &boucle, &QEventLoop::quit);
    // A condition that already holds returns without entering the loop.
    if (!condition())
        boucle.exec();
    // The result is a fresh evaluation, not a record of why the loop ended. The condition
    // therefore runs several times and must bear being repeated.
    return condition();
}

// Un autre client X qui tient déjà Ctrl+Alt+Espace.
class Voleur {
public:
    // Takes the grab on the root window from a connection of its own, since X refuses a key grab
    // only when another client holds the same key and modifiers.
    explicit Voleur(const QString& affichage) {
        c_ = xcb_connect(affichage.toLocal8Bit().constData(), nullptr);
        const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_key_symbols_t* s = xcb_key_symbols_alloc(c_);
        // 0x20 is the keysym of the space bar. Grabs work on keycodes, which depend on the
        // server's keyboard map, so the keysym is translated and the first keycode found is used.
        // The array belongs to the caller, hence the free below.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(s, 0x20);
        xcb_grab_key(c_, 1, racine, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, codes[0], XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        // The grab request has no reply and may still sit in the output buffer. Without this round
        // trip the shortcut under test could reach the server first and win the key.
        xcb_aux_sync();
        std::free(codes);
        xcb_key_symbols_free(s);
    }
    // Closing the connection makes the server release the grab.
    ~Voleur() { xcb_disconnect(c_); }

private:
    // Asking for the input focus is just a request that needs a reply: the server handles a
    // client's requests in order, so the answer proves the earlier ones were processed. The focus
    // itself is thrown away.
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
};

// Both conditions are needed: the variable states that the session bus was set up for the tests,
// and the connection shows that it answers. On an ordinary session the tests skip, rather than
// registering names and objects on the user's own bus.
bool busDeTest() {
    return qEnvironmentVariable("QUOREL_BUS_DE_TEST") == u"1" && QDBusConnection::sessionBus().isConnected();
}

// La fenêtre principale du programme montrée sur cet écran : son identifiant X,
// vide si xdotool ne la trouve pas.
QString fenetreDeQuorel(const QString& affichage) {
    QProcess recherche;
    auto envX = QProcessEnvironment::systemEnvironment();
    envX.insert(u"DISPLAY"_qs, affichage);
    recherche.setProcessEnvironment(envX);
    // With --sync xdotool waits until a matching window exists, so this call also serves as a wait
    // for the program to show itself, bounded by the delay of executer. The anchors keep out
    // windows whose title merely contains the word.
    if (executer(recherche, u"xdotool"_qs,
                 {u"search"_qs, u"--sync"_qs, u"--onlyvisible"_qs, u"--name"_qs, u"^Quorel$"_qs}) != 0)
        return {};
    // The search prints one identifier per line; the first is kept.
    return QString::fromUtf8(recherche.readAllStandardOutput()).split(u'\n').first().trimmed();
}

// All four XDG folders lie inside the given temporary folder, so the program does not touch the
// user's files. Two launches given the same folder share settings and share box, which several
// tests rely on to see what an earlier launch left behind.
QProcessEnvironment environnement(const QTemporaryDir& dossier) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_qs, dossier.filePath(u"donnees"_qs));
    env.insert(u"XDG_CONFIG_HOME"_qs, dossier.filePath(u"config"_qs));
    env.insert(u"XDG_STATE_HOME"_qs, dossier.filePath(u"etat"_qs));
    env.insert(u"XDG_CACHE_HOME"_qs, dossier.filePath(u"cache"_qs));
    // A loopback address keeps the program under test from talking to a real server.
    env.insert(u"QUOREL_SERVEUR"_qs, u"http://127.0.0.1:9"_qs);
    Tests::pourLeMoteurWeb(env);
    return env;
}

// Le vrai programme hors écran dans ces dossiers, sa sortie et ses erreurs retenues.
struct HorsEcran {
    // The program starts as soon as the object is built, so whatever it must find at launch, such
    // as damaged settings or a share, has to be written in the folder beforehand.
    explicit HorsEcran(const QTemporaryDir& dossier) {
        auto env = environnement(dossier);
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        // Le détail du journal : les étapes qu'il dit passées.
        env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.*=true"_qs);
        quorel.setProcessEnvironment(env);
        // The journal goes to the error stream; merging the two channels gives one buffer in which
        // the tests can look for a message.
        quorel.setProcessChannelMode(QProcess::MergedChannels);
        // The buffer grows as Qt delivers readyRead, for instance while attendre runs its loop, so
        // a test has to wait for a message rather than look once. The handler keeps a pointer to
        // this object, which must stay where it was built.
        QObject::connect(&quorel, &QProcess::readyRead, [this] { sortie += quorel.readAll(); });
        quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    }
    QByteArray sortie;  // avant le processus : il part après lui
    // Destroying a QProcess kills a child that is still running and can still emit readyRead,
    // whose handler appends to sortie. Members are destroyed in reverse order, so swapping these
    // two would let it write into a dead buffer.
    QProcess quorel;
};

}  // namespace

TEST(RaccourciX11, laSaisieSousXvfbRecoitCtrlAltEspaceMemeVerrNumAllume) {
    Xvfb x;
    if (x.affichage().isEmpty() || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb ou xdotool manque";
    Plateforme::RaccourciX11 raccourci(x.affichage());
    QSignalSpy pris(&raccourci, &Plateforme::RaccourciDuBureau::pris);
    QSignalSpy presses(&raccourci, &Plateforme::RaccourciDuBureau::presse);
    raccourci.installer();
    // The count is checked with no event loop in between: the X11 shortcut must know the outcome
    // of its grab before installer returns.
    ASSERT_EQ(pris.size(), 1);

    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, x.affichage());
    // Returns once xdotool has ended, but the key event reaches the shortcut through its own X
    // connection and needs the event loop. That is why each successful press is followed by
    // attendre.
    auto taper = [&](const QStringList& touches) {
        QProcess p;
        p.setProcessEnvironment(env);
        return executer(p, u"xdotool"_qs, QStringList{u"key"_qs} + touches);
    };
    ASSERT_EQ(taper({u"ctrl+alt+space"_qs}), 0);
    ASSERT_TRUE(attendre([&] { return presses.size() >= 1; }));
    // Num Lock adds a modifier bit to the key state and an X grab matches modifiers exactly, so a
    // grab of plain Ctrl+Alt+Space would miss this press. The second Num_Lock puts the lock back
    // off for the next keys.
    ASSERT_EQ(taper({u"Num_Lock"_qs, u"ctrl+alt+space"_qs, u"Num_Lock"_qs}), 0);
    ASSERT_TRUE(attendre([&] { return presses.size() >= 2; }));
    // Espace seul, ou avec Ctrl seulement : rien.
    ASSERT_EQ(taper({u"space"_qs, u"ctrl+space"_qs}), 0);
    QCoreApplication::processEvents();
    // Two is one press without Num Lock and one with it; the two incomplete combinations must add
    // nothing.
    EXPECT_EQ(presses.size(), 2);
}

TEST(RaccourciX11, uneSaisieDejaTenueParUnAutreDonneLaLigneDuJournal) {
    Xvfb x;
    if (x.affichage().isEmpty())
        GTEST_SKIP() << "Xvfb manque";
    // The rival must exist before the shortcut is installed, as the first client to grab the key
    // keeps it.
    Voleur voleur(x.affichage());
    auto moyen = std::make_unique<Plateforme::RaccourciX11>(x.affichage());
    // The spy is attached while the test still holds the pointer. Moving the unique_ptr below
    // changes the owner and not the address, so the spy stays valid after the transfer.
    QSignalSpy refus(moyen.get(), &Plateforme::RaccourciDuBureau::refuse);
    // The message handler is a plain function pointer, so its lambda cannot capture anything; the
    // list has to be static. It is cleared because a static outlives one run of the test.
    static QStringList lignes;
    lignes.clear();
    const auto precedent =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lignes.append(m); });
    // RaccourciGlobal is driven through static calls, so its state would outlast a test; oublier
    // is called before and after to keep this case apart from others.
    RaccourciGlobal::oublier();
    RaccourciGlobal::utiliser(std::move(moyen));
    RaccourciGlobal::installer();
    // The previous handler is put back before the first assertion, so a failing ASSERT cannot
    // return with the test's handler still in place.
    qInstallMessageHandler(precedent);
    ASSERT_EQ(refus.size(), 1);
    EXPECT_EQ(refus.first().first().toInt(), 10);  // BadAccess
    EXPECT_FALSE(RaccourciGlobal::installe());
    // The expected line is built by the same function as the application's, with the same code 10,
    // so a change of wording does not break the test.
    EXPECT_TRUE(lignes.contains(RaccourciGlobal::ligneDeRefus(10)));
    RaccourciGlobal::oublier();
}

TEST(RaccourciPortail, uneReponseQuiArriveAvantLeRetourDeLAppelNEstPasPerdue) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Tests::PortailDeTest portail;
    ASSERT_TRUE(portail.ouvrir(true));
    ASSERT_TRUE(Plateforme::RaccourciPortail::disponible());
    Plateforme::RaccourciPortail raccourci;
    // The spies are attached before installer because the case under test is an answer that
    // overtakes the return of the call: anything connected later could miss it.
    QSignalSpy pris(&raccourci, &Plateforme::RaccourciDuBureau::pris);
    QSignalSpy refus(&raccourci, &Plateforme::RaccourciDuBureau::refuse);
    QSignalSpy presses(&raccourci, &Plateforme::RaccourciDuBureau::presse);
    raccourci.installer();
    EXPECT_TRUE(attendre([&] { return pris.size() == 1; }, 5000));
    EXPECT_EQ(refus.size(), 0);
    // Getting the shortcut must cost exactly two requests, so a request repeated after a lost
    // answer would show up here.
    EXPECT_EQ(portail.requetes(), 2);
    portail.presser();
    EXPECT_TRUE(attendre([&] { return presses.size() == 1; }, 5000));
}

TEST(RaccourciPortail, leCheminDeLaRequete) {
    // The portal derives the request path from the caller's bus name and token: ":1.42" loses its
    // colon and its dot becomes an underscore, giving "1_42", then the token follows. Knowing the
    // path in advance lets a client listen for the answer before it makes the call.
    EXPECT_EQ(Plateforme::RaccourciPortail::cheminDeRequete(u":1.42"_qs, u"quorelabc"_qs),
              u"/org/freedesktop/portal/desktop/request/1_42/quorelabc"_qs);
}

// L'écran que Qt prendrait : un vrai serveur X (Xvfb) répond, un affichage où
// personne n'écoute non.
TEST(EcranDisponible, selonLaPlateformeEtSonEcran) {
    Xvfb x;
    // Un bureau a toujours un client (son gestionnaire de fenêtres) : sans
    // lui, le serveur se réinitialise au départ de chaque sonde.
    xcb_connection_t* client = xcb_connect(x.affichage().toLocal8Bit().constData(), nullptr);
    struct Cas {
        const char* nom;
        QList<QPair<QString, QString>> variables;
        bool disponible;
    };
    // In the last two rows the expected value depends on whether Xvfb started, so the table stays
    // valid on a machine without it. Display :4242 stands for an address that is set but leads
    // nowhere: a variable alone must not count as a screen for X, while for Wayland the table
    // accepts it.
    const QList<Cas> cas = {
        {"rien", {}, false},
        {"un affichage où personne n'écoute", {{u"DISPLAY"_qs, u":4242"_qs}}, false},
        {"Wayland", {{u"WAYLAND_DISPLAY"_qs, u"wayland-0"_qs}}, true},
        {"xcb demandé, Wayland seul", {{u"QT_QPA_PLATFORM"_qs, u"xcb"_qs}, {u"WAYLAND_DISPLAY"_qs, u"w"_qs}}, false},
        {"Wayland demandé, X seul", {{u"QT_QPA_PLATFORM"_qs, u"wayland;xcb"_qs}, {u"DISPLAY"_qs, u":4242"_qs}}, false},
        {"hors écran", {{u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs}}, false},
        {"hors écran, Xvfb là", {{u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs}, {u"DISPLAY"_qs, x.affichage()}}, false},
        {"une autre plateforme nommée", {{u"QT_QPA_PLATFORM"_qs, u"vnc"_qs}}, true},
        {"Xvfb", {{u"DISPLAY"_qs, x.affichage()}}, !x.affichage().isEmpty()},
        {"Xvfb par xcb",
         {{u"QT_QPA_PLATFORM"_qs, u"xcb"_qs}, {u"DISPLAY"_qs, x.affichage()}},
         !x.affichage().isEmpty()},
    };
    for (const auto& c : cas) {
        // The environment starts empty instead of copying the system's, so a DISPLAY or
        // WAYLAND_DISPLAY of the machine running the tests cannot change a row's result.
        QProcessEnvironment env;
        for (const auto& [cle, valeur] : c.variables)
            env.insert(cle, valeur);
        EXPECT_EQ(Plateforme::ecranDisponible(env), c.disponible) << c.nom;
    }
    xcb_disconnect(client);
}

TEST(ProgrammeQuorel, partagerDeposeLePartageEtPrevientLInstanceEnMarche) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    // The test process plays the running instance: it registers the relay on the bus and collects
    // the addresses that the launched program sends.
    Plateforme::RelaisAdresses relais;
    ASSERT_TRUE(relais.enregistrer());
    QList<QUrl> recues;
    relais.pourSchema(u"quorel-partage"_qs, [&](const QUrl& u) { recues << u; });

    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"Ordre du jour.txt"_qs);
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1. Budget");
    // The explicit close flushes the text to disk before the other process reads it.
    f.close();
    QProcess quorel;
    quorel.setProcessEnvironment(environnement(dossier));
    EXPECT_EQ(executer(quorel, QStringLiteral(QUOREL_PROGRAMME), {u"--partager"_qs, fichier}), 0)
        << quorel.readAllStandardError().toStdString();
    ASSERT_EQ(recues.size(), 1);
    EXPECT_EQ(recues.first().scheme(), u"quorel-partage"_qs);

    // La boîte du programme, dans ses données.
    BoitePartage::installerRacine(dossier.filePath(u"donnees/Quorel/boite-partage"_qs));
    // The share is taken back by the same code the application uses, run here on the folder the
    // child process filled, so the test covers the format on both sides.
    const auto repris = BoitePartage::reprendre();
    // The root is a global setting of this process. It is reset before the assertions so that a
    // failure does not leave later tests pointed at a folder about to vanish.
    BoitePartage::remettre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 1);
    EXPECT_EQ(repris->pieces.first().nom, u"Ordre du jour.txt"_qs);
    EXPECT_EQ(repris->pieces.first().type, u"text/plain"_qs);
    EXPECT_EQ(repris->pieces.first().donnees, "1. Budget");

    // Rien de lisible : rien n'est déposé, ni relayé.
    QProcess vide;
    vide.setProcessEnvironment(environnement(dossier));
    EXPECT_EQ(executer(vide, QStringLiteral(QUOREL_PROGRAMME), {u"--partager"_qs, dossier.filePath(u"absent"_qs)}), 1);
    // The count is still the one from the first launch: an unreadable file gives exit code 1 and
    // no message to the instance.
    EXPECT_EQ(recues.size(), 1);
}

// Sans écran, avec une instance en marche ou non : l'aide, la version et une
// option inconnue se répondent sur la sortie, sans rien ouvrir ni rouvrir.
TEST(ProgrammeQuorel, laLigneDeCommandeSeRepondSansEcranNiInstance) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    auto sansEcran = environnement(dossier);
    // QT_QPA_PLATFORM goes as well as the two display variables, since it could name a platform
    // that works without a screen and hide the case being tested.
    for (const auto* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        sansEcran.remove(QString::fromLatin1(v));
    // An empty sortie or erreurs is a check too: the loop below then requires that stream to be
    // completely empty, so an answer on the wrong stream fails.
    struct Cas {
        QStringList arguments;
        int code;
        QString sortie;   // contenu attendu de la sortie
        QString erreurs;  // contenu attendu des erreurs
    };
    // Code 0 is an answered question, 2 a refused option and 1 an address nobody receives. An
    // unknown option wins even when --help follows it, and a Qt option such as -platform xcb is
    // passed over without opening the screen it names.
    const Cas cas[] = {
        {{u"--help"_qs}, 0, u"Utilisation : quorel"_qs, {}},
        {{u"-h"_qs}, 0, u"--partager FICHIER"_qs, {}},
        {{u"--aide"_qs}, 0, u"--version"_qs, {}},
        {{u"--version"_qs}, 0, u"Quorel " QUOREL_VERSION_ATTENDUE u"\n"_qs, {}},
        {{u"-platform"_qs, u"xcb"_qs, u"--version"_qs}, 0, u"Quorel "_qs, {}},
        {{u"--inconnue"_qs}, 2, {}, u"option inconnue « --inconnue »"_qs},
        {{u"-x"_qs, u"--help"_qs}, 2, {}, u"Voir « quorel --help »"_qs},
        // Un retour que personne ne reçoit : le jeton ne s'écrit pas.
        {{u"quorel://connexion?jeton=secret"_qs},
         1,
         {},
         u"Quorel n'est pas ouvert pour recevoir « quorel://connexion »"_qs},
    };
    for (bool instance : {false, true}) {
        Plateforme::RelaisAdresses relais;
        Plateforme::RelaisDeReouverture reouverture;
        if (instance) {
            ASSERT_TRUE(relais.enregistrer());
            ASSERT_TRUE(reouverture.enregistrer());
        }
        // The spy exists in both passes; in the first the object is not registered on the bus, so
        // the second pass is the one where a stray request could arrive.
        QSignalSpy demandes(&reouverture, &Plateforme::RelaisDeReouverture::rouvrir);
        for (const auto& c : cas) {
            // With an instance registered the address would have someone to receive it, so the row
            // that expects a refusal has no meaning in this pass.
            if (instance && c.code == 1)
                continue;
            QProcess quorel;
            quorel.setProcessEnvironment(sansEcran);
            EXPECT_EQ(executer(quorel, QStringLiteral(QUOREL_PROGRAMME), c.arguments), c.code)
                << c.arguments.join(u' ').toStdString();
            const QString sortie = QString::fromUtf8(quorel.readAllStandardOutput());
            const QString erreurs = QString::fromUtf8(quorel.readAllStandardError());
            SCOPED_TRACE(c.arguments.join(u' ').toStdString());
            if (c.sortie.isEmpty())
                EXPECT_TRUE(sortie.isEmpty()) << sortie.toStdString();
            else
                EXPECT_TRUE(sortie.contains(c.sortie)) << sortie.toStdString();
            if (c.erreurs.isEmpty())
                EXPECT_TRUE(erreurs.isEmpty()) << erreurs.toStdString();
            else
                EXPECT_TRUE(erreurs.contains(c.erreurs)) << erreurs.toStdString();
            // Checked for all rows, though it matters for the connection address: the message may
            // quote the address up to its query, but not the value of the token.
            EXPECT_FALSE(erreurs.contains(u"secret"_qs));
        }
        EXPECT_EQ(demandes.size(), 0);
    }
}

TEST(ProgrammeQuorel, unSecondLancementDemandeALInstanceDeSeRouvrir) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Plateforme::RelaisAdresses relais;
    ASSERT_TRUE(relais.enregistrer());
    Plateforme::RelaisDeReouverture reouverture;
    ASSERT_TRUE(reouverture.enregistrer());
    QSignalSpy demandes(&reouverture, &Plateforme::RelaisDeReouverture::rouvrir);
    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    // A desktop hands this token to the program it starts, and a compositor asks for it before
    // letting a window take the focus. The second launch must pass it on, because it is the first
    // instance that will raise its window.
    env.insert(u"XDG_ACTIVATION_TOKEN"_qs, u"jeton-42"_qs);
    QProcess quorel;
    quorel.setProcessEnvironment(env);
    // The instance is this very process, so the launched program must find it on the bus, hand
    // over the request and end with 0 instead of staying open.
    EXPECT_EQ(executer(quorel, QStringLiteral(QUOREL_PROGRAMME), {}), 0);
    ASSERT_EQ(demandes.size(), 1);
    EXPECT_EQ(demandes.first().first().toString(), u"jeton-42"_qs);
}

namespace {

// Un observateur de la zone de notification, sur sa propre connexion et son propre fil.
class Observateur final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hote)
    Q_PROPERTY(int ProtocolVersion READ version)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ elements)
public:
    // The flag is atomic because D-Bus reads this property on the observer's thread while a test
    // may set it from its own.
    bool hote() const { return hote_.loadRelaxed() != 0; }
    int version() const { return 0; }
    // A host is announced by default; the late tray test sets this to 0 before publishing the
    // object.
    QAtomicInt hote_{1};
    // Returns a copy made under the lock, so the test thread can go through it while the
    // observer's thread adds a registration.
    QStringList elements() const {
        QMutexLocker l(&verrou);
        return elements_;
    }
    mutable QMutex verrou;

public Q_SLOTS:
    // Exported slots keep their C++ name on the bus, so this spelling is part of the protocol. The
    // text is stored as received, and entries are not removed when a program leaves: the list is a
    // history, and tests must compare counts or look at the last entry.
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker l(&verrou);
        elements_ << service;
    }
    // Accepts the call so that a host gets an answer, but changes nothing: whether a host is
    // present depends on hote_ alone.
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList elements_;
};

}  // namespace

TEST(ProgrammeQuorel, sousXvfbLIconeSInscritEtSIGTERMPasseParLaRegleDeSortie) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Xvfb x;
    if (x.affichage().isEmpty())
        GTEST_SKIP() << "Xvfb manque";
    QThread fil;
    fil.start();
    auto* observateur = new Observateur;
    // Calls from the bus run in the thread the object lives in. With a thread of its own the
    // observer answers even while the test thread is blocked in a wait or a synchronous call. It
    // has no parent, as moveToThread requires.
    observateur->moveToThread(&fil);
    auto connexion = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"observateur-zone"_qs);
    // The object is published before the service name: a program that sees the name appear may
    // call at once and must find the object there.
    ASSERT_TRUE(connexion.registerObject(u"/StatusNotifierWatcher"_qs, observateur,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(connexion.registerService(u"org.kde.StatusNotifierWatcher"_qs));

    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"DISPLAY"_qs, x.affichage());
    QProcess quorel;
    quorel.setProcessEnvironment(env);
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    ASSERT_TRUE(quorel.waitForStarted(10000));
    EXPECT_TRUE(attendre([&] { return !observateur->elements().isEmpty(); }, 30000))
        << quorel.readAllStandardError().toStdString();

    // La fenêtre principale à l'écran : son image va aux rendus.
    if (!QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty()) {
        QProcess recherche;
        auto envX = QProcessEnvironment::systemEnvironment();
        envX.insert(u"DISPLAY"_qs, x.affichage());
        recherche.setProcessEnvironment(envX);
        EXPECT_EQ(executer(recherche, u"xdotool"_qs,
                           {u"search"_qs, u"--sync"_qs, u"--onlyvisible"_qs, u"--name"_qs, u"^Quorel$"_qs}),
                  0);
        // Capturer jusqu'à ce que la fenêtre, qui remplit l'écran, s'y soit peinte.
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString image = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(u"application-xvfb.png"_qs);
        // Each try takes a new capture. A bare Xvfb screen is black, so another colour at the
        // centre shows that the window has been painted and not merely mapped.
        EXPECT_TRUE(attendre([&] {
            QProcess capture;
            capture.setProcessEnvironment(envX);
            if (executer(capture, QStringLiteral(QUOREL_CAPTURE), {image}) != 0)
                return false;
            const QImage lue(image);
            return !lue.isNull() && lue.pixelColor(lue.width() / 2, lue.height() / 2) != QColor(Qt::black);
        }));
    }

    QEventLoop boucle;
    // The connection is made before the signal is sent, so that a quick exit is not missed.
    QObject::connect(&quorel, &QProcess::finished, &boucle, &QEventLoop::quit);
    QTimer::singleShot(20000, &boucle, &QEventLoop::quit);
    Tests::signaler(quorel, SIGTERM);
    // If the program has already ended, its finished signal will not come again and the loop would
    // sit out its twenty seconds.
    if (quorel.state() != QProcess::NotRunning)
        boucle.exec();
    EXPECT_EQ(quorel.state(), QProcess::NotRunning);
    // An unhandled SIGTERM would kill the process and count as a crash exit. A normal exit with
    // code 0 shows that the program caught the signal and left by its own way out.
    EXPECT_EQ(quorel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorel.exitCode(), 0);
    if (quorel.state() != QProcess::NotRunning)
        quorel.kill();
    quorel.waitForFinished(5000);

    connexion.unregisterService(u"org.kde.StatusNotifierWatcher"_qs);
    connexion.unregisterObject(u"/StatusNotifierWatcher"_qs);
    QDBusConnection::disconnectFromBus(u"observateur-zone"_qs);
    // The observer belongs to the other thread, so its deletion is queued there, after the bus can
    // no longer reach it. The thread is then told to stop and waited for, because a QThread must
    // not be destroyed while running.
    QMetaObject::invokeMethod(observateur, &QObject::deleteLater);
    fil.quit();
    fil.wait();
}

// La zone de notification lancée après le programme : l'observateur d'abord,
// sans hôte, puis l'hôte qui s'y inscrit ; l'icône s'inscrit alors.
TEST(ProgrammeQuorel, uneZoneLanceeApresLeProgrammeRecoitSonIcone) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Xvfb x;
    if (x.affichage().isEmpty())
        GTEST_SKIP() << "pas de Xvfb";
    if (QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        GTEST_SKIP() << "pas de xdotool";
    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"DISPLAY"_qs, x.affichage());
    QProcess quorel;
    quorel.setProcessEnvironment(env);
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    ASSERT_TRUE(quorel.waitForStarted(10000));
    // La fenêtre à l'écran : le programme a déjà cherché la zone, sans la trouver.
    ASSERT_FALSE(fenetreDeQuorel(x.affichage()).isEmpty());

    QThread fil;
    fil.start();
    auto* observateur = new Observateur;
    // Set before the object is published, so the program cannot see a host, even briefly.
    observateur->hote_.storeRelaxed(0);
    observateur->moveToThread(&fil);
    auto connexion = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"observateur-zone-tardive"_qs);
    ASSERT_TRUE(connexion.registerObject(u"/StatusNotifierWatcher"_qs, observateur,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(connexion.registerService(u"org.kde.StatusNotifierWatcher"_qs));
    // Leaves the program time to notice the watcher while events keep running; with no host
    // declared, it must not register yet.
    QTest::qWait(1500);
    EXPECT_TRUE(observateur->elements().isEmpty());
    // L'hôte s'inscrit plus tard ; l'observateur le dit.
    observateur->hote_.storeRelaxed(1);
    // The watcher class has no such signal of its own, so the message is sent by hand on its
    // connection. The flag was raised first: a program that reads the property again on receiving
    // the signal finds a host.
    ASSERT_TRUE(connexion.send(QDBusMessage::createSignal(u"/StatusNotifierWatcher"_qs,
                                                          u"org.kde.StatusNotifierWatcher"_qs,
                                                          u"StatusNotifierHostRegistered"_qs)));
    EXPECT_TRUE(attendre([&] { return !observateur->elements().isEmpty(); }, 30000))
        << quorel.readAllStandardError().toStdString();

    Tests::signaler(quorel, SIGTERM);
    if (!quorel.waitForFinished(10000))
        quorel.kill();
    connexion.unregisterService(u"org.kde.StatusNotifierWatcher"_qs);
    connexion.unregisterObject(u"/StatusNotifierWatcher"_qs);
    QDBusConnection::disconnectFromBus(u"observateur-zone-tardive"_qs);
    QMetaObject::invokeMethod(observateur, &QObject::deleteLater);
    fil.quit();
    fil.wait();
}

namespace {

// Un nœud du menu publié par com.canonical.dbusmenu.
struct NoeudDeMenu {
    int id = 0;
    QVariantMap proprietes;
    QList<NoeudDeMenu> enfants;
};

// Reads one node in the order dbusmenu lays it out: identifier, property map, then an array of
// children. The argument is a cursor, so the reads and the begin and end calls must follow that
// order exactly.
void lire(const QDBusArgument& a, NoeudDeMenu& n) {
    a.beginStructure();
    a >> n.id >> n.proprietes;
    a.beginArray();
    while (!a.atEnd()) {
        // Children travel wrapped in a variant, each holding the same structure as its parent, so
        // it is unwrapped and read by recursion. A leaf has an empty array, which ends the
        // descent.
        QDBusVariant v;
        a >> v;
        NoeudDeMenu enfant;
        lire(qvariant_cast<QDBusArgument>(v.variant()), enfant);
        n.enfants.append(enfant);
    }
    a.endArray();
    a.endStructure();
}

QStringList libelles(const NoeudDeMenu& n) {
    QStringList l;
    for (const NoeudDeMenu& e : n.enfants) {
        // The protocol leaves out properties that have their default value, so a missing "visible"
        // means visible. Separators carry no label and drop out of the list.
        if (e.proprietes.value(u"visible"_qs, true).toBool() && e.proprietes.contains(u"label"_qs))
            l << e.proprietes.value(u"label"_qs).toString();
        // The entry's own label comes first, then those below it, so the list follows the menu
        // from top to bottom.
        l += libelles(e);
    }
    return l;
}

// Une propriété de l'élément inscrit, lue par le bus comme la lirait la barre du bureau.
QVariant proprieteDeLElement(const QString& service, const QString& propriete) {
    // A registration may carry a path after the bus name: ":1.42/StatusNotifierItem" gives
    // ":1.42", and a name without a slash stays whole.
    QDBusMessage get = QDBusMessage::createMethodCall(service.section(u'/', 0, 0), u"/StatusNotifierItem"_qs,
                                                      u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs);
    get << u"org.kde.StatusNotifierItem"_qs << propriete;
    const QDBusMessage r = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    // A refusal, a timeout or an empty reply gives an invalid QVariant, which menuDeLElement turns
    // into an empty menu. Callers can thus try again while the icon is still being set up.
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(r.arguments().first()).variant();
}

// Le menu de l'élément inscrit.
QStringList menuDeLElement(const QString& service) {
    auto bus = QDBusConnection::sessionBus();
    const QString nom = service.section(u'/', 0, 0);
    const QVariant menu = proprieteDeLElement(service, u"Menu"_qs);
    if (!menu.isValid())
        return {};
    const auto chemin = qvariant_cast<QDBusObjectPath>(menu);
    QDBusMessage plan =
        QDBusMessage::createMethodCall(nom, chemin.path(), u"com.canonical.dbusmenu"_qs, u"GetLayout"_qs);
    // Parent 0 is the root of the menu, depth -1 asks for all levels, and an empty list of names
    // asks for all properties.
    plan << 0 << -1 << QStringList();
    const QDBusMessage p = bus.call(plan, QDBus::Block, 5000);
    if (p.type() != QDBusMessage::ReplyMessage || p.arguments().size() < 2)
        return {};
    NoeudDeMenu racine;
    // The reply holds a revision number and then the layout, hence index 1 and the check for two
    // arguments above.
    lire(qvariant_cast<QDBusArgument>(p.arguments().at(1)), racine);
    return libelles(racine);
}

}  // namespace

TEST(ProgrammeQuorel, lElementDeLaZoneDeNotificationPublieSonMenuEtLeReglageEteintLeRetire) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Xvfb x;
    if (x.affichage().isEmpty())
        GTEST_SKIP() << "Xvfb manque";
    QThread fil;
    fil.start();
    auto* observateur = new Observateur;
    observateur->moveToThread(&fil);
    auto connexion = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"observateur-zone-menu"_qs);
    ASSERT_TRUE(connexion.registerObject(u"/StatusNotifierWatcher"_qs, observateur,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(connexion.registerService(u"org.kde.StatusNotifierWatcher"_qs));

    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"DISPLAY"_qs, x.affichage());
    {
        QProcess quorel;
        quorel.setProcessEnvironment(env);
        quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
        ASSERT_TRUE(quorel.waitForStarted(10000));
        ASSERT_TRUE(attendre([&] { return !observateur->elements().isEmpty(); }, 30000));
        QStringList menu;
        // The registration can come before the menu is filled, so the menu is read again until its
        // last entry appears. The result of the wait is ignored: the comparison below fails with
        // the list actually read, which says more than a timeout.
        attendre([&] {
            menu = menuDeLElement(observateur->elements().last());
            return menu.contains(u"Quitter Quorel"_qs);
        });
        EXPECT_EQ(menu, (QStringList{u"Nouvelle conversation"_qs, u"Nouvelle note"_qs, u"Enregistrer une réunion"_qs,
                                     u"Ouvrir Quorel"_qs, u"Réglages…"_qs, u"Quitter Quorel"_qs}));
        // L'icône installée sous son nom, le dessin à défaut.
        EXPECT_EQ(proprieteDeLElement(observateur->elements().last(), u"IconName"_qs).toString(),
                  u"fr.quorel.assistant"_qs);
        // Les fenêtres portent l'icône, et la classe que nomme l'entrée du bureau.
        const QString fenetre = fenetreDeQuorel(x.affichage());
        ASSERT_FALSE(fenetre.isEmpty());
        QProcess xprop;
        auto envX = QProcessEnvironment::systemEnvironment();
        envX.insert(u"DISPLAY"_qs, x.affichage());
        xprop.setProcessEnvironment(envX);
        ASSERT_EQ(executer(xprop, u"xprop"_qs, {u"-id"_qs, fenetre, u"WM_CLASS"_qs, u"_NET_WM_ICON"_qs}), 0);
        const QString proprietes = QString::fromUtf8(xprop.readAllStandardOutput());
        // xprop prints the instance name and then the class. Desktops use them to tie a window to
        // its launcher entry, so both spellings matter.
        EXPECT_TRUE(proprietes.contains(u"WM_CLASS(STRING) = \"quorel\", \"Quorel\""_qs)) << proprietes.toStdString();
        // The equals sign is part of the search, because xprop also prints the name of a property
        // it did not find.
        EXPECT_TRUE(proprietes.contains(u"_NET_WM_ICON(CARDINAL) ="_qs)) << proprietes.left(300).toStdString();
        Tests::signaler(quorel, SIGTERM);
        EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    }
    // Le réglage éteint : l'application s'ouvre sans rien inscrire.
    const QString reglages = dossier.filePath(u"config/Quorel/Quorel.ini"_qs);
    QDir().mkpath(QFileInfo(reglages).path());
    {
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written after the first launch has ended, so that program cannot save over it, and
        // before the second, which reads its settings at start.
        f.write("[General]\nquorel.barreDesMenus=false\n");
    }
    // The observer keeps the first launch's registration, so the proof is a count that does not
    // move and not an empty list.
    const qsizetype avant = observateur->elements().size();
    {
        QProcess quorel;
        quorel.setProcessEnvironment(env);
        quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
        ASSERT_TRUE(quorel.waitForStarted(10000));
        EXPECT_FALSE(fenetreDeQuorel(x.affichage()).isEmpty());
        // A fixed pause with events running: the window is already up, and a late registration
        // gets one more second to show itself.
        attendre([] { return false; }, 1000);
        EXPECT_EQ(observateur->elements().size(), avant);
        Tests::signaler(quorel, SIGTERM);
        EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    }
    connexion.unregisterService(u"org.kde.StatusNotifierWatcher"_qs);
    connexion.unregisterObject(u"/StatusNotifierWatcher"_qs);
    QDBusConnection::disconnectFromBus(u"observateur-zone-menu"_qs);
    QMetaObject::invokeMethod(observateur, &QObject::deleteLater);
    fil.quit();
    fil.wait();
}

TEST(ProgrammeQuorel, unPartageSansInstancePourLeRecevoirLanceLApplication) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    Xvfb x;
    if (x.affichage().isEmpty())
        GTEST_SKIP() << "Xvfb manque";
    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"DISPLAY"_qs, x.affichage());
    // Owning the application's bus name is taken as the sign of a full instance, as opposed to a
    // launch that hands over its request and ends.
    const auto lancee = [] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"fr.quorel.assistant"_qs).value();
    };
    // An instance already on the bus would receive the share itself, and the launch expected below
    // would not happen.
    ASSERT_FALSE(lancee());
    // Un retour de connexion sans personne pour l'attendre : rien ne se lance.
    QProcess retour;
    retour.setProcessEnvironment(env);
    EXPECT_EQ(executer(retour, QStringLiteral(QUOREL_PROGRAMME), {u"quorel://connexion?jeton=x"_qs}), 1);
    for (const QStringList& arguments : {QStringList{u"quorel-partage:"_qs}}) {
        QProcess quorel;
        quorel.setProcessEnvironment(env);
        quorel.start(QStringLiteral(QUOREL_PROGRAMME), arguments);
        ASSERT_TRUE(quorel.waitForStarted(10000));
        EXPECT_TRUE(attendre(lancee, 20000)) << quorel.readAllStandardError().toStdString();
        EXPECT_EQ(quorel.state(), QProcess::Running);
        Tests::signaler(quorel, SIGTERM);
        EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    }
}

// Hors écran ("offscreen"), un partage sans instance pour le recevoir fait
// comme sans écran : il attend le prochain lancement, et rien ne se lance.
TEST(ProgrammeQuorel, unPartageHorsEcranAttendLeProchainLancement) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"Ordre du jour.txt"_qs);
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1. Budget");
    }
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    const auto lancee = [] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"fr.quorel.assistant"_qs).value();
    };
    ASSERT_FALSE(lancee());
    // Both launches use the same folder: the first puts the file in the box, the second carries
    // the relay address and adds nothing. One piece is therefore expected at the end, not two.
    for (const QStringList& arguments : {QStringList{u"--partager"_qs, fichier}, QStringList{u"quorel-partage:"_qs}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess quorel;
        quorel.setProcessEnvironment(env);
        // A program that stayed open would outlast the twenty seconds and give -1, so the 0 also
        // proves that it ended by itself.
        EXPECT_EQ(executer(quorel, QStringLiteral(QUOREL_PROGRAMME), arguments, 20000), 0);
        EXPECT_TRUE(quorel.readAllStandardError().contains("le partage attend le prochain lancement de Quorel"));
        EXPECT_FALSE(lancee());
    }
    BoitePartage::installerRacine(dossier.filePath(u"donnees/Quorel/boite-partage"_qs));
    const auto repris = BoitePartage::reprendre();
    BoitePartage::remettre();
    ASSERT_TRUE(repris);
    EXPECT_EQ(repris->pieces.size(), 1);
}

// Hors écran, le programme se lance et vit : son moteur web rend sans GPU
// (sans quoi il s'arrête en préparant son OpenGL, deux secondes plus tard).
TEST(ProgrammeQuorel, horsEcranLeProgrammeEtSesPagesWebVivent) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    // Le moteur tel que l'utilisateur le lance, sans le « --disable-gpu » des tests.
    env.remove(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs);
    // The message awaited below is a debug line, which this category has to let through.
    env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.assistant.modules.debug=true"_qs);
    QProcess quorel;
    quorel.setProcessEnvironment(env);
    quorel.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray sortie;
    QObject::connect(&quorel, &QProcess::readyRead, [&] { sortie += quorel.readAll(); });
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    ASSERT_TRUE(quorel.waitForStarted(10000));
    EXPECT_TRUE(attendre([&] { return sortie.contains("pages de note branchées"); }, 30000)) << sortie.toStdString();
    // The condition awaited is the failure: the wait ends at once if the program stops, and
    // otherwise lasts six seconds, well past the two after which it would have died.
    attendre([&] { return quorel.state() != QProcess::Running; }, 6000);
    EXPECT_EQ(quorel.state(), QProcess::Running)
        << quorel.exitStatus() << " " << quorel.exitCode() << " " << sortie.toStdString();
    Tests::signaler(quorel, SIGTERM);
    EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    EXPECT_EQ(quorel.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
}

// Sans règles du journal demandées, un lancement ne dit sur sa sortie d'erreur
// que ses avertissements et ses erreurs, pas ses étapes.
TEST(ProgrammeQuorel, unLancementOrdinaireNeDitPasSesEtapes) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    auto env = environnement(dossier);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    // The rules could be inherited from the machine running the tests and would bring back the
    // very lines that must be absent.
    env.remove(u"QT_LOGGING_RULES"_qs);
    QProcess quorel;
    quorel.setProcessEnvironment(env);
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    ASSERT_TRUE(quorel.waitForStarted(10000));
    const auto inscrit = [] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"fr.quorel.assistant"_qs).value();
    };
    ASSERT_TRUE(attendre(inscrit, 30000));
    // Le temps que les réunions se branchent, après la première image.
    attendre([] { return false; }, 3000);
    Tests::signaler(quorel, SIGTERM);
    EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    // Read after the program has ended, so the text covers the whole run, shutdown included.
    const QString erreurs = QString::fromUtf8(quorel.readAllStandardError());
    // "réunions branchées" is also what the FIFO test below waits for with the detailed journal
    // on, so the step does have a message; here it must stay silent.
    for (const auto* etape : {"réunions branchées", "lancement : aucun jeton de session", "Init Parameters"})
        EXPECT_FALSE(erreurs.contains(QString::fromUtf8(etape))) << erreurs.toStdString();
}

// Des réglages abîmés au lancement (fin d'octets nuls d'une écriture coupée) :
// le programme dit ce qu'il a remis, garde le reste, et laisse un fichier lisible,
// fermé aux autres dans un dossier fermé aux autres.
TEST(ProgrammeQuorel, desReglagesAbimesSontRemisEtDitsAuLancement) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    const QString reglages = dossier.filePath(u"config/Quorel/Quorel.ini"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(reglages).absolutePath()));
    {
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One whole key followed by 200 zero bytes: the file cannot be taken as it is, yet the key
        // before the damage can be recovered, which is the "1 clé(s)" awaited below.
        f.write("[General]\nquorel.essai=garde\n" + QByteArray(200, '\0'));
    }
    HorsEcran programme(dossier);
    ASSERT_TRUE(programme.quorel.waitForStarted(10000));
    QProcess& quorel = programme.quorel;
    const QByteArray& sortie = programme.sortie;
    EXPECT_TRUE(attendre([&] { return sortie.contains("réglages illisibles : 1 clé(s) gardée(s)"); }, 30000))
        << sortie.toStdString();
    Tests::signaler(quorel, SIGTERM);
    EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    // Opened once the program has ended, so what is read is its final state and not a file still
    // being written.
    QSettings relu(reglages, QSettings::IniFormat);
    EXPECT_EQ(relu.value(u"quorel.essai"_qs).toString(), u"garde"_qs);
    QFile brut(reglages);
    ASSERT_TRUE(brut.open(QIODevice::ReadOnly));
    EXPECT_FALSE(brut.readAll().contains('\0'));
    // In Qt's flags group rights sit in 0x0070 and rights of others in 0x0007, so this mask
    // ignores the owner. A file in mode 0600 gives 0, while 0644 would leave 0x0044 and fail.
    EXPECT_EQ(QFileInfo(reglages).permissions() & 0x0ff, QFileDevice::Permissions{});
    EXPECT_EQ(QFileInfo(QFileInfo(reglages).absolutePath()).permissions() & 0x0ff, QFileDevice::Permissions{});
    EXPECT_EQ(QDir(QFileInfo(reglages).absolutePath()).entryList({u"Quorel.ini.illisible-*"_qs}).size(), 1);
}

// Un partage abîmé dans la boîte au lancement (écriture coupée) : le programme
// le met de côté et le dit ; le partage lisible qui le suivait prend la tête.
TEST(ProgrammeQuorel, unPartageAbimeEstMisDeCoteEtDitAuLancement) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    const QString partage = dossier.filePath(u"donnees/Quorel/boite-partage/partage"_qs);
    ASSERT_TRUE(QDir().mkpath(partage + u"/suivants"_qs));
    const QByteArray lisible =
        R"({"conversationId":"c9","pieces":[{"id":"1","nom":"a.txt","type":"text/plain","fichier":"a"}]})";
    // The head is cut after 30 bytes, in the middle of the JSON, while the share behind it is
    // whole. The piece they name is not created, so a share is judged here on its description and
    // not on its files.
    for (const auto& [nom, octets] :
         {std::pair{u"/attente.json"_qs, lisible.left(30)}, std::pair{u"/suivants/0000000001.json"_qs, lisible}}) {
        QFile f(partage + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    HorsEcran programme(dossier);
    ASSERT_TRUE(programme.quorel.waitForStarted(10000));
    QProcess& quorel = programme.quorel;
    const QByteArray& sortie = programme.sortie;
    EXPECT_TRUE(
        attendre([&] { return sortie.contains("partage illisible mis de côté sous attente.json.illisible-"); }, 30000))
        << sortie.toStdString();
    Tests::signaler(quorel, SIGTERM);
    EXPECT_TRUE(quorel.waitForFinished(finApresSignal));
    EXPECT_EQ(QDir(partage).entryList({u"attente.json.illisible-*"_qs}).size(), 1);
    QFile tete(partage + u"/attente.json"_qs);
    ASSERT_TRUE(tete.open(QIODevice::ReadOnly));
    // The bytes are compared whole: the following share must move to the head unchanged.
    EXPECT_EQ(tete.readAll(), lisible);
}

// Des FIFO à la place des réglages, de la tête de la boîte de partage et d'un
// partage qui la suit : rien ne se fige ; chacune est mise de côté et dite, et
// le programme répond à SIGTERM.
TEST(ProgrammeQuorel, desFifosALaPlaceDeSesFichiersNeFigentRien) {
    if (!busDeTest())
        GTEST_SKIP() << "pas de bus de session de test";
    QTemporaryDir dossier;
    const QString reglages = dossier.filePath(u"config/Quorel/Quorel.ini"_qs);
    const QString partage = dossier.filePath(u"donnees/Quorel/boite-partage/partage"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(reglages).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(partage + u"/suivants"_qs));
    // Nobody opens the other end of these pipes, so an ordinary blocking open for reading would
    // wait for ever. The program has to look at the kind of file before opening it.
    for (const QString& fifo : {reglages, partage + u"/attente.json"_qs, partage + u"/suivants/0000000001.json"_qs})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    HorsEcran programme(dossier);
    ASSERT_TRUE(programme.quorel.waitForStarted(10000));
    QProcess& quorel = programme.quorel;
    const QByteArray& sortie = programme.sortie;
    // The first two messages show that the pipes were noticed; the third comes from a later step
    // and shows that the start went on past them.
    EXPECT_TRUE(attendre(
        [&] {
            return sortie.contains("réglages illisibles mis de côté avant d'être ouverts") &&
                   sortie.contains("partage illisible mis de côté sous attente.json.illisible-") &&
                   sortie.contains("réunions branchées");
        },
        30000))
        << sortie.toStdString();
    Tests::signaler(quorel, SIGTERM);
    EXPECT_TRUE(quorel.waitForFinished(finApresSignal)) << "figé : " << sortie.toStdString();
    // QDir lists pipes under System and not among files; without this filter the renamed FIFO
    // would not be counted.
    EXPECT_EQ(QDir(QFileInfo(reglages).absolutePath()).entryList({u"Quorel.ini.illisible-*"_qs}, QDir::System).size(),
              1);
    EXPECT_TRUE(QFileInfo(reglages).isFile()) << "des réglages neufs, lisibles";
    EXPECT_EQ(QDir(partage).entryList({u"attente.json.illisible-*"_qs}, QDir::System).size(), 1);
}

// Les liens d'une vue passent par la politique, puis par le vrai xdg-open,
// jusqu'au gestionnaire d'adresses web du bureau : ici, une entrée qui note
// ce qu'elle reçoit.
TEST(Liens, uneAdresseWebCliqueeVaAuNavigateurParXdgOpen) {
    const QString ecran = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST");
    if (ecran.isEmpty() || QStandardPaths::findExecutable(u"xdg-open"_qs).isEmpty())
        GTEST_SKIP() << "pas d'écran de test ou pas de xdg-open";
    QTemporaryDir dossier;
    const QString recu = dossier.filePath(u"recu.txt"_qs);
    const QString script = dossier.filePath(u"navigateur.sh"_qs);
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script appends its first argument as one line, so two clicks leave two lines. arg
        // replaces %1 with the path of the file and leaves %s for the shell's printf.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(recu).toUtf8());
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QDir().mkpath(dossier.filePath(u"donnees/applications"_qs));
    QDir().mkpath(dossier.filePath(u"config"_qs));
    {
        QFile d(dossier.filePath(u"donnees/applications/enregistreur-de-liens.desktop"_qs));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        // Here %1 becomes the script's path, while %u stays in the entry: it is the code that the
        // launcher replaces with the address.
        d.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Enregistreur\nExec=%1 %u\n"
                               "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                    .arg(script)
                    .toUtf8());
        QFile m(dossier.filePath(u"config/mimeapps.list"_qs));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write("[Default Applications]\nx-scheme-handler/https=enregistreur-de-liens.desktop\n"
                "x-scheme-handler/http=enregistreur-de-liens.desktop\n");
    }
    // xdg-open hérite de cet environnement : un bureau générique sur l'écran de test.
    const QByteArray anciens[] = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("DISPLAY")};
    qputenv("XDG_DATA_HOME", dossier.filePath(u"donnees"_qs).toUtf8());
    qputenv("XDG_CONFIG_HOME", dossier.filePath(u"config"_qs).toUtf8());
    qputenv("DISPLAY", ecran.toUtf8());
    // With a desktop named, xdg-open would hand over to that desktop's own tool, and BROWSER could
    // name another program; either way the address might bypass the recording entry.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("BROWSER");

    Plateforme::OuvreurXdgOpen ouvreur;
    // The opener is a local object passed by address, so it is uninstalled at the end of the test,
    // before it is destroyed.
    Plateforme::OuvreurDeLiens::installer(&ouvreur);
    PolitiqueDeLiens politique;
    QWidget ecranHote;
    politique.poserSur(&ecranHote);
    auto* texte = new QLabel(u"<a href=\"https://exemple.fr/a?b=c&d=e\">lien</a>"_qs, &ecranHote);
    // Turned on deliberately: brancher must turn it off again, or Qt would open the link itself
    // and bypass the policy.
    texte->setOpenExternalLinks(true);
    PolitiqueDeLiens::brancher(texte);
    EXPECT_FALSE(texte->openExternalLinks());
    // Emitting the signal stands in for a click, so the widgets need not be shown. The same
    // address is sent twice because both clicks must reach the browser, with no merging of
    // repeats.
    emit texte->linkActivated(u"https://exemple.fr/a?b=c&d=e"_qs);
    emit texte->linkActivated(u"https://exemple.fr/a?b=c&d=e"_qs);
    emit texte->linkActivated(u"mailto:zoe@example.org"_qs);
    // The file is created by the script's first run, so until then the list is simply empty and
    // the wait goes on.
    const auto lignes = [&] {
        QFile f(recu);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    EXPECT_TRUE(attendre([&] { return lignes().size() >= 2; }, 15000));
    // Exactly two lines: the ampersand in the query came through the shell scripts whole, and the
    // mail address did not go to the browser.
    EXPECT_EQ(lignes(), (QStringList{u"https://exemple.fr/a?b=c&d=e"_qs, u"https://exemple.fr/a?b=c&d=e"_qs}));
    // The mail link is shown to the user instead of opened. Its presence is asserted first because
    // the next line dereferences it.
    ASSERT_TRUE(politique.montre());
    EXPECT_TRUE(politique.montre()->startsWith(u"mailto:zoe@example.org\n\n"_qs));
    EXPECT_FALSE(politique.page());

    Plateforme::OuvreurDeLiens::installer(nullptr);
    qputenv("XDG_DATA_HOME", anciens[0]);
    qputenv("XDG_CONFIG_HOME", anciens[1]);
    qputenv("DISPLAY", anciens[2]);
}

#include "BureauReelTest.moc"
