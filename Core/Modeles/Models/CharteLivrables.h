/*
 * Holds two forms of the same charter: a posed one whose fields are all optional, and a resolved
 * one whose colours, font, locale and currency are plain strings. Header and footer types are
 * shared between the two, and CharteLivrables carries both forms side by side. Equality is
 * defaulted field by field, and the hashes declared here go with it for use as keys in Qt
 * containers.
 */
#pragma once
// La charte des livrables : ce que l'utilisateur a posé (décodé et encodé,
// tout facultatif, une valeur absente n'est jamais écrite) et la charte de
// l'organisation, résolue (décodée seulement).

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

// An absent colour is not the same as an empty string: the two compare unequal. A new colour must
// also be named in the QUOREL_JSON list below to be part of the codec, and in qHash to count in
// the hash.
struct PaletteLivrable {
    std::optional<QString> primary;
    std::optional<QString> accent;
    std::optional<QString> background;
    std::optional<QString> surface;
    std::optional<QString> border;
    std::optional<QString> text;
    std::optional<QString> muted;
    bool operator==(const PaletteLivrable&) const = default;
};
size_t qHash(const PaletteLivrable& p, size_t graine = 0);
QUOREL_JSON(PaletteLivrable, primary, accent, background, surface, border, text, muted)
QUOREL_JSON_EXTERNE(PaletteLivrable)

struct ChartePosee {
    struct Entete {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        // Three states: absent means no choice was made, which stays distinct from an explicit
        // false.
        std::optional<bool> showLogo;
        bool operator==(const Entete&) const = default;
    };
    struct PiedDePage {
        std::optional<QString> text;
        std::optional<bool> show;
        bool operator==(const PiedDePage&) const = default;
    };
    // Optional at two levels: the palette itself may be absent, or present with only some of its
    // colours.
    std::optional<PaletteLivrable> palette;
    std::optional<QString> font;
    std::optional<Entete> header;
    std::optional<PiedDePage> footer;
    std::optional<QString> logoDataUrl;
    std::optional<QString> locale;
    std::optional<QString> currency;
    bool operator==(const ChartePosee&) const = default;
};
size_t qHash(const ChartePosee::Entete& e, size_t graine = 0);
size_t qHash(const ChartePosee::PiedDePage& p, size_t graine = 0);
size_t qHash(const ChartePosee& c, size_t graine = 0);
QUOREL_JSON(ChartePosee::Entete, title, subtitle, showLogo)
QUOREL_JSON_EXTERNE(ChartePosee::Entete)
QUOREL_JSON(ChartePosee::PiedDePage, text, show)
QUOREL_JSON_EXTERNE(ChartePosee::PiedDePage)
QUOREL_JSON(ChartePosee, palette, font, header, footer, logoDataUrl, locale, currency)
QUOREL_JSON_EXTERNE(ChartePosee)

// La charte de l'organisation : tout est là, sauf le détail de l'en-tête et
// du pied de page ; pas de logo.
struct CharteResolue {
    // Same seven colours as PaletteLivrable, but as plain strings: this type cannot say that a
    // colour is missing, only that it is empty.
    struct PaletteResolue {
        QString primary;
        QString accent;
        QString background;
        QString surface;
        QString border;
        QString text;
        QString muted;
        bool operator==(const PaletteResolue&) const = default;
    };
    using Entete = ChartePosee::Entete;
    using PiedDePage = ChartePosee::PiedDePage;
    PaletteResolue palette;
    QString font;
    // The type is an alias of the posed one, so a field added to Entete appears in both charters
    // and its hash serves both.
    Entete header;
    PiedDePage footer;
    QString locale;
    QString currency;
    bool operator==(const CharteResolue&) const = default;
};
size_t qHash(const CharteResolue::PaletteResolue& p, size_t graine = 0);
size_t qHash(const CharteResolue& c, size_t graine = 0);
QUOREL_JSON(CharteResolue::PaletteResolue, primary, accent, background, surface, border, text, muted)
QUOREL_JSON_EXTERNE(CharteResolue::PaletteResolue)
QUOREL_JSON(CharteResolue, palette, font, header, footer, locale, currency)
QUOREL_JSON_EXTERNE(CharteResolue)

struct CharteLivrables {
    // Absent when nothing was posed, which differs from a posed charter with no fields set. The
    // word override is reserved only in certain declarations, so it is valid as a field name.
    std::optional<ChartePosee> override;
    // Not optional, unlike the posed charter beside it; the two are kept apart here and no merging
    // takes place in this type.
    CharteResolue base;
};
QUOREL_JSON(CharteLivrables, override, base)
QUOREL_JSON_EXTERNE(CharteLivrables)
