// La liste de la bibliothèque des notes, hors écran :
//   cmake --build <dossier Release> --target bench_notes && <dossier>/bench/bench_notes
// La liste lue comme l'écran la lit (60 notes, puis les pages suivantes)
// contre la doublure du service, jusqu'à 1 000 puis 10 000 notes, à côté
// d'une QListView nue (délégué par défaut, QStandardItemModel des textes
// montrés), mêmes rangées, même passe : (a) une page suivante posée puis la
// vue repeinte, (b) la vue défilée d'un écran et repeinte, (c) le tas occupé.
// À la fin : les millisecondes, les octets par rangée et les rapports. Puis,
// trois tours, la bibliothèque lue page par page jusqu'à 10 000 notes dans la
// vraie colonne des notes : le temps de processeur du fil principal pour une
// page suivante (la réponse décodée, l'état prolongé, la colonne posée et
// repeinte ; la doublure répond sur ses propres fils), au début et au bout ;
// visé : la dernière au plus 1,2 fois la première à chaque tour.

#include <qcoro/qcorotask.h>
#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Core/NotesView/NotesView.h"
#include "ServeurLocal/ServeurLocal.h"
#include "Tours.h"
#include "UI/NotesView/ColonneDesNotes.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

constexpr int page = 60;

std::string bibliotheque(int n) {
    nlohmann::ordered_json notes = nlohmann::ordered_json::object();
    for (int i = 0; i < n; ++i) {
        char id[16], date[40];
        std::snprintf(id, sizeof id, "n%05d", i);
        // Des dates qui reculent d'heure en heure : plusieurs sections.
        std::snprintf(date, sizeof date, "2026-05-%02dT%02d:%02d:00", 28 - (i / 600) % 28, 23 - (i / 25) % 24, 59 - i % 60);
        notes[id] = {{"id", id},
                     {"title", "Compte rendu de la réunion " + std::to_string(i + 1)},
                     {"type", "note"},
                     {"updatedAt", date},
                     {"extrait", "Les chiffres du trimestre, les prochaines étapes et qui s'en charge."},
                     {"folderId", i % 3 ? "f1" : "f2"}};
    }
    return notes.dump();
}

size_t tas() {
    return mallinfo2().uordblks;
}

void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

struct Banc {
    Banc() {
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        QCoro::waitFor(api->signIn(&contexte, QStringLiteral("zoe@example.org"),
                                    QStringLiteral("correct cheval pile agrafe")));
        serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f2":{"name":"Interne"}}})");
        serveur.deposer("/notes", bibliotheque(10000 + page));
    }
    // L'état de l'écran lu jusqu'à `n` notes, page après page.
    std::unique_ptr<NotesView> lu(int n) {
        auto m = std::make_unique<NotesView>(api.get());
        QCoro::waitFor(m->charger());
        const auto lues = [&] {
            const VueNotes* v = m->etat().valeur();
            return v && v->notes ? v->notes->size() : 0;
        };
        while (lues() < n && m->etat().valeur()->hasMore.value_or(false))
            QCoro::waitFor(m->chargerLaSuite());
        return m;
    }
    QTemporaryDir dossier;
    ServeurLocal serveur;
    QObject contexte;
    std::unique_ptr<API> api;
    // Par nombre de notes : l'état à n et à n + une page.
    std::map<int, std::pair<std::unique_ptr<NotesView>, std::unique_ptr<NotesView>>> etats;
    const NotesView& a(int n) { return *prets(n).first; }
    const NotesView& b(int n) { return *prets(n).second; }
    std::pair<std::unique_ptr<NotesView>, std::unique_ptr<NotesView>>& prets(int n) {
        auto& p = etats[n];
        if (!p.first) {
            p.first = lu(n);
            p.second = lu(n + page);
        }
        return p;
    }
};

Banc* banc = nullptr;

// La vue de l'écran : le modèle des rangées et le délégué peint.
struct Notre {
    Notre() {
        vue.setUniformItemSizes(false);
        vue.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vue.setItemDelegate(new DelegueDeLaListe(nullptr, &vue));
        vue.setModel(&modele);
        vue.resize(360, 900);
        vue.show();
    }
    void poser(const NotesView& m) { modele.appliquer(m); }
    QListView vue;
    ModeleDeLaListe modele;
};

