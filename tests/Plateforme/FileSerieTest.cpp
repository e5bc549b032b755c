/*
 * Checks a serial work queue, both on its own thread and on the test's thread with a virtual
 * clock. With its own thread, the tests synchronise through executerEtAttendre() or a mutex. With
 * the virtual clock nothing moves by itself: traiter() delivers the posted events and
 * horloge.avancer() makes time pass, so delays are checked to the millisecond without waiting.
 */
#include "Plateforme/FileSerie.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "tests/commun/Attendre.h"

#include <atomic>
#include <mutex>
#include <memory>
#include <vector>

using Plateforme::FileSerie;
using Plateforme::HorlogeVirtuelle;

namespace {

void traiter() {
    // Several passes, because an event delivered in one may post another.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, 0);
}

// Une file sur le fil du test, en temps virtuel.
class FileVirtuelle : public ::testing::Test {
protected:
    // The members are built before this body, and the test's body runs after it, so the virtual
    // clock is in place before any work is scheduled.
    FileVirtuelle() { Plateforme::Horloge::installer(&horloge); }
    ~FileVirtuelle() override { Plateforme::Horloge::installer(nullptr); }
    // Declared before the queue, so destroyed after it.
    HorlogeVirtuelle horloge;
    FileSerie file{QStringLiteral("fr.quorel.essai"), FileSerie::Priorite::normale, FileSerie::Fil::courant};
};

}  // namespace

TEST(FileSerie, SesTravauxPassentDansLOrdreSurSonPropreFil) {
    FileSerie file(QStringLiteral("fr.quorel.essai"));
    std::vector<int> vus;
    Qt::HANDLE fil = nullptr;
    QString nom;
    // The index is captured by value, as the work may run after the loop has moved on.
    for (int i = 0; i < 100; ++i)
        file.executer([&, i] { vus.push_back(i); });
    // Also acts as a barrier: it comes after the hundred works, so once it returns they are done
    // and vus can be read without a lock.
    file.executerEtAttendre([&] {
        fil = QThread::currentThreadId();
        nom = QThread::currentThread()->objectName();
        EXPECT_TRUE(file.estCourante());
    });
    ASSERT_EQ(vus.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(vus[std::size_t(i)], i);
    EXPECT_NE(fil, QThread::currentThreadId());
    EXPECT_EQ(nom, QStringLiteral("fr.quorel.essai"));
    EXPECT_FALSE(file.estCourante());
}

TEST(FileSerie, FermeeElleNeFaitPlusRien) {
    FileSerie file(QStringLiteral("fr.quorel.essai"));
    std::atomic<int> vus = 0;
    file.executerEtAttendre([&] { ++vus; });
    file.fermer();
    file.executer([&] { ++vus; });
    // On a closed queue this call must return without running its work. If it waited for it, the
    // test would block here.
    file.executerEtAttendre([&] { ++vus; });
    EXPECT_EQ(vus.load(), 1);
}

TEST_F(FileVirtuelle, UnTravailDifferePartASonHeureSiSonProprietaireVit) {
    auto vivant = std::make_shared<int>(0);
    auto parti = std::make_shared<int>(0);
    std::vector<qint64> instants;
    file.plusTard(300, vivant, [&] { instants.push_back(horloge.monotoneMs()); });
    file.plusTard(300, parti, [&] { instants.push_back(-1); });
    // The owner goes before the delay ends, so its work must not run: a -1 in the list would
    // reveal it.
    parti.reset();
    // Lets the queue handle what was posted while the time is still 0. Nothing has run at 299 ms,
    // and one more millisecond reaches 300.
    traiter();
    horloge.avancer(299);
    EXPECT_TRUE(instants.empty());
    horloge.avancer(1);
    EXPECT_EQ(instants, (std::vector<qint64>{300}));
    EXPECT_EQ(horloge.hoteNs(), HorlogeVirtuelle::hoteDepart + 300'000'000ULL);
}

TEST_F(FileVirtuelle, UneMinuterieDetruiteNePartPasEtPeutSeReprogrammerEnPartant) {
    int annulee = 0;
    auto minuterie = file.programmer(100, [&] { ++annulee; });
    minuterie.reset();

    // Une minuterie qui se remplace elle-même à chaque départ.
    std::unique_ptr<FileSerie::Minuterie> repetee;
    int departs = 0;
    std::function<void()> armer = [&] {
        // The assignment destroys the timer whose action is running, and the queue must bear it.
        repetee = file.programmer(1000, [&] {
            ++departs;
            armer();
        });
    };
    armer();
    traiter();
    // Timers rearmed during the advance count within it: departures at 1000, 2000 and 3000 ms, and
    // the next would be at 4000, hence 3.
    horloge.avancer(3500);
    EXPECT_EQ(annulee, 0);
    EXPECT_EQ(departs, 3);
    repetee.reset();
    traiter();
    horloge.avancer(5000);
    EXPECT_EQ(departs, 3);
    EXPECT_EQ(horloge.enAttente(), 0);
}

// Un travail qui tenait le dernier propriétaire de la file la défait en partant,
// sur son propre fil : le travail suivant, déjà en attente, est abandonné.
TEST(FileSerie, DefaiteParUnDeSesTravauxElleAbandonneLesSuivants) {
    auto file = std::make_shared<FileSerie>(QStringLiteral("fr.quorel.essai"));
    std::mutex porte;
    // Holds the first work on the queue's thread until the two others are queued and the test has
    // given up its own reference.
    porte.lock();
    std::atomic<int> suivants = 0;
    std::atomic<bool> defaite = false;
    // A shared_ptr calls its deleter even for a null pointer, so the flag rises when the last copy
    // disappears, the one held by the second work included.
    const std::shared_ptr<void> temoin(nullptr, [&defaite](void*) { defaite = true; });
    file->executer([&porte] { std::lock_guard attendre(porte); });
    file->executer([file, temoin] {});
    file->executer([&suivants] { ++suivants; });
    std::weak_ptr<FileSerie> reste = file;
    file.reset();
    const_cast<std::shared_ptr<void>&>(temoin).reset();
    porte.unlock();
    ASSERT_TRUE(Tests::attendreQue([&] { return reste.expired() && defaite.load(); }, 5000));
    // Leaves a wrongly kept work the time to run. Without this pause the count could be read too
    // early and pass by luck.
    QThread::msleep(100);
    EXPECT_EQ(suivants.load(), 0);
}
