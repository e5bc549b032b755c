/*
 * Turns JSON words into enum values and back, and bounds the depths found in the rules.
 */
#include "ReglesDeLecture.h"

namespace Lecteur {

QUOREL_JSON_CODEC(TestDeNoeud)
QUOREL_JSON_CODEC(ConditionDeTuile)
QUOREL_JSON_CODEC(ReglesApplication)
QUOREL_JSON_CODEC(ReglesDeLecture)

namespace {
template <typename E>
std::optional<E> depuisTexte(const QString& texte) {
    // The null pointer carries only the type E, which picks the matching word list; an unknown
    // word falls out of the loop and gives nullopt.
    for (const auto& n : nomsJson(static_cast<const E*>(nullptr)))
        if (texte == QLatin1String(n.texte))
            return n.valeur;
    return std::nullopt;
}
}  // namespace

std::optional<ChampDeNoeud> champDepuis(const QString& texte) {
    return depuisTexte<ChampDeNoeud>(texte);
}

std::optional<NiveauDAcces> niveauDepuis(const QString& texte) {
    return depuisTexte<NiveauDAcces>(texte);
}

QString texteDe(NiveauDAcces n) {
    for (const auto& x : nomsJson(static_cast<const NiveauDAcces*>(nullptr)))
        if (x.valeur == n)
            return QString::fromLatin1(x.texte);
    return {};
}

int profondeurLue(const std::optional<std::int64_t>& p) {
    if (!p)
        return 8;
    // Bounds are tested on the 64-bit value, so the cast to int below only sees 1 to 20: 50 gives
    // 20, 5 gives 5, -3 gives 0.
    if (*p > 20)
        return 20;
    if (*p < 1)
        return 0;
    return static_cast<int>(*p);
}

}  // namespace Lecteur
