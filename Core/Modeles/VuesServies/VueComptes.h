#pragma once
// Les comptes extérieurs connectés de l'utilisateur, tels que servis : lus
// strictement (un champ obligatoire absent fait échouer tout le document).

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct VueCapacite {
    QString cle;
    QString libelle;
    QString description;
    bool active = false;

    const QString& identite() const { return cle; }
    bool operator==(const VueCapacite&) const = default;
};
QUOREL_JSON(VueCapacite, cle, libelle, description, active)
QUOREL_JSON_EXTERNE(VueCapacite)

struct VueCompte {
    QString appId;
    QString fournisseur;
    QString fournisseurLibelle;
    QString nom;
    QString etat;
    std::optional<QString> adresse;
    QList<VueCapacite> capacites;
    std::optional<QString> message;
    std::optional<QString> explication;
    std::optional<QString> confirmationDeconnexion;
    std::optional<QString> deconnexion;

    const QString& identite() const { return appId; }
    // L'explication telle que servie, quand elle n'est pas blanche.
    std::optional<QString> explicationServie() const;
    // Le message de la confirmation de déconnexion.
    QString texteDeDeconnexion() const;
    bool operator==(const VueCompte&) const = default;
};
QUOREL_JSON(VueCompte, appId, fournisseur, fournisseurLibelle, nom, etat, adresse, capacites, message, explication,
            confirmationDeconnexion, deconnexion)
QUOREL_JSON_EXTERNE(VueCompte)

struct VueComptes {
    QList<VueCompte> comptes;
    QString avertissement;
    std::optional<QString> presentation;
    bool operator==(const VueComptes&) const = default;
};
QUOREL_JSON(VueComptes, comptes, avertissement, presentation)
QUOREL_JSON_EXTERNE(VueComptes)

// Un service du compte offert à la discussion (une case à cocher chacun).
struct ServiceCompte {
    QString cle;
    QString libelle;
    QString niveau;
    QString niveauLibelle;

    const QString& identite() const { return cle; }
    bool operator==(const ServiceCompte&) const = default;
};
QUOREL_JSON(ServiceCompte, cle, libelle, niveau, niveauLibelle)
QUOREL_JSON_EXTERNE(ServiceCompte)

// Le compte que le démarrage offre à la discussion.
struct RessourceCompte {
    QString appId;
    QString libelle;
    QString fournisseurLibelle;
    QString etat;
    std::optional<QString> adresse;
    QList<ServiceCompte> services;
    std::optional<QString> message;
    bool operator==(const RessourceCompte&) const = default;
};
QUOREL_JSON(RessourceCompte, appId, libelle, fournisseurLibelle, etat, adresse, services, message)
QUOREL_JSON_EXTERNE(RessourceCompte)
