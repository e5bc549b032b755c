// Une frappe dans la recherche de la feuille « Choisir un modèle », hors écran :
//   cmake --build <dossier Release> --target bench_choix_modele && <dossier>/bench/bench_choix_modele
// 300 modèles servis par la doublure. Une frappe dans le vrai champ (une lettre
// ajoutée puis ôtée, tour à tour) : le filtre, les rangées montrées ou cachées,
// la mise en page et la peinture. L'ancre, dans le même tour : un
// QSortFilterProxyModel sur une QListView des mêmes noms, filtrant le même texte.
// À la fin : le rapport des deux temps (visé : au plus 3, et sous 16 ms).

#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Composants/Champs.h"
#include "UI/FeuillesDuChat/FeuilleModele.h"
#include "UI/Synthese/LigneModele.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QStringListModel>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

// Times one keystroke in the sheet's search field against the same filter change on a plain Qt
// list. main builds one Banc, publishes it through the global banc pointer, and both measured
// functions work on that shared object. The constructor fills the plain list first, then starts
// the server, logs in and opens the sheet once all the models have arrived. Rapporteur copies each
// function's time into two globals, from which main prints the ratio after the bench is destroyed.
constexpr const char* email = "mesure@example.org";
constexpr const char* motDePasse = "correct cheval pile agrafe";
constexpr int nombre = 300;

const char* const familles[] = {"Claire", "Rapide", "Orion", "Lumen", "Atlas", "Boréal"};

// Six families times fifty numbers give 300 distinct names. For example, i = 68 gives "Orion 12
// Pro": 68 % 6 = 2, 68 / 6 + 1 = 12, and 68 % 3 is not zero. The row counts expected further down
// depend on this scheme.
std::string nomDu(int i) {
    return std::string(familles[i % 6]) + " " + std::to_string(i / 6 + 1) + (i % 3 ? " Pro" : " Mini");
}

// Capabilities and prices vary with i, so the rows differ: vision on every second model, reasoning
// efforts on every third, a cache price on every fourth. The key cachePerMillion is absent from
// the others, not zero.
std::string demarrage() {
    nlohmann::ordered_json modeles = nlohmann::ordered_json::array();
    for (int i = 0; i < nombre; ++i) {
        nlohmann::ordered_json m = {{"id", "m" + std::to_string(i)},
                                    {"name", nomDu(i)},
                                    {"contextMax", 128000 + 1000 * i},
                                    {"inputPerMillion", 0.1 + i * 0.01},
                                    {"outputPerMillion", 0.4 + i * 0.02},
                                    {"vision", i % 2 == 0},
                                    {"blurb", "Un modèle d'usage courant."}};
        m["reasoningEfforts"] = i % 3 == 0 ? nlohmann::ordered_json::array({"low", "medium"})
                                           : nlohmann::ordered_json::array();
        if (i % 4 == 0)
            m["cachePerMillion"] = 0.01;
        modeles.push_back(m);
    }
    return nlohmann::ordered_json{{"demarrage", {{"models", modeles}, {"defaultModel", "m0"}}}}.dump();
}

// Delivers pending layout requests and repaints before returning. Called inside the measured
// loops, it makes their cost part of the time.
void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

// Une lettre tapée ou effacée dans ce champ, comme au clavier.
void frapper(QWidget* champ, int touche, const QString& texte) {
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &appui);
    QApplication::sendEvent(champ, &relache);
}

