#pragma once
// Les pièces jointes de la prochaine question : une photo choisie, des
// fichiers importés ou déposés. La taille se compare avant toute lecture :
// au-delà de la limite, le fichier est refusé sans être lu. Une photo prend
// le type de ses octets ; un fichier, celui de son extension.

#include "Core/Apparence/PieceJointe.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

namespace Plateforme {
class ChoixDePhotos;
}

// La lecture d'un fichier local en pièce jointe, pour le composeur comme pour
// les pièces partagées par une autre application.
struct LectureDePiece {
    enum class Issue { lue, tropVolumineuse, illisible };
    Issue issue = Issue::illisible;
    PieceJointe piece;

    static constexpr qint64 limite = PieceJointe::tailleMaximale;
    static QString refus();
    // Un fichier ordinaire seulement ; jamais plus de `limite` + 1 octets lus.
    static LectureDePiece lire(const QString& chemin);
    // Le type MIME tiré de l'extension ; "application/octet-stream" sans elle.
    static QString typeDuNom(const QString& nom);
};

class PiecesDuComposeur final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<PieceJointe>& pieces() const { return pieces_; }
    void retirer(const QUuid& id);
    // Les pièces remises à l'envoi ; la liste se vide.
    QList<PieceJointe> prendre();
    void ajouter(PieceJointe piece);
    // Toutes les pièces d'un coup (celles qu'un hôte tient pour le composeur).
    void remplacer(QList<PieceJointe> pieces);

    // L'élément que le sélecteur de photos a rendu : rien quand il ne donne
    // rien ou ne se lit pas, un refus au-delà de la limite.
    void ajouterPhoto(Plateforme::ChoixDePhotos& choix, const QString& element);
    // Dans l'ordre ; les adresses qui ne sont pas des fichiers locaux et les
    // fichiers illisibles sont passés sans rien dire, chaque fichier trop gros
    // est refusé, les autres continuent. Vrai quand au moins une adresse est venue.
    bool ajouterFichiers(const QList<QUrl>& adresses);

    // Le nom et le type d'une photo d'après ses octets ("photo.png", "image/png").
    static PieceJointe photoDe(QByteArray octets);

signals:
    void piecesChangees();
    // Un refus à montrer à l'utilisateur.
    void refuse(const QString& texte);

private:
    QList<PieceJointe> pieces_;
};
