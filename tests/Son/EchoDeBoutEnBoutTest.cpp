// Le retrait de l'écho de bout en bout, contre le serveur de son de test
// (scripts/son-de-test.sh), par les vraies voies et le vrai traitement :
// une application joue des salves de bruit large bande vers la sortie ; une
// « pièce » joue dans le micro virtuel ce même bruit 100 ms plus tard et
// 10 dB plus bas, et la voix de l'utilisateur (un son pur), seule puis en même
// temps que l'écho. Le bruit et la voix suivent la position du graphe.

#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/CapteurSon.h"
#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/MemoireCouplage.h"
#include "Core/Captation/Traitement.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

using namespace Captation;
using Tests::attendreQue;

namespace {

constexpr double debit = 16000;
constexpr double frequenceVoix = 1000;
const QString microTest = QStringLiteral("quorel-test-micro");
const QString sortieTest = QStringLiteral("quorel-test-sortie");

class Joueur {
public:
    Joueur(const QString& nom, const QString& cible, const char* mode) {
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral(QUOREL_JOUEUR),
                         {nom, QString::number(frequenceVoix), cible, QLatin1String(mode)});
        processus_.waitForStarted(5000);
    }
    ~Joueur() {
        processus_.terminate();
        if (!processus_.waitForFinished(3000))
            processus_.kill();
        processus_.waitForFinished(1000);
    }
    std::uint32_t pid() const { return static_cast<std::uint32_t>(processus_.processId()); }

private:
    QProcess processus_;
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

private:
    mutable std::mutex verrou_;
    std::vector<float> x_;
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

// Les instants (s de réunion) où x passe au-dessus de `seuilDB` après au
// moins `silence` s en dessous, entre `de` et `a`.
std::vector<double> debuts(const std::vector<float>& x, double seuilDB, double silence, double de, double a) {
    std::vector<double> instants;
    const std::size_t pas = 80;
    std::optional<std::size_t> dernierBruit;
    for (auto i = std::size_t(de * debit); i + pas <= x.size() && double(i) / debit < a; i += pas) {
        if (niveauDB(std::span(x).subspan(i, pas)) < seuilDB)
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

bool presentEtStable(const std::vector<EtatEcho>& etats) {
    return !etats.empty() && std::all_of(etats.begin(), etats.end(), [](const EtatEcho& e) {
        return e.couplage.estPresent() && e.couplage.stable();
    });
}
bool sansCouplage(const std::vector<EtatEcho>& etats) {
    return std::none_of(etats.begin(), etats.end(), [](const EtatEcho& e) { return e.couplage.estPresent(); });
}

}  // namespace

TEST(EchoDeBoutEnBout, lEchoDesAutresQuitteLeMicroEtLaVoixReste) {
    if (!std::getenv("QUOREL_SON_DE_TEST"))
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    // Le serveur de test n'a pas la priorité d'un bureau : sur une machine
    // plus de deux fois surchargée, ses cycles et ceux du traitement glissent
    // et la mesure ne dit plus rien des voies.
    double charge = 0;
    if (getloadavg(&charge, 1) == 1 && charge > 2.0 * std::thread::hardware_concurrency())
        GTEST_SKIP() << "machine surchargée (charge " << charge << " pour " << std::thread::hardware_concurrency()
                     << " cœurs)";
    Plateforme::SonPipeWire son;
    ASSERT_TRUE(son.etat()->connecte);
    Joueur autres(QStringLiteral("quorel-test-autres"), QStringLiteral("-"), "bruit");
    Joueur piece(QStringLiteral("quorel-test-piece"), QStringLiteral("quorel-test-vers-micro"), "piece");
    ASSERT_TRUE(attendreQue([&] {
        const auto etat = son.etat();
        const auto* a = etat->processusDe(autres.pid());
        const auto* p = etat->processusDe(piece.pid());
        return a && a->sortieActive && p && p->sortieActive;
    }));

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
    const double phase = salves.back() - std::floor(salves.back());
    for (double t : salves)
        EXPECT_NEAR(std::remainder(t - phase, 1.0), 0, 0.01) << "salve à " << t << " s";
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
