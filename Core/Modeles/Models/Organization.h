#pragma once
// Les organisations du parcours de connexion et celles que l'utilisateur peut rejoindre.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

// Identifiée par `id` ; l'égalité et le hachage portent sur les quatre champs.
struct Organization {
    QString id;
    QString name;
    std::optional<QString> slug;
    std::optional<QString> logo;
    bool operator==(const Organization&) const = default;
};
size_t qHash(const Organization& o, size_t graine = 0);
QUOREL_JSON(Organization, id, name, slug, logo)
QUOREL_JSON_EXTERNE(Organization)

// Une organisation que l'utilisateur peut rejoindre par le domaine de son adresse.
struct Candidature {
    QString id;
    QString name;
    std::optional<QString> logo;
    QString domain;
    qint64 members = 0;
    bool operator==(const Candidature&) const = default;
};
QUOREL_JSON(Candidature, id, name, logo, domain, members)
QUOREL_JSON_EXTERNE(Candidature)
