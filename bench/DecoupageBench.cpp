// Le découpage en blocs d'une note de 1 Mio, à côté de la phase des blocs de
// cmark-gfm (cmark_parser_feed) sur les mêmes octets :
//   cmake --build <dossier> --target bench_decoupage && <dossier>/bench/bench_decoupage
// Trois tours de toutes les mesures, puis trois tours des deux découpages
// alternés un à un, chacun chronométré seul, caches froids comme à la première
// ouverture d'une note, la destruction de chaque résultat hors mesure jusqu'au
// rangement du tas qu'elle laisse ; visé : au plus 0,9 fois cmark à chaque
// tour. Puis, pour situer, le même sans ce rangement, et par lots alternés, à chaud.
// La destruction des résultats (nos blocs, l'arbre de cmark) reste hors mesure
// des deux côtés.

#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "CorpusNotes.h"
#include "Tours.h"

#include <cmark-gfm.h>

#include <QtCore/QByteArray>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

const QString& noteDUnMio() {
    static const QString note = Corpus::grandeNote(1024 * 1024);
    return note;
}

const QByteArray& octetsDUnMio() {
    static const QByteArray octets = noteDUnMio().toUtf8();
    return octets;
}

void decoupage(benchmark::State& etat) {
    const QString& note = noteDUnMio();
    qsizetype blocs = 0;
    for (auto _ : etat) {
        QList<BlocNote> b = parserBlocs(note);
        benchmark::DoNotOptimize(b.data());
        etat.PauseTiming();
        blocs = b.size();
        b = {};
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() * octetsDUnMio().size());
    etat.counters["blocs"] = static_cast<double>(blocs);
}

// Le même découpage, avec la conversion de l'UTF-8 que lit cmark.
void decoupageDepuisUtf8(benchmark::State& etat) {
    const QByteArray& utf8 = octetsDUnMio();
    for (auto _ : etat) {
        QList<BlocNote> b = parserBlocs(QString::fromUtf8(utf8));
        benchmark::DoNotOptimize(b.data());
        etat.PauseTiming();
        b = {};
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() * utf8.size());
}

// La phase des blocs de cmark ; la fin (lignes en ligne) et la libération hors mesure.
void blocsCmark(benchmark::State& etat) {
    const QByteArray& utf8 = octetsDUnMio();
    for (auto _ : etat) {
        cmark_parser* p = cmark_parser_new(CMARK_OPT_DEFAULT);
        cmark_parser_feed(p, utf8.constData(), static_cast<size_t>(utf8.size()));
        benchmark::DoNotOptimize(p);
        etat.PauseTiming();
        cmark_node_free(cmark_parser_finish(p));
        cmark_parser_free(p);
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() * utf8.size());
}

