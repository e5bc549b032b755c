/*
 * Checks how waits tied to a QObject end: with a result, with an error, or with a cancellation
 * once that object is destroyed. Promesse and its awaiter give the tests a task they finish by
 * hand, while the Horloge fixture installs a virtual clock, so timed waits move only when a test
 * advances it. QCoro tasks start running when called, so a body reaches its wait before the test
 * goes on to act. Tests::attendre then sees a task through to its end and hands back its value or
 * exception.
 */
#include "Core/API/APIError.h"
#include "Core/Annulation.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

namespace {

// Une tâche qu'on termine à la main.
struct Promesse {
    // Holds one waiting coroutine; a second awaiter would overwrite the first, which would then
    // never resume.
    std::coroutine_handle<> h;
    bool prete = false;
    int valeur = 0;
    // The value and flag are set before resuming because the waiter reads valeur inside the resume
    // call. The handle is emptied first, so a later call cannot resume the same suspension twice.
    // With no waiter yet, the value is simply kept.
    void tenir(int v) {
        valeur = v;
        prete = true;
        if (h)
            std::exchange(h, {}).resume();
    }
};

struct AttentePromesse {
    Promesse* p;
    // When tenir has already run, the coroutine carries on without suspending, so either order
    // works.
    bool await_ready() const { return p->prete; }
    void await_suspend(std::coroutine_handle<> attente) { p->h = attente; }
    int await_resume() const { return p->valeur; }
};

// The promise is held by reference and must outlive the task.
QCoro::Task<int> attendrePromesse(Promesse& p) {
    co_return co_await AttentePromesse{&p};
}

// Writes the outcome through a reference, so issue stays empty for as long as the wait is pending
// and must outlive the task.
QCoro::Task<> attendreTantQueDans(QObject* proprietaire, std::function<bool()> tientEncore, qint64 limite,
                                  std::optional<bool>& issue) {
    auto attente = Annulation::attendreTantQue(proprietaire, std::move(tientEncore), limite, 50);
    issue = co_await std::move(attente);
}

class Horloge : public ::testing::Test {
protected:
    void SetUp() override { Plateforme::Horloge::installer(&horloge); }
    // Uninstalls the clock before the fixture member it points to is destroyed.
    void TearDown() override { Plateforme::Horloge::installer(nullptr); }
    Plateforme::HorlogeVirtuelle horloge;
};

}  // namespace

TEST(Annulation, reconnaitLAnnulationEtRienDAutre) {
    EXPECT_TRUE(Annulation::est(Annulation::Annulee{}));
    EXPECT_TRUE(Annulation::est(std::make_exception_ptr(Annulation::Annulee{})));
    EXPECT_FALSE(Annulation::est(APIError::transport()));
    EXPECT_FALSE(Annulation::est(APIError::http(499, {})));
    EXPECT_FALSE(Annulation::est(APIError::decoding()));
    EXPECT_FALSE(Annulation::est(std::make_exception_ptr(std::runtime_error("x"))));
    // A null exception_ptr is accepted and is not a cancellation.
    EXPECT_FALSE(Annulation::est(std::exception_ptr{}));
}

TEST(Annulation, lierRendLeResultatQuandLeProprietaireReste) {
    QObject proprietaire;
    Promesse p;
    auto tache = Annulation::lier(&proprietaire, attendrePromesse(p));
    p.tenir(7);
    EXPECT_EQ(Tests::attendre(std::move(tache)), 7);
}

TEST(Annulation, lierFinitEnAnnulationApresLeDepartDuProprietaireEtJamaisPendant) {
    auto proprietaire = std::make_unique<QObject>();
    Promesse p;
    bool enDestruction = false;
    bool annulee = false;
    bool suiteExecutee = false;
    bool repriseDansLeDestructeur = false;
    auto corps = [&]() -> QCoro::Task<> {
        try {
            co_await Annulation::lier(proprietaire.get(), attendrePromesse(p));
            suiteExecutee = true;
        } catch (const std::exception& e) {
            annulee = Annulation::est(e);
            repriseDansLeDestructeur = enDestruction;
        }
    };
    auto tache = corps();
    // This slot runs synchronously inside reset(), so the flag is true during the rest of the
    // destructor. It is cleared right after, which lets the catch block tell a resumption inside
    // the destructor from a later one.
    QObject::connect(proprietaire.get(), &QObject::destroyed, [&] { enDestruction = true; });
    proprietaire.reset();
    enDestruction = false;
    EXPECT_FALSE(annulee);  // pas encore : au tour suivant de la boucle
    Tests::attendre(std::move(tache));
    EXPECT_TRUE(annulee);
    EXPECT_FALSE(suiteExecutee);
    EXPECT_FALSE(repriseDansLeDestructeur);
    // La tâche liée va à son terme sans rien réveiller.
    p.tenir(1);
    EXPECT_FALSE(suiteExecutee);
}

