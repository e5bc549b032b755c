#pragma once
// Ce que l'enregistrement de démarrage porte des écrans servis et de
// l'apparence : l'écran d'accord aux fournisseurs d'IA (avec le refus d'une
// réponse à cet accord), l'hébergement, le compte connecté offert comme
// ressource et l'apparence servie.

#include "Core/Apparence/ThemeServi.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/VueComptes.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

// Un fournisseur d'IA couvert par l'accord. Ne fait jamais échouer.
struct PrestataireIA {
    QString id;
    QString nom;
    QString role;
    QString lieu;
    bool horsUE = false;
    bool nouveau = false;
    bool operator==(const PrestataireIA&) const = default;
};
template <>
struct Json::Codec<PrestataireIA> {
    static void encoder(Valeur& v, const PrestataireIA& x);
    static void decoder(const Valeur& v, PrestataireIA& x);
};

// L'écran d'accord. Ne fait jamais échouer : une valeur qui n'est pas un objet
// donne l'écran par défaut (qui ne demande pas d'accord).
struct VueAccordIA {
    bool requis = false;
    bool indisponible = false;
    QString version;
    QString titre;
    QString intro;
    QList<PrestataireIA> tiers;  // sans les lignes au nom vide
    QStringList notes;           // vide dès qu'un élément n'est pas un texte
    std::optional<QString> accepteLe;
    QString politiqueUrl;

    // « Accord donné le 4 mars 2025. », ou rien sans date lisible.
    std::optional<QString> phraseDAccord() const;
    // La politique de confidentialité quand c'est une adresse http(s) avec un hôte.
    std::optional<QUrl> politique() const;

    bool operator==(const VueAccordIA&) const = default;
};
template <>
struct Json::Codec<VueAccordIA> {
    static void encoder(Valeur& v, const VueAccordIA& x);
    static void decoder(const Valeur& v, VueAccordIA& x);
};

namespace AccordIA {

// Le jour d'un instant écrit en français (« 4 mars 2025 »), dans le fuseau de l'appareil.
QString jourLisible(const QDateTime& date);

}  // namespace AccordIA

// Le corps d'une réponse à l'accord refusée par le service.
struct RefusDAccord {
    std::optional<QString> error;
    std::optional<QString> code;
    std::optional<VueAccordIA> vue;  // l'écran tel qu'il est sur le service

    // Rien quand le corps n'est pas un objet JSON.
    static std::optional<RefusDAccord> lire(const QString& corps);

    bool operator==(const RefusDAccord&) const = default;
};

// Ne fait jamais échouer : ce qui manque ou se lit mal reste vide.
struct HebergementServi {
    QString reglages;
    QString selecteur;
    bool operator==(const HebergementServi&) const = default;
};
template <>
struct Json::Codec<HebergementServi> {
    static void encoder(Valeur& v, const HebergementServi& x);
    static void decoder(const Valeur& v, HebergementServi& x);
};

// Le thème et l'apparence servis sont ceux de Core/Apparence/ThemeServi.h.
