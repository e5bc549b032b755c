#include "Parlometre/Processus.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Lecteur;
using Plateforme::FichierSysteme;
using Plateforme::ProcessusVu;

namespace {

constexpr const char* CHROME = "/opt/google/chrome/chrome";

struct Cibles : ::testing::Test {
    Plateforme::ProcessusEnMemoire systeme;
    Processus processus{systeme, "/home/ana", {"/home/ana/Bureau", "/home/ana/Documents", "/home/ana/Téléchargements"}};

    void SetUp() override { systeme.definirFichier(CHROME, FichierSysteme{0, 0755, true}); }
    void chrome(int pid, const char* exe = CHROME) {
        systeme.definir(ProcessusVu{pid, 1000, 1000u + pid, exe, {}, {}});
    }
};

}  // namespace

TEST_F(Cibles, sansDemandeRienNEstLu) {
    chrome(10);
    const auto r = processus.trouver({});
    EXPECT_TRUE(r.cibles.isEmpty());
    EXPECT_TRUE(r.aRelancer.isEmpty());
}

TEST_F(Cibles, auPlusDeuxProcessusParApplication) {
    chrome(30);
    chrome(10);
    chrome(20);
    const auto r = processus.trouver({"google-chrome"});
    ASSERT_EQ(r.cibles.size(), 2);
    EXPECT_EQ(r.cibles[0], (ProcessusCible{10, 1010, "google-chrome"}));
    EXPECT_EQ(r.cibles[1].pid, 20);
}

TEST_F(Cibles, unExecutableRemplaceEstARelancerSaufSiUnAutreEstValide) {
    chrome(10, "/opt/google/chrome/chrome (deleted)");
    auto r = processus.trouver({"google-chrome"});
    EXPECT_TRUE(r.cibles.isEmpty());
    EXPECT_EQ(r.aRelancer, QStringList{"google-chrome"});
    chrome(11);
    r = processus.trouver({"google-chrome"});
    EXPECT_EQ(r.cibles.size(), 1);
    EXPECT_TRUE(r.aRelancer.isEmpty());
}

TEST_F(Cibles, unExecutableQueDAutresPeuventEcrireEstRefuse) {
    const struct {
        FichierSysteme fichier;
        bool valide;
    } cas[] = {
        {{0, 0755, true}, true},  {{1000, 0755, true}, false}, {{0, 0775, true}, false},
        {{0, 0757, true}, false}, {{0, 0755, false}, false},
    };
    chrome(10);
    for (const auto& c : cas) {
        systeme.definirFichier(CHROME, c.fichier);
        EXPECT_EQ(std::holds_alternative<ProcessusCible>(processus.valider(10, "google-chrome")), c.valide)
            << c.fichier.proprietaire << " " << c.fichier.mode;
    }
}

TEST_F(Cibles, unPidReutilisePendantLaVerificationEstRefuse) {
    chrome(10);
    systeme.reutiliserApres(10, ProcessusVu{10, 1000, 99999, CHROME, {}, {}});
    EXPECT_TRUE(std::holds_alternative<Processus::Refusee>(processus.valider(10, "google-chrome")));
}

TEST_F(Cibles, lesDossiersGardesEtLesSupportsAmoviblesNeSontJamaisLus) {
    for (const char* c :
         {"/media/ana/cle/chrome", "/run/media/ana/x", "/home/ana/Téléchargements/chrome", "/home/ana/Documents/a"})
        EXPECT_FALSE(processus.lisibleSansInvite(QString::fromUtf8(c))) << c;
    EXPECT_TRUE(processus.lisibleSansInvite(CHROME));
    EXPECT_TRUE(processus.lisibleSansInvite("/home/ana/Documentsx/a"));
}

TEST_F(Cibles, unBacASableFlatpakSeReconnaitASonIdentifiant) {
    systeme.definir(ProcessusVu{40, 1000, 5, "/app/extra/chrome", "com.google.Chrome", "com.google.Chrome"});
    systeme.definir(ProcessusVu{41, 1000, 5, "/app/extra/chrome", "com.google.Chrome", ""});
    const auto r = processus.trouver({"com.google.Chrome"});
    ASSERT_EQ(r.cibles.size(), 1);
    EXPECT_EQ(r.cibles[0].pid, 40);
    EXPECT_EQ(processus.annonce(40), QStringLiteral("google-chrome"));
    EXPECT_FALSE(processus.annonce(41));
}

TEST(ProcessusLinux, lireSoiMemeDansProc) {
    Plateforme::ProcessusLinux systeme;
    const auto moi = systeme.lire(static_cast<std::int32_t>(::getpid()));
    ASSERT_TRUE(moi);
    EXPECT_EQ(moi->executable, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(moi->uid, ::getuid());
    // Microsecondes depuis 1970 : après 2020, et stable d'une lecture à l'autre.
    EXPECT_GT(moi->debut, 1577836800ull * 1000000ull);
    EXPECT_EQ(systeme.lire(moi->pid)->debut, moi->debut);
    const auto pids = systeme.pids();
    EXPECT_TRUE(std::binary_search(pids.begin(), pids.end(), moi->pid));
    EXPECT_FALSE(systeme.lire(0));
}
