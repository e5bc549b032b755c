// L'écrivain du son des réunions sur une heure de parole, telle que le
// traitement la livre (les deux voies mêlées en un canal à 16 kHz, par blocs
// de 1600), à côté de l'outil flac sur les mêmes échantillons, au même niveau
// de compression, à la même taille de bloc, l'empreinte MD5 calculée des deux
// côtés. La parole vient d'espeak-ng (une voix par voie).

#include "Core/Enregistreur/EcrivainAudio.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

using Enregistrement::EcrivainAudio;

namespace {

// Samples per second for the synthesis, the mix and the --sample-rate given to flac; one hour is
// therefore 3600 × 16000 = 57,600,000 samples.
constexpr int kDebit = 16000;
constexpr std::size_t kHeure = std::size_t(3600) * kDebit;

const char* kTexteMoi =
    "Bonjour à tous, merci d'être là. Je propose que nous commencions par le budget du trimestre, "
    "puis nous verrons le calendrier des livraisons et les questions de recrutement. "
    "Pour le budget, nous avons dépensé un peu moins que prévu sur les déplacements, "
    "mais davantage sur les licences logicielles, ce qui était attendu après la migration.";
const char* kTexteEux =
    "D'accord, de notre côté l'équipe a terminé la première phase des essais. "
    "Il reste deux points ouverts sur la sécurité et un sur la documentation. "
    "Nous pensons livrer la version suivante à la fin du mois si les tests de charge passent, "
    "sinon nous décalerons d'une semaine et nous vous tiendrons informés.";

// La parole d'espeak-ng en mono 16 bits, ramenée à 16 kHz.
std::vector<float> parole(const QString& dossier, const char* voix, const char* texte) {
    const QString wav = QDir(dossier).filePath(QString::fromUtf8(voix) + QStringLiteral(".wav"));
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QString::fromUtf8(voix), QStringLiteral("-s"),
                                          QStringLiteral("150"), QStringLiteral("-w"), wav, QString::fromUtf8(texte)});
    // Blocks for up to a minute. When espeak-ng cannot be started no WAV is written, the open
    // below fails, and the caller gets an empty vector.
    p.waitForFinished(60000);
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray octets = f.readAll();
    // L'en-tête RIFF d'espeak-ng : 44 octets, débit à l'octet 24.
    if (octets.size() < 44)
        return {};
    std::uint32_t debit = 0;
    std::memcpy(&debit, octets.constData() + 24, 4);
    const auto* pcm = reinterpret_cast<const std::int16_t*>(octets.constData() + 44);
    // Two bytes per sample; an odd trailing byte is dropped by the division.
    const std::size_t n = std::size_t(octets.size() - 44) / 2;
    std::vector<float> s;
    const double pas = double(debit) / kDebit;
    // Linear interpolation at a step of source rate over 16000. For a 22050 Hz file the step is
    // 1.378125, so the second output sample is 0.621875 × pcm[1] + 0.378125 × pcm[2]. The bound t
    // + 1 < n keeps pcm[i + 1] inside the data and skips the loop when n is 0.
    for (double t = 0; t + 1 < double(n); t += pas) {
        const std::size_t i = std::size_t(t);
        const double a = t - double(i);
        s.push_back(float(((1 - a) * pcm[i] + a * pcm[i + 1]) / 32768.0));
    }
    return s;
}

// Une heure : les deux voies se répondent, mêlées, avec un peu de bruit de
// fond ; arrondie aux 16 bits qu'écrivent les deux encodeurs.
struct Heure {
    // Both vectors hold the same samples at the same indices: pcm goes to the flac tool, flottants
    // to EcrivainAudio.
    std::vector<std::int16_t> pcm;
    std::vector<float> flottants;
};

