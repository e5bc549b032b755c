#pragma once
// Le codec JSON des enregistrements.
//
// Chaque enregistrement déclare une fois ses champs, à côté de sa structure :
//
//     struct SignIn { QString email; QString password; };
//     QUOREL_JSON(SignIn, email, password)
//
// et cette déclaration sert au décodage comme à l'encodage : les clés sont les
// noms des champs, écrites dans l'ordre de la déclaration ; un optionnel absent
// est omis à l'encodage ; au décodage, une clé obligatoire absente, un null ou
// un mauvais type font échouer tout l'enregistrement (décodage strict), et les
// clés inconnues sont ignorées. Une liste `ListeTolerante<T>` saute ses
// éléments illisibles. Un entier et un nombre à virgule restent distincts
// (nlohmann::ordered_json garde l'ordre des clés et le genre des nombres).
//
// Des octets, `Json::decoder<T>(octets)` lit sur la bande de simdjson
// (Noeud.h) sans bâtir d'arbre ; un codec écrit à la main, qui ne lit qu'un
// `Valeur`, y reçoit l'arbre de sa seule valeur. Ce que simdjson refuse passe
// par `lire`, qui lève l'erreur ou lit ce que simdjson ne lit pas.
//
// Un champ dont la clé n'est pas un identifiant C++ se déclare à la main :
//     inline auto champsJson(const Truc*) { return std::tuple{Json::champ("class", &Truc::classe)}; }
// et de même un champ qui a une valeur par défaut quand sa clé manque ou vaut null :
//     Json::champDefaut("type", &Facette::type, QStringLiteral("text"))
// Un codec écrit à la main lit une clé sans jamais échouer avec
// `Json::tolerer(v, "cle", membre)`.
//
// Le codec d'un enregistrement se compile une fois, dans le .cpp de son
// en-tête : `QUOREL_JSON_EXTERNE(T)` juste après sa déclaration (dans son
// espace de noms), `QUOREL_JSON_CODEC(T)` dans le .cpp (même espace de noms).
// Les autres unités n'appellent que les deux fonctions déclarées. Un
// enregistrement qui ne se lit qu'à l'entrée prend `QUOREL_JSON_EXTERNE_DECODAGE(T)`
// et `QUOREL_JSON_DECODAGE(T)` : son encodage ne compile pas.

#include "Core/Json/Instances.h"
#include "Core/Json/Noeud.h"

#include <nlohmann/json.hpp>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Json {

using Valeur = nlohmann::ordered_json;

// Le JSON ne se lit pas comme l'enregistrement attendu.
class ErreurDecodage : public std::runtime_error {
public:
    explicit ErreurDecodage(const std::string& quoi) : std::runtime_error(quoi) {}
};

// La valeur ne peut pas s'écrire en JSON (nombre non fini…).
class ErreurEncodage : public std::runtime_error {
public:
    explicit ErreurEncodage(const std::string& quoi) : std::runtime_error(quoi) {}
};

// Une liste dont le décodage saute les éléments illisibles.
template <typename T>
class ListeTolerante : public QList<T> {
public:
    using QList<T>::QList;
    ListeTolerante() = default;
    ListeTolerante(QList<T> l) : QList<T>(std::move(l)) {}
};

template <typename R, typename M>
struct Champ {
    const char* cle;
    M R::*membre;
};

template <typename R, typename M>
constexpr Champ<R, M> champ(const char* cle, M R::*membre) {
    return {cle, membre};
}

// Un champ qui prend sa valeur par défaut quand la clé manque ou vaut null ;
// il est toujours écrit.
template <typename R, typename M>
struct ChampDefaut {
    const char* cle;
    M R::*membre;
    M defaut;
};

template <typename R, typename M>
ChampDefaut<R, M> champDefaut(const char* cle, M R::*membre, M defaut = M{}) {
    return {cle, membre, std::move(defaut)};
}

// Une valeur d'énumération et son texte.
template <typename E>
struct Nom {
    E valeur;
    const char* texte;
};

// Le codec d'un type : à spécialiser pour les formes particulières.
template <typename T, typename = void>
struct Codec;

