/*
 * Folds fields into a single running seed: each optional, list or enum is unwrapped until a plain
 * value reaches Qt's hash combiner, and the result seeds the next field, so the order of the
 * arguments counts.
 */
#pragma once
// Le hachage d'un enregistrement sur tous ses champs, optionnels et listes compris.

#include <QtCore/QHashFunctions>
#include <QtCore/QList>

#include <optional>
#include <type_traits>

namespace Hachage {

template <typename T>
struct estOptionnel : std::false_type {};
template <typename T>
struct estOptionnel<std::optional<T>> : std::true_type {};
template <typename T>
struct estListe : std::false_type {};
template <typename T>
struct estListe<QList<T>> : std::true_type {};

template <typename T>
size_t un(size_t graine, const T& v) {
    if constexpr (estOptionnel<T>::value) {
        // An empty optional returns the seed unchanged; a filled one alters the seed before
        // hashing its value.
        return v ? un(graine ^ 0x9e3779b9u, *v) : graine;
    } else if constexpr (estListe<T>::value) {
        size_t h = graine;
        // Each element is hashed with the previous result as its seed; an empty list leaves the
        // seed as it was.
        for (const auto& e : v)
            h = un(h, e);
        return h;
    } else if constexpr (std::is_enum_v<T>) {
        return QtPrivate::QHashCombine()(graine, static_cast<std::underlying_type_t<T>>(v));
    } else {
        return QtPrivate::QHashCombine()(graine, v);
    }
}

// Combine les champs dans l'ordre.
template <typename... T>
size_t champs(size_t graine, const T&... v) {
    ((graine = un(graine, v)), ...);
    return graine;
}

}  // namespace Hachage