// L'ancre : les textes montrés de chaque rangée, délégué par défaut.
struct Ancre {
    Ancre() {
        vue.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vue.setModel(&modele);
        vue.resize(360, 900);
        vue.show();
    }
    static QList<QStandardItem*> elements(const ModeleDeLaListe& rangs, int debut, int fin) {
        QList<QStandardItem*> l;
        for (int i = debut; i < fin; ++i) {
            const auto* r = rangs.rangee(i);
            QString texte = rangs.data(rangs.index(i), Qt::DisplayRole).toString();
            if (r)
                texte = r->titre + u'\n' + r->date + u'\n' + r->resume + u'\n' + r->chemin;
            l.append(new QStandardItem(texte));
        }
        return l;
    }
    // Les rangées de `rowCount()` à `fin`, insérées d'un coup.
    void poser(const ModeleDeLaListe& rangs, int fin) {
        const int debut = modele.rowCount();
        if (fin <= debut)
            return;
        const QList<QStandardItem*> l = elements(rangs, debut, fin);
        modele.insertRows(debut, fin - debut);
        for (int i = 0; i < l.size(); ++i)
            modele.setItem(debut + i, l[i]);
    }
    void retirer(int fin) {
        if (modele.rowCount() > fin)
            modele.removeRows(fin, modele.rowCount() - fin);
    }
    QListView vue;
    QStandardItemModel modele;
};

std::map<std::string, double> mesures;

void repeindre(QListView& vue) {
    vue.viewport()->repaint();
}

// (a) Une page suivante posée, la vue repeinte.
void pageSuivante(benchmark::State& etat) {
    const int n = int(etat.range(0));
    const NotesView& avant = banc->a(n);
    const NotesView& apres = banc->b(n);
    Notre notre;
    for (auto _ : etat) {
        etat.PauseTiming();
        notre.poser(avant);
        vider();
        etat.ResumeTiming();
        notre.poser(apres);
        vider();
        repeindre(notre.vue);
    }
    etat.counters["rangees"] = notre.modele.rowCount();
}

void pageSuivanteAncre(benchmark::State& etat) {
    const int n = int(etat.range(0));
    Notre source;
    source.poser(banc->a(n));
    const int fin = source.modele.rowCount();
    source.poser(banc->b(n));
    Ancre ancre;
    ancre.poser(source.modele, source.modele.rowCount());
    for (auto _ : etat) {
        etat.PauseTiming();
        ancre.retirer(fin);
        vider();
        etat.ResumeTiming();
        ancre.poser(source.modele, source.modele.rowCount());
        vider();
        repeindre(ancre.vue);
    }
    etat.counters["rangees"] = ancre.modele.rowCount();
}

// (b) Un écran de défilement, la vue repeinte.
template <typename Vue>
void defiler(benchmark::State& etat, Vue& v) {
    v.vue.scrollTo(v.vue.model()->index(v.vue.model()->rowCount() / 2, 0));
    vider();
    QScrollBar* barre = v.vue.verticalScrollBar();
    int sens = 1;
    for (auto _ : etat) {
        barre->setValue(barre->value() + sens * v.vue.viewport()->height());
        sens = -sens;
        repeindre(v.vue);
    }
}

void defilement(benchmark::State& etat) {
    Notre notre;
    notre.poser(banc->b(int(etat.range(0))));
    vider();
    defiler(etat, notre);
}

void defilementAncre(benchmark::State& etat) {
    Notre source;
    source.poser(banc->b(int(etat.range(0))));
    Ancre ancre;
    ancre.poser(source.modele, source.modele.rowCount());
    vider();
    defiler(etat, ancre);
}

// (c) Le tas occupé par les rangées et leur vue, en octets par rangée.
void tasOccupe(benchmark::State& etat) {
    const int n = int(etat.range(0));
    const NotesView& m = banc->b(n);
    double parRangee = 0;
    for (auto _ : etat) {
        vider();
        const size_t avant = tas();
        auto notre = std::make_unique<Notre>();
        notre->poser(m);
        repeindre(notre->vue);
        const size_t apres = tas();
        parRangee = double(apres - avant) / notre->modele.rowCount();
        etat.PauseTiming();
        notre.reset();
        vider();
        etat.ResumeTiming();
    }
    etat.counters["octets_par_rangee"] = parRangee;
    mesures["tas/" + std::to_string(n)] = parRangee;
}

