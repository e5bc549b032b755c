// Le groupe des conversations de la barre latérale au rythme du sondage :
//   cmake --build <dossier Release> --target bench_barre && <dossier>/bench/bench_barre
// Une liste de 500 conversations (30 montrées) où un titre et un état
// changent, appliquée puis peinte hors écran, à côté du même groupe bâti à
// neuf et peint. À la fin : le rapport des deux temps et les rangées peintes.

#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/ListesLaterales.h"
#include "UI/Racine/NavigationLaterale.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QList<ConversationSummary> listeDe(bool variante) {
    QList<ConversationSummary> l;
    l.reserve(500);
    for (int i = 0; i < 500; ++i) {
        ConversationSummary c;
        c.id = QStringLiteral("c%1").arg(i);
        c.title = QStringLiteral("Conversation numéro %1 sur le budget").arg(i);
        c.updatedAt = QStringLiteral("2026-01-01T10:%1:00Z").arg(59 - i % 60, 2, 10, QLatin1Char('0'));
        c.origin = QStringLiteral("assistant");
        l << c;
    }
    // Ce qui change d'un sondage à l'autre : le titre d'une rangée, l'état d'une autre.
    if (variante) {
        l[4].title = QStringLiteral("Un titre tout neuf");
        l[11].runStatus = RunStatus{QStringLiteral("running")};
    }
    return l;
}

// Compte les rangées peintes.
struct Compteur final : QObject {
    int peintes = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && qobject_cast<LigneDeFil*>(o))
            ++peintes;
        return false;
    }
};

struct Banc {
    Banc() {
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        session = std::make_unique<Session>(QUrl(QStringLiteral("http://127.0.0.1:9")));
        navigation = std::make_unique<NavigationLaterale>(session.get(), Defauts::standard());
        listes = std::make_unique<ListesLaterales>(*session, *navigation, recherche);
        fenetre.resize(300, 1400);
        new QVBoxLayout(&fenetre);
        fenetre.layout()->setContentsMargins(0, 0, 0, 0);
        fenetre.show();
        session->definirConversations(listeDe(false));
        vider();
    }
    // Jusqu'au bout des mises en page et des peintures en attente.
    static void vider() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    GroupeDesFils* poser() {
        auto* g = new GroupeDesFils(*listes, &fenetre);
        fenetre.layout()->addWidget(g);
        g->show();
        return g;
    }

    QTemporaryDir dossier;
    std::unique_ptr<Session> session;
    std::unique_ptr<NavigationLaterale> navigation;
    Liaison<QString> recherche;
    std::unique_ptr<ListesLaterales> listes;
    QWidget fenetre;
};

Banc* banc = nullptr;
Compteur* compteur = nullptr;
double tempsSondage = 0;
double tempsANeuf = 0;
double peintesSondage = 0;
double peintesANeuf = 0;

void sondage(benchmark::State& etat) {
    GroupeDesFils* g = banc->poser();
    Banc::vider();
    const QList<ConversationSummary> listes[2] = {listeDe(true), listeDe(false)};
    int tour = 0;
    int peintes = 0;
    for (auto _ : etat) {
        const int avant = compteur->peintes;
        banc->session->definirConversations(listes[tour++ % 2]);
        Banc::vider();
        peintes += compteur->peintes - avant;
    }
    benchmark::DoNotOptimize(g->lignes().size());
    if (g->lignes().size() != 30)
        etat.SkipWithError("il faut 30 rangées montrées");
    delete g;
    Banc::vider();
    peintesSondage = double(peintes) / double(etat.iterations());
    etat.counters["rangees_peintes"] = peintesSondage;
}

void aNeuf(benchmark::State& etat) {
    banc->session->definirConversations(listeDe(false));
    int peintes = 0;
    for (auto _ : etat) {
        const int avant = compteur->peintes;
        GroupeDesFils* g = banc->poser();
        Banc::vider();
        peintes += compteur->peintes - avant;
        etat.PauseTiming();
        delete g;
        Banc::vider();
        etat.ResumeTiming();
    }
    peintesANeuf = double(peintes) / double(etat.iterations());
    etat.counters["rangees_peintes"] = peintesANeuf;
}

// Garde le temps moyen d'une itération de chaque mesure pour le rapport final.
class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const double ms = r.GetAdjustedRealTime();  // en millisecondes, l'unité des deux mesures
            if (r.run_name.function_name == "sondage")
                tempsSondage = ms;
            else if (r.run_name.function_name == "aNeuf")
                tempsANeuf = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(sondage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(aNeuf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Compteur c;
    compteur = &c;
    app.installEventFilter(&c);
    {
        Banc b;
        banc = &b;
        Rapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        banc = nullptr;
    }
    if (tempsSondage > 0 && tempsANeuf > 0)
        std::printf("sondage %.3f ms, à neuf %.3f ms, rapport %.3f (rangées peintes : %.1f contre %.1f)\n",
                    tempsSondage, tempsANeuf, tempsSondage / tempsANeuf, peintesSondage, peintesANeuf);
    benchmark::Shutdown();
    return 0;
}
