/*
 * Turns the composer's sheets into their raw strings and back by scanning one shared table, so the
 * two directions cannot disagree.
 */
#include "FeuilleDuComposeur.h"

#include <array>
#include <utility>

namespace {

// An enumerator missing here would still compile, but `brute` would give it an empty string and
// `depuis` could never return it.
constexpr std::array<std::pair<FeuilleDuComposeur, const char*>, 6> valeursBrutesDesFeuilles = {{
    {FeuilleDuComposeur::modele, "modele"},
    {FeuilleDuComposeur::bases, "bases"},
    {FeuilleDuComposeur::connecteurs, "connecteurs"},
    {FeuilleDuComposeur::boites, "boites"},
    {FeuilleDuComposeur::compte, "compte"},
    {FeuilleDuComposeur::comptes, "comptes"},
}};

}  // namespace

namespace FeuillesDuComposeur {

QString brute(FeuilleDuComposeur f) {
    for (const auto& [cas, texte] : valeursBrutesDesFeuilles)
        if (cas == f)
            return QString::fromLatin1(texte);
    return {};
}

std::optional<FeuilleDuComposeur> depuis(const QString& brute) {
    for (const auto& [cas, texte] : valeursBrutesDesFeuilles)
        if (brute == QLatin1String(texte))
            return cas;
    return std::nullopt;
}

}  // namespace FeuillesDuComposeur
