// Le marquage du passage cherché dans 200 titres de recettes, à côté d'un
// QString::indexOf sans casse sur les mêmes titres :
//   cmake --build <dossier> --target bench_recettes && <dossier>/bench/bench_recettes
// Trois tours de toutes les mesures ; visé : moins de 20 fois le temps d'indexOf à chaque tour.

#include "Core/ListeDeRecettes/SurlignageDeTitre.h"

#include <QtCore/QStringList>

#include "Tours.h"

namespace {

const QStringList& titres() {
    static const QStringList t = [] {
        const QStringList mots = {u"Compte rendu"_qs, u"Ordre du jour"_qs, u"Points clés"_qs, u"Décisions"_qs,
                                  u"Synthèse d'été"_qs, u"Relevé d'actions"_qs, u"Préparation"_qs, u"Bilan"_qs};
        QStringList r;
        for (int i = 0; i < 200; ++i)
            r << mots[i % mots.size()] + u" de l'équipe n° "_qs + QString::number(i);
        return r;
    }();
    return t;
}

void surlignage(benchmark::State& etat) {
    int trouves = 0;
    for (auto _ : etat) {
        trouves = 0;
        for (const QString& t : titres())
            trouves += Surlignage::passage(t, u"equipe"_qs).has_value();
        benchmark::DoNotOptimize(trouves);
    }
    etat.counters["titres"] = double(titres().size());
}

void indexOfSansCasse(benchmark::State& etat) {
    int trouves = 0;
    for (auto _ : etat) {
        trouves = 0;
        for (const QString& t : titres())
            trouves += t.indexOf(u"équipe"_qs, 0, Qt::CaseInsensitive) >= 0;
        benchmark::DoNotOptimize(trouves);
    }
    etat.counters["titres"] = double(titres().size());
}

}  // namespace

BENCHMARK(surlignage);
BENCHMARK(indexOfSansCasse);

int main(int argc, char** argv) {
    Tours::Rapporteur rapporteur;
    if (!Tours::passer(argc, argv, rapporteur))
        return 1;
    Tours::verdict("surlignage / indexOf sans casse", rapporteur.rapports("surlignage", "indexOfSansCasse"),
                   "moins de 20", [](double r) { return r < 20.0; });
    return 0;
}