// Texte de l'application vers UTF-8 : une moitié de paire de substitution
// seule devient U+FFFD.
std::string versUtf8(const QString& texte);
QString depuisUtf8(const std::string& texte);

namespace detail {

[[noreturn]] void echec(const char* attendu, const Valeur& v);
[[noreturn]] void echec(const char* attendu, const Noeud& n);
[[noreturn]] void cleManquante(const char* cle);
[[noreturn]] void dansChamp(const char* cle, const ErreurDecodage& e);
[[noreturn]] void dansElement(std::size_t i, const ErreurDecodage& e);
// Vrai quand une clé de l'objet revient.
bool clesEnDouble(const Noeud& objet);

inline bool nul(const Valeur& v) {
    return v.is_null();
}
inline bool nul(const Noeud& n) {
    return n.estNul();
}

// La valeur d'une clé, rien quand elle manque ou que ce n'est pas un objet ;
// sur la bande, la dernière d'une clé en double, comme dans l'arbre.
inline const Valeur* trouver(const Valeur& v, const char* cle) {
    const auto it = v.find(cle);
    return it == v.end() ? nullptr : &*it;
}
inline std::optional<Noeud> trouver(const Noeud& n, const char* cle) {
    std::optional<Noeud> t;
    if (n.estObjet()) {
        // Mesurée une fois : une clé d'une autre longueur passe sans comparaison.
        const std::string_view cherchee(cle);
        n.pourChaqueChamp([&](std::string_view c, const Noeud& e) {
            if (c == cherchee)
                t = e;
        });
    }
    return t;
}

inline QString texteUtf8(std::string_view texte) {
    return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size()));
}

template <typename T>
struct estOptionnel : std::false_type {};
template <typename T>
struct estOptionnel<std::optional<T>> : std::true_type {};

template <typename T>
concept AChamps = requires {
    champsJson(static_cast<const T*>(nullptr));
};

template <typename T>
concept ANoms = requires {
    nomsJson(static_cast<const T*>(nullptr));
};

// Le codec de T est compilé à part (QUOREL_JSON_EXTERNE) : seul T lui-même,
// jamais un type qui en dérive.
template <typename T>
concept ACodecCompile = requires {
    codecJsonCompile(std::type_identity<T>{});
};

// Le codec de T lit-il la bande ? Sinon (écrit à la main), il lit un arbre.
template <typename T>
concept ALectureRapide = requires { static_cast<void (*)(const Noeud&, T&)>(&Codec<T>::decoder); };

template <typename T>
void decoderParLeCodec(const Noeud& n, T& x) {
    if constexpr (ALectureRapide<T>)
        Codec<T>::decoder(n, x);
    else
        Codec<T>::decoder(n.valeur(), x);
}

}  // namespace detail

template <typename T>
void encoder(Valeur& v, const T& x) {
    if constexpr (detail::ACodecCompile<T>)
        encoderJson(std::type_identity<T>{}, v, x);
    else
        Codec<T>::encoder(v, x);
}

template <typename T>
void decoder(const Valeur& v, T& x) {
    if constexpr (detail::ACodecCompile<T>)
        decoderJson(std::type_identity<T>{}, v, x);
    else
        Codec<T>::decoder(v, x);
}

template <typename T>
void decoder(const Noeud& n, T& x) {
    if constexpr (detail::ACodecCompile<T>)
        decoderJson(std::type_identity<T>{}, n, x);
    else
        detail::decoderParLeCodec(n, x);
}

// Lecture tolérante d'une clé : absente, nulle ou illisible, elle laisse la
// valeur en place et ne fait jamais échouer l'enregistrement. Vrai quand la
// valeur a été lue.
template <typename S, typename M>
    requires std::same_as<S, Valeur> || std::same_as<S, Noeud>
bool tolerer(const S& v, const char* cle, M& m) {
    const auto t = detail::trouver(v, cle);
    if (!t || detail::nul(*t))
        return false;
    try {
        M lu{};
        Json::decoder(*t, lu);
        m = std::move(lu);
        return true;
    } catch (const ErreurDecodage&) {
        return false;
    }
}

