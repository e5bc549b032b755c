#pragma once
// Le codec des enregistrements servis dont les champs se lisent chacun à sa
// façon : strict (obligatoire, ou facultatif quand le membre est un optionnel :
// absent ou nul, il n'a pas de valeur ; d'un autre type, tout échoue) ou
// tolérant (absent, nul ou illisible, le champ garde sa valeur par défaut, celle
// de l'initialiseur du membre, et la lecture continue).
//
//     QUOREL_SERVI(VueOutil, SERVI_S(nom), SERVI_T(reglable))
//
// Un enregistrement qui a une règle de plus après la lecture définit
// `void apresLecture(T&)` (trouvé par son type). L'encodage écrit chaque champ,
// sauf un optionnel absent.

#include "Core/Json/Json.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <tuple>

namespace Servi {

template <typename R, typename M>
struct Strict {
    const char* cle;
    M R::*membre;
};

template <typename R, typename M>
struct Tolerant {
    const char* cle;
    M R::*membre;
};

template <typename R, typename M>
constexpr Strict<R, M> strict(const char* cle, M R::*membre) {
    return {cle, membre};
}

template <typename R, typename M>
constexpr Tolerant<R, M> tolerant(const char* cle, M R::*membre) {
    return {cle, membre};
}

template <typename R>
struct Codec {
    static void decoder(const Json::Valeur& v, R& x) {
        if (!v.is_object())
            Json::detail::echec("un objet", v);
        x = R{};
        std::apply([&](const auto&... c) { (lire(v, x, c), ...); }, champsServis(static_cast<const R*>(nullptr)));
        if constexpr (requires(R & r) { apresLecture(r); })
            apresLecture(x);
    }
    static void encoder(Json::Valeur& v, const R& x) {
        v = Json::Valeur::object();
        std::apply([&](const auto&... c) { (ecrire(v, x, c.cle, x.*(c.membre)), ...); },
                   champsServis(static_cast<const R*>(nullptr)));
    }

private:
    template <typename M>
    static void lire(const Json::Valeur& v, R& x, const Strict<R, M>& c) {
        M& m = x.*(c.membre);
        if constexpr (Json::detail::estOptionnel<M>::value)
            LectureStricte::optionnel(v, c.cle, m);
        else
            LectureStricte::requis(v, c.cle, m);
    }
    template <typename M>
    static void lire(const Json::Valeur& v, R& x, const Tolerant<R, M>& c) {
        LectureTolerante::lire(v, c.cle, x.*(c.membre));
    }
    template <typename M>
    static void ecrire(Json::Valeur& v, const R&, const char* cle, const M& m) {
        if constexpr (Json::detail::estOptionnel<M>::value) {
            if (m)
                Json::encoder(v[cle], *m);
        } else {
            Json::encoder(v[cle], m);
        }
    }
};

}  // namespace Servi

#define SERVI_S(m) ::Servi::strict(#m, &R_::m)
#define SERVI_T(m) ::Servi::tolerant(#m, &R_::m)

// Déclare les champs d'un enregistrement servi et son codec.
#define QUOREL_SERVI(T, ...)                              \
    template <typename = void>                            \
    [[maybe_unused]] inline auto champsServis(const T*) { \
        using R_ = T;                                     \
        return std::tuple{__VA_ARGS__};                   \
    }                                                     \
    template <>                                           \
    struct Json::Codec<T> : ::Servi::Codec<T> {};
