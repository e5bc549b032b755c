#pragma once
// Les documents produits par l'assistant : pages, suppression, lien public,
// reprise, aperçu et téléchargements vers un fichier local.

#include "Core/API/API.h"
#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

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
QUOREL_JSON_EXTERNE(API::Files)

struct API::DemandeDeLienDeFichier {
    std::optional<bool> confirme;  // vrai ou absent
};
QUOREL_JSON(API::DemandeDeLienDeFichier, confirme)
QUOREL_JSON_EXTERNE(API::DemandeDeLienDeFichier)

// Les fichiers reçus posés sur le disque (API::telechargerDans), là où
// `FichiersPoses::destination` les place : un nom venu du service ne choisit
// jamais de dossier. Écrits à côté puis mis à leur place, lisibles du seul
// utilisateur ; un échec d'écriture lève Erreur.
namespace DepotLocal {

using Erreur = ErreurFichier;

}  // namespace DepotLocal
