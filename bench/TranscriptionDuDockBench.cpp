// Le panneau de la transcription du dock, 1000 tours servis montrés :
//   cmake --build <dossier> --target bench_transcription_du_dock && <dossier>/bench/bench_transcription_du_dock
// - le texte d'une bulle du direct qui change, mise en page et peinture
//   comprises, à côté du même changement sous 10 tours servis (visé : moins
//   de 2 fois ; aucune bulle servie remise en page) ;
// - une frappe dans le filtre, mise en page et peinture comprises, à côté d'un
//   QString::contains sans casse sur les 1000 textes (visé : moins de 10 fois) ;
//   la frappe qui laisse le fil presque tel quel, et celle qui en cache 888 tours.

#include "Core/Modeles/Transcription/TranscriptionServie.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace BarreBasseNote;

namespace {

// Des tours de 15 à 30 mots ; un sur neuf parle du budget.
QList<TourServi> tours(int nombre) {
    const QStringList mots = {u"nous"_qs,   u"avons"_qs,   u"revu"_qs,    u"le"_qs,       u"planning"_qs,
                              u"de"_qs,     u"l'équipe"_qs, u"pour"_qs,   u"mars"_qs,     u"et"_qs,
                              u"les"_qs,    u"clients"_qs, u"attendent"_qs, u"une"_qs,    u"réponse"_qs,
                              u"claire"_qs, u"sur"_qs,     u"livraison"_qs, u"d'ici"_qs,  u"vendredi"_qs};
    QList<TourServi> r;
    for (int i = 0; i < nombre; ++i) {
        QStringList phrase;
        // Since 7 and 16 share no factor, sixteen consecutive turns go through each length from 15
        // to 30 once: i = 0 gives 15, i = 1 gives 22, i = 2 gives 29, i = 3 gives 20.
        const int n = 15 + (i * 7) % 16;
        // A step of 5 through 20 words comes back to its start after four, so a turn repeats four
        // words: turn 0 cycles through indexes 0, 5, 10 and 15.
        for (int j = 0; j < n; ++j)
            phrase << mots[(i * 3 + j * 5) % mots.size()];
        // Out of 1000 turns, i = 0, 9, ... 999 makes 112 matches. No word of the list contains a
        // "b", so the filters "b", "budge" and "budget" all select exactly these turns; a new word
        // with a "b" would change the figures printed by main.
        if (i % 9 == 0)
            phrase.insert(n / 2, u"budget"_qs);
        TourServi t;
        t.locuteur = i % 2 ? u"Eux"_qs : u"Moi"_qs;
        t.cote = i % 2 ? u"gauche"_qs : u"droite"_qs;
        t.texte = phrase.join(u' ') + u'.';
        r << t;
    }
    return r;
}

// A shown panel over a fixed number of served turns and one live bubble. Members are destroyed in
// reverse order, so the window, and the panel it owns, go before the model that the panel was
// given.
struct Banc {
    explicit Banc(int servis) {
        page.tours = tours(servis);
        page.depuis = 0;
        page.total = servis;
        page.intervenants = 2;
        ValeursEnregistreur v;
        v.noteId = u"n1"_qs;
        v.debut = QDateTime::currentDateTime();
        // One live entry must exist from the start: bulleDuDirect rewrites enCours[0] without
        // checking the size.
        v.enCours = {{u"Moi"_qs, u"Je reprends le point sur"_qs}};
        modele.poser(v);
        PanneauTranscriptionDeBarre::Entrees e;
        e.noteId = u"n1"_qs;
        e.aUneTranscription = true;
        e.enDirect = true;
        const TranscriptionServie p = page;
        // The reader ignores its two arguments and always returns the whole page, which is
        // consistent with depuis = 0 and total = servis. It captures its own copy, so it does not
        // depend on the Banc object.
        e.lireServie = [p](qint64, qint64) -> QCoro::Task<TranscriptionServie> { co_return p; };
        fenetre.resize(420, 720);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        panneau = new PanneauTranscriptionDeBarre(modele, e, &fenetre);
        l->addWidget(panneau);
        fenetre.show();
        vider();
        // A mismatch is only reported on stderr and the run goes on; the timings would then apply
        // to another number of turns than the one announced.
        if (panneau->toursServis().size() != servis)
            std::fprintf(stderr, "%d tours servis montrés au lieu de %d\n", int(panneau->toursServis().size()),
                         servis);
    }
    // Jusqu'au bout des mises en page et des peintures en attente.
    static void vider() {
        // Posted events, layout requests among them, are delivered before processEvents handles
        // what remains. The timed loops call this in each iteration, which is what brings layout
        // and painting into the measured time.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    TranscriptionServie page;
    ModeleEnregistreur modele;
    QWidget fenetre;
    PanneauTranscriptionDeBarre* panneau = nullptr;
};

// Compte les bulles servies remises en page (redimensionnées ou déplacées).
struct Compteur final : QObject {
    // Null switches the counting off.
    QWidget* zone = nullptr;
    long remises = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The filter sits on the application and sees the events of every object, hence the
        // ancestor test below. It counts events, not distinct bubbles: a widget both moved and
        // resized adds 2, and nested children count too.
        if (zone && (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::LayoutRequest)) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != zone && zone->isAncestorOf(w))
                ++remises;
        }
        // Returning false lets the event continue to its target; the counter must not alter the
        // layout it observes.
        return false;
    }
};
// Set by main before the benchmarks run; bulleDuDirect dereferences it without a test.
Compteur* compteur = nullptr;
// Times in microseconds, filled by Rapporteur. Zero means not measured, and main then skips the
// matching summary line.
double tempsDirect10 = 0, tempsDirect1000 = 0, tempsFiltre = 0, tempsContains = 0, tempsChange = 0;
double remisesDirect1000 = 0;

