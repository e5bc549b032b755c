// Le texte dicté posé à la sélection, la durée montrée et l'écriture en WAV.

#include "Core/Dictee/Dictee.h"
#include "tests/commun/Aides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Tests::lire32;

namespace {

// Positions and the returned cursor are counted in UTF-16 units, as QString does.
TEST(Dictee, leTexteDicteSePoseAvecDesEspacesNaturelles) {
    struct Cas {
        QString texte;
        qsizetype debut, fin;
        QString dictee;
        QString attendu;
        qsizetype curseur;
    };
    // A space is added only where the neighbour calls for one: none before a full stop, after "("
    // or after an apostrophe, and none beside an existing space. The cursor lands after the
    // dictated text but before an added space: "(texte mot" gives 6. Reversed bounds are put back
    // in order and those out of range are clamped, so 40 and 99 in "fin" both become 3. Blank
    // dictation leaves even the selected text alone and puts the cursor at the end of the
    // selection, 4.
    const Cas cas[] = {
        {QStringLiteral("Il a dit"), 8, 8, QStringLiteral("bonjour"), QStringLiteral("Il a dit bonjour"), 16},
        {QStringLiteral("Il a dit."), 8, 8, QStringLiteral("bonjour"), QStringLiteral("Il a dit bonjour."), 16},
        {QStringLiteral("(mot"), 1, 1, QStringLiteral("texte"), QStringLiteral("(texte mot"), 6},
        {QStringLiteral("un deux trois"), 3, 7, QStringLiteral("  quatre\n"), QStringLiteral("un quatre trois"), 9},
        {QStringLiteral("un deux trois"), 7, 3, QStringLiteral("quatre"), QStringLiteral("un quatre trois"), 9},
        {QStringLiteral("fin"), 40, 99, QStringLiteral("ici"), QStringLiteral("fin ici"), 7},
        {QStringLiteral("avant"), -5, -1, QStringLiteral("tout"), QStringLiteral("tout avant"), 4},
        {QStringLiteral("l’"), 2, 2, QStringLiteral("eau"), QStringLiteral("l’eau"), 5},
        {QStringLiteral("a…"), 1, 1, QStringLiteral("b"), QStringLiteral("a b…"), 3},
        {QStringLiteral("texte"), 2, 4, QStringLiteral(" \u00a0\u3000 "), QStringLiteral("texte"), 4},
        {QStringLiteral("texte"), 4, 2, QString(), QStringLiteral("texte"), 4},
        {QStringLiteral("😀"), 2, 2, QStringLiteral("oui"), QStringLiteral("😀 oui"), 6},
    };
    for (const auto& c : cas) {
        const auto r = Dictee::inserer(c.texte, c.debut, c.fin, c.dictee);
        EXPECT_EQ(r.texte, c.attendu) << c.texte.toStdString() << " / " << c.dictee.toStdString();
        EXPECT_EQ(r.curseur, c.curseur) << c.texte.toStdString() << " / " << c.dictee.toStdString();
    }
}

TEST(Dictee, laDureeMontreLesMinutesEtLesSecondes) {
    // Seconds are cut, not rounded: 9.99 shows 0:09. Minutes go past 59 with no hour field.
    // Negative, NaN and infinite values show zero, since converting the last two to an integer
    // would be undefined.
    const std::pair<double, const char*> cas[] = {{0, "0:00"},
                                                  {9.99, "0:09"},
                                                  {65.9, "1:05"},
                                                  {3600, "60:00"},
                                                  {-3, "0:00"},
                                                  {std::nan(""), "0:00"},
                                                  {std::numeric_limits<double>::infinity(), "0:00"}};
    for (const auto& [s, texte] : cas)
        EXPECT_EQ(Dictee::dureeAffichee(s), QString::fromLatin1(texte)) << s;
}

TEST(Dictee, leWavEstSonEnTeteSuiviDesEchantillons) {
    const auto vide = AudioDeDictee::wav({});
    ASSERT_EQ(vide.size(), 44);
    EXPECT_EQ(vide.left(4), "RIFF");
    // This size leaves out the first eight bytes, so it is 36 plus the sample data.
    EXPECT_EQ(lire32(vide, 4), 36u);
    EXPECT_EQ(vide.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(lire32(vide, 16), 16u);
    // One 32-bit read covers two neighbouring 16-bit fields, the first in the low half.
    EXPECT_EQ(lire32(vide, 20), 0x00010001u);  // PCM, un canal
    EXPECT_EQ(lire32(vide, 24), 16000u);
    // Bytes per second: 16000 samples of two bytes each.
    EXPECT_EQ(lire32(vide, 28), 32000u);
    EXPECT_EQ(lire32(vide, 32), 0x00100002u);  // 2 octets par trame, 16 bits
    EXPECT_EQ(vide.mid(36, 4), "data");
    EXPECT_EQ(lire32(vide, 40), 0u);

    const auto seconde = AudioDeDictee::wav(std::vector<std::int16_t>(16000, 0));
    EXPECT_EQ(seconde.size(), 32044);
    // 16000 samples take 32000 bytes, hence 32036 here and 32044 for the whole file.
    EXPECT_EQ(lire32(seconde, 4), 32036u);
    EXPECT_EQ(lire32(seconde, 40), 32000u);

    const auto deux = AudioDeDictee::wav({-2, 0x1234});
    // Samples are written low byte first: -2 is 0xFFFE and gives FE FF.
    EXPECT_EQ(deux.mid(44), QByteArray("\xfe\xff\x34\x12", 4));
    // Un nombre négatif d'échantillons compte pour zéro.
    EXPECT_EQ(lire32(Dictee::enteteWav(-5, 8000), 40), 0u);
    // The byte rate follows the sampling rate passed in, 8000 times 2, and not the number of
    // samples.
    EXPECT_EQ(lire32(Dictee::enteteWav(10, 8000), 28), 16000u);
}

}  // namespace
