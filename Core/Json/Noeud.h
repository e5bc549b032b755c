#pragma once
// Une valeur d'un texte JSON lu par simdjson, vue directement sur sa bande
// (un mot de 64 bits par valeur, son genre dans l'octet du haut ; un nombre
// prend le mot suivant, un texte renvoie au tampon des textes, une liste ou
// un objet donne l'indice qui suit sa fermante) : les codecs la parcourent
// sans inclure simdjson ni bâtir d'arbre. Elle ne vit pas plus longtemps que
// la lecture qui l'a donnée (Json.cpp).

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Json {

class Noeud {
public:
    Noeud(const std::uint64_t* bande, const std::uint8_t* textes, std::size_t i) noexcept
        : bande_(bande), textes_(textes), i_(i) {}

    bool estNul() const noexcept { return genre() == 'n'; }
    bool estBooleen() const noexcept { return genre() == 't' || genre() == 'f'; }
    // Un entier qui tient en 64 bits signés (positif compris).
    bool estEntier() const noexcept { return genre() == 'l'; }
    // Un entier au-delà des 64 bits signés.
    bool estNonSigne() const noexcept { return genre() == 'u'; }
    bool estVirgule() const noexcept { return genre() == 'd'; }
    bool estNombre() const noexcept { return estEntier() || estNonSigne() || estVirgule(); }
    bool estTexte() const noexcept { return genre() == '"'; }
    bool estListe() const noexcept { return genre() == '['; }
    bool estObjet() const noexcept { return genre() == '{'; }

    bool booleen() const noexcept { return genre() == 't'; }
    std::int64_t entier() const noexcept { return suivant<std::int64_t>(); }
    std::uint64_t nonSigne() const noexcept { return suivant<std::uint64_t>(); }
    double virgule() const noexcept { return suivant<double>(); }
    std::string_view texte() const noexcept {
        const std::size_t debut = static_cast<std::size_t>(bande_[i_] & kCharge);
        std::uint32_t longueur;
        std::memcpy(&longueur, textes_ + debut, sizeof longueur);
        return {reinterpret_cast<const char*>(textes_ + debut + sizeof longueur), longueur};
    }

    // Le nombre d'éléments ou de champs, pour réserver (borné par la bande).
    std::size_t taille() const noexcept { return static_cast<std::size_t>((bande_[i_] >> 32) & 0xFFFFFF); }

    // Les éléments d'une liste.
    template <typename F>
    void pourChaqueElement(F&& f) const {
        for (std::size_t j = i_ + 1, fin = fermante(); j < fin; j = apres(j))
            f(Noeud(bande_, textes_, j));
    }
    // Les champs d'un objet dans l'ordre du texte, doublons compris : f(clé, valeur).
    template <typename F>
    void pourChaqueChamp(F&& f) const {
        for (std::size_t j = i_ + 1, fin = fermante(); j < fin; j = apres(j + 1))
            f(Noeud(bande_, textes_, j).texte(), Noeud(bande_, textes_, j + 1));
    }

    // Le nom du genre, comme nlohmann le donne (les messages d'erreur n'en changent pas).
    const char* nomDuGenre() const noexcept;
    // La valeur en arbre nlohmann (pour un codec écrit à la main).
    nlohmann::ordered_json valeur() const;

private:
    static constexpr std::uint64_t kCharge = 0x00FFFFFFFFFFFFFFULL;

    char genre() const noexcept { return static_cast<char>(bande_[i_] >> 56); }
    template <typename N>
    N suivant() const noexcept {
        N n;
        std::memcpy(&n, bande_ + i_ + 1, sizeof n);
        return n;
    }
    std::size_t fermante() const noexcept { return static_cast<std::uint32_t>(bande_[i_]) - 1; }
    std::size_t apres(std::size_t j) const noexcept {
        switch (static_cast<char>(bande_[j] >> 56)) {
            case '[':
            case '{':
                return static_cast<std::uint32_t>(bande_[j]);
            case 'l':
            case 'u':
            case 'd':
                return j + 2;
            default:
                return j + 1;
        }
    }

    const std::uint64_t* bande_;
    const std::uint8_t* textes_;
    std::size_t i_;
};

}  // namespace Json