// ---- Types de base ----

template <>
struct Codec<bool> {
    static void encoder(Valeur& v, bool x) { v = x; }
    static void decoder(const Valeur& v, bool& x) {
        if (!v.is_boolean())
            detail::echec("un booléen", v);
        x = v.get<bool>();
    }
    static void decoder(const Noeud& n, bool& x) {
        if (!n.estBooleen())
            detail::echec("un booléen", n);
        x = n.booleen();
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void encoder(Valeur& v, T x) { v = x; }
    static void decoder(const Valeur& v, T& x) {
        if (v.is_number_unsigned())
            depuisNonSigne(v.get<std::uint64_t>(), v, x);
        else if (v.is_number_integer())
            depuisSigne(v.get<std::int64_t>(), v, x);
        else if (v.is_number_float())
            depuisVirgule(v.get<double>(), v, x);
        else
            detail::echec("un entier", v);
    }
    // La bande dit signé tout entier qui tient en 64 bits signés : le même
    // contrôle de bornes que l'arbre, qui dit non signé un entier positif.
    static void decoder(const Noeud& n, T& x) {
        if (n.estEntier())
            depuisSigne(n.entier(), n, x);
        else if (n.estNonSigne())
            depuisNonSigne(n.nonSigne(), n, x);
        else if (n.estVirgule())
            depuisVirgule(n.virgule(), n, x);
        else
            detail::echec("un entier", n);
    }

private:
    using L = std::numeric_limits<T>;
    template <typename V>
    static void depuisNonSigne(std::uint64_t n, const V& v, T& x) {
        if (n > static_cast<std::uint64_t>(L::max()))
            detail::echec("un entier dans les bornes", v);
        x = static_cast<T>(n);
    }
    template <typename V>
    static void depuisSigne(std::int64_t n, const V& v, T& x) {
        if (n < static_cast<std::int64_t>(L::min()) ||
            (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(L::max())))
            detail::echec("un entier dans les bornes", v);
        x = static_cast<T>(n);
    }
    // 3.0 se lit comme l'entier 3 ; 3.5 n'est pas un entier.
    template <typename V>
    static void depuisVirgule(double d, const V& v, T& x) {
        if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(L::min()) ||
            d >= static_cast<double>(L::max()) + 1.0)
            detail::echec("un entier", v);
        x = static_cast<T>(d);
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void encoder(Valeur& v, T x) {
        if (!std::isfinite(x))
            throw ErreurEncodage("nombre non fini");
        v = x;
    }
    static void decoder(const Valeur& v, T& x) {
        if (!v.is_number())
            detail::echec("un nombre", v);
        x = v.get<T>();
    }
    static void decoder(const Noeud& n, T& x) {
        if (n.estVirgule())
            x = static_cast<T>(n.virgule());
        else if (n.estEntier())
            x = static_cast<T>(n.entier());
        else if (n.estNonSigne())
            x = static_cast<T>(n.nonSigne());
        else
            detail::echec("un nombre", n);
    }
};

template <>
struct Codec<QString> {
    static void encoder(Valeur& v, const QString& x) { v = versUtf8(x); }
    static void decoder(const Valeur& v, QString& x) {
        if (!v.is_string())
            detail::echec("un texte", v);
        x = depuisUtf8(v.get_ref<const std::string&>());
    }
    static void decoder(const Noeud& n, QString& x) {
        if (!n.estTexte())
            detail::echec("un texte", n);
        x = detail::texteUtf8(n.texte());
    }
};

template <>
struct Codec<std::string> {
    static void encoder(Valeur& v, const std::string& x) { v = x; }
    static void decoder(const Valeur& v, std::string& x) {
        if (!v.is_string())
            detail::echec("un texte", v);
        x = v.get_ref<const std::string&>();
    }
    static void decoder(const Noeud& n, std::string& x) {
        if (!n.estTexte())
            detail::echec("un texte", n);
        x = n.texte();
    }
};

// Le JSON brut, gardé tel quel.
template <>
struct Codec<Valeur> {
    static void encoder(Valeur& v, const Valeur& x) { v = x; }
    static void decoder(const Valeur& v, Valeur& x) { x = v; }
    static void decoder(const Noeud& n, Valeur& x) { x = n.valeur(); }
};

// Un optionnel hors d'un enregistrement (élément de liste…) : null quand absent.
template <typename T>
struct Codec<std::optional<T>> {
    static void encoder(Valeur& v, const std::optional<T>& x) {
        if (x)
            Json::encoder(v, *x);
        else
            v = nullptr;
    }
    static void decoder(const Valeur& v, std::optional<T>& x) { lire(v, x); }
    static void decoder(const Noeud& n, std::optional<T>& x) { lire(n, x); }

private:
    template <typename V>
    static void lire(const V& v, std::optional<T>& x) {
        if (detail::nul(v)) {
            x.reset();
            return;
        }
        T t{};
        Json::decoder(v, t);
        x = std::move(t);
    }
};

// ---- Listes ----

template <typename L>
struct CodecListe {
    static void encoder(Valeur& v, const L& x) {
        v = Valeur::array();
        for (const auto& e : x) {
            Valeur ve;
            Json::encoder(ve, e);
            v.push_back(std::move(ve));
        }
    }
    static void decoder(const Valeur& v, L& x) {
        if (!v.is_array())
            detail::echec("une liste", v);
        x.clear();
        x.reserve(static_cast<qsizetype>(v.size()));
        std::size_t i = 0;
        for (const auto& ve : v) {
            typename L::value_type e{};
            try {
                Json::decoder(ve, e);
            } catch (const ErreurDecodage& err) {
                detail::dansElement(i, err);
            }
            x.push_back(std::move(e));
            ++i;
        }
    }
    static void decoder(const Noeud& n, L& x) {
        if (!n.estListe())
            detail::echec("une liste", n);
        x.clear();
        x.reserve(static_cast<qsizetype>(n.taille()));
        std::size_t i = 0;
        n.pourChaqueElement([&](const Noeud& ne) {
            typename L::value_type e{};
            try {
                Json::decoder(ne, e);
            } catch (const ErreurDecodage& err) {
                detail::dansElement(i, err);
            }
            x.push_back(std::move(e));
            ++i;
        });
    }
};

template <typename T>
struct Codec<QList<T>> : CodecListe<QList<T>> {};
template <typename T>
struct Codec<std::vector<T>> : CodecListe<std::vector<T>> {};

template <typename T>
struct Codec<ListeTolerante<T>> {
    static void encoder(Valeur& v, const ListeTolerante<T>& x) { CodecListe<QList<T>>::encoder(v, x); }
    static void decoder(const Valeur& v, ListeTolerante<T>& x) {
        if (!v.is_array())
            detail::echec("une liste", v);
        x.clear();
        for (const auto& ve : v) {
            T e{};
            try {
                Json::decoder(ve, e);
            } catch (const ErreurDecodage&) {
                continue;
            }
            x.push_back(std::move(e));
        }
    }
    static void decoder(const Noeud& n, ListeTolerante<T>& x) {
        if (!n.estListe())
            detail::echec("une liste", n);
        x.clear();
        n.pourChaqueElement([&](const Noeud& ne) {
            T e{};
            try {
                Json::decoder(ne, e);
            } catch (const ErreurDecodage&) {
                return;
            }
            x.push_back(std::move(e));
        });
    }
};

// Un objet de valeurs d'un même type ; les clés sont écrites triées.
template <typename T>
struct Codec<QMap<QString, T>> {
    static void encoder(Valeur& v, const QMap<QString, T>& x) {
        v = Valeur::object();
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            Json::encoder(v[versUtf8(it.key())], it.value());
    }
    static void decoder(const Valeur& v, QMap<QString, T>& x) {
        if (!v.is_object())
            detail::echec("un objet", v);
        x.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            T e{};
            try {
                Json::decoder(it.value(), e);
            } catch (const ErreurDecodage& err) {
                detail::dansChamp(it.key().c_str(), err);
            }
            x.insert(depuisUtf8(it.key()), std::move(e));
        }
    }
    static void decoder(const Noeud& n, QMap<QString, T>& x) {
        if (!n.estObjet())
            detail::echec("un objet", n);
        x.clear();
        try {
            n.pourChaqueChamp([&](std::string_view cle, const Noeud& ne) {
                T e{};
                try {
                    Json::decoder(ne, e);
                } catch (const ErreurDecodage& err) {
                    detail::dansChamp(std::string(cle).c_str(), err);
                }
                x.insert(detail::texteUtf8(cle), std::move(e));
            });
        } catch (const ErreurDecodage&) {
            // L'arbre ne garde que la dernière valeur d'une clé en double.
            if (!detail::clesEnDouble(n))
                throw;
            decoder(n.valeur(), x);
        }
    }
};

