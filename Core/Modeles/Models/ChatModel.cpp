#include "Core/Modeles/Models/ChatModel.h"

#include "Core/Apparence/Format.h"

#include <cmath>
#include <limits>

namespace {

// Le prix du contexte déjà vu en pourcentage du prix d'entrée, s'il a un sens.
std::optional<qint64> pourcentageDuCache(const ChatModel& m) {
    if (!m.cachePerMillion || !m.inputPerMillion)
        return std::nullopt;
    const double cache = *m.cachePerMillion, entree = *m.inputPerMillion;
    if (!std::isfinite(cache) || !std::isfinite(entree) || cache < 0 || entree <= 0)
        return std::nullopt;
    const double p = std::round(cache / entree * 100.0);
    // Hors des entiers 64 bits : pas de libellé chiffré.
    if (!(p < 9.2e18))
        return std::nullopt;
    return static_cast<qint64>(p);
}

}  // namespace

QString ChatModel::libelleCacheCourt() const {
    const auto p = pourcentageDuCache(*this);
    if (!p)
        return u"sans cache"_qs;
    return u"cache %1 %"_qs.arg(*p);
}

QString ChatModel::libelleCacheLong() const {
    const auto p = pourcentageDuCache(*this);
    if (!p)
        return u"aucun : chaque tour repaie tout le contexte au plein tarif"_qs;
    return u"le contexte déjà vu est facturé %1 % (%2 par million)"_qs.arg(*p).arg(Format::euros(*cachePerMillion, 2));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ChatModel)
