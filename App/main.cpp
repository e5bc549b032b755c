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
#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

#include <optional>

namespace {

void nommer() {
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));
}

// L'adresse "quorel:" ou "quorel-partage:" passée en argument, s'il y en a une.
std::optional<QUrl> adresseARelayer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QUrl adresse(QString::fromLocal8Bit(argv[i]), QUrl::StrictMode);
        const QString schema = adresse.scheme().toLower();
        if (schema == u"quorel" || schema == u"quorel-partage")
            return adresse;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Le relais d'une adresse se passe d'écran : il ne fait que la remettre.
    if (const auto adresse = adresseARelayer(argc, argv)) {
        QCoreApplication relais(argc, argv);
        nommer();
        return Plateforme::RelaisAdresses::transmettre(*adresse) ? 0 : 1;
    }

    QApplication app(argc, argv);
    nommer();
    PlateformeLinux plateforme;
    // Avant toute fenêtre : la face des titres, et l'aspect automatique, les
    // animations et la taille du texte qui suivent le bureau.
    Theme::preparerLeDemarrage(plateforme.schema());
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
