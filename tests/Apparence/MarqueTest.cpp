#include "Core/Apparence/Marque.h"

#include <gtest/gtest.h>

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

TEST(Marque, teintesDAvatar) {
    EXPECT_EQ(Marque::teinteAvatar(std::nullopt), QColor(0x8B, 0x3F, 0xBF));
    EXPECT_EQ(Marque::teinteAvatar(0), QColor(0x8B, 0x3F, 0xBF));
    EXPECT_EQ(Marque::teinteAvatar(7), QColor(0x4F, 0x7A, 0x5A));
    EXPECT_EQ(Marque::teinteAvatar(-1), QColor(0x3E, 0x7C, 0x82));
    EXPECT_EQ(Marque::teinteAvatar(-7), QColor(0x3E, 0x7C, 0x82));
    EXPECT_EQ(Marque::teinteAvatar(5), QColor(0x3E, 0x7C, 0x82));
}

TEST(Marque, nomDuTitreParDefaut) {
    EXPECT_EQ(Marque::titreNom(), "FunnelDisplay-ExtraBold");
}
