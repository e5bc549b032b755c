// Le programme quorel. Lancé par le gestionnaire du schéma "quorel:" avec une
// adresse, il la remet à l'instance en marche et s'arrête.

#include "PlateformeLinux.h"

#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Journal.h"
#include "Core/JournalSession/JournalSession.h"
#include "Core/Session/Serveur.h"
#include "Core/Surveillance/Surveillance.h"
#include "Plateforme/RelaisAdresses.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        const QUrl adresse(argument, QUrl::StrictMode);
        const QString schema = adresse.scheme().toLower();
        if (schema == u"quorel" || schema == u"quorel-partage")
            return Plateforme::RelaisAdresses::transmettre(adresse) ? 0 : 1;
    }

    PlateformeLinux plateforme;
    if (!plateforme.seule()) {
        QTextStream(stderr) << "Quorel est déjà ouvert.\n";
        return 0;
    }
    // L'écran de la session précédente est copié avant que rien ne l'écrase.
    MemoireDEcran::preparer(Defauts::standard());
    Surveillance::demarrer();
    JournalSession::noter(QStringLiteral("lancement"), Serveur::actuel());
    QTextStream(stdout) << "Service : " << Serveur::actuel().toString() << "\n"
                        << "La fenêtre de l'application n'existe pas encore ; "
                           "scripts/demo.sh lance la doublure du service avec un compte de démonstration.\n";
    return 0;
}
