#pragma once
// Un enregistrement décodé d'un texte JSON, ou rien s'il ne se décode pas.

#include "Core/Json/Json.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Tests {

template <typename T>
std::optional<T> lire(const char* json) {
    try {
        return Json::decoder<T>(QByteArray(json));
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

}  // namespace Tests
