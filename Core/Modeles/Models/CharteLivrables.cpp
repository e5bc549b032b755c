/*
 * Computes hashes for the posed and the resolved charter, covering the same fields as their
 * defaulted equality, so equal charters hash alike under the same seed. Each step takes the
 * running hash as its seed and returns the next one, which makes field order count.
 */
#include "Core/Modeles/Models/CharteLivrables.h"

#include "Core/Modeles/Texte/Hachage.h"

namespace {

// Un optionnel compte d'abord par sa présence, puis par sa valeur : absent et
// faux ne se confondent pas.
template <typename T>
size_t melangerOptionnel(size_t graine, const std::optional<T>& v) {
    // With "A" as title only, the steps are true, hash of "A", false; with "A" as subtitle only,
    // they are false, true, hash of "A".
    graine = QtPrivate::QHashCombine()(graine, v.has_value());
    return v ? QtPrivate::QHashCombine()(graine, qHash(*v)) : graine;
}

// The comma fold runs left to right, so the arguments are mixed in the order the caller lists
// them.
template <typename... T>
size_t optionnels(size_t graine, const std::optional<T>&... v) {
    ((graine = melangerOptionnel(graine, v)), ...);
    return graine;
}

}  // namespace

size_t qHash(const PaletteLivrable& p, size_t graine) {
    return optionnels(graine, p.primary, p.accent, p.background, p.surface, p.border, p.text, p.muted);
}

size_t qHash(const ChartePosee::Entete& e, size_t graine) {
    return optionnels(graine, e.title, e.subtitle, e.showLogo);
}

size_t qHash(const ChartePosee::PiedDePage& p, size_t graine) {
    return optionnels(graine, p.text, p.show);
}

size_t qHash(const ChartePosee& c, size_t graine) {
    // A nested group present but with no fields set hashes differently from an absent group, just
    // as equality tells them apart.
    graine = melangerOptionnel(graine, c.palette);
    graine = melangerOptionnel(graine, c.font);
    graine = melangerOptionnel(graine, c.header);
    graine = melangerOptionnel(graine, c.footer);
    return optionnels(graine, c.logoDataUrl, c.locale, c.currency);
}

size_t qHash(const CharteResolue::PaletteResolue& p, size_t graine) {
    return Hachage::champs(graine, p.primary, p.accent, p.background, p.surface, p.border, p.text, p.muted);
}

size_t qHash(const CharteResolue& c, size_t graine) {
    // The palette's result seeds the font, and so on down; dropping one of these assignments would
    // lose everything mixed in before it.
    graine = qHash(c.palette, graine);
    graine = Hachage::champs(graine, c.font);
    graine = qHash(c.header, graine);
    graine = qHash(c.footer, graine);
    return Hachage::champs(graine, c.locale, c.currency);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(PaletteLivrable)
QUOREL_JSON_CODEC(ChartePosee::Entete)
QUOREL_JSON_CODEC(ChartePosee::PiedDePage)
QUOREL_JSON_CODEC(ChartePosee)
QUOREL_JSON_CODEC(CharteResolue::PaletteResolue)
QUOREL_JSON_CODEC(CharteResolue)
QUOREL_JSON_CODEC(CharteLivrables)