TEST(Annulation, lierTransmetLErreurDeLaTache) {
    QObject proprietaire;
    auto echoue = []() -> QCoro::Task<int> {
        throw APIError::transport();
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself, before lier received a task.
        co_return 0;
    };
    EXPECT_THROW(Tests::attendre(Annulation::lier(&proprietaire, echoue())), APIError);
}

TEST_F(Horloge, attendreSuitLHorlogeDuProgramme) {
    QObject proprietaire;
    bool fini = false;
    auto corps = [&]() -> QCoro::Task<> {
        co_await Annulation::attendre(&proprietaire, 2500);
        fini = true;
    };
    auto tache = corps();
    // One millisecond short of 2500 the wait still holds; the next one ends it inside avancer,
    // with no event loop turn.
    horloge.avancer(2499);
    EXPECT_FALSE(fini);
    horloge.avancer(1);
    EXPECT_TRUE(fini);
}

TEST_F(Horloge, attendreFinitEnAnnulationQuandLeProprietairePart) {
    auto proprietaire = std::make_unique<QObject>();
    bool annulee = false;
    auto corps = [&]() -> QCoro::Task<> {
        try {
            co_await Annulation::attendre(proprietaire.get(), 1000);
        } catch (const std::exception& e) {
            annulee = Annulation::est(e);
        }
    };
    auto tache = corps();
    proprietaire.reset();
    Tests::attendre(std::move(tache));
    EXPECT_TRUE(annulee);
    // The clock was never advanced, so only the departure can have ended the wait, and it must
    // leave no timer behind.
    EXPECT_EQ(horloge.enAttente(), 0);
}

// L'attente tant que : finie au premier pas où la condition tombe, à la limite
// si elle tient toujours, fausse si le propriétaire part entre deux pas.
TEST_F(Horloge, attendreTantQueFinitSurLaConditionLaLimiteOuLeDepart) {
    auto proprietaire = std::make_unique<QObject>();
    int relectures = 0;
    bool tient = true;
    std::optional<bool> issue;
    // Restarts the count and clears the outcome before each wait. The predicate counts its own
    // calls through the comma operator, then returns tient.
    const auto mener = [&](qint64 limite) {
        relectures = 0;
        issue.reset();
        return attendreTantQueDans(
            proprietaire.get(), [&] { return ++relectures, tient; }, limite, issue);
    };

    auto condition = mener(1000);
    horloge.avancer(100);
    EXPECT_FALSE(issue.has_value());
    tient = false;
    horloge.avancer(50);
    EXPECT_EQ(issue, true);
    // One reading at the start, then one every 50 ms: 0, 50, 100 and 150, where the condition is
    // found false.
    EXPECT_EQ(relectures, 4);

    tient = true;
    auto limite = mener(200);
    horloge.avancer(150);
    EXPECT_FALSE(issue.has_value());
    horloge.avancer(50);
    EXPECT_EQ(issue, true);
    // Readings at 0, 50, 100, 150 and 200. Reaching the limit also gives true, so the outcome does
    // not tell it apart from a fallen condition.
    EXPECT_EQ(relectures, 5);
    EXPECT_EQ(horloge.enAttente(), 0);

    auto depart = mener(1000);
    horloge.avancer(100);
    proprietaire.reset();
    // Unlike the two endings above, which occur inside avancer, a departure is collected by
    // waiting on the task.
    Tests::attendre(std::move(depart));
    EXPECT_EQ(issue, false);
    EXPECT_EQ(horloge.enAttente(), 0);
}

TEST_F(Horloge, uneTacheRelanceeAnnuleLaPrecedenteSeulement) {
    QObject ecran;
    Annulation::Remplacable recherche(&ecran);
    QStringList issues;
    auto chercher = [&](QObject* moi, QString texte) -> QCoro::Task<> {
        try {
            co_await Annulation::attendre(moi, 300);
            issues << texte;
        } catch (const std::exception& e) {
            if (Annulation::est(e))
                issues << QStringLiteral("annulée");
        }
    };
    auto premiere = chercher(recherche.nouveau(), QStringLiteral("a"));
    // The second call to nouveau cancels the wait bound to the first object, while ecran itself
    // stays alive.
    auto seconde = chercher(recherche.nouveau(), QStringLiteral("ab"));
    // Collected before the clock moves, so the cancellation is recorded first and "a" is never
    // added.
    Tests::attendre(std::move(premiere));
    horloge.avancer(300);
    Tests::attendre(std::move(seconde));
    EXPECT_EQ(issues, (QStringList{QStringLiteral("annulée"), QStringLiteral("ab")}));
}
