#pragma once
// Le décodage "%XX" d'un texte : nullopt quand il n'est pas un encodage
// valide (un "%" sans deux chiffres hexadécimaux, ou des octets qui ne sont
// pas de l'UTF-8).

#include <QtCore/QString>

#include <optional>

namespace Pourcents {
std::optional<QString> decoder(const QString& texte);
}
