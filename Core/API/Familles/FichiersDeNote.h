#pragma once
// Les fichiers des notes : l'image d'un bloc, le fichier joint envoyé depuis
// un fichier local, et le téléchargement d'un fichier joint.

#include "Core/API/API.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

struct API::ImageDeposee {
    QString url;
    std::optional<QString> error;
};
QUOREL_JSON(API::ImageDeposee, url, error)
QUOREL_JSON_EXTERNE(API::ImageDeposee)

namespace FichiersDeNote {

// Le texte de refus d'un envoi trop gros sans explication du service, et celui
// d'un fichier disparu.
inline const QString tropGros = QStringLiteral("Ce fichier dépasse 100 Mo : il ne peut pas être joint à une note.");
inline const QString plusDisponible = QStringLiteral("Ce fichier n'est plus disponible.");

// La limite d'une partie : "Quorel-" et un UUID neuf en majuscules.
QString nouvelleLimite();

// Le dossier d'un fichier joint téléchargé, dans celui des fichiers joints :
// l'identifiant lui-même quand il est simple, sinon une empreinte qui ne peut
// pas être un identifiant simple.
QString dossierDuFichierJoint(const QString& id);
// Un dossier neuf pour un téléchargement de ce fichier, créé à côté des autres
// ("<dossier du fichier>.<suffixe>") : deux ouvertures du même fichier ont
// chacune leur copie, et fermer l'une n'efface pas l'autre. Vide en cas d'échec.
QString dossierDUnTelechargement(const QString& id);

}  // namespace FichiersDeNote
