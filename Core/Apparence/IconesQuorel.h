#pragma once
// Le catalogue d'icônes servi, ses deux règles (clé d'une valeur d'icône,
// filtre) et le magasin qui le charge une fois par processus.

#include "Core/Json/Json.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

class API;

struct IconesQuorel {
    struct Tuile {
        double marge = 0.12;
        double rayon = 0.22;
        bool operator==(const Tuile&) const = default;
    };
    struct Categorie {
        QString cle;
        QString libelle;
        bool operator==(const Categorie&) const = default;
    };
    struct Couche {
        QString d;
        std::optional<QString> remplissage;
        std::optional<QString> trait;
        double epaisseur = 1;
        std::optional<QString> bouts;
        std::optional<QString> jointures;
        QList<double> pointilles;
        double opacite = 1;
        bool multiplier = false;
        bool operator==(const Couche&) const = default;
    };
    struct Icone {
        QString cle;
        QString libelle;
        QString categorie;
        QString motsCles;
        QList<Couche> couches;
        bool operator==(const Icone&) const = default;
    };

    double boite = 108;
    QString papier = QStringLiteral("#FFFFFF");
    Tuile tuile;
    QString grain;
    QList<Categorie> categories;
    QList<Icone> icones;
    bool operator==(const IconesQuorel&) const = default;
};

// Chaque champ se lit seul : absent, null ou mal typé, il garde sa valeur
// par défaut ; seul un document qui n'est pas un objet échoue.
template <>
struct Json::Codec<IconesQuorel> {
    static void encoder(Valeur& v, const IconesQuorel& x);
    static void decoder(const Valeur& v, IconesQuorel& x);
};

namespace IconesQuorelRegles {
// "quorel:" suivi d'une clé de [a-z0-9_-] ; sinon absent.
std::optional<QString> cle(const std::optional<QString>& valeur);
// Les icônes dont le texte de recherche contient chaque mot, dans l'ordre du catalogue.
QList<IconesQuorel::Icone> filtrer(const IconesQuorel& icones, const QString& recherche);
// Replie les diacritiques puis passe en minuscules.
QString replier(const QString& texte);
}  // namespace IconesQuorelRegles

class MagasinIconesQuorel final : public QObject {
    Q_OBJECT
public:
    static MagasinIconesQuorel& partage();

    const std::optional<IconesQuorel>& icones() const { return icones_; }
    const QImage& grain() const { return grain_; }
    bool enCours() const { return enCours_; }

    // Lance le chargement s'il n'est ni fait ni en cours, et rend la main.
    void charger();
    std::optional<IconesQuorel::Icone> icone(const std::optional<QString>& valeur) const;

    // Le client à utiliser (par défaut API::courante()).
    void utiliser(API* api);
    // Pour les tests : revient à l'état « pas chargé ».
    void oublier();

signals:
    void iconesChangees();

private:
    MagasinIconesQuorel() = default;
    void adopter(IconesQuorel catalogue);

    std::optional<IconesQuorel> icones_;
    QHash<QString, IconesQuorel::Icone> parCle_;
    QImage grain_;
    bool enCours_ = false;
    API* api_ = nullptr;
    int epoque_ = 0;
};
