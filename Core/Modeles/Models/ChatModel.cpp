/*
 * Turns a model's two optional prices into a cache percentage and two French labels. Both labels
 * go through pourcentageCache, which relies on cacheConnu, so an unusable price yields wording
 * without a figure.
 */
#include "Core/Modeles/Models/ChatModel.h"

#include "Core/Apparence/Format.h"

#include <cmath>
#include <limits>

bool ChatModel::cacheConnu() const {
    return cachePerMillion && inputPerMillion && std::isfinite(*cachePerMillion) && std::isfinite(*inputPerMillion) &&
           *cachePerMillion >= 0 && *inputPerMillion > 0;
}

std::optional<qint64> ChatModel::pourcentageCache() const {
    if (!cacheConnu())
        return std::nullopt;
    // A cache price of 0.30 against an input price of 3.00 gives 10. A tiny input price can push
    // the quotient to infinity, which the bound below rejects before the cast.
    const double p = std::round(*cachePerMillion / *inputPerMillion * 100.0);
    // Hors des entiers 64 bits : pas de libellé chiffré.
    if (!(p < 9.2e18))
        return std::nullopt;
    return static_cast<qint64>(p);
}

QString ChatModel::libelleCacheCourt() const {
    const auto p = pourcentageCache();
    if (!p)
        return u"sans cache"_qs;
    return u"cache %1 %"_qs.arg(*p);
}

QString ChatModel::libelleCacheLong() const {
    const auto p = pourcentageCache();
    if (!p)
        return u"aucun : chaque tour repaie tout le contexte au plein tarif"_qs;
    // Dereferencing the cache price is valid here because a percentage exists only when cacheConnu
    // held.
    return u"le contexte déjà vu est facturé %1 % (%2 par million)"_qs.arg(*p).arg(Format::euros(*cachePerMillion, 2));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ChatModel)
