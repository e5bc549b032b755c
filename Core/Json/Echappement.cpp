#include "Echappement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace Json {

namespace {

// Genre de chaque octet : 0 se copie, 1 s'échappe, 2 à 4 ouvre une suite
// UTF-8 de cette longueur, 5 n'ouvre rien de valide.
constexpr std::array<std::uint8_t, 256> genres = [] {
    std::array<std::uint8_t, 256> g{};
    for (int b = 0; b < 0x20; ++b)
        g[b] = 1;
    g['"'] = 1;
    g['\\'] = 1;
    for (int b = 0x80; b < 0xC2; ++b)
        g[b] = 5;
    for (int b = 0xC2; b < 0xE0; ++b)
        g[b] = 2;
    for (int b = 0xE0; b < 0xF0; ++b)
        g[b] = 3;
    for (int b = 0xF0; b < 0xF5; ++b)
        g[b] = 4;
    for (int b = 0xF5; b < 0x100; ++b)
        g[b] = 5;
    return g;
}();

constexpr std::uint64_t uns = 0x0101010101010101ULL;
constexpr std::uint64_t hauts = 0x8080808080808080ULL;

constexpr std::uint64_t aUnZero(std::uint64_t w) {
    return (w - uns) & ~w & hauts;
}

// Un bit haut sur chaque octet qui n'est pas de l'ASCII à copier tel quel ;
// le plus bas est exact (les retenues ne montent que vers les octets suivants).
inline std::uint64_t speciaux(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t controle = (w - uns * 0x20) & ~w & hauts;
    return (w & hauts) | controle | aUnZero(w ^ (uns * '"')) | aUnZero(w ^ (uns * '\\'));
}

inline bool suite(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Longueur de la suite UTF-8 bien formée qui commence en p (de genre 2 à 4),
// 0 si elle ne l'est pas.
inline std::size_t longueurUtf8(const unsigned char* p, std::size_t reste, std::uint8_t genre) {
    if (reste < genre)
        return 0;
    const unsigned char b0 = p[0];
    switch (genre) {
        case 2:
            return suite(p[1]) ? 2 : 0;
        case 3: {
            const unsigned char b1 = p[1];
            const bool second = b0 == 0xE0   ? (b1 >= 0xA0 && b1 <= 0xBF)
                                : b0 == 0xED ? (b1 >= 0x80 && b1 <= 0x9F)
                                             : suite(b1);
            return second && suite(p[2]) ? 3 : 0;
        }
        default: {
            const unsigned char b1 = p[1];
            const bool second = b0 == 0xF0   ? (b1 >= 0x90 && b1 <= 0xBF)
                                : b0 == 0xF4 ? (b1 >= 0x80 && b1 <= 0x8F)
                                             : suite(b1);
            return second && suite(p[2]) && suite(p[3]) ? 4 : 0;
        }
    }
}

// Écrit l'échappement de b en o (six octets au plus) ; rend la fin.
char* echapperOctet(unsigned char b, char* o) {
    char lettre = 0;
    switch (b) {
        case '\b':
            lettre = 'b';
            break;
        case '\t':
            lettre = 't';
            break;
        case '\n':
            lettre = 'n';
            break;
        case '\f':
            lettre = 'f';
            break;
        case '\r':
            lettre = 'r';
            break;
        case '"':
        case '\\':
            lettre = static_cast<char>(b);
            break;
        default: {
            // Comme dump() : \u00XX en chiffres minuscules.
            static constexpr char chiffres[] = "0123456789abcdef";
            const char u[6] = {'\\', 'u', '0', '0', chiffres[b >> 4], chiffres[b & 0xF]};
            std::memcpy(o, u, sizeof u);
            return o + sizeof u;
        }
    }
    o[0] = '\\';
    o[1] = lettre;
    return o + 2;
}

}  // namespace

bool echapper(std::string_view texte, QByteArray& sortie) {
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data());
    const std::size_t n = texte.size();
    // On écrit en place, derrière ce qui est déjà là ; la taille se rajuste à la fin.
    qsizetype ecrit = sortie.size();
    auto place = [&](std::size_t k) {
        const qsizetype voulu = ecrit + static_cast<qsizetype>(k);
        if (voulu > sortie.size()) {
            // Toute la place déjà prise, ou assez pour le texte entier.
            const qsizetype capacite = sortie.capacity();
            sortie.resize(voulu <= capacite ? capacite
                                            : std::max(voulu + static_cast<qsizetype>(n + n / 8), 2 * capacite));
        }
        return sortie.data() + ecrit;
    };
    constexpr std::size_t morceau = 4096;
    char* o = place(1);
    *o++ = '"';
    std::size_t i = 0;
    while (i < n) {
        // Un morceau à la fois, avec la place du pire : six octets par octet
        // lu, plus ce qui déborde du morceau (un bloc de huit et une suite
        // UTF-8) et le guillemet final.
        const std::size_t fin = std::min(n, i + morceau);
        ecrit = o - sortie.data();
        o = place(6 * (fin - i) + 128);
        while (i < fin) {
            if (i + 8 <= n) {
                // Les huit octets copiés d'un coup ; on n'avance que jusqu'au
                // premier qui demande plus.
                const std::uint64_t m = speciaux(p + i);
                std::memcpy(o, p + i, 8);
                const unsigned simples = m == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(m)) / 8;
                o += simples;
                i += simples;
                if (simples == 8)
                    continue;
            }
            const unsigned char b = p[i];
            const std::uint8_t genre = genres[b];
            if (genre == 0) {
                *o++ = static_cast<char>(b);
                ++i;
            } else if (genre == 1) {
                o = echapperOctet(b, o);
                ++i;
            } else {
                const std::size_t l = genre == 5 ? 0 : longueurUtf8(p + i, n - i, genre);
                if (l == 0) {
                    sortie.resize(o - sortie.data());
                    return false;
                }
                std::memcpy(o, p + i, l);
                o += l;
                i += l;
            }
        }
    }
    ecrit = o - sortie.data();
    *place(1) = '"';
    sortie.resize(ecrit + 1);
    return true;
}

bool ecrireCompact(const nlohmann::ordered_json& v, QByteArray& sortie) {
    switch (v.type()) {
        case nlohmann::json::value_t::object: {
            sortie.append('{');
            bool premier = true;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                if (!premier)
                    sortie.append(',');
                premier = false;
                if (!echapper(it.key(), sortie))
                    return false;
                sortie.append(':');
                if (!ecrireCompact(it.value(), sortie))
                    return false;
            }
            sortie.append('}');
            return true;
        }
        case nlohmann::json::value_t::array: {
            sortie.append('[');
            bool premier = true;
            for (const auto& e : v) {
                if (!premier)
                    sortie.append(',');
                premier = false;
                if (!ecrireCompact(e, sortie))
                    return false;
            }
            sortie.append(']');
            return true;
        }
        case nlohmann::json::value_t::string:
            return echapper(v.get_ref<const std::string&>(), sortie);
        default: {
            // Nombres, booléens, null : écrits par dump() lui-même.
            const std::string feuille = v.dump();
            sortie.append(feuille.data(), static_cast<qsizetype>(feuille.size()));
            return true;
        }
    }
}

}  // namespace Json
