// Mesures de l'éditeur de note sur une note de 1 Mio :
//   cmake --build <dossier> --target bench_editeur && <dossier>/bench/bench_editeur
// Une modification du corps (comparaison normalisée au corps reçu, sommaire)
// et une écriture (source de la note, corps JSON), à côté de la conversion
// UTF-8 du même texte. Cibles : 40 et 25 fois la conversion.

#include "Core/API/Familles/Notes.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "CorpusNotes.h"

#include <benchmark/benchmark.h>

namespace {

const QString& corps() {
    static const QString note = Corpus::grandeNote(1024 * 1024);
    return note;
}

void conversionUtf8(benchmark::State& etat) {
    for (auto _ : etat) {
        const QByteArray utf8 = corps().toUtf8();
        benchmark::DoNotOptimize(utf8.data());
    }
}
BENCHMARK(conversionUtf8)->Unit(benchmark::kMillisecond);

void uneModification(benchmark::State& etat) {
    const QString recu = corps();
    const QString edite = corps() + QStringLiteral("!");
    for (auto _ : etat) {
        const bool egal = NoteEditeurModele::normaliser(edite) == NoteEditeurModele::normaliser(recu);
        const auto sommaire = sommaireDeNote(edite, {});
        benchmark::DoNotOptimize(egal);
        benchmark::DoNotOptimize(sommaire.data());
    }
}
BENCHMARK(uneModification)->Unit(benchmark::kMillisecond);

// Les deux moitiés d'une modification, pour voir laquelle pèse.
void normalisation(benchmark::State& etat) {
    const QString recu = corps();
    for (auto _ : etat) {
        const QString n = NoteEditeurModele::normaliser(recu);
        benchmark::DoNotOptimize(n.data());
    }
}
BENCHMARK(normalisation)->Unit(benchmark::kMillisecond);

void sommaire(benchmark::State& etat) {
    for (auto _ : etat) {
        const auto s = sommaireDeNote(corps(), {});
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(sommaire)->Unit(benchmark::kMillisecond);

// L'écriture telle que l'éditeur la fait : la source, puis le corps de la requête.
void uneEcriture(benchmark::State& etat) {
    for (auto _ : etat) {
        const QByteArray json = API::encoderCorps(API::CorpsNote{sourceDeNote(QStringLiteral("Point"), corps())});
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(uneEcriture)->Unit(benchmark::kMillisecond);

// Ses deux moitiés : la part de l'éditeur (la source) et celle du codec.
void laSource(benchmark::State& etat) {
    for (auto _ : etat) {
        const QString source = sourceDeNote(QStringLiteral("Point"), corps());
        benchmark::DoNotOptimize(source.data());
    }
}
BENCHMARK(laSource)->Unit(benchmark::kMillisecond);

void leCorpsJson(benchmark::State& etat) {
    const API::CorpsNote corpsNote{sourceDeNote(QStringLiteral("Point"), corps())};
    for (auto _ : etat) {
        const QByteArray json = API::encoderCorps(corpsNote);
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(leCorpsJson)->Unit(benchmark::kMillisecond);

// Le texte seul : l'écriture de nlohmann, puis la nôtre (mêmes octets).
void echappementParDump(benchmark::State& etat) {
    const Json::Valeur texte = Json::versUtf8(corps());
    for (auto _ : etat) {
        const std::string json = texte.dump();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(echappementParDump)->Unit(benchmark::kMillisecond);

void echappementRapide(benchmark::State& etat) {
    const Json::Valeur texte = Json::versUtf8(corps());
    for (auto _ : etat) {
        const QByteArray json = Json::ecrire(texte);
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(echappementRapide)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
