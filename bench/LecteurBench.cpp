// Le lecteur d'appels : la lecture d'un appel de 50 tuiles par le moteur, et la
// fabrication d'un relevé expurgé (élagage, masque, signature) d'un arbre de
// 1000 nœuds, la plus grosse que le service masque encore.

#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"

#include <benchmark/benchmark.h>

using namespace Lecteur;

namespace {

// Times reading and redaction on synthetic accessibility trees. appel builds one window whose
// strings fit these rules, and each benchmark prepares its inputs before its timed loop, so setup
// stays out of the figures. The J delimiter is needed because "(vous)" contains a parenthesis
// followed by a quote, which would end a plain raw string early.
const char* const REGLES = R"J({
  "cle":"visio","verifie":["visio"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "exclure":[{"role":["AXMenu"]}],
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}],
  "nom":[{"champ":"description","avant":["tuile"],"retirer":["(vous)"]}],
  "parle":{"descendant":{"role":["AXImage"],"texte":{"dans":["description"],"contient":["parle"]}}},
  "soi":{"ici":{"texte":{"dans":["description"],"contient":["(vous)"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}
})J";

NoeudAX texte(const QString& role, const QString& valeur) {
    NoeudAX n;
    n.role = role;
    n.valeur = Texte(valeur);
    return n;
}

// Une fenêtre d'appel de `tuiles` tuiles, chacune de `parTuile` nœuds.
ArbreApplication appel(int tuiles, int parTuile) {
    NoeudAX f;
    f.role = QStringLiteral("AXWindow");
    // The title carries the "Réunion :" prefix that the titre rule looks for.
    f.titre = Texte(QStringLiteral("Réunion : Point hebdo de l'équipe"));
    std::vector<NoeudAX> enfants;
    for (int i = 0; i < tuiles; ++i) {
        NoeudAX t;
        t.role = QStringLiteral("AXGroup");
        // Must keep ending in "tuile": the tuiles rule tests that ending and the nom rule cuts
        // before it. The index keeps descriptions distinct.
        t.description = Texte(QStringLiteral("Participante n°%1 Éloïse Dupont-Martin tuile").arg(i));
        t.identifiant = Texte(QStringLiteral("tuile-%1").arg(i));
        std::vector<NoeudAX> dedans;
        // The tile itself counts as one of parTuile, hence parTuile - 1 children: 50 tiles of 4
        // plus the window make 201 nodes. Tiles 0, 7, 14 and so on get a "parle" image as first
        // child, 8 of 50.
        for (int k = 0; k + 1 < parTuile; ++k)
            dedans.push_back(k == 0 && i % 7 == 0 ? NoeudAX{QStringLiteral("AXImage"), {}, {}, Texte("parle")}
                                                  : texte(QStringLiteral("AXStaticText"),
                                                          QStringLiteral("eloise.%1@exemple.fr · 12:34").arg(k)));
        t.enfants = std::move(dedans);
        enfants.push_back(std::move(t));
    }
    f.enfants = std::move(enfants);
    return {QStringLiteral("visio"), {f}, false};
}

void lectureDUnAppel(benchmark::State& etat) {
    const auto regles = Json::decoder<ReglesApplication>(QByteArray(REGLES));
    const ArbreApplication a = appel(50, 4);
    for (auto _ : etat)
        benchmark::DoNotOptimize(MoteurDeLecture::lire(a, regles));
}
BENCHMARK(lectureDUnAppel)->Unit(benchmark::kMicrosecond);

void releveExpurge(benchmark::State& etat) {
    const auto regles = Json::decoder<ReglesApplication>(QByteArray(REGLES));
    const ArbreApplication a = appel(static_cast<int>(etat.range(0)), 10);
    // Counted before pruning, so it reports the input size.
    etat.counters["noeuds"] = static_cast<double>(MasqueDeReleve::compter(a.fenetres));
    for (auto _ : etat) {
        // Pruning is repeated inside the loop, so its cost is included with masking and signature.
        const auto f = MasqueDeReleve::masquerLesFenetres(MasqueDeReleve::elaguer(a, &regles), Lexique::vide());
        benchmark::DoNotOptimize(MasqueDeReleve::signature(f));
    }
}
// 5 tiles give 51 nodes and 99 give 991; 100 would give 1001, past the 1000 limit.
BENCHMARK(releveExpurge)->Arg(5)->Arg(99)->Unit(benchmark::kMillisecond);

void empreinteBrute(benchmark::State& etat) {
    // Same tree as releveExpurge at 99, so the two timings compare, allowing for the different
    // units.
    const ArbreApplication a = appel(99, 10);
    for (auto _ : etat)
        benchmark::DoNotOptimize(MasqueDeReleve::empreinteBrute(a));
}
BENCHMARK(empreinteBrute)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stays outside the anonymous namespace because it defines main.
BENCHMARK_MAIN();