void bulleDuDirect(benchmark::State& etat) {
    const int servis = int(etat.range(0));
    Banc banc(servis);
    // The zone is set once the panel is built, so the initial layout is not counted. The count
    // restarts here because the library may call this function several times while it looks for an
    // iteration count.
    compteur->zone = banc.panneau->zoneServie();
    compteur->remises = 0;
    long n = 0;
    for (auto _ : etat) {
        // Two texts alternate so that each iteration is a real change; the first also differs from
        // the text set by Banc.
        const QString texte = n++ % 2 ? u"Je reprends le point sur le budget de mars"_qs
                                      : u"Je reprends le point sur le budget"_qs;
        banc.modele.modifier([&](ValeursEnregistreur& v) { v.enCours[0].second = texte; });
        Banc::vider();
    }
    const double remises = n ? double(compteur->remises) / double(n) : 0;
    // Must happen before banc is destroyed at the end of the function, otherwise the filter would
    // keep a pointer to a deleted widget.
    compteur->zone = nullptr;
    etat.counters["servisRemisParChangement"] = remises;
    if (servis == 1000)
        remisesDirect1000 = remises;
}

void frappeDansLeFiltre(benchmark::State& etat) {
    Banc banc(1000);
    banc.panneau->basculerRecherche();
    // Starting on "budge" makes the first timed keystroke, "budget", a real change. Both words
    // keep the same 112 turns, so the thread barely moves.
    banc.panneau->champ()->setText(u"budge"_qs);
    Banc::vider();
    long n = 0;
    for (auto _ : etat) {
        banc.panneau->champ()->setText(n++ % 2 ? u"budge"_qs : u"budget"_qs);
        Banc::vider();
    }
    etat.counters["montres"] = double(banc.panneau->textesMontres().size());
}

// La première lettre tapée, puis effacée : le fil passe de 1000 tours à 112 et revient.
void frappeQuiChangeLeFil(benchmark::State& etat) {
    Banc banc(1000);
    banc.panneau->basculerRecherche();
    Banc::vider();
    long n = 0;
    for (auto _ : etat) {
        // Even iterations hide 888 turns and odd ones show them again, so the reported time is the
        // mean of both directions.
        banc.panneau->champ()->setText(n++ % 2 ? QString() : u"b"_qs);
        Banc::vider();
    }
}

void containsSansCasse(benchmark::State& etat) {
    const QList<TourServi> t = tours(1000);
    long n = 0;
    for (auto _ : etat) {
        // Same two words as frappeDansLeFiltre, so that the ratio compares equal searches.
        const QString f = n++ % 2 ? u"budge"_qs : u"budget"_qs;
        int trouves = 0;
        for (const TourServi& tour : t)
            trouves += tour.texte.contains(f, Qt::CaseInsensitive);
        // Keeps the compiler from dropping a search whose result is not used.
        benchmark::DoNotOptimize(trouves);
    }
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    // Picks up the times on their way to the console. The names must match the registrations
    // below, including the argument and the "/real_time" suffix added by UseRealTime; otherwise
    // the time stays at 0.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Expressed in the unit chosen at registration, here microseconds, as the printed
            // summary expects.
            const double t = r.GetAdjustedRealTime();
            const std::string nom = r.benchmark_name();
            if (nom == "bulleDuDirect/10/real_time")
                tempsDirect10 = t;
            else if (nom == "bulleDuDirect/1000/real_time")
                tempsDirect1000 = t;
            else if (nom == "frappeDansLeFiltre/real_time")
                tempsFiltre = t;
            else if (nom == "frappeQuiChangeLeFil/real_time")
                tempsChange = t;
            else if (nom == "containsSansCasse/real_time")
                tempsContains = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(bulleDuDirect)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(frappeDansLeFiltre)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(frappeQuiChangeLeFil)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(containsSansCasse)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    // Must precede QApplication, whose constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared after app, so destroyed before it.
    Compteur c;
    compteur = &c;
    app.installEventFilter(&c);
    Rapporteur rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    // A benchmark filter on the command line may leave one of the times at 0; the test also avoids
    // dividing by it.
    if (tempsDirect10 > 0 && tempsDirect1000 > 0)
        std::printf("bulle du direct : %.1f µs sous 1000 tours, %.1f µs sous 10, rapport %.2f (visé < 2) ; "
                    "bulles servies remises en page par changement : %.1f\n",
                    tempsDirect1000, tempsDirect10, tempsDirect1000 / tempsDirect10, remisesDirect1000);
    if (tempsFiltre > 0 && tempsContains > 0)
        std::printf("frappe dans le filtre : %.1f µs, contains sans casse : %.1f µs, rapport %.1f (visé < 10)\n",
                    tempsFiltre, tempsContains, tempsFiltre / tempsContains);
    if (tempsChange > 0 && tempsContains > 0)
        std::printf("frappe qui change le fil (1000 tours montrés, puis 112) : %.1f µs, rapport %.1f\n", tempsChange,
                    tempsChange / tempsContains);
    benchmark::Shutdown();
    return 0;
}
