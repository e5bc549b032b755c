#include "Core/Modeles/Models/CharteLivrables.h"

#include "Core/Modeles/Texte/Hachage.h"

namespace {

template <typename T>
size_t optionnel(size_t graine, const std::optional<T>& v) {
    return v ? qHash(*v, graine ^ 0x9e3779b9u) : graine;
}

}  // namespace

size_t qHash(const PaletteLivrable& p, size_t graine) {
    return Hachage::champs(graine, p.primary, p.accent, p.background, p.surface, p.border, p.text, p.muted);
}

size_t qHash(const ChartePosee::Entete& e, size_t graine) {
    return Hachage::champs(graine, e.title, e.subtitle, e.showLogo);
}

size_t qHash(const ChartePosee::PiedDePage& p, size_t graine) {
    return Hachage::champs(graine, p.text, p.show);
}

size_t qHash(const ChartePosee& c, size_t graine) {
    graine = optionnel(graine, c.palette);
    graine = Hachage::champs(graine, c.font);
    graine = optionnel(graine, c.header);
    graine = optionnel(graine, c.footer);
    return Hachage::champs(graine, c.logoDataUrl, c.locale, c.currency);
}

size_t qHash(const CharteResolue::PaletteResolue& p, size_t graine) {
    return Hachage::champs(graine, p.primary, p.accent, p.background, p.surface, p.border, p.text, p.muted);
}

size_t qHash(const CharteResolue& c, size_t graine) {
    graine = qHash(c.palette, graine);
    graine = Hachage::champs(graine, c.font);
    graine = qHash(c.header, graine);
    graine = qHash(c.footer, graine);
    return Hachage::champs(graine, c.locale, c.currency);
}
