#pragma once
// Une confirmation dont le service sert les textes, et le refus qui la demande
// (ou qui demande de relire la vue) dans le corps d'une réponse d'erreur.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

// Chaque texte manquant ou nul est vide.
struct ConfirmationServie {
    QString titre;
    QString description;
    QString action;
    bool operator==(const ConfirmationServie&) const = default;

    // Un titre et un bouton : elle peut être montrée.
    bool estLisible() const { return !titre.isEmpty() && !action.isEmpty(); }
    // La confirmation d'un corps de refus dont le code est "confirmation_requise".
    static std::optional<ConfirmationServie> deRefus(const QString& corps);
};
template <>
struct Json::Codec<ConfirmationServie> {
    static void decoder(const Valeur& v, ConfirmationServie& x);
};

// `confirmation` illisible compte pour absente.
struct RefusDeLien {
    std::optional<QString> code;
    std::optional<ConfirmationServie> confirmation;
    bool operator==(const RefusDeLien&) const = default;

    // La confirmation à demander : code "confirmation_requise" et confirmation lisible.
    std::optional<ConfirmationServie> demandeUneConfirmation() const;
    // "lien_public_eteint" ou "lien_public_absent" : relire la vue du partage.
    bool imposeUneRelecture() const;
    // Le refus d'un corps d'erreur ; nullopt quand il ne se lit pas.
    static std::optional<RefusDeLien> lire(const QString& corps);
};
template <>
struct Json::Codec<RefusDeLien> {
    static void decoder(const Valeur& v, RefusDeLien& x);
};
