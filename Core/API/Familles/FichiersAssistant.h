#pragma once
// Les documents produits par l'assistant : pages, suppression, lien public,
// reprise, aperçu et téléchargements vers un fichier local.

#include "Core/API/API.h"
#include "Core/Modeles/Models/GeneratedFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <stdexcept>

struct API::Files {
    QList<GeneratedFile> files;
    qint64 total = 0;
};
QUOREL_JSON(API::Files, files, total)

struct API::DemandeDeLienDeFichier {
    std::optional<bool> confirme;  // vrai ou absent
};
QUOREL_JSON(API::DemandeDeLienDeFichier, confirme)

// Les fichiers reçus posés sur le disque : dans le dossier "telechargements" du
// dossier temporaire privé du programme (0700), sous un nom rendu sûr, si bien
// qu'un nom venu du service ne choisit jamais de dossier.
namespace DepotLocal {

class Erreur : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "/", "\", ":" et les caractères de contrôle deviennent "_", les blancs des
// bords tombent ; vide, "." ou ".." : le repli ; au plus 120 caractères.
QString nomSur(const QString& nom, const QString& repli);
// Le chemin local d'un nom (le dossier est créé s'il manque) ; lève Erreur.
QString destination(const QString& nom);
// Écrit les octets d'un coup (à côté, puis à la place), lisibles du seul
// utilisateur ; rend l'adresse du fichier ; lève Erreur.
QUrl poser(const QString& nom, const QByteArray& octets);

}  // namespace DepotLocal
