// Le facteur temps réel du moteur Linux sur une voie : secondes d'audio par
// seconde de calcul, sur une minute de parole d'espeak-ng passée par la pompe
// en blocs de 100 ms, à côté de pocketsphinx_continuous sur le même fichier
// et le même modèle (le temps de calcul de l'enfant). La reconnaissance, à
// côté : les mots dits retrouvés dans l'ordre (la plus longue suite commune
// des mots rendus et des phrases lues), sur les mots dits.

#include "Core/Transcription/TranscriptionLive.h"
#include "Plateforme/Transcription/MoteurPocketsphinx.h"
#include "Plateforme/Transcription/Reechantillonneur.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// A minute of synthetic speech is built once, then transcribed by two routes: in process through
// the pump, and by a child process reading the same samples from a WAV file. Both divide audio
// seconds by processor seconds, not elapsed time, so their factors compare directly. The sample is
// created by whichever benchmark asks first and is shared by the other. Only the in-process route
// is also scored on the words it recovers.
constexpr double duree = 60.0;

// User plus system time in seconds. With RUSAGE_SELF it sums all threads of the process, so work
// done off the calling thread counts too.
double cpu(int qui) {
    rusage r{};
    getrusage(qui, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Les mots d'un texte, en minuscules, sans ponctuation.
QStringList motsDe(const QString& texte) {
    // Anything but a to z and the apostrophe separates words, so digits vanish and "don't" stays
    // whole.
    return texte.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
}

// La plus longue suite de mots commune aux deux listes.
int suiteCommune(const QStringList& a, const QStringList& b) {
    // Two rows replace the full table: avant holds the lengths for the words of a already seen,
    // ligne those being computed. Index 0 stays 0 in both and stands for an empty prefix of b. For
    // "the new design" against "the design" the result is 2.
    std::vector<int> avant(std::size_t(b.size()) + 1, 0), ligne(avant.size(), 0);
    for (const auto& x : a) {
        for (qsizetype j = 0; j < b.size(); ++j)
            ligne[std::size_t(j) + 1] =
                x == b[j] ? avant[std::size_t(j)] + 1 : std::max(avant[std::size_t(j) + 1], ligne[std::size_t(j)]);
        std::swap(avant, ligne);
    }
    // The last swap left the finished row in avant; if either list is empty this is 0.
    return avant.back();
}

// The temporary directory lives as long as the sample, because the child process reads wav from
// it.
struct Echantillon {
    QTemporaryDir dossier;
    QString wav;
    std::vector<float> voie;  // 16 kHz
    QStringList dits;         // les mots lus, la dernière lecture entière comprise
    std::optional<Plateforme::ModelePocketsphinx> modele;

    Echantillon() {
        modele = Plateforme::trouverModele(QStringLiteral("en-US"));
        const QString phrases = QStringLiteral(
            "the weather today is very good and we will go to the park in the afternoon. "
            "please send me the report before the meeting on monday morning. "
            "we need to discuss the budget for the next quarter with the whole team. "
            "i think the new design looks much better than the old one. ");
        const QString brut = dossier.filePath(QStringLiteral("brut.wav"));
        // The call blocks until the synthesizer exits, so the file can be read straight after.
        QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), QStringLiteral("en-us+f2"), QStringLiteral("-s"),
                           QStringLiteral("150"), QStringLiteral("-w"), brut, phrases});
        QFile f(brut);
        f.open(QIODevice::ReadOnly);
        const QByteArray o = f.readAll();
        // espeak-ng : PCM 16 bits mono à 22 050 Hz, en-tête de 44 octets.
        std::vector<float> x;
        // The bound on i + 1 ignores an odd trailing byte. Dividing by 32768 maps the samples to
        // -1 inclusive up to 1 exclusive.
        for (qsizetype i = 44; i + 1 < o.size(); i += 2) {
            std::int16_t v;
            std::memcpy(&v, o.constData() + i, 2);
            x.push_back(float(v) / 32768.0f);
        }
        Plateforme::Reechantillonneur r(22050, 16000);
        std::vector<float> une;
        r.convertir(x.data(), x.size(), une);
        r.vider(une);
        // The target is 960,000 samples. The silence added on each pass makes the loop advance
        // whatever the length of the reading.
        while (voie.size() < std::size_t(duree * 16000)) {
            voie.insert(voie.end(), 8000, 0.0f);  // une demi-seconde entre deux lectures
            voie.insert(voie.end(), une.begin(), une.end());
            dits += motsDe(phrases);
        }
        // The cut may fall inside the last reading while dits keeps all its words, so even perfect
        // recognition can score below mots_dits.
        voie.resize(std::size_t(duree * 16000));
        wav = dossier.filePath(QStringLiteral("minute.wav"));
        QFile s(wav);
        s.open(QIODevice::WriteOnly);
        // Lowest byte first, as WAV requires: 16000 becomes 80 3E 00 00.
        auto mot32 = [](std::uint32_t v) {
            QByteArray b(4, '\0');
            for (int i = 0; i < 4; ++i)
                b[i] = char((v >> (8 * i)) & 0xFF);
            return b;
        };
        const auto n = std::uint32_t(voie.size());
        QByteArray entete("RIFF");
        // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data: 1,920,036 for
        // 960,000 samples of 2 bytes. The explicit length 4 keeps the zero bytes that would
        // otherwise end the literals.
        entete += mot32(36 + 2 * n) + "WAVEfmt " + mot32(16) + QByteArray("\x01\x00\x01\x00", 4) + mot32(16000) +
                  mot32(32000) + QByteArray("\x02\x00\x10\x00", 4) + "data" + mot32(2 * n);
        s.write(entete);
        for (float v : voie) {
            // Clamping comes before scaling so that the rounded value fits 16 bits.
            const auto e = std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            s.write(reinterpret_cast<const char*>(&e), 2);
        }
    }
};

