#pragma once
// La recette qu'une question a lancée, telle que le service la rend avec le message.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

enum class CorpsDeRecette { consigne, absence, vide };

struct RecetteDeMessage {
    static inline const QString nomParDefaut = QStringLiteral("Recette");

    QString id;
    QString libelle = nomParDefaut;
    QString texte;
    std::optional<QString> consigne;
    std::optional<QString> absence;
    std::optional<QString> mention;

    QString titre() const;
    CorpsDeRecette corps() const;
    std::optional<QString> mentionAffichee() const;
    bool operator==(const RecetteDeMessage&) const = default;
};
size_t qHash(const RecetteDeMessage& r, size_t graine = 0);

// Le décodage n'échoue jamais : chaque clé retombe sur son défaut.
template <>
struct Json::Codec<RecetteDeMessage> {
    static void encoder(Valeur& v, const RecetteDeMessage& x);
    static void decoder(const Valeur& v, RecetteDeMessage& x);
};
