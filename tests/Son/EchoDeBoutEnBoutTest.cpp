// Le retrait de l'écho de bout en bout, contre le serveur de son de test
// (scripts/son-de-test.sh), par les vraies voies et le vrai traitement :
// une application joue des salves de bruit large bande vers la sortie ; une
// « pièce » joue dans le micro virtuel ce même bruit 100 ms plus tard et
// 10 dB plus bas, et la voix de l'utilisateur (un son pur), seule puis en même
// temps que l'écho. Le bruit et la voix suivent la position du graphe. Le même
// chemin passe aussi par la façade de la captation, sur ses vrais services.

#include "Core/Captation/Captation.h"
#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/CapteurSon.h"
#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/MemoireCouplage.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Captation/Traitement.h"
#include "Core/Defauts.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/Attendre.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

using namespace Captation;
using BancSon::microTest;
using BancSon::sortieTest;
using Tests::attendreQue;

namespace {

constexpr double debit = 16000;
constexpr double frequenceVoix = 1000;

// Un joueur à part. `horsDeLaLignee` : il n'est pas un descendant du test,
// sans quoi le registre des applications le prendrait pour nous-mêmes.
class JoueurAPart {
public:
    JoueurAPart(const QString& nom, const QString& cible, const char* mode, bool horsDeLaLignee = false) {
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        int tube[2] = {-1, -1};
        if (horsDeLaLignee && pipe2(tube, O_CLOEXEC) == 0) {
            fcntl(tube[0], F_SETFD, 0);
            auto environnement = QProcessEnvironment::systemEnvironment();
            environnement.insert(QStringLiteral("QUOREL_JOUEUR_FIN"), QString::number(tube[0]));
            processus_.setProcessEnvironment(environnement);
            finEcriture_ = tube[1];
        }
        processus_.start(QStringLiteral(QUOREL_JOUEUR),
                         {nom, QString::number(frequenceVoix), cible, QLatin1String(mode)});
        processus_.waitForStarted(5000);
        if (finEcriture_ >= 0) {
            close(tube[0]);
            processus_.waitForFinished(5000);
            pid_ = processus_.readAllStandardOutput().trimmed().toUInt();
        } else {
            pid_ = static_cast<std::uint32_t>(processus_.processId());
        }
    }
    ~JoueurAPart() {
        if (finEcriture_ >= 0) {
            Tests::signaler(pid_, SIGTERM);
            close(finEcriture_);
            // Pas notre enfant : on attend seulement qu'il disparaisse.
            for (int i = 0; i < 300 && Tests::signaler(pid_, 0); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        processus_.terminate();
        if (!processus_.waitForFinished(3000))
            processus_.kill();
        processus_.waitForFinished(1000);
    }
    std::uint32_t pid() const { return pid_; }

private:
    QProcess processus_;
    int finEcriture_ = -1;
    std::uint32_t pid_ = 0;
};

class MemoireVide final : public MemoireCouplage {
public:
    std::optional<CouplageMemorise> lire(const CoupleAppareils&) override { return std::nullopt; }
    void ecrire(const CoupleAppareils&, const CouplageMemorise&) override {}
};

// Ce qu'une voie a livré, rangé au temps de réunion (échantillon n à n / 16 kHz).
class PuitsReleve final : public PuitsVoie {
public:
    void pousser(const float* e, std::size_t n) override {
        std::lock_guard garde(verrou_);
        recus_ += std::int64_t(n);
        if (position_ < 0)
            return;
        if (x_.size() < std::size_t(position_) + n)
            x_.resize(std::size_t(position_) + n, 0.0f);
        std::copy(e, e + n, x_.begin() + position_);
        position_ += std::int64_t(n);
    }
    void ancrer(double reunion) override {
        std::lock_guard garde(verrou_);
        position_ = std::llround(reunion * debit);
    }
    std::vector<float> copie() const {
        std::lock_guard garde(verrou_);
        return x_;
    }
    // Tous les échantillons reçus, ancrés ou non.
    std::int64_t recus() const {
        std::lock_guard garde(verrou_);
        return recus_;
    }

private:
    mutable std::mutex verrou_;
    std::vector<float> x_;
    std::int64_t recus_ = 0;
    std::int64_t position_ = -1;
};

std::span<const float> tranche(const std::vector<float>& x, double de, double a) {
    const auto i = std::size_t(std::max(0.0, de * debit));
    const auto j = std::min(x.size(), std::size_t(std::max(0.0, a * debit)));
    return i < j ? std::span(x).subspan(i, j - i) : std::span<const float>();
}

double niveauDB(std::span<const float> x) {
    double s = 0;
    for (float v : x)
        s += double(v) * v;
    return 10 * std::log10(std::max(1e-20, s / double(std::max<std::size_t>(1, x.size()))));
}

// Le niveau efficace du son pur de la voix, en dB (projection de Goertzel).
double voixDB(std::span<const float> x) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = 2 * M_PI * frequenceVoix * double(i) / debit;
        re += x[i] * std::cos(a);
        im += x[i] * std::sin(a);
    }
    const double amplitude = 2 * std::hypot(re, im) / double(std::max<std::size_t>(1, x.size()));
    return 20 * std::log10(std::max(1e-10, amplitude / std::sqrt(2.0)));
}

// Les instants (s de réunion) où le niveau de x, par pas de `pas`
// échantillons, passe au-dessus de `seuilDB` après au moins `silence` s en
// dessous, entre `de` et `a`.
std::vector<double> debuts(const std::vector<float>& x, double seuilDB, double silence, double de, double a,
                           std::size_t pas = 80, double (*niveau)(std::span<const float>) = niveauDB) {
    std::vector<double> instants;
    std::optional<std::size_t> dernierBruit;
    for (auto i = std::size_t(de * debit); i + pas <= x.size() && double(i) / debit < a; i += pas) {
        if (niveau(std::span(x).subspan(i, pas)) < seuilDB)
            continue;
        if (!dernierBruit ? i >= std::size_t((de + silence) * debit) : i - *dernierBruit > std::size_t(silence * debit))
            instants.push_back(double(i) / debit);
        dernierBruit = i;
    }
    return instants;
}

// L'instant du premier échantillon non nul.
double premierSon(const std::vector<float>& x) {
    const auto it = std::find_if(x.begin(), x.end(), [](float v) { return v != 0; });
    return double(it - x.begin()) / debit;
}

// La phase des salves des autres (s, modulo 1) ; chacune revient à la seconde.
double phaseDesSalves(const std::vector<double>& salves) {
    const double phase = salves.back() - std::floor(salves.back());
    for (double t : salves)
        EXPECT_NEAR(std::remainder(t - phase, 1.0), 0, 0.01) << "salve à " << t << " s";
    return phase;
}

bool presentEtStable(const std::vector<EtatEcho>& etats) {
    return !etats.empty() && std::all_of(etats.begin(), etats.end(), [](const EtatEcho& e) {
        return e.couplage.estPresent() && e.couplage.stable();
    });
}
bool sansCouplage(const std::vector<EtatEcho>& etats) {
    return std::none_of(etats.begin(), etats.end(), [](const EtatEcho& e) { return e.couplage.estPresent(); });
}

// Le serveur de son, l'application des autres et la pièce, tous deux en train
// de jouer.
class EchoDeBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUOREL_SON_DE_TEST"))
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        // Le serveur de test n'a pas la priorité d'un bureau : sur une machine
        // plus de deux fois surchargée, ses cycles et ceux du traitement
        // glissent et la mesure ne dit plus rien des voies.
        double charge = 0;
        if (getloadavg(&charge, 1) == 1 && charge > 2.0 * std::thread::hardware_concurrency())
            GTEST_SKIP() << "machine surchargée (charge " << charge << " pour " << std::thread::hardware_concurrency()
                         << " cœurs)";
        son_.emplace();
        ASSERT_TRUE(son_->etat()->connecte);
        autres_.emplace(QStringLiteral("quorel-test-autres"), QStringLiteral("-"), "bruit", true);
        piece_.emplace(QStringLiteral("quorel-test-piece"), QStringLiteral("quorel-test-vers-micro"), "piece");
        ASSERT_GT(autres_->pid(), 0u);
        ASSERT_TRUE(attendreQue([&] {
            const auto etat = son_->etat();
            const auto* a = etat->processusDe(autres_->pid());
            const auto* p = etat->processusDe(piece_->pid());
            return a && a->sortieActive && p && p->sortieActive;
        }));
    }

    std::optional<Plateforme::SonPipeWire> son_;
    std::optional<JoueurAPart> autres_;
    std::optional<JoueurAPart> piece_;
};

}  // namespace