// Member order matters: members are destroyed in reverse, so the session goes before the server,
// and the view before its filter and source model.
struct Banc {
    Banc() {
        // Comes first, so the settings file in the temporary folder is in place before the session
        // is created.
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        noms.setStringList([] {
            QStringList l;
            for (int i = 0; i < nombre; ++i)
                l << QString::fromStdString(nomDu(i));
            return l;
        }());
        filtre.setSourceModel(&noms);
        filtre.setFilterCaseSensitivity(Qt::CaseInsensitive);
        filtre.setFilterFixedString(QStringLiteral("Orion 1"));
        vue.setModel(&filtre);
        // Every item is measured, instead of the first one's size being reused for all.
        vue.setUniformItemSizes(false);
        vue.resize(640, 900);
        vue.show();
        vider();
        serveur.ajouterCompte({email, motDePasse, "Mesure", false});
        serveur.demarrer();
        serveur.deposer("/demo", demarrage());
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        QCoro::waitFor(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        QElapsedTimer attente;
        attente.start();
        // The login can finish before the model list is there, so events are pumped until all 300
        // are present, for at most ten seconds.
        while ((!session->boot() || session->boot()->models.size() != nombre) && attente.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!session->boot() || session->boot()->models.size() != nombre) {
            std::fprintf(stderr, "démarrage sans les %d modèles (%lld servis)\n", nombre,
                         session->boot() ? qlonglong(session->boot()->models.size()) : -1LL);
            // Leaves feuille null, which the sheet's benchmark tests before touching saisie, null
            // as well.
            return;
        }
        feuille = new FeuilleModele(*session, modele, niveau);
        feuille->resize(640, 900);
        feuille->show();
        vider();
        saisie = feuille->findChild<ChampRecherche*>()->saisie();
        saisie->setFocus();
        // « Orion 1 » : 11 modèles ; « Orion 12 » : 1.
        saisie->setText(QStringLiteral("Orion 1"));
        vider();
    }
    // The sheet has no parent, so it is deleted by hand. This body runs before the members are
    // destroyed, while the session and both bindings still exist.
    ~Banc() { delete feuille; }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    Liaison<std::optional<QString>> modele;
    Liaison<qint64> niveau{0};
    FeuilleModele* feuille = nullptr;
    QLineEdit* saisie = nullptr;
    QStringListModel noms;
    QSortFilterProxyModel filtre;
    QListView vue;
};

// Benchmark functions receive only their State, hence this global; it is set only while main's
// Banc is alive.
Banc* banc = nullptr;
double tempsFeuille = 0;
double tempsAncre = 0;

void feuille(benchmark::State& etat) {
    if (!banc->feuille) {
        etat.SkipWithError("les 300 modèles ne sont pas servis");
        return;
    }
    // Even turns type "2" and odd turns erase it. The library may call this function several
    // times, so each call must end on the starting text: after three turns the field reads "Orion
    // 12" and one more Backspace, untimed, restores it.
    int tour = 0;
    for (auto _ : etat) {
        if (tour++ % 2 == 0)
            frapper(banc->saisie, Qt::Key_2, QStringLiteral("2"));
        else
            frapper(banc->saisie, Qt::Key_Backspace, QString());
        vider();
    }
    // Après un nombre pair de frappes : « Orion 1 ».
    if (tour % 2 == 1)
        frapper(banc->saisie, Qt::Key_Backspace, QString());
    vider();
    // Numbers 1 and 10 to 19 match, hence 11; another count means the keystrokes did not filter as
    // expected.
    if (banc->feuille->lignes().size() != 11)
        etat.SkipWithError("« Orion 1 » doit montrer 11 modèles");
}

void ancre(benchmark::State& etat) {
    int tour = 0;
    for (auto _ : etat) {
        banc->filtre.setFilterFixedString(tour++ % 2 == 0 ? QStringLiteral("Orion 12") : QStringLiteral("Orion 1"));
        vider();
    }
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Skips aggregates such as means or medians; with repetitions, the last run's time is
            // kept.
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            // Time per iteration in the unit set at registration, so it is milliseconds only
            // because both benchmarks ask for that unit.
            const double ms = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "feuille")
                tempsFeuille = ms;
            else if (r.run_name.function_name == "ancre")
                tempsAncre = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(feuille)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ancre)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The inner scope destroys the widgets before the QApplication they need.
        Banc b;
        banc = &b;
        Rapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        banc = nullptr;
    }
    // A time stays at zero when its benchmark was filtered out on the command line; the ratio is
    // then not printed, which also avoids dividing by zero.
    if (tempsFeuille > 0 && tempsAncre > 0)
        std::printf("frappe dans la feuille %.3f ms, ancre %.3f ms, rapport %.2f (visé : au plus 3, sous 16 ms)\n",
                    tempsFeuille, tempsAncre, tempsFeuille / tempsAncre);
    benchmark::Shutdown();
    return 0;
}
