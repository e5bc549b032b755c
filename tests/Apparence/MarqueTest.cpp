/*
 * Pins down the project colours read from text, the avatar tints chosen by number, and the name of
 * the title font.
 */
#include "Core/Apparence/Marque.h"

#include <gtest/gtest.h>

#include <limits>

// Spaces and tabs around the code are trimmed, but a line break is refused. The # is optional, at
// most one, and three digits are doubled: "#1a2" gives 11 AA 22. "#-12345" has the right length,
// yet a sign is not a digit.
TEST(Marque, couleursDeProjet) {
    struct Cas {
        std::optional<QString> code;
        std::optional<QColor> attendue;
    };
    for (const Cas& c :
         {Cas{QString(" \t#3E7C82 "), QColor(0x3E, 0x7C, 0x82)}, Cas{QString("abc"), QColor(0xAA, 0xBB, 0xCC)},
          Cas{QString("#aabbcc"), QColor(0xAA, 0xBB, 0xCC)}, Cas{QString("#1a2"), QColor(0x11, 0xAA, 0x22)},
          Cas{QString("abcd"), std::nullopt}, Cas{QString(""), std::nullopt}, Cas{std::nullopt, std::nullopt},
          Cas{QString("#3E7C82\n"), std::nullopt}, Cas{QString("#GGGGGG"), std::nullopt},
          Cas{QString("#-12345"), std::nullopt}, Cas{QString("##abc"), std::nullopt}})
        EXPECT_EQ(Marque::couleurProjet(c.code), c.attendue) << c.code.value_or("absent").toStdString();
}

// The rank is a modulo 6 that stays positive, and no value counts as 0: 7 gives 1, -1 and -7 give
// 5. The smallest int gives 4, a case where taking the absolute value would overflow.
TEST(Marque, teintesDAvatar) {
    EXPECT_EQ(Marque::teinteAvatar(std::nullopt), QColor(0x8B, 0x3F, 0xBF));
    EXPECT_EQ(Marque::teinteAvatar(0), QColor(0x8B, 0x3F, 0xBF));
    EXPECT_EQ(Marque::teinteAvatar(7), QColor(0x4F, 0x7A, 0x5A));
    EXPECT_EQ(Marque::teinteAvatar(-1), QColor(0x3E, 0x7C, 0x82));
    EXPECT_EQ(Marque::teinteAvatar(-7), QColor(0x3E, 0x7C, 0x82));
    EXPECT_EQ(Marque::teinteAvatar(5), QColor(0x3E, 0x7C, 0x82));
    EXPECT_EQ(Marque::teinteAvatar(std::numeric_limits<int>::min()), Marque::teintesAvatar()[4]);
    // La liste : les six teintes opaques, dans l'ordre des rangs.
    const QList<QColor> attendues = {QColor(0x8B, 0x3F, 0xBF), QColor(0x4F, 0x7A, 0x5A), QColor(0xC0, 0x7A, 0x2C),
                                     QColor(0x5A, 0x6E, 0x8C), QColor(0xB0, 0x4A, 0x5A), QColor(0x3E, 0x7C, 0x82)};
    EXPECT_EQ(Marque::teintesAvatar(), attendues);
    // Same address twice: the list is shared, not rebuilt.
    EXPECT_EQ(&Marque::teintesAvatar(), &Marque::teintesAvatar());
}

TEST(Marque, nomDuTitreParDefaut) {
    EXPECT_EQ(Marque::titreNom(), "FunnelDisplay-ExtraBold");
}
