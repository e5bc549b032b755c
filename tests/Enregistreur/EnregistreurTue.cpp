// Un processus qui enregistre une réunion pour de vrai (vraie captation,
// serveur de son de test, route du fichier audio) jusqu'à ce qu'on le tue.
// Usage : quorel-test-enregistreur DOSSIER [BASE EMAIL MOT-DE-PASSE] ; écrit
// « pret » une fois l'enregistrement démarré. Avec un service, il s'y
// connecte, et SIGTERM passe par la règle de sortie de l'application : le
// dépôt d'abord, la fin ensuite.

#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Session/Session.h"
#include "Plateforme/Bureau/RelaisDeReouverture.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "UI/Application/DelegueMac.h"
#include "UI/Application/EnregistreurBranche.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Reports its result on stdout and through the exit code: 3 if the connection fails, 2 if the
// recording does not start. The strings are taken by value because the coroutine outlives its
// caller's statement; the recorder and session must last as long as it does.
QCoro::Task<> demarrer(Enregistrement::Enregistreur& e, Session* session, QString email, QString motDePasse) {
    if (session) {
        co_await session->connexion(email, motDePasse);
        if (session->etat() != Session::Etat::pret()) {
            std::printf("echec connexion\n");
            // Output to a pipe is buffered, so without the flush the waiting process might not see
            // the line in time.
            std::fflush(stdout);
            QCoreApplication::exit(3);
            co_return;
        }
    }
    co_await e.demarrer(QStringLiteral("n1"), QStringLiteral("Réunion tuée"), session, true, false);
    // demarrer() gives no result of its own; a note being set is the sign of success.
    if (e.noteId()) {
        std::printf("pret\n");
    } else {
        std::printf("echec %s\n", e.erreur().value_or(QString()).toUtf8().constData());
        QCoreApplication::exit(2);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage : %s DOSSIER\n", argv[0]);
        return 1;
    }
    const QString dossier = QString::fromLocal8Bit(argv[1]);
    Defauts::standard().utiliserFichier(QDir(dossier).filePath(QStringLiteral("reglages.ini")));
    // Written before the recorder is built, and after the change of file so that it lands in
    // DOSSIER.
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    // Une langue sans modèle ici : la route du fichier.
    Defauts::standard().ecrire(Enregistrement::Memoires::cleLangue, QStringLiteral("fr-FR"));
    Captation::MagasinSourdines::oublierCache();
    Enregistrement::JournalEnregistrement::utiliserDossier(QDir(dossier).filePath(QStringLiteral("Quorel")));

    // The registry and the recorder are built on these objects, and locals die in reverse order,
    // so keep them declared first.
    Plateforme::SonPipeWire son;
    Plateforme::TableProcessusLinux table;
    Plateforme::EntreesBureauLinux entrees;
    Captation::RegistreApplications registre(son, table, entrees, std::int32_t(getpid()));
    Captation::AutorisationEnregistrement autorisation;
    Enregistrement::Enregistreur enregistreur(
        {son, registre, autorisation, Plateforme::Veille::courante(), Defauts::standard()});

    std::unique_ptr<Session> session;
    // All three service arguments are needed: with DOSSIER, BASE and EMAIL argc is 4, and the
    // recording runs without a session.
    if (argc >= 5)
        session = std::make_unique<Session>(QUrl(QString::fromLocal8Bit(argv[2])));
    EnregistreurBranche branche(enregistreur);
    // The unqualified Enregistreur is not the class of the Enregistrement namespace. It receives
    // the address of a local, withdrawn after exec().
    Enregistreur::installer(&branche);
    ServicesDeLancement lancement;
    SortieDuProgramme sortie({}, [] { return false; });
    DelegueMac delegue(sortie, lancement);
    // The exit rule and the delegate need each other, so the link is completed once both exist.
    sortie.lier(&delegue);
    Plateforme::SignalDeFin fin;
    QObject::connect(&fin, &Plateforme::SignalDeFin::recu, &sortie, &SortieDuProgramme::demander);

    const QString email = argc >= 5 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString motDePasse = argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    // Put off until the event loop runs: QCoreApplication::exit() has no effect before exec(), and
    // a failed start relies on it. The captured locals stay alive until exec() returns.
    QTimer::singleShot(0, &app,
                       [&] { [[maybe_unused]] auto t = demarrer(enregistreur, session.get(), email, motDePasse); });
    const int code = app.exec();
    // Must come before main returns, while branche still exists.
    Enregistreur::installer(nullptr);
    return code;
}
