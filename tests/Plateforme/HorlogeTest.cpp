/*
 * Checks the timed callbacks of two clocks, a virtual one moved by hand and the system's. On the
 * virtual clock, avancer() and dormir() run the callbacks that fall due, so order and instants are
 * compared exactly. On the system clock, the tests turn the event loop until the callbacks have
 * come, then a little longer to catch one that would come twice. In both, programmer() returns an
 * object that must be kept: destroying it cancels the callback.
 */
#include "Plateforme/Horloge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <vector>

using Plateforme::HorlogeVirtuelle;

TEST(HorlogeVirtuelle, executeLesEcheancesDansLOrdreEtSeulementCellesAtteintes) {
    HorlogeVirtuelle h;
    QObject contexte;
    std::vector<int> vus;
    auto a = h.programmer(300, &contexte, [&] { vus.push_back(3); });
    auto b = h.programmer(100, &contexte, [&] { vus.push_back(1); });
    // Same instant as the line above: the order of scheduling decides, hence 1 before 2.
    auto c = h.programmer(100, &contexte, [&] { vus.push_back(2); });
    h.avancer(150);
    EXPECT_EQ(vus, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.monotoneMs(), 150);
    // 150 + 150 reaches exactly 300, and a callback due at the very end of the step runs.
    h.avancer(150);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 3}));
}

TEST(HorlogeVirtuelle, uneEcheanceDetruiteOuSansContexteNeSeDeclenchePas) {
    HorlogeVirtuelle h;
    bool declenchee = false;
    auto contexte = std::make_unique<QObject>();
    auto annulee = h.programmer(10, contexte.get(), [&] { declenchee = true; });
    annulee.reset();
    auto orpheline = h.programmer(10, contexte.get(), [&] { declenchee = true; });
    // The second way to cancel: the callback's object still exists, but its context is gone.
    // Neither of the two may remain counted as waiting.
    contexte.reset();
    h.avancer(20);
    EXPECT_FALSE(declenchee);
    EXPECT_EQ(h.enAttente(), 0);
}

TEST(HorlogeVirtuelle, uneEcheanceProgrammeeParUneAutreSExecuteDansLeMemePas) {
    HorlogeVirtuelle h;
    QObject contexte;
    // Declared outside the callback: held inside it, the second one would be destroyed, and so
    // cancelled, on return.
    std::unique_ptr<Plateforme::Echeance> seconde;
    QDateTime vue;
    auto premiere =
        h.programmer(10, &contexte, [&] { seconde = h.programmer(5, &contexte, [&] { vue = h.maintenant(); }); });
    const QDateTime depart = h.maintenant();
    h.avancer(100);
    // The clock stops at each due time on the way: the first runs at 10, the second 5 later, at
    // 15. Jumping straight to 100 would give other values.
    EXPECT_EQ(depart.msecsTo(vue), 15);
}

// La veille fait avancer l'heure murale et l'horloge continue, pas la
// monotone : au réveil ne tombent que les échéances continues atteintes, dans
// l'ordre ; les monotones gardent tout leur reste.
TEST(HorlogeVirtuelle, uneVeilleNAvanceQueLesEcheancesContinues) {
    HorlogeVirtuelle h;
    QObject contexte;
    std::vector<int> vus;
    auto monotone = h.programmer(1000, &contexte, [&] { vus.push_back(0); });
    auto tard = h.programmerEnContinu(5000, &contexte, [&] { vus.push_back(2); });
    auto tot = h.programmerEnContinu(3000, &contexte, [&] { vus.push_back(1); });
    auto apres = h.programmerEnContinu(9000, &contexte, [&] { vus.push_back(3); });
    const QDateTime depart = h.maintenant();
    h.avancer(500);
    // The continuous clock goes from 500 to 6500, past 3000 and 5000 but not 9000, which keeps
    // 2500. The monotone one stays at 500, so the callback due at 1000 keeps its 500.
    h.dormir(6000);
    EXPECT_EQ(vus, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.monotoneMs(), 500);
    EXPECT_EQ(h.continueMs(), 6500);
    EXPECT_EQ(depart.msecsTo(h.maintenant()), 6500);
    EXPECT_TRUE(h.echeanceDans(500));   // la monotone
    EXPECT_TRUE(h.echeanceDans(2500));  // la continue restante
    h.avancer(499);
    EXPECT_EQ(vus, (std::vector<int>{1, 2}));
    h.avancer(1);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 0}));
    // The continuous clock stands at 7000 after the 500 ms awake, and this step takes it to 9500,
    // past the last one at 9000.
    h.avancer(2500);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(h.enAttente(), 0);
}

// Sans veille, les deux sortes tombent mêlées dans l'ordre de leurs instants ;
// détruite avant, une continue ne tombe pas.
TEST(HorlogeVirtuelle, echeancesMonotonesEtContinuesTombentDansLOrdre) {
    HorlogeVirtuelle h;
    QObject contexte;
    std::vector<int> vus;
    auto a = h.programmerEnContinu(200, &contexte, [&] { vus.push_back(2); });
    auto b = h.programmer(100, &contexte, [&] { vus.push_back(1); });
    auto c = h.programmer(300, &contexte, [&] { vus.push_back(3); });
    // Would fall between the two others at 150, so a failed cancellation would show as a -1 in the
    // middle of the list.
    auto annulee = h.programmerEnContinu(150, &contexte, [&] { vus.push_back(-1); });
    annulee.reset();
    h.avancer(1000);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 3}));
}

