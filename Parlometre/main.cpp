// Le service de lecture des appels : activé par le bus de session au premier
// appel de l'application, il s'arrête après un silence sans séance.

#include "Parlometre/BusLecteur.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "Plateforme/CheminInstalle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSettings>

#include <unistd.h>

#ifndef QUOREL_APPLICATION_ADMISE
#define QUOREL_APPLICATION_ADMISE ""
#endif
#ifndef QUOREL_REGLES_DEFAUT
#define QUOREL_REGLES_DEFAUT ""
#endif
#ifndef QUOREL_REPOS_MS
#define QUOREL_REPOS_MS 30000
#endif

#ifdef QUOREL_FENETRE_DE_TEST
#include "LecteurCommun/ApplicationsLisibles.h"
#endif

// Setup runs in dependency order: the bus first, then the readers built on it, then the service
// that takes ownership of the state. The process exits with 1 if the session bus is unreachable or
// the service cannot be published, otherwise with the event loop's code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Both names must be set before the default-constructed QSettings below, which derives its
    // storage location from them.
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlometre"));

#ifdef QUOREL_FENETRE_DE_TEST
    // Construction de test, jamais installée : la fenêtre d'appel des tests est lisible.
    Lecteur::ApplicationsLisibles::ajouterPourLesTests({"visio-test",
                                                        {"fr.quorel.test.Visio"},
                                                        Lecteur::MoteurLisible::natif,
                                                        true,
                                                        QStringLiteral("visio-test"),
                                                        {{QStringLiteral(QUOREL_FENETRE_DE_TEST)}, {}}});
#endif

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 1;
    Plateforme::ProcessusLinux systeme;
    Plateforme::AccessibiliteAtSpi ax(bus);
    QSettings reglages;
    std::optional<QByteArray> regles;
    // If the file cannot be opened, regles stays empty, which differs from an empty file. The read
    // stops at 65537 bytes, one past 64 KiB, so a file of 65536 bytes or less arrives whole and a
    // longer one shows up as exactly 65537.
    if (QFile f(Plateforme::cheminInstalle(QStringLiteral(QUOREL_REGLES_DEFAUT))); f.open(QIODevice::ReadOnly))
        regles = f.read(65537);
    QList<std::uint32_t> proprietaires{0};
#ifdef QUOREL_FENETRE_DE_TEST
    proprietaires << static_cast<std::uint32_t>(::getuid());
#endif
    Lecteur::Processus processus(systeme, QDir::homePath(), Lecteur::Processus::dossiersGardesXdg(), proprietaires);
    // The timer is started before the lambda copies it, so the copy counts from the same instant.
    // The state thus gets a wall clock in milliseconds and a monotonic one in nanoseconds.
    QElapsedTimer monotone;
    monotone.start();
    auto etat = std::make_unique<Lecteur::EtatDuService>(
        ax, systeme, processus, Lecteur::RegistreDArmement(reglages), regles,
        Lecteur::EtatDuService::Horloges{[] { return QDateTime::currentMSecsSinceEpoch(); },
                                         [monotone] { return monotone.nsecsElapsed(); }},
        Lecteur::EtatDuService::EmplacementDeSonde::xdg());
    const Lecteur::Admission admission(systeme, Plateforme::cheminInstalle(QStringLiteral(QUOREL_APPLICATION_ADMISE)),
                                       static_cast<std::uint32_t>(::getuid()));
    Lecteur::BusLecteur service(bus, std::move(etat), admission, QUOREL_REPOS_MS);
    // Connected before publication, so no repos signal can be emitted without a listener once
    // calls arrive.
    QObject::connect(&service, &Lecteur::BusLecteur::repos, &app, &QCoreApplication::quit);
    if (!service.publier())
        return 1;
    return app.exec();
}
