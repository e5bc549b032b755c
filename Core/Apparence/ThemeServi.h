#pragma once
// Les thèmes de couleurs servis : deux palettes de 34 rôles (clair et
// sombre) et, au besoin, des voiles en dégradé derrière la page et la barre
// latérale. Le thème intégré est en vigueur tant que rien n'est adopté.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QGradient>

#include <array>
#include <optional>

// Un rôle de la palette : le champ texte qu'il désigne.
struct Palette;
using Role = QString Palette::*;

struct Palette {
    QString fond = QStringLiteral("#FDFDFC");
    QString encre = QStringLiteral("#231F1F");
    QString encreAttenuee = QStringLiteral("#6C6660");
    QString carte = QStringLiteral("#FFFFFF");
    QString action = QStringLiteral("#A754B8");
    QString surAction = QStringLiteral("#FFFFFF");
    QString actionSurvol = QStringLiteral("#9C48AD");
    QString neutreSurvol = QStringLiteral("#F6F3E5");
    QString lien = QStringLiteral("#8C40BF");
    QString lavis = QStringLiteral("#F7E5FA");
    QString surLavis = QStringLiteral("#6B2E94");
    QString bordure = QStringLiteral("#EAE9E6");
    QString bulle = QStringLiteral("#F7E5FA");
    QString destructif = QStringLiteral("#EF4343");
    QString navFond = QStringLiteral("#F5F5F4");
    QString navEncre = QStringLiteral("#231F1F");
    QString navEncreAttenuee = QStringLiteral("#6C6660");
    QString navSurface = QStringLiteral("#E7E7E4");
    QString navSurfaceForte = QStringLiteral("#FFFFFF");
    QString navLien = QStringLiteral("#8C40BF");
    QString champ = QStringLiteral("#F3F3F1");
    QString surChamp = QStringLiteral("#231F1F");
    QString succes = QStringLiteral("#00BD7E");
    QString succesEncre = QStringLiteral("#009966");
    QString marqueJaune = QStringLiteral("#F1BB3B");
    QString marqueVert = QStringLiteral("#50C3A1");
    QString marqueBleu = QStringLiteral("#6EC7E7");
    QString marqueViolet = QStringLiteral("#CF76DB");
    QString avertissement = QStringLiteral("#FF9900");
    QString avertissementEncre = QStringLiteral("#E07000");
    QString info = QStringLiteral("#00A7F5");
    QString infoEncre = QStringLiteral("#0084D1");
    QString separateur = QStringLiteral("#F5F4F3");
    QString encreTertiaire = QStringLiteral("#95908C");

    bool operator==(const Palette&) const = default;

    struct Cle {
        const char* json;
        Role role;
    };
    // Les 34 couples (clé JSON, rôle), dans l'ordre de la palette.
    static const std::array<Cle, 34>& cles();
    // La clé JSON d'un rôle ("" pour un rôle inconnu).
    static const char* nomDe(Role role);

    // La palette sombre du thème intégré.
    static Palette sombreIntegree();
};

struct Voile {
    struct Arret {
        QString hex;
        double alpha = 0;
        double at = 0;
        bool operator==(const Arret&) const = default;
    };

    QString forme = QStringLiteral("radial");
    double cx = 0.5;
    double cy = 0;
    double rx = 1.2;
    double ry = 0.9;
    double hauteur = 520;
    double angle = 172;
    QList<Arret> arrets;

    bool operator==(const Voile&) const = default;

    // Les arrêts du dégradé, dans l'ordre servi, ni triés ni bornés.
    QGradientStops stops() const;
};

struct Voiles {
    std::optional<Voile> fond;
    std::optional<Voile> nav;
    bool operator==(const Voiles&) const = default;
};

struct ThemeServi {
    struct VoilesParMode {
        Voiles light;
        Voiles dark;
        bool operator==(const VoilesParMode&) const = default;
    };

    QString key;
    QString label;
    Palette light;
    Palette dark;
    std::optional<VoilesParMode> voiles;

    bool operator==(const ThemeServi&) const = default;

    // Le thème « clair » en vigueur avant toute adoption.
    static ThemeServi integre();
};

struct ApparenceServie {
    QString theme;
    std::optional<QString> mode;
    QList<ThemeServi> themes;
    bool operator==(const ApparenceServie&) const = default;
};

// Une couleur depuis "#RRGGBB" (le # est facultatif) ; magenta opaque pour
// tout autre texte.
QColor couleurHex(const QString& texte);
// Les trois canaux d'un texte "#RRGGBB", absents quand il se lit mal.
std::optional<std::array<int, 3>> canauxHex(const QString& texte);

QUOREL_JSON(Voile::Arret, hex, alpha, at)
QUOREL_JSON_EXTERNE(Voile::Arret)
QUOREL_JSON(Voiles, fond, nav)
QUOREL_JSON_EXTERNE(Voiles)
QUOREL_JSON(ThemeServi, key, label, light, dark, voiles)
QUOREL_JSON_EXTERNE(ThemeServi)
QUOREL_JSON(ApparenceServie, theme, mode, themes)
QUOREL_JSON_EXTERNE(ApparenceServie)

template <>
struct Json::Codec<Palette> {
    static void encoder(Valeur& v, const Palette& x);
    static void decoder(const Valeur& v, Palette& x);
};
template <>
struct Json::Codec<ThemeServi::VoilesParMode> {
    static void encoder(Valeur& v, const ThemeServi::VoilesParMode& x);
    static void decoder(const Valeur& v, ThemeServi::VoilesParMode& x);
};
template <>
struct Json::Codec<Voile> {
    static void encoder(Valeur& v, const Voile& x);
    static void decoder(const Valeur& v, Voile& x);
};
