#pragma once
// Les attributs d'un bloc, portés par un commentaire HTML dans le Markdown :
// "<!--couleur:bleu entete:non id:ab12cd-->".

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

enum class CleAttribut { couleur, entete, id };

struct AttributsDeBloc {
    QString couleur;
    QString entete;
    QString id;
    bool operator==(const AttributsDeBloc&) const = default;
};

// L'intérieur d'un commentaire d'attributs ; rien quand un seul jeton est invalide.
std::optional<AttributsDeBloc> lireAttributs(QStringView interieur);
// Une ligne faite du seul commentaire d'attributs.
std::optional<AttributsDeBloc> ligneDAttributs(QStringView ligne);

struct TexteEtAttributs {
    QString texte;
    AttributsDeBloc attributs;
};
// Le texte d'un bloc sans son commentaire d'attributs final.
TexteEtAttributs attributsEnFin(QStringView texte);

struct VueEtAttributs {
    // Un début du texte lu.
    QStringView texte;
    AttributsDeBloc attributs;
};
// La même lecture, sans copier le texte.
VueEtAttributs vueSansAttributsEnFin(QStringView texte);
