#pragma once
// Les valeurs brutes des énumérations du moteur : un texte par cas, déclaré
// une fois avec QUOREL_JSON_NOMS, qui sert aussi au JSON.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

namespace Captation {

template <typename E>
QString brut(E valeur) {
    for (const auto& n : nomsJson(static_cast<const E*>(nullptr)))
        if (n.valeur == valeur)
            return QString::fromUtf8(n.texte);
    return {};
}

// Rien pour un texte qu'aucun cas ne porte.
template <typename E>
std::optional<E> depuisBrut(const QString& texte) {
    const QByteArray utf8 = texte.toUtf8();
    for (const auto& n : nomsJson(static_cast<const E*>(nullptr)))
        if (utf8 == n.texte)
            return n.valeur;
    return std::nullopt;
}

}  // namespace Captation
