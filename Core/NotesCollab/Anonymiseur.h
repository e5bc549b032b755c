#pragma once
// La restauration locale d'un texte anonymisé : la table de correspondance en
// CSV, les jetons reconnus même un peu reformatés, les valeurs remises. Rien
// ne part au service.

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Anonymiseur {

struct Ligne {
    QString jeton;
    QString valeur;
    QString type;
    bool operator==(const Ligne&) const = default;
};

struct Restauration {
    QString texte;
    qint64 restaures = 0;
    QStringList nonResolus;  // tels qu'écrits, sans répétition
    bool operator==(const Restauration&) const = default;
};

// Les rangées du CSV (virgule, guillemets doublés, CR LF), cellules non rognées.
QList<QStringList> csvLignes(const QString& csv);
// Les rangées utilisables : un jeton bien formé en première cellule, sans l'en-tête.
QList<Ligne> lignesDeTable(const QString& csv);
Restauration restaurer(const QString& texte, const QString& table);
// Le motif qui reconnaît un jeton dans le texte, même un peu reformaté.
const QRegularExpression& motifTolerant();

}  // namespace Anonymiseur
