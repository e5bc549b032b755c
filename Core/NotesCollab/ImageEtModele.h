#pragma once
// Le sort des images jointes à une question selon le modèle choisi : jointes,
// refusées, ou refusées avec un modèle du compte qui les lit.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ImageEtModele {

struct Modele {
    QString id;
    QString name;
    bool vision = false;
    bool operator==(const Modele&) const = default;
};

struct Sort {
    enum class Cas { proposer, refuser, joindre };
    Cas cas = Cas::joindre;
    QString message;
    QString action;  // `proposer` seulement
    QString vers;    // `proposer` seulement
    bool operator==(const Sort&) const = default;
};

Sort sort(const QString& modele, const QList<Modele>& modeles);
// La phrase sous la zone de dépôt quand le modèle choisi ne lit pas les images.
std::optional<QString> precisionDeLaZoneDeDepot(const QString& modele, const QList<Modele>& modeles);

}  // namespace ImageEtModele
