#pragma once
// Une adresse servie que l'on peut ouvrir dans le navigateur.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace AdresseWeb {

// Le texte, rogné de ses blancs et fins de ligne, lu comme une adresse dont le
// schéma (sans casse) est l'un de `schemas` et qui a un hôte ; sinon rien.
std::optional<QUrl> ouvrable(const QString& texte,
                             const QStringList& schemas = {QStringLiteral("http"), QStringLiteral("https")});

}  // namespace AdresseWeb
