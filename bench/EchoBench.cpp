// Le retrait de l'écho sur une minute : le son des autres revient dans le
// micro à 100 ms, 10 dB plus bas, le couplage est connu (repris de la mémoire)
// et l'estimateur analyse toutes les 0,5 s.
// - l'étage d'écho seul, bloc par bloc ;
// - le pas de 10 ms des deux voies avec retrait de l'écho, des files à 16 kHz
//   jusqu'aux puits, à côté de la bibliothèque de traitement de la voix de
//   WebRTC (paquet Debian) qui annule l'écho des mêmes trames, dans la même
//   mesure : le rapport des temps de calcul vise au plus 1 ;
// - le tic entier, l'entrée à 48 kHz comprise (anneaux, mono, conversion,
//   placement), en part d'un cœur : vise moins de 2 %.

#include "Core/Captation/AnneauAudio.h"
#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/Traitement.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <time.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Captation;

namespace {

constexpr int kBlocs = 6000;           // 60 s de blocs de 10 ms
constexpr std::int64_t kPas = 160;     // 10 ms à 16 kHz
constexpr std::int64_t kCycle = 480;   // 10 ms à 48 kHz
constexpr int kAmorce = 26;            // les tics avant le premier pas (le traitement garde 0,25 s)

class MemoireFixe final : public MemoireCouplage {
public:
    std::optional<CouplageMemorise> lire(const CoupleAppareils&) override {
        return CouplageMemorise{0.1, 0.3f, 0.09f, QDateTime::currentDateTimeUtc()};
    }
    void ecrire(const CoupleAppareils&, const CouplageMemorise&) override {}
};

// Les mêmes trames pour tous : un bruit large bande pour les autres, et dans
// le micro son écho 100 ms plus tard, 10 dB plus bas, sur un léger bruit.
// `facteur` trames par trame à 16 kHz.
struct Voies {
    std::vector<float> moi, eux;
    explicit Voies(int facteur) : moi(std::size_t(kBlocs * kPas * facteur)), eux(moi.size()) {
        std::mt19937 gen(1);
        std::normal_distribution<float> loi(0.0f, 0.1f);
        for (auto& v : eux)
            v = loi(gen);
        const std::size_t retard = std::size_t(1600 * facteur);
        for (std::size_t i = retard; i < moi.size(); ++i)
            moi[i] = 0.316f * eux[i - retard] + 0.01f * loi(gen);
    }
};
const Voies& voies16() {
    static const Voies v(1);
    return v;
}
const Voies& voies48() {
    static const Voies v(3);
    return v;
}

// Le temps de calcul du fil courant, en secondes.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double niveauDB(const float* x, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += double(x[i]) * x[i];
    return 10 * std::log10(std::max(1e-20, s / double(std::max<std::size_t>(n, 1))));
}

// Un puits qui garde la dernière minute d'une voie.
class PuitsMinute final : public PuitsVoie {
public:
    PuitsMinute() { x.reserve(std::size_t(kBlocs * kPas + 4 * TraitementCaptation::tailleBloc)); }
    void pousser(const float* e, std::size_t n) override { x.insert(x.end(), e, e + n); }
    void ancrer(double) override {}
    std::vector<float> x;
};

// Le traitement, sur le fil de l'appelant, à une horloge hôte qu'on avance
// de 10 ms par tic.
class Banc {
public:
    Banc() : traitement_(reunion_, echo_, JournalCaptation{}, false, [this] { return hote_; }) {
        reunion_.demarrer();
        traitement_.poserPuits({&moi, &eux, nullptr});
        ContexteEcho contexte;
        contexte.couple = CoupleAppareils{"micro", "sortie"};
        traitement_.contexteEcho(contexte);
        traitement_.demarrer();
        file();
    }

    // Les deux voies déjà à 16 kHz dans leurs files.
    void remplirLesFiles(const Voies& v) {
        for (auto [voie, x] : {std::pair{VoieCaptation::moi, &v.moi}, std::pair{VoieCaptation::eux, &v.eux}}) {
            FileEchantillons& f = traitement_.voieDe(voie).attente;
            f = FileEchantillons(std::int64_t(x->size()) + 16000);
            f.debut = f.fin = traitement_.emis();
            f.ajouter(x->data(), std::int64_t(x->size()));
        }
    }

    // Les deux voies à 48 kHz, par des anneaux comme ceux des captures : le
    // micro en mono, les autres en stéréo entrelacée.
    void brancherLesAnneaux() {
        anneauMoi_ = std::make_shared<AnneauAudio>(1, 48000, 64);
        anneauEux_ = std::make_shared<AnneauAudio>(2, 96000, 64);
        traitement_.brancher(VoieCaptation::moi, anneauMoi_, FormatVoie{48000, 1});
        traitement_.brancher(VoieCaptation::eux, anneauEux_, FormatVoie{48000, 2});
        file();
        stereo_.resize(std::size_t(2 * kCycle));
    }
    // Ce que les captures écrivent pendant le tic `k` (hors mesure).
    void jouer(const Voies& v, int k) {
        const std::size_t i = std::size_t(k) * std::size_t(kCycle);
        const Plateforme::TamponAudio m{1, std::uint32_t(kCycle * 4), v.moi.data() + i};
        for (std::int64_t f = 0; f < kCycle; ++f)
            stereo_[std::size_t(2 * f)] = stereo_[std::size_t(2 * f + 1)] = v.eux[i + std::size_t(f)];
        const Plateforme::TamponAudio e{2, std::uint32_t(2 * kCycle * 4), stereo_.data()};
        anneauMoi_->producteur().ecrire({1, &m}, kCycle, hote_, double(i));
        anneauEux_->producteur().ecrire({1, &e}, kCycle, hote_, double(i));
    }

