// Un texte montré : borné, coupé d'une ellipse, sans casser un caractère.

#include "Core/Rognage.h"

#include <gtest/gtest.h>

namespace {

// The ellipsis counts towards the limit: eleven "a" with a limit of 10 give nine plus U+2026. With
// eight "a" before an emoji, keeping nine units would split the surrogate pair, so the cut moves
// back to eight.
TEST(TexteMontre, seBorneALaLimiteSansCasserUnCaractere) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // deux unités UTF-16
    struct Cas {
        const char* nom;
        QString texte;
        qsizetype max;
        QString attendu;
    } cas[] = {
        {"à la limite, entier", QString(10, u'a'), 10, QString(10, u'a')},
        {"un de plus, coupé", QString(11, u'a'), 10, QString(9, u'a') + QChar(0x2026)},
        {"la coupe tombe dans un caractère", QString(8, u'a') + emoji + u"bb"_qs, 10, QString(8, u'a') + QChar(0x2026)},
        {"des blancs avant la coupe", u"abc        defg"_qs, 10, u"abc"_qs + QChar(0x2026)},
        {"vide", QString(), 10, QString()},
    };
    for (const Cas& c : cas) {
        const QString montre = texteMontre(c.texte, c.max);
        EXPECT_EQ(montre, c.attendu) << c.nom;
        EXPECT_LE(montre.size(), c.max) << c.nom;
    }
    // An absent text stays absent instead of becoming an empty string. Without an explicit limit,
    // kTexteMontreMax applies, and a very long text fills it exactly.
    EXPECT_EQ(texteMontre(std::optional<QString>()), std::nullopt);
    EXPECT_EQ(texteMontre(QString(4 * 1024 * 1024, u'x')).size(), kTexteMontreMax);
}

}  // namespace