// Built on the first call, which both benchmarks make before their measured loop, so synthesis is
// not counted.
Echantillon& echantillon() {
    static Echantillon e;
    return e;
}

void BM_PompeEtMoteur(benchmark::State& state) {
    auto& e = echantillon();
    if (!e.modele) {
        state.SkipWithError("pas de modèle anglais");
        return;
    }
    Plateforme::MoteurPocketsphinx moteur;
    double calcul = 0;
    int retrouves = 0;
    for (auto _ : state) {
        // Read before the transcription object exists, so its setup and start count in the factor.
        const double avant = cpu(RUSAGE_SELF);
        TranscriptionLive t(QStringLiteral("en-US"), moteur);
        std::atomic<int> mots{0};
        std::mutex m;
        QString texte;
        QCoro::waitFor(t.demarrer(
            [&](const TranscriptionLive::Resultat& r) {
                // The atomic counter and the mutex allow results to arrive on another thread. Only
                // final results feed the text, so provisional words are not scored twice.
                mots += int(r.jalons.size());
                if (r.final) {
                    std::lock_guard verrou(m);
                    texte += r.texte;
                }
            },
            {}));
        auto pompe = t.pompe();
        // Blocks of 1600 samples are 100 ms at 16 kHz; the minute makes 600 of them with no
        // remainder.
        for (std::size_t i = 0; i + 1600 <= e.voie.size(); i += 1600)
            pompe->pousser(e.voie.data() + i, 1600);
        QCoro::waitFor(t.terminer());
        // Taken after terminer() has completed, to include the closing work, and before the word
        // comparison, to exclude it.
        calcul += cpu(RUSAGE_SELF) - avant;
        benchmark::DoNotOptimize(mots.load());
        std::lock_guard verrou(m);
        // Overwritten at each iteration, so the counter reports the last one.
        retrouves = suiteCommune(e.dits, motsDe(texte));
    }
    // Three iterations make 180 s of audio; 9 s of computing would give a factor of 20.
    state.counters["facteur_temps_reel"] = duree * double(state.iterations()) / calcul;
    state.counters["mots_retrouves"] = retrouves;
    state.counters["mots_dits"] = double(e.dits.size());
}
BENCHMARK(BM_PompeEtMoteur)->Unit(benchmark::kSecond)->Iterations(3);

void BM_PocketsphinxContinuous(benchmark::State& state) {
    auto& e = echantillon();
    if (!e.modele) {
        state.SkipWithError("pas de modèle anglais");
        return;
    }
    // Converted before the fork, so the child only has to pass pointers on.
    const QByteArray wav = e.wav.toLocal8Bit(), hmm = e.modele->acoustique.toLocal8Bit(),
                     lm = e.modele->langage.toLocal8Bit(), dict = e.modele->dictionnaire.toLocal8Bit();
    double calcul = 0;
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int nul = ::open("/dev/null", O_WRONLY);
            // Silences the child so that its output does not mix with the benchmark report.
            dup2(nul, 1);
            dup2(nul, 2);
            execlp("pocketsphinx_continuous", "pocketsphinx_continuous", "-infile", wav.constData(), "-hmm",
                   hmm.constData(), "-lm", lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null",
                   static_cast<char*>(nullptr));
            // Reached only if the program could not be launched. _exit skips the exit handlers and
            // buffered output inherited from the parent, and 127 is caught below as a failure.
            _exit(127);
        }
        int statut = 0;
        rusage r{};
        // wait4 returns the usage of this child alone, whereas RUSAGE_CHILDREN would accumulate
        // earlier ones, espeak-ng included.
        wait4(pid, &statut, 0, &r);
        if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
            state.SkipWithError("pocketsphinx_continuous a échoué");
            return;
        }
        calcul += double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    }
    state.counters["facteur_temps_reel"] = duree * double(state.iterations()) / calcul;
}
BENCHMARK(BM_PocketsphinxContinuous)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The application object comes first because the benchmarks run processes and wait on
    // coroutines through Qt's event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
