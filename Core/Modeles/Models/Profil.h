#pragma once
// Le profil de l'utilisateur connecté, tel que le service le sert.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

struct Profil {
    QString id;
    QString email;
    QString nom;
    QString prenom;
    QString nomComplet;
    std::optional<QString> image;
    std::optional<bool> emailVerifie;
    std::optional<bool> deuxFacteurs;
    std::optional<bool> marketingOptin;
    std::optional<bool> aUnMotDePasse;
    std::optional<bool> googleDisponible;
    std::optional<bool> microsoftDisponible;
    std::optional<bool> appleDisponible;
    // Texte des fournisseurs reliés, inséré tel quel dans une phrase.
    std::optional<QString> fournisseursRelies;
    bool operator==(const Profil&) const = default;
};
QUOREL_JSON(Profil, id, email, nom, prenom, nomComplet, image, emailVerifie, deuxFacteurs, marketingOptin,
            aUnMotDePasse, googleDisponible, microsoftDisponible, appleDisponible, fournisseursRelies)
QUOREL_JSON_EXTERNE(Profil)