TEST_F(EchoDeBoutEnBout, lEchoDesAutresQuitteLeMicroEtLaVoixReste) {
    Plateforme::SonPipeWire& son = *son_;
    const JoueurAPart& autres = *autres_;
    HorlogeReunion reunion;
    EchoMaison echo(ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireVide>());
    PuitsReleve puitsMoi, puitsEux;
    CapteurMicro micro(son, JournalCaptation{});
    CapteurSon capteur(son, JournalCaptation{});
    std::optional<double> stableDepuis;
    {
        TraitementCaptation traitement(reunion, echo, JournalCaptation{});
        const auto moi = micro.ouvrir(microTest);
        ASSERT_TRUE(std::holds_alternative<CapteurMicro::Ouverture>(moi));
        reunion.demarrer();
        traitement.poserPuits({&puitsMoi, &puitsEux, nullptr});
        traitement.contexteEcho(
            ContexteEcho{EchoApriori::probable, PlageDelai{-0.05, 0.25}, CoupleAppareils{microTest, sortieTest}});
        const auto& m = std::get<CapteurMicro::Ouverture>(moi);
        traitement.brancher(VoieCaptation::moi, m.anneau, m.format);
        traitement.demarrer();

        // Le son des autres arrive quelques secondes après le micro : jusque-là,
        // l'écho passe tel quel.
        attendreQue([&] { return reunion.maintenant() > 4.5; }, 10000);
        const auto eux = capteur.creer(PorteeTap::applications({autres.pid()}, {}));
        ASSERT_TRUE(std::holds_alternative<CapteurSon::Ouverture>(eux));
        ASSERT_TRUE(capteur.demarrer());
        const auto& e = std::get<CapteurSon::Ouverture>(eux);
        traitement.brancher(VoieCaptation::eux, e.anneau, e.format);

        // Jusqu'à six secondes de couplage présent et stable (trois périodes).
        attendreQue(
            [&] {
                const auto etat = echo.etatPublie();
                if (!(etat.estPresent() && etat.stable()))
                    stableDepuis.reset();
                else if (!stableDepuis)
                    stableDepuis = reunion.maintenant();
                return stableDepuis && reunion.maintenant() > *stableDepuis + 6.5;
            },
            40000);
        std::promise<void> arret;
        traitement.arreter([&] { arret.set_value(); });
        ASSERT_EQ(arret.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        micro.fermer();
        capteur.detruire();
    }
    const auto couplage = echo.etatPublie();
    ASSERT_TRUE(couplage.estPresent() && couplage.stable()) << couplage.nom();
    // Les deux voies s'alignent : l'écho revient 100 ms après les autres, à 20 ms près.
    EXPECT_NEAR(couplage.delai(), 0.1, 0.02);

    const auto moi = puitsMoi.copie(), eux = puitsEux.copie();
    // Les salves des autres reviennent chaque seconde ; leur phase se lit sur
    // le son des autres dès qu'il arrive (sa première salve peut être entamée).
    const double arrivee = premierSon(eux);
    const auto salves = debuts(eux, -30, 0.3, arrivee, 1e9);
    ASSERT_GE(salves.size(), 2u);
    const double phase = phaseDesSalves(salves);
    // Avant leur arrivée, l'écho passe tel quel dans le micro : ses débuts y
    // suivent ceux des autres de 100 ms, à 20 ms près si les voies s'alignent.
    const auto echos = debuts(moi, -40, 0.3, 0.5, arrivee);
    ASSERT_FALSE(echos.empty());
    for (double t : echos) {
        EXPECT_NEAR(std::remainder(t - phase - 0.1, 1.0), 0, 0.02) << "écho à " << t << " s";
    }

    // Les mesures, par salve : (instant de la salve, dB).
    std::vector<std::pair<double, double>> avant, apres, ecartsVoix;
    // La dernière salve est laissée : la voix et la capture s'y arrêtent.
    for (double t = phase + 1; t + 2.1 < double(moi.size()) / debit; t += 1) {
        // L'écho de la salve, à l'écart de ses bords.
        const double de = t + 0.15, a = t + 0.55;
        // Le couplage établi : présent et stable depuis une seconde au moins.
        const bool etabli = presentEtStable(echo.etats(de - 1, a));
        const bool voix = voixDB(tranche(moi, de, a)) > voixDB(tranche(moi, t + 0.65, t + 1.05)) - 10;
        if (!voix) {
            // L'écho seul, mesuré contre la voix seule qui le suit : le gain
            // lent du micro les déplace ensemble.
            const double relatif = niveauDB(tranche(moi, de, a)) - voixDB(tranche(moi, t + 0.65, t + 1.05));
            if (a < arrivee && sansCouplage(echo.etats(de - 0.1, a)))
                avant.emplace_back(t, relatif);
            else if (etabli)
                apres.emplace_back(t, relatif);
        } else if (etabli) {
            // La voix pendant l'écho, contre la voix seule qui la précède.
            ecartsVoix.emplace_back(t, voixDB(tranche(moi, de, a)) - voixDB(tranche(moi, t - 0.35, t + 0.05)));
        }
    }
    ASSERT_FALSE(avant.empty()) << "aucune salve d'écho seul avant le couplage";
    ASSERT_FALSE(apres.empty()) << "aucune salve d'écho seul une fois le couplage établi";
    ASSERT_FALSE(ecartsVoix.empty()) << "aucune voix pendant l'écho une fois le couplage établi";

    double reference = 0;
    for (const auto& [t, db] : avant)
        reference += db / double(avant.size());
    double pire = -1e9;
    for (const auto& [t, db] : apres) {
        pire = std::max(pire, db);
        EXPECT_LE(db, reference - 15) << "écho seul de la salve à " << t << " s";
    }
    std::printf("écho seul : %.1f dB avant le couplage, au pire %.1f dB après (baisse %.1f dB) ; retard %.1f ms\n",
                reference, pire, reference - pire, couplage.delai() * 1000);
    for (const auto& [t, ecart] : ecartsVoix)
        EXPECT_LE(std::fabs(ecart), 3.0) << "voix pendant l'écho de la salve à " << t << " s : " << ecart << " dB";
}

TEST_F(EchoDeBoutEnBout, laFacadeLivreLesDeuxVoiesPuisPublieLeRepos) {
    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    MagasinSourdines::oublierCache();
    Plateforme::TableProcessusLinux table;
    Plateforme::EntreesBureauLinux entrees;
    RegistreApplications registre(*son_, table, entrees, std::int32_t(getpid()));
    AutorisationEnregistrement autorisation;
    // L'application des autres telle que le registre la nomme.
    std::optional<IdentiteApplication> application;
    ASSERT_TRUE(attendreQue([&] {
        for (const auto& p : registre.releverMaintenant().processus)
            if (p.pid == std::int32_t(autres_->pid()) && p.identite && !p.estQuorel)
                application = p.identite;
        return application.has_value();
    })) << "le registre ne nomme pas l'application des autres";

    PuitsReleve puitsMoi, puitsEux;
    std::int64_t recusMoi = 0, recusEux = 0;
    {
        ::Captation::Captation captation(
            {*son_, registre, autorisation, Plateforme::Veille::courante(), Defauts::standard()});
        Tests::attendre(captation.preparerAutorisations());
        Tests::attendre(captation.demarrer({SourceCaptation::applications, {*application}, std::nullopt},
                                           {&puitsMoi, &puitsEux, nullptr}));
        ASSERT_TRUE(captation.etat().enCours);
        const auto& etat = captation.etat();
        ASSERT_TRUE(attendreQue(
            [&] { return etat.moi.cas == EtatVoie::Cas::active && etat.eux.cas == EtatVoie::Cas::active; }, 20000))
            << "moi " << int(etat.moi.cas) << " « " << etat.moi.texte.toStdString() << " », eux " << int(etat.eux.cas)
            << " « " << etat.eux.texte.toStdString() << " »";
        EXPECT_EQ(etat.moi.texte, QStringLiteral("Micro virtuel de test"));

        // Dix secondes de réunion une fois les deux voies actives.
        HorlogeReunion& reunion = captation.superviseur().horloge();
        const double depuis = reunion.maintenant();
        attendreQue([&] { return reunion.maintenant() > depuis + 10; }, 30000);
        ASSERT_TRUE(etat.enCours);

        int changements = 0;
        QObject::connect(&captation, &::Captation::Captation::etatChange, [&] { ++changements; });
        Tests::attendre(captation.arreter());
        // L'état de repos est reçu quand l'arrêt rend la main.
        EXPECT_GE(changements, 1);
        EXPECT_FALSE(etat.enCours);
        EXPECT_EQ(etat.moi.cas, EtatVoie::Cas::inactive) << etat.moi.texte.toStdString();
        EXPECT_EQ(etat.eux.cas, EtatVoie::Cas::inactive) << etat.eux.texte.toStdString();
        EXPECT_TRUE(etat == EtatCaptation{});

        // Plus rien n'arrive aux puits après l'arrêt.
        recusMoi = puitsMoi.recus();
        recusEux = puitsEux.recus();
        attendreQue([] { return false; }, 1000);
        EXPECT_EQ(puitsMoi.recus(), recusMoi);
        EXPECT_EQ(puitsEux.recus(), recusEux);
        EXPECT_TRUE(etat == EtatCaptation{});
    }
    ASSERT_GT(recusMoi, 0);
    ASSERT_GT(recusEux, 0);

    // La mesure laisse la dernière seconde et demie : la capture s'y arrête.
    const auto moi = puitsMoi.copie(), eux = puitsEux.copie();
    const double finMoi = double(moi.size()) / debit - 1.5;
    const double finEux = double(eux.size()) / debit - 1.5;

    // Le son des autres : les salves de l'application, à la seconde, sans la
    // voix de la pièce.
    const double arrivee = premierSon(eux);
    const auto salves = debuts(eux, -30, 0.3, arrivee, finEux);
    ASSERT_GE(salves.size(), 3u) << "son des autres de " << arrivee << " s à " << finEux << " s";
    phaseDesSalves(salves);
    for (double t : salves) {
        const auto salve = tranche(eux, t + 0.05, t + 0.45);
        EXPECT_LE(voixDB(salve) - niveauDB(salve), -20) << "voix dans le son des autres à " << t << " s";
    }

    // Le micro : la voix de la pièce, un son pur qui revient toutes les deux
    // secondes (mesuré par pas de 25 ms, au-dessus du bruit à sa fréquence).
    const double debutMoi = premierSon(moi) + 0.5;
    ASSERT_LT(debutMoi + 4, finMoi) << "micro de " << debutMoi << " s à " << finMoi << " s";
    double voixMax = -200;
    for (double t = debutMoi; t + 0.025 < finMoi; t += 0.025)
        voixMax = std::max(voixMax, voixDB(tranche(moi, t, t + 0.025)));
    EXPECT_GT(voixMax, -60) << "pas de voix au micro";
    const auto voix = debuts(moi, voixMax - 10, 0.5, debutMoi, finMoi, 400, voixDB);
    ASSERT_GE(voix.size(), 2u) << "voix au micro de " << debutMoi << " s à " << finMoi << " s";
    for (double t : voix)
        EXPECT_NEAR(std::remainder(t - voix.front(), 2.0), 0, 0.03) << "voix à " << t << " s";
    std::printf("façade : %zu salves des autres, %zu débuts de voix au micro (au plus %.1f dB)\n", salves.size(),
                voix.size(), voixMax);
}
