// Le chemin temps réel de la captation : un rappel et son écriture dans
// l'anneau, puis le vidage de 10 ms des deux voies par le traitement.
// À 48 kHz et 480 trames par cycle, chaque voie fait 100 rappels par seconde.

#include "Core/Captation/AnneauAudio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using Captation::AnneauAudio;
using Plateforme::BlocCapture;
using Plateforme::ListeTampons;
using Plateforme::TamponAudio;

namespace {

constexpr std::int64_t tramesParCycle = 480;  // 10 ms à 48 kHz

// Les tampons d'un cycle : un tampon entrelacé (micro) ou un plan par canal
// (son des autres).
struct Cycle {
    std::vector<std::vector<float>> plans;
    std::vector<TamponAudio> tampons;
    BlocCapture bloc;

    Cycle(int nombrePlans, std::uint32_t canauxParPlan) {
        for (int p = 0; p < nombrePlans; ++p) {
            plans.emplace_back(std::size_t(tramesParCycle * canauxParPlan), 0.25f);
            tampons.push_back(TamponAudio{canauxParPlan, std::uint32_t(plans.back().size() * 4), plans.back().data()});
        }
        bloc.tampons = ListeTampons{std::uint32_t(tampons.size()), tampons.data()};
        bloc.trames = tramesParCycle;
    }
};

template <typename F>
double chronometrer(F&& f) {
    const auto debut = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

void rappelEtEcriture(benchmark::State& etat, int plans, std::uint32_t canauxParPlan, std::int64_t canauxAnneau) {
    AnneauAudio anneau(canauxAnneau, 96000, 1024);
    Cycle cycle(plans, canauxParPlan);
    const Plateforme::RappelCapture rappel = anneau.producteur().rappel();
    std::uint64_t hote = 0;
    for (auto _ : etat) {
        cycle.bloc.hote = hote += 10000000;
        etat.SetIterationTime(chronometrer([&] { rappel(cycle.bloc); }));
        // Le consommateur libère hors mesure, comme le ferait le traitement.
        anneau.vider([](const AnneauAudio::Paquet&) {});
    }
    if (anneau.debordementsPublies() != 0)
        etat.SkipWithError("débordement pendant la mesure");
}

void BM_RappelMicroMono(benchmark::State& etat) {
    rappelEtEcriture(etat, 1, 1, 1);
}
void BM_RappelMicroStereo(benchmark::State& etat) {
    rappelEtEcriture(etat, 1, 2, 2);
}
void BM_RappelEuxDeuxPlans(benchmark::State& etat) {
    rappelEtEcriture(etat, 2, 1, 2);
}

void BM_Vider10msDesDeuxVoies(benchmark::State& etat) {
    AnneauAudio moi(1, 96000, 1024), eux(2, 96000, 1024);
    Cycle cycleMoi(1, 1), cycleEux(2, 1);
    float somme = 0;
    // Le traitement lit les trames sur place ; ici on n'en touche que les bouts.
    auto lire = [&](const AnneauAudio::Paquet& p) { somme += p.echantillons.front() + p.echantillons.back(); };
    for (auto _ : etat) {
        moi.producteur().surBloc(cycleMoi.bloc);
        eux.producteur().surBloc(cycleEux.bloc);
        etat.SetIterationTime(chronometrer([&] {
            moi.vider(lire);
            eux.vider(lire);
        }));
    }
    benchmark::DoNotOptimize(somme);
}

}  // namespace

BENCHMARK(BM_RappelMicroMono)->UseManualTime();
BENCHMARK(BM_RappelMicroStereo)->UseManualTime();
BENCHMARK(BM_RappelEuxDeuxPlans)->UseManualTime();
BENCHMARK(BM_Vider10msDesDeuxVoies)->UseManualTime();

BENCHMARK_MAIN();