    void tic() {
        hote_ += 10'000'000;
        traitement_.pasDeTraitement();
    }
    void file() { QCoreApplication::sendPostedEvents(traitement_.contexte(), 0); }
    std::int64_t emis() const { return traitement_.emis(); }

    PuitsMinute moi, eux;

private:
    std::uint64_t hote_ = 1'000'000'000'000ULL;
    HorlogeReunion reunion_{[this] { return hote_; }};
    EchoMaison echo_{ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireFixe>()};
    TraitementCaptation traitement_;
    std::shared_ptr<AnneauAudio> anneauMoi_, anneauEux_;
    std::vector<float> stereo_;
};

// L'écho restant dans la dernière seconde, contre l'écho entrant.
double baisseDB(const std::vector<float>& sortie, const std::vector<float>& entree) {
    const std::size_t n = std::min(sortie.size(), entree.size());
    if (n < 16000)
        return 0;
    return niveauDB(entree.data() + n - 16000, 16000) - niveauDB(sortie.data() + n - 16000, 16000);
}

void BM_EchoUneMinute(benchmark::State& state) {
    const Voies& voies = voies16();
    std::vector<float> bloc(kPas);
    for (auto _ : state) {
        state.PauseTiming();
        EchoMaison echo(ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireFixe>());
        ContexteEcho contexte;
        contexte.couple = CoupleAppareils{"micro", "sortie"};
        echo.reinitialiser(contexte);
        state.ResumeTiming();
        for (int k = 0; k < kBlocs; ++k) {
            std::copy_n(voies.moi.data() + k * kPas, kPas, bloc.data());
            echo.traiterBloc(bloc, std::span(voies.eux).subspan(std::size_t(k * kPas), kPas), k * 0.01);
        }
        benchmark::DoNotOptimize(bloc.data());
    }
    state.SetLabel("60 s de blocs");
}
BENCHMARK(BM_EchoUneMinute)->Unit(benchmark::kMillisecond);

// La minute des deux voies par le traitement, puis la même par WebRTC (écho
// annulé au retard connu de 100 ms, comme le couplage repris de la mémoire).
void BM_DeuxVoiesContreWebRTC(benchmark::State& state) {
    const Voies& voies = voies16();
    double quorel = 0, webrtc = 0, baisseQuorel = 0, baisseWebrtc = 0;
    for (auto _ : state) {
        {
            Banc banc;
            banc.remplirLesFiles(voies);
            for (int k = 0; k < kAmorce; ++k)
                banc.tic();
            const double debut = cpu();
            for (int k = 0; k < kBlocs && banc.emis() < std::int64_t(voies.moi.size()); ++k)
                banc.tic();
            quorel += cpu() - debut;
            baisseQuorel = baisseDB(banc.moi.x, voies.moi);
        }
        {
            webrtc::Config reglages;
            std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(reglages));
            apm->echo_cancellation()->enable_drift_compensation(false);
            apm->echo_cancellation()->Enable(true);
            const webrtc::StreamConfig format(16000, 1);
            std::vector<float> sortie(voies.moi.size()), retour(kPas);
            const double debut = cpu();
            for (int k = 0; k < kBlocs; ++k) {
                const float* eux[1] = {voies.eux.data() + k * kPas};
                float* rendu[1] = {retour.data()};
                apm->ProcessReverseStream(eux, format, format, rendu);
                apm->set_stream_delay_ms(100);
                const float* moi[1] = {voies.moi.data() + k * kPas};
                float* sort[1] = {sortie.data() + k * kPas};
                apm->ProcessStream(moi, format, format, sort);
            }
            webrtc += cpu() - debut;
            baisseWebrtc = baisseDB(sortie, voies.moi);
        }
    }
    const double n = double(state.iterations());
    state.counters["quorel_s"] = quorel / n;
    state.counters["webrtc_s"] = webrtc / n;
    state.counters["rapport"] = webrtc > 0 ? quorel / webrtc : 0;
    state.counters["baisse_quorel_dB"] = baisseQuorel;
    state.counters["baisse_webrtc_dB"] = baisseWebrtc;
    state.SetLabel("60 s, calcul du fil ; rapport = quorel / webrtc (vise ≤ 1)");
}
BENCHMARK(BM_DeuxVoiesContreWebRTC)->Unit(benchmark::kMillisecond)->Iterations(3);

// Le tic entier sur une minute : les anneaux à 48 kHz vidés, ramenés en mono
// à 16 kHz, placés, puis le pas des deux voies jusqu'aux puits. Seul le tic
// est mesuré ; l'écriture des captures dans les anneaux l'est par bench_son.
void BM_TicCompletA48kHz(benchmark::State& state) {
    const Voies& voies = voies48();
    double tics = 0;
    for (auto _ : state) {
        Banc banc;
        banc.brancherLesAnneaux();
        for (int k = 0; k < kBlocs; ++k) {
            banc.jouer(voies, k);
            const double debut = cpu();
            banc.tic();
            tics += cpu() - debut;
        }
        benchmark::DoNotOptimize(banc.moi.x.data());
    }
    const double n = double(state.iterations());
    state.counters["tic_s"] = tics / n;
    state.counters["part_coeur_pct"] = 100 * tics / n / 60;
    state.SetLabel("60 s, calcul du fil ; part d'un cœur (vise < 2 %)");
}
BENCHMARK(BM_TicCompletA48kHz)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
