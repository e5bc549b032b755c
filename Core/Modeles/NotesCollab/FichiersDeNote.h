#pragma once
// Les fichiers des notes : le fichier déposé tel que le service le décrit, le
// nom sûr d'un fichier écrit ici, et le dossier des fichiers téléchargés.
// Un nom venu d'ailleurs ne choisit jamais un dossier.

#include "Core/Apparence/Picto.h"
#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stdexcept>

// Une erreur du système de fichiers (création, ouverture, lecture, écriture,
// déplacement), avec le texte du système.
class ErreurFichier : public std::runtime_error {
public:
    explicit ErreurFichier(const QString& texte) : std::runtime_error(texte.toStdString()) {}
};

// Un texte manquant ou nul est vide ; "octets" illisible vaut 0.
struct FichierDepose {
    QString id;
    QString url;
    QString nom;
    QString libelle;
    QString format;
    qint64 octets = 0;
    bool operator==(const FichierDepose&) const = default;
};
template <>
struct Json::Codec<FichierDepose> {
    static void decoder(const Valeur& v, FichierDepose& x);
};

namespace FichiersDeNote {

// "/", "\", ":" et les caractères de contrôle ou de format deviennent "_" ; le
// résultat est rogné des blancs ; vide, "." ou ".." donnent `repli` tel quel ;
// sinon ses 120 premiers caractères perçus.
QString nomSur(const QString& nom, const QString& repli);

// Les extensions des fichiers qu'une note accepte, dans l'ordre (17).
const QStringList& extensions();

// Le pictogramme d'un fichier, par l'extension de son nom (après son dernier
// point, sans casse) : image, grille, archive, document, sinon le trombone.
Picto picto(const QString& nom);

}  // namespace FichiersDeNote

namespace FichiersPoses {

// Le dossier des téléchargements, "telechargements" dans le dossier temporaire
// du programme ; et celui des fichiers joints, "fichiers-joints".
QString dossierTelechargements();
QString dossierFichiersJoints();

// L'emplacement d'un fichier téléchargé : dans le dossier des téléchargements
// (créé s'il manque ; ErreurFichier sinon), sous le nom sûr (repli "fichier").
// Le même nom donne toujours le même emplacement ; le fichier n'est pas créé.
QString destination(const QString& nom);

// Vide les deux dossiers ; n'échoue jamais.
void vider();

}  // namespace FichiersPoses
