#pragma once
// Un fichier de l'espace de travail d'une discussion : joint à la discussion ou produit en elle.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

struct EntreeEspace {
    QString name;
    QString kind;
    QString origin;
    std::optional<QString> mime;
    qint64 bytes = 0;
    std::optional<QString> fileId;
    QString updatedAt;
    std::optional<QString> vignetteUrl;

    // L'identité d'une entrée est son nom (deux entrées du même nom sont une seule entrée).
    const QString& id() const { return name; }
    // L'égalité, elle, porte sur tous les champs.
    bool operator==(const EntreeEspace&) const = default;
};
size_t qHash(const EntreeEspace& e, size_t graine = 0);
QUOREL_JSON(EntreeEspace, name, kind, origin, mime, bytes, fileId, updatedAt, vignetteUrl)
QUOREL_JSON_EXTERNE(EntreeEspace)
