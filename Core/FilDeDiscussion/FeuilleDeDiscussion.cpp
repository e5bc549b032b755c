/*
 * Converts the sheets of a discussion to and from text through one table, and to and from the
 * composer's sheets by rank. The rank conversion holds only while both enums share their order.
 */
#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"

#include <array>
#include <utility>

namespace {

// Read in both directions, so brute and depuis can't disagree. A new sheet needs its row and the
// array size changed.
constexpr std::array<std::pair<FeuilleDeDiscussion, const char*>, 9> valeursBrutesDuFil = {{
    {FeuilleDeDiscussion::modele, "modele"},
    {FeuilleDeDiscussion::bases, "bases"},
    {FeuilleDeDiscussion::connecteurs, "connecteurs"},
    {FeuilleDeDiscussion::boites, "boites"},
    {FeuilleDeDiscussion::compte, "compte"},
    {FeuilleDeDiscussion::comptes, "comptes"},
    {FeuilleDeDiscussion::espaceTravail, "espaceTravail"},
    {FeuilleDeDiscussion::reglages, "reglages"},
    {FeuilleDeDiscussion::contexte, "contexte"},
}};

// Must equal the number of leading sheets shared with the composer.
constexpr int feuillesDuComposeur = 6;

}  // namespace

namespace FeuillesDeDiscussion {

QString brute(FeuilleDeDiscussion f) {
    for (const auto& [cas, texte] : valeursBrutesDuFil)
        if (cas == f)
            return QString::fromLatin1(texte);
    return {};
}

std::optional<FeuilleDeDiscussion> depuis(const QString& brute) {
    for (const auto& [cas, texte] : valeursBrutesDuFil)
        if (brute == QLatin1String(texte))
            return cas;
    return std::nullopt;
}

FeuilleDeDiscussion duComposeur(FeuilleDuComposeur f) {
    return static_cast<FeuilleDeDiscussion>(static_cast<int>(f));
}

std::optional<FeuilleDuComposeur> versComposeur(FeuilleDeDiscussion f) {
    const int rang = static_cast<int>(f);
    // compte has rank 4 and converts; espaceTravail has rank 6 and yields nothing.
    if (rang >= feuillesDuComposeur)
        return std::nullopt;
    return static_cast<FeuilleDuComposeur>(rang);
}

}  // namespace FeuillesDeDiscussion