// ---- Énumérations écrites comme des textes ----

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E> && detail::ANoms<E>>> {
    static void encoder(Valeur& v, E x) {
        for (const auto& n : nomsJson(static_cast<const E*>(nullptr)))
            if (n.valeur == x) {
                v = n.texte;
                return;
            }
        throw ErreurEncodage("valeur d'énumération sans nom");
    }
    static void decoder(const Valeur& v, E& x) {
        if (!v.is_string())
            detail::echec("un texte", v);
        lire(v.get_ref<const std::string&>(), v, x);
    }
    static void decoder(const Noeud& n, E& x) {
        if (!n.estTexte())
            detail::echec("un texte", n);
        lire(n.texte(), n, x);
    }

private:
    template <typename V>
    static void lire(std::string_view s, const V& v, E& x) {
        for (const auto& n : nomsJson(static_cast<const E*>(nullptr)))
            if (s == n.texte) {
                x = n.valeur;
                return;
            }
        detail::echec("une valeur connue", v);
    }
};

// ---- Enregistrements ----

template <typename R>
struct Codec<R, std::enable_if_t<detail::AChamps<R>>> {
    static void encoder(Valeur& v, const R& x) {
        v = Valeur::object();
        std::apply([&](const auto&... c) { (encoderChamp(v, x, c), ...); }, champsJson(static_cast<const R*>(nullptr)));
    }
    static void decoder(const Valeur& v, R& x) {
        if (!v.is_object())
            detail::echec("un objet", v);
        std::apply([&](const auto&... c) { (decoderChamp(v, x, c), ...); }, champsJson(static_cast<const R*>(nullptr)));
    }
    // Un passage sur les champs du texte garde la dernière valeur de chaque
    // clé connue, comme l'arbre ; puis les champs se lisent dans l'ordre de la
    // déclaration (la même première erreur).
    static void decoder(const Noeud& n, R& x) {
        if (!n.estObjet())
            detail::echec("un objet", n);
        const auto champs = champsJson(static_cast<const R*>(nullptr));
        constexpr std::size_t N = std::tuple_size_v<decltype(champs)>;
        if constexpr (N > 0) {
            static const auto cles = std::apply(
                [](const auto&... c) { return std::array<std::string_view, N>{std::string_view(c.cle)...}; }, champs);
            std::array<std::optional<Noeud>, N> trouves{};
            // Les clés viennent le plus souvent dans l'ordre de la déclaration.
            std::size_t k = 0;
            n.pourChaqueChamp([&](std::string_view cle, const Noeud& ne) {
                for (std::size_t essai = 0; essai < N; ++essai) {
                    const std::size_t j = k;
                    k = k + 1 == N ? 0 : k + 1;
                    if (cles[j] == cle) {
                        trouves[j] = ne;
                        return;
                    }
                }
            });
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                (decoderChamp(trouves[I], x, std::get<I>(champs)), ...);
            }(std::make_index_sequence<N>{});
        }
    }

