#pragma once
// Un fichier de l'espace de travail d'une discussion (joint ou produit),
// identifié dans sa liste par son nom.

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

    const QString& id() const { return name; }
    bool operator==(const EntreeEspace&) const = default;
};
size_t qHash(const EntreeEspace& e, size_t graine = 0);
QUOREL_JSON(EntreeEspace, name, kind, origin, mime, bytes, fileId, updatedAt, vignetteUrl)
