#pragma once
// La lecture d'une clé qui ne fait jamais échouer l'enregistrement : absente,
// nulle ou illisible, elle laisse la valeur par défaut en place.

#include "Core/Json/Json.h"

namespace LectureTolerante {

namespace detail {
using Json::detail::trouver;
}  // namespace detail

// Vrai quand la valeur a été lue (la règle est celle du codec), de l'arbre
// comme de la bande.
template <typename S, typename M>
bool lire(const S& v, const char* cle, M& m) {
    return Json::tolerer(v, cle, m);
}

// Un texte facultatif lu tolérant : absent s'il manque, est nul ou illisible.
inline std::optional<QString> texte(const Json::Valeur& v, const char* cle) {
    QString t;
    if (!lire(v, cle, t))
        return std::nullopt;
    return t;
}

}  // namespace LectureTolerante

namespace LectureStricte {

// Lues de l'arbre comme de la bande (Json::Valeur ou Json::Noeud).

// Une clé lue strictement ; sa valeur par défaut quand elle manque ou est nulle.
template <typename S, typename M>
void ouDefaut(const S& v, const char* cle, M& m, M defaut = M{}) {
    const auto t = LectureTolerante::detail::trouver(v, cle);
    if (!t || Json::detail::nul(*t)) {
        m = std::move(defaut);
        return;
    }
    try {
        Json::decoder(*t, m);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

// Une clé obligatoire.
template <typename S, typename M>
void requis(const S& v, const char* cle, M& m) {
    const auto t = LectureTolerante::detail::trouver(v, cle);
    if (!t)
        Json::detail::cleManquante(cle);
    try {
        Json::decoder(*t, m);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

// Un optionnel : absent quand la clé manque ou est nulle.
template <typename S, typename M>
void optionnel(const S& v, const char* cle, std::optional<M>& m) {
    const auto t = LectureTolerante::detail::trouver(v, cle);
    m.reset();
    if (!t || Json::detail::nul(*t))
        return;
    try {
        M lu{};
        Json::decoder(*t, lu);
        m = std::move(lu);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

}  // namespace LectureStricte
