/*
 * Drives the meeting clock with a host time set by hand, so pauses and even a host time that goes
 * backwards can be tried without waiting. Meeting time is host time since demarrer less the
 * suspended stretches, which are kept as closed intervals once they end. A last test covers the
 * text made from numeric error codes.
 */
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/JournalCaptation.h"
#include "tests/Captation/Secondes.h"

#include <gtest/gtest.h>

using namespace Captation;

namespace {

struct Horloge : ::testing::Test {
    // Declared before the clock, which reads it through the lambda. Starting at 100 s keeps host
    // time and meeting time apart.
    std::uint64_t hote = 100 * s;
    HorlogeReunion horloge{[this] { return hote; }};
};

}  // namespace

TEST_F(Horloge, sansChronologieRienNeBouge) {
    EXPECT_EQ(horloge.maintenant(), 0.0);
    horloge.suspendre();
    EXPECT_FALSE(horloge.suspendue());
    EXPECT_FALSE(horloge.estSuspendu(hote));
}

TEST_F(Horloge, pausesRetireesDuTempsDeReunion) {
    horloge.demarrer();
    hote += 10 * s;
    EXPECT_DOUBLE_EQ(horloge.maintenant(), 10.0);
    horloge.suspendre();
    hote += 3 * s;
    horloge.suspendre();  // une seconde demande ne change rien
    hote += 2 * s;
    EXPECT_DOUBLE_EQ(horloge.maintenant(), 10.0);
    horloge.reprendre();
    // Host time is now 116: 16 s since the start, less the pause from 110 to 115, makes 11.
    hote += 1 * s;
    EXPECT_DOUBLE_EQ(horloge.maintenant(), 11.0);
    ASSERT_TRUE(horloge.chronologie());
    EXPECT_EQ(horloge.chronologie()->closes, (std::vector<ChronologieReunion::Suspension>{{110 * s, 115 * s}}));
    // Exactement au début : suspendu ; exactement à la fin : non.
    EXPECT_TRUE(horloge.estSuspendu(110 * s));
    EXPECT_FALSE(horloge.estSuspendu(115 * s));
    EXPECT_FALSE(horloge.estSuspendu(109 * s));
    horloge.reprendre();  // déjà reprise : rien
    EXPECT_EQ(horloge.chronologie()->closes.size(), 1u);
}

TEST_F(Horloge, repriseAvantLeDebutFermeUneSuspensionVide) {
    horloge.demarrer();
    hote = 120 * s;
    horloge.suspendre();
    EXPECT_TRUE(horloge.estSuspendu(130 * s));
    // Host time falls behind the start of the pause; the end is held at 120, and an interval that
    // excludes its end then contains nothing.
    hote = 118 * s;
    horloge.reprendre();
    EXPECT_EQ(horloge.chronologie()->closes, (std::vector<ChronologieReunion::Suspension>{{120 * s, 120 * s}}));
    EXPECT_FALSE(horloge.suspendue());
    EXPECT_FALSE(horloge.estSuspendu(120 * s));
}

TEST_F(Horloge, unNouveauDemarrageRepartDeZero) {
    horloge.demarrer();
    hote += 5 * s;
    horloge.suspendre();
    horloge.demarrer();
    EXPECT_FALSE(horloge.suspendue());
    hote += 2 * s;
    EXPECT_DOUBLE_EQ(horloge.maintenant(), 2.0);
}

TEST(JournalCaptation, codesAQuatreCaracteres) {
    const auto statut = [](char a, char b, char c, char d) {
        return std::int32_t((std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
                            (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d)));
    };
    // Each of the four bytes must be printable, from 0x20 to 0x7E; a single 0x7F or 0x1F gives an
    // empty string.
    EXPECT_EQ(JournalCaptation::quatreCar(statut('w', 'h', 'o', '?')), QStringLiteral("'who?'"));
    EXPECT_EQ(JournalCaptation::quatreCar(statut(' ', '~', 'a', 'b')), QStringLiteral("' ~ab'"));
    EXPECT_EQ(JournalCaptation::quatreCar(-50), QString());
    EXPECT_EQ(JournalCaptation::quatreCar(statut('a', 'b', 'c', 0x7F)), QString());
    EXPECT_EQ(JournalCaptation::quatreCar(statut('a', 'b', 0x1F, 'd')), QString());
    // When the number has no text form, the separating space stays at the end of the line.
    EXPECT_EQ(JournalCaptation::ligneErreur(QStringLiteral("flux non ouvert"), -50),
              QStringLiteral("flux non ouvert : -50 "));
    EXPECT_EQ(JournalCaptation::ligneErreur(QStringLiteral("refus"), statut('!', 'o', 'b', 'j')),
              QStringLiteral("refus : 560947818 '!obj'"));
}
