// La demande des noms en direct aux limites de la chronologie (20 000
// instants, 200 noms de 80 caractères, 2 000 tours) : composée puis encodée à
// chaque envoi, sur le fil principal, dans une échéance de 0,5 s.
#include "Core/QuiParle/AccumulateurQuiParle.h"
#include "Core/QuiParle/NomsEnDirect.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

double partDuTic = -1;

AccumulateurQuiParle pleine() {
    AccumulateurQuiParle a;
    Lecteur::ObservationVisio tous;
    tous.application = QStringLiteral("zoom");
    tous.regime = QStringLiteral("galerie");
    for (int i = 0; i < 200; ++i)
        tous.presents.append(
            {QStringLiteral("Participant %1 ").arg(i, 3, 10, QChar('0')) + QString(66, u'x'), false, i == 0, false});
    for (int i = 0; !a.sature; ++i) {
        auto o = tous;
        o.presents[i % 200].parle = true;
        o.presents[(i * 7) % 200].parle = true;
        a.integrer(o, i * 0.5);
    }
    return a;
}

void BM_DemandeDesNomsAuxLimites(benchmark::State& state) {
    // Bâtie une fois : le banc rappelle la fonction à chaque essai du nombre de tours.
    static const AccumulateurQuiParle a = pleine();
    QList<NomsEnDirect::Parole> paroles;
    for (int i = 0; i < 2000; ++i)
        paroles.append({QUuid::createUuid(), i * 5.0, i * 5.0 + 4.5, i % 2 == 0});
    qint64 octets = 0;
    double secondes = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        auto c = a.chronologie(QStringLiteral("essai-1"), 1e5);
        auto corps = NomsEnDirect::encoder({std::move(*c), paroles});
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        octets = corps->size();
        benchmark::DoNotOptimize(corps);
    }
    state.counters["instants"] = double(a.instants.size());
    state.counters["noms"] = 200;
    state.counters["octets"] = double(octets);
    // La part de l'échéance de 0,5 s qu'elle prend (visée : moins de 0,05).
    partDuTic = secondes / double(state.iterations()) / 0.5;
    state.counters["part_du_tic"] = partDuTic;
}
BENCHMARK(BM_DemandeDesNomsAuxLimites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (partDuTic >= 0)
        std::printf("part de l'échéance de 0,5 s : %.4f (cible < 0,05) : %s\n", partDuTic,
                    partDuTic < 0.05 ? "atteinte" : "manquée");
    return 0;
}