private:
    template <typename M>
    static void encoderChamp(Valeur& v, const R& x, const Champ<R, M>& c) {
        const M& m = x.*(c.membre);
        if constexpr (detail::estOptionnel<M>::value) {
            if (!m)
                return;
            Json::encoder(v[c.cle], *m);
        } else {
            Json::encoder(v[c.cle], m);
        }
    }
    template <typename M>
    static void encoderChamp(Valeur& v, const R& x, const ChampDefaut<R, M>& c) {
        Json::encoder(v[c.cle], x.*(c.membre));
    }
    template <typename C>
    static void decoderChamp(const Valeur& v, R& x, const C& c) {
        const auto it = v.find(c.cle);
        lireChamp(it == v.end() ? nullptr : &*it, x, c);
    }
    template <typename C>
    static void decoderChamp(const std::optional<Noeud>& n, R& x, const C& c) {
        lireChamp(n ? &*n : nullptr, x, c);
    }
    // `v` : la valeur de la clé, nul quand elle manque.
    template <typename V, typename M>
    static void lireChamp(const V* v, R& x, const ChampDefaut<R, M>& c) {
        M& m = x.*(c.membre);
        if (v == nullptr || detail::nul(*v)) {
            m = c.defaut;
            return;
        }
        try {
            Json::decoder(*v, m);
        } catch (const ErreurDecodage& e) {
            detail::dansChamp(c.cle, e);
        }
    }
    template <typename V, typename M>
    static void lireChamp(const V* v, R& x, const Champ<R, M>& c) {
        M& m = x.*(c.membre);
        try {
            if constexpr (detail::estOptionnel<M>::value) {
                if (v == nullptr || detail::nul(*v)) {
                    m.reset();
                    return;
                }
                typename M::value_type e{};
                Json::decoder(*v, e);
                m = std::move(e);
            } else {
                if (v == nullptr)
                    detail::cleManquante(c.cle);
                Json::decoder(*v, m);
            }
        } catch (const ErreurDecodage& e) {
            detail::dansChamp(c.cle, e);
        }
    }
};