// Pour situer : le document entier de cmark, lignes en ligne comprises.
void documentCmark(benchmark::State& etat) {
    const QByteArray& utf8 = octetsDUnMio();
    for (auto _ : etat) {
        cmark_node* doc = cmark_parse_document(utf8.constData(), static_cast<size_t>(utf8.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(doc);
        etat.PauseTiming();
        cmark_node_free(doc);
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() * utf8.size());
}

// Une seconde par mesure : la machine peut être partagée.
BENCHMARK(decoupage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(decoupageDepuisUtf8)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(blocsCmark)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(documentCmark)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Le temps de processeur du fil, en secondes.
double tempsDuFil() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ce que la libération d'un résultat laisse à ranger au tas (les petits blocs
// libérés, fusionnés à la prochaine grande demande), rangé hors mesure.
void rangerLeTas() {
    void* grand = std::malloc(4096);
    benchmark::DoNotOptimize(grand);
    std::free(grand);
}

// Les deux découpages tour à tour sur les mêmes octets, chacun chronométré
// seul : une charge de la machine qui varie pèse des deux côtés à la fois.
// La destruction de chaque résultat reste hors mesure, jusqu'au rangement du
// tas qu'elle laisse quand `ranger` le dit (sinon, ce que cmark a libéré se
// range dans notre première grande demande). Le rapport des sommes, à chaque tour.
std::vector<double> alternes(int fois, bool ranger) {
    const QString& note = noteDUnMio();
    const QByteArray& utf8 = octetsDUnMio();
    std::vector<double> rapports;
    for (int tour = 0; tour < Tours::kTours; ++tour) {
        double nous = 0, cmark = 0;
        for (int k = 0; k < fois; ++k) {
            double t = tempsDuFil();
            QList<BlocNote> b = parserBlocs(note);
            nous += tempsDuFil() - t;
            benchmark::DoNotOptimize(b.data());
            b = {};
            if (ranger)
                rangerLeTas();
            t = tempsDuFil();
            cmark_parser* p = cmark_parser_new(CMARK_OPT_DEFAULT);
            cmark_parser_feed(p, utf8.constData(), static_cast<size_t>(utf8.size()));
            cmark += tempsDuFil() - t;
            cmark_node_free(cmark_parser_finish(p));
            cmark_parser_free(p);
            if (ranger)
                rangerLeTas();
        }
        rapports.push_back(nous / std::max(1e-12, cmark));
    }
    return rapports;
}

double mediane(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Les deux découpages par lots alternés, chacun à chaud comme dans sa mesure
// seule : un lot de l'un (son premier passage, qui suit l'autre, écarté), puis
// un lot de l'autre. Le rapport des médianes de chaque côté sur tous les lots
// du tour : une charge de la machine qui varie d'un instant à l'autre pèse des
// deux côtés, un passage interrompu ne pèse sur aucun.
std::vector<double> parLots(int lots, int parLot) {
    const QString& note = noteDUnMio();
    const QByteArray& utf8 = octetsDUnMio();
    std::vector<double> rapports;
    for (int tour = 0; tour < Tours::kTours; ++tour) {
        std::vector<double> nous, cmark;
        for (int lot = 0; lot < lots; ++lot) {
            for (int k = 0; k <= parLot; ++k) {
                const double t = tempsDuFil();
                QList<BlocNote> b = parserBlocs(note);
                const double duree = tempsDuFil() - t;
                benchmark::DoNotOptimize(b.data());
                b = {};
                if (k > 0)
                    nous.push_back(duree);
            }
            for (int k = 0; k <= parLot; ++k) {
                const double t = tempsDuFil();
                cmark_parser* p = cmark_parser_new(CMARK_OPT_DEFAULT);
                cmark_parser_feed(p, utf8.constData(), static_cast<size_t>(utf8.size()));
                const double duree = tempsDuFil() - t;
                cmark_node_free(cmark_parser_finish(p));
                cmark_parser_free(p);
                if (k > 0)
                    cmark.push_back(duree);
            }
        }
        rapports.push_back(mediane(nous) / std::max(1e-12, mediane(cmark)));
    }
    return rapports;
}

}  // namespace

int main(int argc, char** argv) {
    Tours::Rapporteur rapporteur;
    if (!Tours::passer(argc, argv, rapporteur))
        return 1;
    // Les caches froids : chacun passe après l'autre.
    Tours::verdict("découpage / phase des blocs de cmark, 40 fois tour à tour, chacun seul, le tas rangé",
                   alternes(40, true), "au plus 0,9", [](double r) { return r <= 0.9; });
    Tours::verdict("pour situer, le même, le tas laissé tel que la destruction de l'autre le laisse",
                   alternes(40, false), nullptr, [](double) { return true; });
    Tours::verdict("pour situer, par lots alternés de 8, à chaud", parLots(12, 8), nullptr,
                   [](double) { return true; });
    Tours::verdict("pour situer, découpage / phase des blocs de cmark, mesures seules",
                   rapporteur.rapports("decoupage", "blocsCmark"), nullptr, [](double) { return true; });
    Tours::verdict("pour situer, depuis l'UTF-8 / phase des blocs de cmark",
                   rapporteur.rapports("decoupageDepuisUtf8", "blocsCmark"), nullptr, [](double) { return true; });
    return 0;
}
