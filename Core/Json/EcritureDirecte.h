#pragma once
// L'écriture d'un enregistrement en JSON compact sans passer par un arbre :
// les mêmes octets que Json::encoder(x) (clés dans l'ordre de la déclaration,
// optionnel absent omis, nombres écrits comme dump()), pour les gros corps
// envoyés souvent. Lève ErreurEncodage sur un nombre non fini.
//
// Seules les formes simples s'écrivent ainsi : booléens, nombres, textes,
// optionnels, listes, énumérations nommées, JSON brut et enregistrements
// déclarés par QUOREL_JSON.

#include "Core/Json/Echappement.h"
#include "Core/Json/Json.h"

#include <nlohmann/detail/conversions/to_chars.hpp>

#include <array>
#include <charconv>

namespace Json {

namespace detail {

template <typename T>
struct estListe : std::false_type {};
template <typename T>
struct estListe<QList<T>> : std::true_type {};
template <typename T>
struct estListe<std::vector<T>> : std::true_type {};
template <typename T>
struct estListe<ListeTolerante<T>> : std::true_type {};

inline void ecrireTexteUtf8(QByteArray& sortie, std::string_view texte) {
    // versUtf8 ne rend que de l'UTF-8 valide : l'échec ne vient que d'un std::string du dehors.
    if (!echapper(texte, sortie))
        throw ErreurEncodage("texte UTF-8 invalide");
}

template <typename T>
void ecrireDirectement(QByteArray& sortie, const T& x);

template <typename R, typename M>
void ecrireChamp(QByteArray& sortie, const R& x, const Champ<R, M>& c, bool& premier) {
    const M& m = x.*(c.membre);
    if constexpr (estOptionnel<M>::value) {
        if (!m)
            return;
    }
    sortie.append(premier ? '{' : ',');
    premier = false;
    ecrireTexteUtf8(sortie, c.cle);
    sortie.append(':');
    if constexpr (estOptionnel<M>::value)
        ecrireDirectement(sortie, *m);
    else
        ecrireDirectement(sortie, m);
}

template <typename R, typename M>
void ecrireChamp(QByteArray& sortie, const R& x, const ChampDefaut<R, M>& c, bool& premier) {
    sortie.append(premier ? '{' : ',');
    premier = false;
    ecrireTexteUtf8(sortie, c.cle);
    sortie.append(':');
    ecrireDirectement(sortie, x.*(c.membre));
}

template <typename T>
void ecrireDirectement(QByteArray& sortie, const T& x) {
    if constexpr (std::is_same_v<T, bool>) {
        sortie.append(x ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        std::array<char, 24> b;
        const auto r = std::to_chars(b.data(), b.data() + b.size(), x);
        sortie.append(b.data(), r.ptr - b.data());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(x))
            throw ErreurEncodage("nombre non fini");
        // Le tampon et l'algorithme de dump() : « 1.0 », « 1e+21 »…
        std::array<char, 64> b;
        const char* fin = nlohmann::detail::to_chars(b.data(), b.data() + b.size(), static_cast<double>(x));
        sortie.append(b.data(), fin - b.data());
    } else if constexpr (std::is_same_v<T, QString>) {
        ecrireTexteUtf8(sortie, versUtf8(x));
    } else if constexpr (std::is_same_v<T, std::string>) {
        ecrireTexteUtf8(sortie, x);
    } else if constexpr (std::is_same_v<T, Valeur>) {
        if (!ecrireCompact(x, sortie))
            throw ErreurEncodage("texte UTF-8 invalide");
    } else if constexpr (estOptionnel<T>::value) {
        if (x)
            ecrireDirectement(sortie, *x);
        else
            sortie.append("null");
    } else if constexpr (estListe<T>::value) {
        sortie.append('[');
        bool premier = true;
        for (const auto& e : x) {
            if (!premier)
                sortie.append(',');
            premier = false;
            ecrireDirectement(sortie, e);
        }
        sortie.append(']');
    } else if constexpr (std::is_enum_v<T> && ANoms<T>) {
        for (const auto& n : nomsJson(static_cast<const T*>(nullptr)))
            if (n.valeur == x) {
                ecrireTexteUtf8(sortie, n.texte);
                return;
            }
        throw ErreurEncodage("valeur d'énumération sans nom");
    } else {
        static_assert(AChamps<T>, "forme que l'écriture directe ne connaît pas");
        bool premier = true;
        std::apply([&](const auto&... c) { (ecrireChamp(sortie, x, c, premier), ...); },
                   champsJson(static_cast<const T*>(nullptr)));
        sortie.append(premier ? "{}" : "}");
    }
}

}  // namespace detail

// Ajoute x à `sortie` en JSON compact.
template <typename T>
void ecrireDirectement(QByteArray& sortie, const T& x) {
    detail::ecrireDirectement(sortie, x);
}

}  // namespace Json