const Heure& heure() {
    // Built on the first call and then shared, so both benchmarks encode identical samples. They
    // call this before their timing loop, which keeps the synthesis out of the measurements.
    static const Heure h = [] {
        QTemporaryDir dossier;
        const auto moi = parole(dossier.path(), "fr", kTexteMoi);
        const auto eux = parole(dossier.path(), "fr+m3", kTexteEux);
        Heure r;
        r.pcm.resize(kHeure);
        r.flottants.resize(kHeure);
        std::uint32_t graine = 12345;
        // Length of one exchange, repeated over the hour. The added second keeps it above zero
        // even if both voices come back empty, so the modulo below stays defined.
        const std::size_t tour = moi.size() + eux.size() + kDebit;
        for (std::size_t i = 0; i < kHeure; ++i) {
            const std::size_t k = i % tour;
            float x = 0;
            if (k < moi.size())
                x += 0.8f * moi[k];
            // The second voice starts half a second (8000 samples) before the first one ends, and
            // each exchange closes with 1.5 s of noise alone. The first test must come first: it
            // keeps the unsigned subtraction from wrapping.
            if (k + kDebit / 2 >= moi.size() && k + kDebit / 2 - moi.size() < eux.size())
                x += 0.6f * eux[k + kDebit / 2 - moi.size()];
            // A congruential generator with a fixed seed, wrapping modulo 2^32, gives the same
            // noise on every run. Its top 16 bits are centred and scaled to about ±0.002.
            graine = graine * 1664525u + 1013904223u;
            x += float(int(graine >> 16) - 32768) / 32768.0f * 0.002f;
            // The overlapping voices can add up to 1.4, hence the clamp before the conversion. An
            // x of 0.5 gives 16383.5, rounded to 16384.
            const auto e = std::int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
            r.pcm[i] = e;
            // Rebuilt from the rounded integer, not from x, so the float input carries no more
            // precision than the PCM given to flac.
            r.flottants[i] = float(e) / 32767.0f;
        }
        return r;
    }();
    return h;
}

void EcrivainAudioUneHeure(benchmark::State& etat) {
    const auto& h = heure();
    QTemporaryDir dossier;
    qint64 taille = 0;
    for (auto _ : etat) {
        // Construction is inside the timed part, as are the block writes and terminer().
        EcrivainAudio e(dossier.path());
        for (std::size_t fait = 0; fait < h.flottants.size(); fait += EcrivainAudio::kBloc)
            e.ecrire(h.flottants.data() + fait, std::min(EcrivainAudio::kBloc, h.flottants.size() - fait));
        const auto chemin = e.terminer();
        // Reading the size and deleting the file stay off the clock; the deletion keeps the
        // hour-long outputs from piling up across iterations.
        etat.PauseTiming();
        taille = chemin ? QFileInfo(*chemin).size() : 0;
        if (chemin)
            QFile::remove(*chemin);
        etat.ResumeTiming();
    }
    etat.counters["octets"] = double(taille);
    // Seconds of audio encoded per second elapsed: three iterations taking 5.4 s in total would
    // show 10800 / 5.4 = 2000.
    etat.counters["x_temps_reel"] = benchmark::Counter(double(etat.iterations()) * 3600.0, benchmark::Counter::kIsRate);
}

// L'outil, sur les mêmes échantillons en PCM brut ; le temps compté va du
// lancement à la fin du processus.
void OutilFlacUneHeure(benchmark::State& etat) {
    const auto& h = heure();
    QTemporaryDir dossier;
    const QString brut = dossier.filePath(QStringLiteral("heure.raw"));
    const QString sortie = dossier.filePath(QStringLiteral("heure.flac"));
    {
        // The inner scope closes the file, and so flushes it, before flac reads it.
        QFile f(brut);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(h.pcm.data()), qint64(h.pcm.size() * 2));
    }
    // Raw PCM has no header, so these options must describe the samples exactly as h.pcm stores
    // them. --force lets each iteration overwrite the previous output.
    const QStringList arguments{QStringLiteral("--silent"),
                                QStringLiteral("--force"),
                                QStringLiteral("--force-raw-format"),
                                QStringLiteral("--endian=little"),
                                QStringLiteral("--sign=signed"),
                                QStringLiteral("--channels=1"),
                                QStringLiteral("--bps=16"),
                                QStringLiteral("--sample-rate=16000"),
                                QStringLiteral("-%1").arg(EcrivainAudio::kCompression),
                                QStringLiteral("--blocksize=%1").arg(EcrivainAudio::kTailleDeBloc),
                                QStringLiteral("-o"),
                                sortie,
                                brut};
    qint64 taille = 0;
    for (auto _ : etat) {
        QProcess p;
        p.start(QStringLiteral("flac"), arguments);
        // A failed launch, a run longer than ten minutes or a non-zero exit code ends the
        // benchmark with an error; SkipWithError does not leave the loop by itself, hence the
        // break.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            etat.SkipWithError("flac a échoué");
            break;
        }
        etat.PauseTiming();
        taille = QFileInfo(sortie).size();
        etat.ResumeTiming();
    }
    etat.counters["octets"] = double(taille);
    etat.counters["x_temps_reel"] = benchmark::Counter(double(etat.iterations()) * 3600.0, benchmark::Counter::kIsRate);
}

}  // namespace

// Wall-clock time is what makes the two comparable: flac works in a child process, whose CPU time
// would not be counted in this one.
BENCHMARK(EcrivainAudioUneHeure)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OutilFlacUneHeure)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
