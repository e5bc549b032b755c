#pragma once
// Un fichier en route vers le service comme pièce jointe, la liste des types
// acceptés, et l'état de la visionneuse d'images (zoom, déplacement,
// fermeture d'un glissé vers le bas).

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

struct PieceJointe {
    QUuid id = QUuid::createUuid();
    QString nom;
    QString type;  // type MIME ; les images commencent par "image/"
    QByteArray donnees;

    // 15 Mio : une pièce de cette taille passe, un octet de plus est refusé
    // (au composeur comme au partage).
    static constexpr qint64 tailleMaximale = 15'728'640;

    bool estImage() const { return type.startsWith(QLatin1String("image/")); }
    // Les dix types acceptés (noms MIME ; "image/*" pour toute image), construits une fois.
    static const QStringList& typesAcceptes();
    // Un type MIME est-il accepté ?
    static bool accepte(const QString& type);
};

// Le zoom et le déplacement d'une image ouverte.
struct EtatVisionneuse {
    double echelle = 1;
    double echelleAncree = 1;
    QPointF decalage;
    QPointF decalageAncre;

    // Pendant un pincement : l'échelle ancrée fois le grossissement, entre 0,6 et 6.
    void pincer(double grossissement);
    // Fin du pincement : ramenée entre 1 et 6 ; à 1, plus de décalage.
    void finPincement();
    // Pendant un glissé : ne déplace l'image qu'au-delà de l'échelle 1.
    void glisser(QPointF translation);
    // Fin d'un glissé ; vrai quand la visionneuse doit se fermer (à l'échelle 1,
    // plus de 120 points vers le bas).
    bool finGlisse(QPointF translation);
    // Double clic : 2,5 depuis 1, sinon retour à 1 sans décalage.
    void doubleClic();
};