// ---- Entrées et sorties ----

// Lit un texte JSON entier (UTF-8 strict) ; lève ErreurDecodage. Toute
// lecture d'octets venus du dehors (service, pairs, fichiers) passe par ici :
// un texte trop imbriqué (Profondeur.h) est refusé avant d'être lu.
Valeur lire(const QByteArray& octets);
// De même, sans lever : rien quand le texte ne se lit pas.
std::optional<Valeur> essayerDeLire(const QByteArray& octets);
// Écrit une valeur en texte JSON compact ; lève ErreurEncodage.
QByteArray ecrire(const Valeur& v);

namespace detail {

// Lit le texte : sa racine passe à `rapide` quand simdjson le lit (la
// profondeur bornée comme par `lire`), sinon l'arbre de `lire` passe à
// `lente` (ou `lire` lève son erreur). `x` est rendu à l'une ou l'autre.
void lire(const QByteArray& octets, void (*rapide)(const Noeud&, void*), void (*lente)(const Valeur&, void*),
          void* x);

}  // namespace detail

template <typename T>
T decoder(const QByteArray& octets) {
    T x{};
    detail::lire(
        octets, [](const Noeud& n, void* p) { Json::decoder(n, *static_cast<T*>(p)); },
        [](const Valeur& v, void* p) { Json::decoder(v, *static_cast<T*>(p)); }, &x);
    return x;
}

template <typename T>
T decoder(const Valeur& v) {
    T x{};
    decoder(v, x);
    return x;
}

template <typename T>
Valeur valeur(const T& x) {
    Valeur v;
    encoder(v, x);
    return v;
}

template <typename T>
QByteArray encoder(const T& x) {
    return ecrire(valeur(x));
}

}  // namespace Json

// ---- Déclaration des champs ----

#define QUOREL_JSON_CHAMP_(T, m) ::Json::champ(#m, &T::m)
#define QUOREL_JSON_PARENS_ ()
#define QUOREL_JSON_EXPAND_(...) \
    QUOREL_JSON_EXPAND4_(QUOREL_JSON_EXPAND4_(QUOREL_JSON_EXPAND4_(QUOREL_JSON_EXPAND4_(__VA_ARGS__))))