void tasOccupeAncre(benchmark::State& etat) {
    const int n = int(etat.range(0));
    Notre source;
    source.poser(banc->b(n));
    double parRangee = 0;
    for (auto _ : etat) {
        vider();
        const size_t avant = tas();
        auto ancre = std::make_unique<Ancre>();
        ancre->poser(source.modele, source.modele.rowCount());
        repeindre(ancre->vue);
        const size_t apres = tas();
        parRangee = double(apres - avant) / ancre->modele.rowCount();
        etat.PauseTiming();
        ancre.reset();
        vider();
        etat.ResumeTiming();
    }
    etat.counters["octets_par_rangee"] = parRangee;
    mesures["tasAncre/" + std::to_string(n)] = parRangee;
}

// La vue nue remesure toutes ses rangées après une insertion : des passes comptées.
BENCHMARK(pageSuivante)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(pageSuivante)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(pageSuivanteAncre)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(pageSuivanteAncre)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(defilement)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(defilementAncre)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(tasOccupe)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(tasOccupeAncre)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Garde le temps moyen d'une itération de chaque mesure pour le rapport final.
class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                mesures[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        // « pageSuivante/1000/iterations:20 » : la clé garde le nom et l'argument.
        ConsoleReporter::ReportRuns(runs);
    }
};

// Le temps de processeur du fil, en millisecondes.
double tempsDuFil() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double mediane(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// La bibliothèque lue page par page dans la colonne de l'écran, jusqu'à `n`
// notes : le coût de chaque page suivante, de la demande à la colonne repeinte.
std::vector<double> pagesJusqua(int n, qsizetype& luesAuBout, double& miseEnPageParRangee) {
    NotesView m(banc->api.get());
    ColonneDesNotes colonne(&m);
    colonne.resize(360, 900);
    colonne.show();
    QCoro::waitFor(m.charger());
    vider();
    std::vector<double> couts;
    const auto lues = [&] {
        const VueNotes* v = m.etat().valeur();
        return v && v->notes ? v->notes->size() : 0;
    };
    while (lues() < n && m.etat().valeur()->hasMore.value_or(false)) {
        const double t = tempsDuFil();
        QCoro::waitFor(m.chargerLaSuite());
        vider();
        colonne.liste()->viewport()->repaint();
        couts.push_back(tempsDuFil() - t);
    }
    luesAuBout = lues();
    // Ce qui croît avec la profondeur : la vue remet toute la liste en page à chaque page.
    constexpr int fois = 50;
    const double t = tempsDuFil();
    for (int i = 0; i < fois; ++i)
        colonne.liste()->doItemsLayout();
    miseEnPageParRangee = (tempsDuFil() - t) * 1e6 / fois / std::max(1, colonne.liste()->model()->rowCount());
    return couts;
}

// Chaque tour : la médiane des trois premières pages suivantes et des trois
// dernières, et leur rapport.
void pagesDeLaBibliotheque() {
    std::vector<double> rapports;
    for (int tour = 0; tour < Tours::kTours; ++tour) {
        qsizetype lues = 0;
        double miseEnPage = 0;
        const std::vector<double> c = pagesJusqua(10000, lues, miseEnPage);
        if (c.size() < 6)
            return;
        const double premiere = mediane({c.begin(), c.begin() + 3});
        const double derniere = mediane({c.end() - 3, c.end()});
        std::printf(
            "tour %d : %zu pages suivantes, la première %.2f ms, la dernière %.2f ms (%lld notes "
            "lues au bout ; la liste remise en page, %.1f ns par rangée)\n",
            tour + 1, c.size(), premiere, derniere, static_cast<long long>(lues), miseEnPage);
        rapports.push_back(derniere / std::max(1e-9, premiere));
    }
    Tours::verdict("page suivante, la dernière / la première, jusqu'à 10 000 notes", rapports, "au plus 1,2",
                   [](double r) { return r <= 1.2; });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Banc b;
    banc = &b;
    Rapporteur rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    for (const int n : {1000, 10000}) {
        const std::string a = std::to_string(n);
        const auto rapport = [&](const char* quoi, const std::string& notre, const std::string& ancre) {
            const double x = mesures[notre + "/" + a], y = mesures[ancre + "/" + a];
            std::printf("%s à %d rangées : %.3f contre %.3f (rapport %.2f)\n", quoi, n, x, y, y > 0 ? x / y : 0.0);
        };
        rapport("page suivante posée et peinte (ms)", "pageSuivante", "pageSuivanteAncre");
        rapport("défilement d'un écran peint (ms)", "defilement", "defilementAncre");
        rapport("tas (octets par rangée)", "tas", "tasAncre");
    }
    pagesDeLaBibliotheque();
    banc = nullptr;
    benchmark::Shutdown();
    return 0;
}
