/*
 * Checks how a text is cut into plain pieces and citations, and which citations survive being
 * written and read again. The first test compares whole lists of pieces, so a malformed marker
 * must come back unchanged as text. The second checks seRelit against an actual round trip.
 */
#include "Core/Composeur/MarqueursDeCitation.h"

#include <gtest/gtest.h>

namespace {

using MarqueursDeCitation::Morceau;

// The two helpers fill the same four fields: text, slug, reference, and whether the piece is a
// citation.
Morceau texte(const char* t) {
    return {QString::fromUtf8(t), {}, {}, false};
}
Morceau cite(const char* slug, const char* ref) {
    return {{}, QString::fromUtf8(slug), QString::fromUtf8(ref), true};
}

TEST(MarqueursDeCitation, DecoupeLeTexteAuxMarqueurs) {
    struct Cas {
        const char* texte;
        QList<Morceau> attendu;
    };
    // In the fourth case "KB" matches in capitals, the blanks around each part are dropped, and
    // the slug ends at the first colon, so "x:y" stays whole as the reference. An empty slug or
    // reference makes the marker plain text.
    const Cas cas[] = {
        {"", {}},
        {"sans marqueur", {texte("sans marqueur")}},
        {"[[kb:a:1]][[kb:b:2]]", {cite("a", "1"), cite("b", "2")}},
        {"voir [[KB: docs : x:y ]] ici", {texte("voir "), cite("docs", "x:y"), texte(" ici")}},
        {"[[kb:a:ligne\nsuite]]", {cite("a", "ligne\nsuite")}},
        {"[[kb:_recette:r-1]]", {cite("_recette", "r-1")}},
        {"[[kb:a:]]", {texte("[[kb:a:]]")}},
        {"[[kb::1]]", {texte("[[kb::1]]")}},
        {"[[kb:a b:1]]", {texte("[[kb:a b:1]]")}},
        {"[[kb :a:1]]", {texte("[[kb :a:1]]")}},
        {"[[kb:a:1]", {texte("[[kb:a:1]")}},
        {"[[kb:a:1]]]", {cite("a", "1"), texte("]")}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(MarqueursDeCitation::decouper(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(MarqueursDeCitation, UneCitationNeSeRelitQueSiLeFormatLaPorte) {
    struct Cas {
        const char* slug;
        const char* ref;
        bool relu;
    };
    const Cas cas[] = {
        {"docs", "42", true},
        {"a.b_c-d", "x:y [z", true},
        {"_recette", "r-1", true},
        {"a b", "1", false},     // espace dans le slug
        {"été", "1", false},     // hors de A-Z, a-z, 0-9, « . », « _ », « - »
        {"docs", "a]b", false},  // « ] » dans la référence
        {"docs", " 1", false},   // les blancs du bord ne se relisent pas
        {"", "1", false},
        {"docs", "", false},
    };
    for (const Cas& c : cas) {
        const QString slug = QString::fromUtf8(c.slug), ref = QString::fromUtf8(c.ref);
        EXPECT_EQ(MarqueursDeCitation::seRelit(slug, ref), c.relu) << c.slug << " / " << c.ref;
        if (c.relu) {
            // The extra parentheses keep the macro from splitting the braces at their commas.
            EXPECT_EQ(MarqueursDeCitation::decouper(MarqueursDeCitation::ecrire(slug, ref)),
                      QList<Morceau>{(Morceau{{}, slug, ref, true})});
        }
    }
}

}  // namespace