#define QUOREL_JSON_EXPAND4_(...) \
    QUOREL_JSON_EXPAND3_(QUOREL_JSON_EXPAND3_(QUOREL_JSON_EXPAND3_(QUOREL_JSON_EXPAND3_(__VA_ARGS__))))
#define QUOREL_JSON_EXPAND3_(...) \
    QUOREL_JSON_EXPAND2_(QUOREL_JSON_EXPAND2_(QUOREL_JSON_EXPAND2_(QUOREL_JSON_EXPAND2_(__VA_ARGS__))))
#define QUOREL_JSON_EXPAND2_(...) \
    QUOREL_JSON_EXPAND1_(QUOREL_JSON_EXPAND1_(QUOREL_JSON_EXPAND1_(QUOREL_JSON_EXPAND1_(__VA_ARGS__))))
#define QUOREL_JSON_EXPAND1_(...) __VA_ARGS__
#define QUOREL_JSON_POUR_CHAQUE_(T, ...) __VA_OPT__(QUOREL_JSON_EXPAND_(QUOREL_JSON_AIDE_(T, __VA_ARGS__)))
#define QUOREL_JSON_AIDE_(T, a, ...) \
    QUOREL_JSON_CHAMP_(T, a) __VA_OPT__(, QUOREL_JSON_AGAIN_ QUOREL_JSON_PARENS_(T, __VA_ARGS__))
#define QUOREL_JSON_AGAIN_() QUOREL_JSON_AIDE_

// Déclare les champs JSON d'un enregistrement, dans l'ordre des clés.
// Un modèle : le tuple n'est instancié que là où le codec se compile.
#define QUOREL_JSON(T, ...)                                                         \
    template <typename = void>                                                      \
    [[maybe_unused]] inline auto champsJson(const T*) {                             \
        return std::tuple{QUOREL_JSON_POUR_CHAQUE_(T, __VA_ARGS__)};                \
    }

// Dans l'en-tête, après l'enregistrement : son codec est compilé à part.
#define QUOREL_JSON_EXTERNE(T)                                                      \
    [[maybe_unused]] constexpr bool codecJsonCompile(std::type_identity<T>) {       \
        return true;                                                                \
    }                                                                               \
    void encoderJson(std::type_identity<T>, ::Json::Valeur& v, const T& x);         \
    void decoderJson(std::type_identity<T>, const ::Json::Valeur& v, T& x);         \
    void decoderJson(std::type_identity<T>, const ::Json::Noeud& n, T& x);

// De même pour un enregistrement qui ne s'encode pas.
#define QUOREL_JSON_EXTERNE_DECODAGE(T)                                             \
    [[maybe_unused]] constexpr bool codecJsonCompile(std::type_identity<T>) {       \
        return true;                                                                \
    }                                                                               \
    void decoderJson(std::type_identity<T>, const ::Json::Valeur& v, T& x);         \
    void decoderJson(std::type_identity<T>, const ::Json::Noeud& n, T& x);

// Dans le .cpp de l'en-tête : le codec, compilé ici une fois.
#define QUOREL_JSON_CODEC(T)                                                        \
    void encoderJson(std::type_identity<T>, ::Json::Valeur& v, const T& x) {        \
        ::Json::Codec<T>::encoder(v, x);                                            \
    }                                                                               \
    QUOREL_JSON_DECODAGE(T)

#define QUOREL_JSON_DECODAGE(T)                                                     \
    void decoderJson(std::type_identity<T>, const ::Json::Valeur& v, T& x) {        \
        ::Json::Codec<T>::decoder(v, x);                                            \
    }                                                                               \
    void decoderJson(std::type_identity<T>, const ::Json::Noeud& n, T& x) {         \
        ::Json::detail::decoderParLeCodec(n, x);                                    \
    }

// Déclare les textes d'une énumération : QUOREL_JSON_NOMS(E, {E::a, "a"}, {E::b, "b"})
#define QUOREL_JSON_NOMS(E, ...)                             \
    [[maybe_unused]] inline const auto& nomsJson(const E*) { \
        static const ::Json::Nom<E> noms[] = {__VA_ARGS__};  \
        return noms;                                         \
    }
