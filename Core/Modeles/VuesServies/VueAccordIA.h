#pragma once
// Ce que l'enregistrement de démarrage porte des écrans servis et de
// l'apparence : l'écran d'accord du fournisseur d'IA, l'hébergement, le compte
// connecté offert comme ressource et l'apparence servie. Le modèle ne lit aucun
// de leurs champs : ce qui n'est pas décrit reste tel que servi.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Ne fait jamais échouer : une valeur qui n'est pas un objet donne l'écran par défaut.
struct VueAccordIA {
    Json::Valeur servi = Json::Valeur::object();
};
template <>
struct Json::Codec<VueAccordIA> {
    static void encoder(Valeur& v, const VueAccordIA& x) { v = x.servi; }
    static void decoder(const Valeur& v, VueAccordIA& x);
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

// Un service du compte connecté, gardé tel que servi (un objet).
struct ServiceCompte {
    Json::Valeur servi = Json::Valeur::object();
};
template <>
struct Json::Codec<ServiceCompte> {
    static void encoder(Valeur& v, const ServiceCompte& x) { v = x.servi; }
    static void decoder(const Valeur& v, ServiceCompte& x);
};

struct RessourceCompte {
    QString appId;
    QString libelle;
    QString fournisseurLibelle;
    QString etat;
    std::optional<QString> adresse;
    QList<ServiceCompte> services;
    std::optional<QString> message;
};
QUOREL_JSON(RessourceCompte, appId, libelle, fournisseurLibelle, etat, adresse, services, message)

// Un thème servi, gardé tel que servi (un objet).
struct ThemeServi {
    Json::Valeur servi = Json::Valeur::object();
};
template <>
struct Json::Codec<ThemeServi> {
    static void encoder(Valeur& v, const ThemeServi& x) { v = x.servi; }
    static void decoder(const Valeur& v, ThemeServi& x);
};

struct ApparenceServie {
    QString theme;
    std::optional<QString> mode;
    QList<ThemeServi> themes;
};
QUOREL_JSON(ApparenceServie, theme, mode, themes)
