// L'échantillonnage de la lecture d'une vidéo : continuité à 3 s près,
// sauts, pauses, plages nulles écartées, positions illisibles ignorées.

#include "Core/Modeles/VuesServies/ReleveDeLecture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A record with a range being played from debut to dernier. The closed ranges come last here so
// that they can be left out, though they are the first member of the record.
ReleveDeLecture enCours(double debut, double dernier, QList<PlageDeLecture> closes = {}) {
    return {std::move(closes), debut, dernier};
}

// The resting state: no closed range and nothing being played.
const ReleveDeLecture rien{};

}  // namespace

TEST(AcademieLecture, echantillon) {
    struct Cas {
        const char* quoi;
        ReleveDeLecture avant;
        double position;
        bool joue;
        ReleveDeLecture apres;
    };
    // While playing, a step forward of up to 3 s extends the range: 15 to 18 gives 10–18. A step
    // to 18.5, or any step back, closes 10–15 and starts afresh at the new position. A pause
    // always ends the range, taking in its own position only when it is close: 16 gives 10–16, but
    // 30 gives 10–15. A range of no length is discarded, and a start without a last position
    // counts as nothing in progress.
    const Cas cas[] = {
        {"départ", rien, 12, true, enCours(12, 12)},
        {"continue", enCours(10, 14), 15, true, enCours(10, 15)},
        {"saut de 3,5", enCours(10, 15), 18.5, true, enCours(18.5, 18.5, {{10, 15}})},
        {"saut de 3 exactement", enCours(10, 15), 18, true, enCours(10, 18)},
        {"retour en arrière", enCours(10, 15), 5, true, enCours(5, 5, {{10, 15}})},
        {"pause proche", enCours(10, 15), 16, false, {{{10, 16}}, std::nullopt, std::nullopt}},
        {"pause loin", enCours(10, 15), 30, false, {{{10, 15}}, std::nullopt, std::nullopt}},
        {"pause en arrière", enCours(10, 15), 12, false, {{{10, 15}}, std::nullopt, std::nullopt}},
        {"pause d'une plage nulle", enCours(10, 10), 10, false, rien},
        {"saut d'une plage nulle", enCours(10, 10), 20, true, enCours(20, 20)},
        {"rien en cours, pause", ReleveDeLecture{{{1, 2}}, std::nullopt, std::nullopt}, 5, false,
         ReleveDeLecture{{{1, 2}}, std::nullopt, std::nullopt}},
        {"début sans dernier", ReleveDeLecture{{}, 4, std::nullopt}, 7, true, enCours(7, 7)},
        {"les closes s'allongent en queue", enCours(30, 31, {{1, 2}}), 40, true, enCours(40, 40, {{1, 2}, {30, 31}})},
    };
    for (const auto& c : cas)
        EXPECT_EQ(AcademieLecture::echantillon(c.avant, c.position, c.joue), c.apres) << c.quoi;
}

TEST(AcademieLecture, positionsIllisibles) {
    const auto r = enCours(10, 15, {{1, 2}});
    // A negative, infinite or NaN position leaves the record as it was, even on a pause: the range
    // in progress is not closed.
    for (const double p : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        for (const bool joue : {true, false}) {
            EXPECT_EQ(AcademieLecture::echantillon(r, p, joue), r) << p << " " << joue;
            EXPECT_EQ(AcademieLecture::echantillon(rien, p, joue), rien) << p << " " << joue;
        }
}

TEST(AcademieLecture, plagesDUnReleveEtAcquittement) {
    auto r = enCours(20, 25, {{1, 2}, {5, 9}});
    // The range in progress is listed after the closed ones without being closed. One of no length
    // is left out.
    EXPECT_EQ(AcademieLecture::plages(r), (QList<PlageDeLecture>{{1, 2}, {5, 9}, {20, 25}}));
    EXPECT_EQ(AcademieLecture::plages(enCours(20, 20)), QList<PlageDeLecture>{});

    // The count is taken before sending, since the list can grow meanwhile.
    const auto envoyees = r.closes.size();
    // 25 to 40 is a jump, so 20–25 joins the closed ranges, which are now three.
    r = AcademieLecture::echantillon(r, 40, true);  // une plage se clôt pendant l'envoi
    // Removes the two that were sent from the head of the list, which works because new ranges are
    // added at the tail. 20–25 remains for the next sending.
    AcademieLecture::acquitter(r, envoyees);
    EXPECT_EQ(r.closes, (QList<PlageDeLecture>{{20, 25}}));
    // A count larger than what is left simply empties the list.
    AcademieLecture::acquitter(r, 5);
    EXPECT_TRUE(r.closes.isEmpty());
}
