// Un dessin du vumètre (deux voies, 98 × 18 points, 64 relevés) : le tracé
// d'un nouveau relevé puis sa peinture, rapporté à la période de 0,05 s des
// relevés de la jauge.
#include "UI/BarreBasseNote/OndesEtVumetre.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

void BM_DessinDuVumetre(benchmark::State& state) {
    BarreBasseNote::Jauge jauge;
    // Sine and cosine keep both channels between 0.1 and 0.9 and make them vary from one reading
    // to the next.
    for (int i = 0; i < 64; ++i)
        jauge.ajouter({float(0.5 + 0.4 * std::sin(i)), float(0.5 + 0.4 * std::cos(i))});
    BarreBasseNote::VumetreEnDirect vue(jauge, true, true);
    vue.resize(98, 18);
    vue.show();
    QApplication::processEvents();
    // Twice as many pixels each way with a ratio of 2: 196 × 36 pixels still cover 98 × 18 points.
    QImage image(98 * 2, 18 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int i = 0;
    double secondes = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        // Braces evaluate from left to right, so the cosine sees the value already incremented for
        // the sine.
        jauge.ajouter({float(0.5 + 0.4 * std::sin(++i)), float(0.5 + 0.4 * std::cos(i))});
        vue.render(&image);
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Mean time per drawing over the period: 0.0005 s on average would give 0.01, or 1 % of the
    // interval.
    state.counters["rapport_a_0_05_s"] = secondes / double(state.iterations()) / 0.05;
    state.counters["dessins"] = vue.dessins();
}
BENCHMARK(BM_DessinDuVumetre)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
