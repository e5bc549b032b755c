#pragma once
// Les plages en ligne d'un texte de bloc (couleur, surlignage, soulignement et
// marqueurs d'attributs), le texte sans mise en forme et la peinture des couleurs.
// Toutes les positions sont en unités UTF-16.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

inline constexpr std::array<QStringView, 3> CLES_MARQUEUR = {u"couleur", u"entete", u"id"};

struct NuancesTeinte {
    QString clair;
    QString sombre;
};
const QHash<QString, NuancesTeinte>& PALETTE();

struct CouleurAPeindre {
    QString hex;
    double opacite = 1.0;
    bool operator==(const CouleurAPeindre&) const = default;
};
std::optional<CouleurAPeindre> teinteCouleur(QStringView valeur, bool sombre);

struct PlageEnLigne {
    enum class Nature { couleur, souligne, marqueur };
    Nature nature = Nature::couleur;
    QString couleur;
    qsizetype debut = 0;
    qsizetype fin = 0;
    QList<qsizetype> balises;
    bool operator==(const PlageEnLigne&) const = default;
};
std::optional<PlageEnLigne::Nature> natureDePlage(QStringView brut);

QList<PlageEnLigne> plagesEnLigne(QStringView texte);
QString sansMiseEnForme(const QString& texte);
