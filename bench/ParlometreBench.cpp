// Le service de lecture sur la vraie fenêtre d'appel de test, 50 tuiles, par le
// vrai bus d'accessibilité (sous l'environnement de test : Xvfb et AT-SPI) :
// une observation rapportée au budget de 0,2 s ; le moteur et le masque seuls
// sur le même arbre relu de son JSON ; la part d'un cœur prise par une
// observation toutes les 0,5 s pendant une minute.

#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"
#include "Parlometre/ServiceLecteur.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "tests/Parlometre/FenetreDeTest.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <ctime>

using namespace Lecteur;

namespace {

double partDUnCoeur = -1;

const QByteArray REGLES =
    R"J({"version":1,"edition":"bench-1","applications":[{"cle":"visio-test","verifie":["visio-test"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],
  "nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],
  "parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}}]})J";
const QByteArray MOTS =
    R"J({"version":1,"edition":"mots-1","jeux":{"visio-test":{"textes":["parle","micro coupé","tuile","Réunion"],"identifiants":[],"classes":[]}},"hotes":[]})J";

double cpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Le service en un seul processus : la vraie accessibilité, les vrais processus.
struct Banc {
    QTemporaryDir dossier;
    QSettings reglages{dossier.filePath("r.ini"), QSettings::IniFormat};
    Plateforme::ProcessusLinux systeme;
    Plateforme::AccessibiliteAtSpi ax;
    QElapsedTimer monotone;
    std::unique_ptr<FenetreDeTest> fenetre;
    std::unique_ptr<EtatDuService> etat;
    const char* pourquoi = nullptr;

    Banc() {
        ApplicationsLisibles::ajouterPourLesTests({"visio-test",
                                                   {"fr.quorel.test.Visio"},
                                                   MoteurLisible::natif,
                                                   true,
                                                   QStringLiteral("visio-test"),
                                                   {{QStringLiteral(QUOREL_FENETRE_D_APPEL)}, {}}});
        QStringList tuiles;
        for (int i = 0; i < 50; ++i)
            tuiles << QStringLiteral("Participant %1, %2").arg(i).arg(i % 9 == 0 ? "parle" : "micro coupé");
        fenetre = std::make_unique<FenetreDeTest>(tuiles);
        if (!fenetre->demarree()) {
            pourquoi = fenetre->pourquoi();
            return;
        }
        if (!ax.fiable() || !fenetre->attendreLApplication(ax)) {
            pourquoi = "pas de bus d'accessibilité";
            return;
        }
        monotone.start();
        etat = std::make_unique<EtatDuService>(
            ax, systeme, Processus(systeme, QDir::homePath(), {}, {0, static_cast<std::uint32_t>(::getuid())}),
            RegistreDArmement(reglages), std::nullopt,
            EtatDuService::Horloges{[] { return QDateTime::currentMSecsSinceEpoch(); },
                                    [this] { return monotone.nsecsElapsed(); }});
        const DemandeSeance d{2, {"fr.quorel.test.Visio"}, Octets{REGLES}, "beta", Octets{MOTS}};
        etat->ouvrir(Json::encoder(d), 1);
        if (etat->observer(2000, 1).observation.presents.size() != 50)
            pourquoi = "la fenêtre ne se lit pas en 50 tuiles";
    }
    ~Banc() {
        if (etat)
            etat->fermer(1);
    }
};

Banc& banc() {
    static Banc b;
    return b;
}

// Une observation, au budget de sa période (0,2 s pour 500 ms, 0,8 s pour 2000 ms) ;
// « coupees » compte celles que le budget a coupées.
void observationReelle(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    double total = 0;
    int coupees = 0;
    for (auto _ : s) {
        const auto debut = b.monotone.nsecsElapsed();
        const auto m = b.etat->observer(s.range(0), 1);
        total += static_cast<double>(b.monotone.nsecsElapsed() - debut) / 1e9;
        coupees += m.observation.presents.size() != 50;
    }
    s.counters["partDuBudget"] = total / static_cast<double>(s.iterations()) / EtatDuService::budget(s.range(0));
    s.counters["coupees"] = coupees;
}
BENCHMARK(observationReelle)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

void moteurEtMasqueSurLeJson(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    const auto m = b.etat->observer(2000, 1);
    if (!m.arbre) {
        s.SkipWithError("pas d'arbre");
        return;
    }
    const QByteArray json = Json::encoder(*m.arbre);
    const auto regles = MoteurDeLecture::decoder(REGLES, 65536);
    const auto mots = MasqueDeReleve::decoderLesMots(MOTS, 131072);
    const ReglesApplication& r = regles->applications.front();
    const Lexique lexique = MasqueDeReleve::lexique(mots, QStringLiteral("visio-test"));
    for (auto _ : s) {
        const auto arbre = Json::decoder<ArbreApplication>(json);
        benchmark::DoNotOptimize(MoteurDeLecture::lire(arbre, r));
        benchmark::DoNotOptimize(
            MasqueDeReleve::signature(MasqueDeReleve::masquerLesFenetres(MasqueDeReleve::elaguer(arbre, &r), lexique)));
    }
    s.counters["noeuds"] = static_cast<double>(MasqueDeReleve::compter(m.arbre->fenetres));
}
BENCHMARK(moteurEtMasqueSurLeJson)->Unit(benchmark::kMillisecond);

// Une minute d'observations toutes les 0,5 s, chacune suivie de son relevé.
void uneMinuteObservee(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    for (auto _ : s) {
        const double cpuAvant = cpu();
        QElapsedTimer mur;
        mur.start();
        for (int i = 0; i < 120; ++i) {
            b.etat->relever(b.etat->observer(500, 1));
            const qint64 reste = (i + 1) * 500 - mur.elapsed();
            if (reste > 0)
                QThread::msleep(static_cast<unsigned long>(reste));
        }
        partDUnCoeur = (cpu() - cpuAvant) / (static_cast<double>(mur.nsecsElapsed()) / 1e9);
        s.counters["partDUnCoeur"] = partDUnCoeur;
    }
}
BENCHMARK(uneMinuteObservee)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (partDUnCoeur >= 0)
        std::printf("une minute observée : %.1f %% d'un cœur (cible ≤ 5 %%) : %s\n", 100 * partDUnCoeur,
                    partDUnCoeur <= 0.05 ? "atteinte" : "manquée");
    return 0;
}
