/*
 * Saves the mode and the theme family in the local settings and reads them back at loading. The
 * two entries are independent, so an unreadable family does not lose the mode.
 */
#include "ApparenceCache.h"

#include "Core/Defauts.h"

namespace {
const QString cleMode = QStringLiteral("quorel.theme.mode");
const QString cleFamille = QStringLiteral("quorel.theme.famille");
}  // namespace

ApparenceCache::Charge ApparenceCache::charger() {
    Charge r;
    const auto& defauts = Defauts::standard();
    const auto mode = defauts.texte(cleMode);
    // An absent or unknown text leaves the default, automatic.
    if (mode == QStringLiteral("clair"))
        r.mode = ModeChoisi::clair;
    else if (mode == QStringLiteral("sombre"))
        r.mode = ModeChoisi::sombre;
    if (const auto donnees = defauts.valeur(cleFamille)) {
        try {
            r.famille = Json::decoder<ThemeServi>(donnees->toByteArray());
        } catch (const Json::ErreurDecodage&) {
            r.famille.reset();
        }
    }
    return r;
}

void ApparenceCache::enregistrer(const std::optional<ThemeServi>& famille, ModeChoisi mode) {
    auto& defauts = Defauts::standard();
    defauts.ecrire(cleMode, ModesChoisis::brut(mode));
    if (!famille)
        return;
    // The mode is already written at this point; a family that cannot be encoded leaves the stored
    // one untouched.
    try {
        defauts.ecrire(cleFamille, Json::encoder(*famille));
    } catch (const Json::ErreurEncodage&) {
    }
}
