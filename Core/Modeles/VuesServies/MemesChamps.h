#pragma once
// Deux enregistrements se valent quand chacun des champs que leur codec déclare
// se vaut, sans rien encoder. Les identifiants faits à la lecture, que le codec
// ne déclare pas, n'y entrent pas : un récit relu à l'identique vaut l'ancien.

#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/CodecServi.h"

#include <QtCore/QList>

#include <concepts>
#include <optional>
#include <tuple>

namespace MemesChamps {

namespace detail {

template <typename T>
concept Servi = requires { champsServis(static_cast<const T*>(nullptr)); };
template <typename T>
concept Declare = requires { champsJson(static_cast<const T*>(nullptr)); };

template <typename T>
struct estOptionnel : std::false_type {};
template <typename T>
struct estOptionnel<std::optional<T>> : std::true_type {};

template <typename T>
concept Liste = requires { typename T::value_type; } && std::derived_from<T, QList<typename T::value_type>>;

}  // namespace detail

template <typename T>
bool egaux(const T& a, const T& b) {
    if constexpr (detail::Servi<T>) {
        return std::apply([&](const auto&... c) { return (egaux(a.*(c.membre), b.*(c.membre)) && ...); },
                          champsServis(static_cast<const T*>(nullptr)));
    } else if constexpr (detail::Declare<T>) {
        return std::apply([&](const auto&... c) { return (egaux(a.*(c.membre), b.*(c.membre)) && ...); },
                          champsJson(static_cast<const T*>(nullptr)));
    } else if constexpr (detail::estOptionnel<T>::value) {
        return a.has_value() == b.has_value() && (!a || egaux(*a, *b));
    } else if constexpr (detail::Liste<T> && !std::same_as<T, QString>) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!egaux(a[i], b[i]))
                return false;
        return true;
    } else {
        return a == b;
    }
}

}  // namespace MemesChamps
