// Un processus qui enregistre une réunion pour de vrai (vraie captation,
// serveur de son de test, route du fichier audio) jusqu'à ce qu'on le tue.
// Usage : quorel-test-enregistreur DOSSIER ; écrit « pret » une fois
// l'enregistrement démarré.

#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

QCoro::Task<> demarrer(Enregistrement::Enregistreur& e) {
    co_await e.demarrer(QStringLiteral("n1"), QStringLiteral("Réunion tuée"), nullptr, true, false);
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
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    Captation::MagasinSourdines::oublierCache();
    Enregistrement::JournalEnregistrement::utiliserDossier(QDir(dossier).filePath(QStringLiteral("Quorel")));

    Plateforme::SonPipeWire son;
    Plateforme::TableProcessusLinux table;
    Plateforme::EntreesBureauLinux entrees;
    Captation::RegistreApplications registre(son, table, entrees, std::int32_t(getpid()));
    Captation::AutorisationEnregistrement autorisation;
    Enregistrement::Enregistreur enregistreur(
        {son, registre, autorisation, Plateforme::Veille::courante(), Defauts::standard()});
    QTimer::singleShot(0, &app, [&] { [[maybe_unused]] auto t = demarrer(enregistreur); });
    return app.exec();
}
