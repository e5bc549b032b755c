#include "Entree.h"

#include "Commun/BoitePartage.h"
#include "Plateforme/Bureau/EcranDisponible.h"
#include "Plateforme/RelaisAdresses.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace Entree {

Demande lire(const QStringList& arguments) {
    Demande d;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--partager") {
            d.genre = Demande::Genre::partager;
            d.fichiers = arguments.mid(i + 1);
            return d;
        }
        const QUrl adresse(a, QUrl::StrictMode);
        const QString schema = adresse.scheme().toLower();
        if (schema == u"quorel" || schema == u"quorel-partage") {
            d.genre = Demande::Genre::relayer;
            d.adresse = adresse;
            return d;
        }
    }
    return d;
}

bool lancerSansRelais(const QUrl& adresse) {
    return adresse.scheme().toLower() == u"quorel-partage";
}

std::optional<int> partager(const QStringList& fichiers) {
    if (fichiers.isEmpty()) {
        QTextStream(stderr) << "quorel --partager : aucun fichier à partager.\n";
        return 2;
    }
    BoitePartage::Refus refus;
    const int deposees = BoitePartage::deposer(fichiers, std::nullopt, &refus);
    // Les limites en Mio, comme le composeur les dit.
    const auto mo = [](qint64 octets) { return QString::number(octets / (1024 * 1024)); };
    for (const QString& fichier : refus.tropGrands)
        QTextStream(stderr) << "quorel --partager : « " << QFileInfo(fichier).fileName() << " » dépasse "
                            << mo(BoitePartage::tailleMaximale) << " Mo : il ne peut pas être partagé.\n";
    for (const QString& fichier : refus.horsDuPartage)
        QTextStream(stderr) << "quorel --partager : « " << QFileInfo(fichier).fileName()
                            << " » n'entre plus dans ce partage, qui tient " << mo(BoitePartage::repriseMaximale)
                            << " Mo en tout : il n'est pas partagé.\n";
    if (deposees == 0) {
        QTextStream(stderr) << "quorel --partager : aucun fichier n'a pu être déposé.\n";
        return 1;
    }
    if (const auto illisibles = fichiers.size() - deposees - refus.tropGrands.size() - refus.horsDuPartage.size();
        illisibles > 0)
        QTextStream(stderr) << "quorel --partager : " << illisibles << " fichier(s) illisible(s) laissé(s) de côté.\n";
    if (Plateforme::RelaisAdresses::transmettre(QUrl(QStringLiteral("quorel-partage:"))))
        return 0;
    if (!sePeutLancer())
        return 0;
    // Personne pour le recevoir : l'application le relèvera à son démarrage.
    return std::nullopt;
}

bool sePeutLancer() {
    if (Plateforme::ecranDisponible())
        return true;
    QTextStream(stderr) << "quorel : Quorel n'est pas ouvert et aucun écran n'est disponible ; "
                           "le partage attend le prochain lancement de Quorel.\n";
    return false;
}

}  // namespace Entree
