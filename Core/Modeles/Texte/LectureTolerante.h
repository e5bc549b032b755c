#pragma once
// La lecture d'une clé qui ne fait jamais échouer l'enregistrement : absente,
// nulle ou illisible, elle laisse la valeur par défaut en place.

#include "Core/Json/Json.h"

namespace LectureTolerante {

// Vrai quand la valeur a été lue.
template <typename M>
bool lire(const Json::Valeur& v, const char* cle, M& m) {
    if (!v.is_object())
        return false;
    const auto it = v.find(cle);
    if (it == v.end() || it->is_null())
        return false;
    try {
        M lu{};
        Json::decoder(*it, lu);
        m = std::move(lu);
        return true;
    } catch (const Json::ErreurDecodage&) {
        return false;
    }
}

// Un texte facultatif lu tolérant : absent s'il manque, est nul ou illisible.
inline std::optional<QString> texte(const Json::Valeur& v, const char* cle) {
    QString t;
    if (!lire(v, cle, t))
        return std::nullopt;
    return t;
}

}  // namespace LectureTolerante