namespace {

// Tourne la boucle jusqu'à `fin` (horloge monotone), ou jusqu'à ce que `assez` soit vrai.
void tournerJusqua(const QElapsedTimer& depuis, qint64 finMs, const std::function<bool()>& assez = {}) {
    // The bound is a reading of the given timer, not a duration from the call, so callers who want
    // a little longer pass t.elapsed() plus the extra. The test on assez itself comes first
    // because calling an empty std::function throws.
    while (depuis.elapsed() < finMs && !(assez && assez()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

TEST(HorlogeSysteme, uneEcheanceTombeUneFoisEtJamaisAvantSonInstant) {
    Plateforme::HorlogeSysteme h;
    QObject contexte;
    for (const qint64 ms : {1, 7, 30}) {
        SCOPED_TRACE(ms);
        QElapsedTimer t;
        // Started before the scheduling, so the measure covers the whole delay and cannot make a
        // punctual callback look early.
        t.start();
        std::vector<qint64> vus;
        auto e = h.programmer(ms, &contexte, [&] { vus.push_back(t.nsecsElapsed()); });
        tournerJusqua(t, ms + 2000, [&] { return !vus.empty(); });
        tournerJusqua(t, t.elapsed() + 40);
        ASSERT_EQ(vus.size(), 1u);
        // Compared in nanoseconds: for 7 ms the callback must not come before 7,000,000. Whole
        // milliseconds would hide a small advance.
        EXPECT_GE(vus[0], ms * 1'000'000);
    }
}

TEST(HorlogeSysteme, uneEcheanceDetruiteOuSansContexteNeTombePas) {
    Plateforme::HorlogeSysteme h;
    bool tombee = false;
    auto contexte = std::make_unique<QObject>();
    auto annulee = h.programmer(5, contexte.get(), [&] { tombee = true; });
    auto orpheline = h.programmer(5, contexte.get(), [&] { tombee = true; });
    annulee.reset();
    contexte.reset();
    QElapsedTimer t;
    t.start();
    // Nothing signals that a callback will not come, so the test waits well past the 5 ms delay.
    tournerJusqua(t, 60);
    EXPECT_FALSE(tombee);
}

// L'action qui détruit son échéance (une attente finie qui rend la main), et
// plus d'échéances à la fois que de descripteurs gardés pour elles : toutes
// tombent, chacune une fois.
TEST(HorlogeSysteme, desEcheancesNombreusesOuDetruitesParLeurActionTombentToutes) {
    Plateforme::HorlogeSysteme h;
    QObject contexte;
    constexpr int n = 200;
    // Given its full size at once: the callbacks reach their own slot by index, and the vector is
    // not resized meanwhile.
    std::vector<std::unique_ptr<Plateforme::Echeance>> echeances(n);
    std::vector<int> fois(n, 0);
    for (int i = 0; i < n; ++i)
        echeances[i] = h.programmer(3 + i % 5, &contexte, [&, i] {
            ++fois[i];
            // Destroys the object whose action is running, so it comes last: the lambda's captures
            // must not be used after it.
            echeances[i].reset();
        });
    QElapsedTimer t;
    t.start();
    tournerJusqua(t, 3000, [&] { return std::all_of(fois.begin(), fois.end(), [](int f) { return f > 0; }); });
    tournerJusqua(t, t.elapsed() + 40);
    // Counts the slots equal to 1, so a callback that fell twice fails the test as surely as a
    // missing one.
    EXPECT_EQ(std::count(fois.begin(), fois.end(), 1), n);
}

// Sur CLOCK_BOOTTIME : chaque échéance continue tombe une fois, jamais avant
// son instant sur l'horloge continue, y compris au-delà des descripteurs
// gardés pour elles.
TEST(HorlogeSysteme, desEcheancesContinuesTombentUneFoisApresLeurInstant) {
    Plateforme::HorlogeSysteme h;
    QObject contexte;
    constexpr int n = 100;
    std::vector<std::unique_ptr<Plateforme::Echeance>> echeances(n);
    std::vector<int> fois(n, 0);
    std::vector<bool> aTemps(n, false);
    for (int i = 0; i < n; ++i) {
        const qint64 ms = 2 + i % 5;
        // Computed before the scheduling, so the target is no later than the real due time, and a
        // callback on time cannot be judged early.
        const qint64 cible = h.continueMs() + ms;
        echeances[i] = h.programmerEnContinu(ms, &contexte, [&, i, cible] {
            ++fois[i];
            // Measured on the continuous clock itself, the one these callbacks follow. The timer t
            // below only bounds the waiting.
            aTemps[i] = h.continueMs() >= cible;
        });
    }
    QElapsedTimer t;
    t.start();
    tournerJusqua(t, 5000, [&] { return std::all_of(fois.begin(), fois.end(), [](int f) { return f > 0; }); });
    tournerJusqua(t, t.elapsed() + 40);
    EXPECT_EQ(std::count(fois.begin(), fois.end(), 1), n);
    EXPECT_EQ(std::count(aTemps.begin(), aTemps.end(), true), n);
}
