#pragma once
// La lecture d'une clé qui ne fait jamais échouer l'enregistrement : absente,
// nulle ou illisible, elle laisse la valeur par défaut en place.

#include "Core/Json/Json.h"

namespace LectureTolerante {

// Vrai quand la valeur a été lue (la règle est celle du codec).
template <typename M>
bool lire(const Json::Valeur& v, const char* cle, M& m) {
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

// Une clé lue strictement ; sa valeur par défaut quand elle manque ou est nulle.
template <typename M>
void ouDefaut(const Json::Valeur& v, const char* cle, M& m, M defaut = M{}) {
    const auto it = v.find(cle);
    if (it == v.end() || it->is_null()) {
        m = std::move(defaut);
        return;
    }
    try {
        Json::decoder(*it, m);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

// Une clé obligatoire.
template <typename M>
void requis(const Json::Valeur& v, const char* cle, M& m) {
    const auto it = v.find(cle);
    if (it == v.end())
        Json::detail::cleManquante(cle);
    try {
        Json::decoder(*it, m);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

// Un optionnel : absent quand la clé manque ou est nulle.
template <typename M>
void optionnel(const Json::Valeur& v, const char* cle, std::optional<M>& m) {
    const auto it = v.find(cle);
    m.reset();
    if (it == v.end() || it->is_null())
        return;
    try {
        m = Json::decoder<M>(*it);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

}  // namespace LectureStricte
