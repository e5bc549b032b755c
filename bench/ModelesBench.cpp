// Mesures du modèle de données :
//   cmake --build <dossier> --target bench_modeles && <dossier>/bench/bench_modeles
// Le découpage d'une note de 1 Mio est mesuré à côté de cmark-gfm sur le même texte.

#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "CorpusNotes.h"

#include <cmark-gfm.h>

#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

namespace {

const QString& noteDUnMio() {
    static const QString note = Corpus::grandeNote(1024 * 1024);
    return note;
}

void decoupage(benchmark::State& etat) {
    const QString& note = noteDUnMio();
    const qint64 octets = note.toUtf8().size();
    qsizetype blocs = 0;
    for (auto _ : etat) {
        const QList<BlocNote> b = parserBlocs(note);
        blocs = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    etat.SetBytesProcessed(etat.iterations() * octets);
    etat.counters["blocs"] = static_cast<double>(blocs);
}
BENCHMARK(decoupage)->Unit(benchmark::kMillisecond);

void cmarkGfm(benchmark::State& etat) {
    const QByteArray utf8 = noteDUnMio().toUtf8();
    for (auto _ : etat) {
        cmark_node* doc = cmark_parse_document(utf8.constData(), static_cast<size_t>(utf8.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(doc);
        cmark_node_free(doc);
    }
    etat.SetBytesProcessed(etat.iterations() * utf8.size());
}
BENCHMARK(cmarkGfm)->Unit(benchmark::kMillisecond);

// Le découpage avec la conversion UTF-8 vers UTF-16 de l'entrée, comme cmark lit l'UTF-8.
void decoupageDepuisUtf8(benchmark::State& etat) {
    const QByteArray utf8 = noteDUnMio().toUtf8();
    for (auto _ : etat) {
        const QList<BlocNote> b = parserBlocs(QString::fromUtf8(utf8));
        benchmark::DoNotOptimize(b.data());
    }
    etat.SetBytesProcessed(etat.iterations() * utf8.size());
}
BENCHMARK(decoupageDepuisUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
