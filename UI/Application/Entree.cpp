#include "Entree.h"

#include "Commun/BoitePartage.h"
#include "Plateforme/RelaisAdresses.h"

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
    const int deposees = BoitePartage::deposer(fichiers);
    if (deposees == 0) {
        QTextStream(stderr) << "quorel --partager : aucun fichier n'a pu être déposé.\n";
        return 1;
    }
    if (deposees < fichiers.size())
        QTextStream(stderr) << "quorel --partager : " << (fichiers.size() - deposees)
                            << " fichier(s) illisible(s) laissé(s) de côté.\n";
    if (Plateforme::RelaisAdresses::transmettre(QUrl(QStringLiteral("quorel-partage:"))))
        return 0;
    // Personne pour le recevoir : l'application le relèvera à son démarrage.
    return std::nullopt;
}

}  // namespace Entree
