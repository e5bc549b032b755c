// La feuille des outils d'un serveur MCP, hors écran :
//   cmake --build <dossier Release> --target bench_outils_mcp && <dossier>/bench/bench_outils_mcp
// Un serveur de 300 outils en deux groupes. La réponse au réglage d'un outil
// (la vue entière où seul son comportement change, tour à tour), appliquée à
// la feuille ouverte, mise en page et peinte ; à côté, la même feuille bâtie à
// neuf sur la même réponse, montrée et peinte. À la fin : le rapport des deux
// temps (visé : au plus un cinquième, et sous 16 ms).

#include "Core/Defauts.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/ServeursMcpView/FeuilleOutilsDeServeur.h"
#include "UI/ServeursMcpView/OutilsMcp.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int nombre = 300;
const QString serveurId = QStringLiteral("srv1");

// La vue servie ; `variante` : le comportement du dixième outil passe de « demander » à « autoriser ».
VueMesServeurs vueServie(bool variante) {
    VueMesServeurs v;
    v.autorise = true;
    VueMonServeur s;
    s.id = serveurId;
    s.nom = QStringLiteral("Dépôt de l'équipe");
    s.hote = QStringLiteral("mcp.example.org");
    s.mode = QStringLiteral("public");
    s.modeLibelle = QStringLiteral("Public");
    s.etat = QStringLiteral("pret");
    s.etatLibelle = QStringLiteral("Prêt");
    s.resume = QStringLiteral("300 outils, 150 en lecture seule.");
    for (int i = 0; i < nombre; ++i) {
        VueOutil o;
        o.nom = QStringLiteral("outil_%1").arg(i, 3, 10, QLatin1Char('0'));
        o.titre = QStringLiteral("Outil numéro %1").arg(i);
        o.description = QStringLiteral("Lit ou modifie les éléments du dépôt de l'équipe (fiche %1).").arg(i);
        o.empreinte = QStringLiteral("e%1").arg(i);
        o.actif = true;
        o.groupe = i % 2 ? QStringLiteral("autres") : QStringLiteral("lecture_seule");
        o.classe = i % 2 ? QStringLiteral("ecriture") : QStringLiteral("lecture");
        o.comportement = i % 2 ? QStringLiteral("demander") : QStringLiteral("autoriser");
        o.etat = QStringLiteral("actif");
        o.reglable = true;
        s.outils << o;
    }
    if (variante)
        s.outils[9].comportement = QStringLiteral("autoriser");
    v.serveurs << s;
    return v;
}

QtMessageHandler messagesDeQt = nullptr;

// Le greffon hors écran le redit à chaque fenêtre surgissante : sans intérêt ici.
void filtrer(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
        return;
    if (messagesDeQt)
        messagesDeQt(type, contexte, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Jusqu'au bout des mises en page, des peintures et des destructions en attente.
void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Banc {
    Banc() {
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        session = std::make_unique<Session>(QUrl(QStringLiteral("http://127.0.0.1:9")));
        serveurs.publier(vueServie(false));
    }
    FeuilleQuorel* ouvrir() {
        FeuilleQuorel* f = FeuilleOutilsDeServeur::creer(*session, serveurs, serveurId, QStringLiteral("Dépôt"));
        f->resize(720, 1000);
        f->show();
        return f;
    }

    QTemporaryDir dossier;
    std::unique_ptr<Session> session;
    ModeleServeursMcp serveurs;
};

Banc* banc = nullptr;
double tempsReponse = 0;
double tempsANeuf = 0;

// Le comportement montré par le dixième outil, ou rien.
std::optional<QString> retenuDuDixieme(const FeuilleQuorel* f) {
    auto* liste = f->findChild<ListeDOutils*>(QStringLiteral("listeDOutils"));
    LigneDOutil* l = liste ? liste->ligne(QStringLiteral("outil_009")) : nullptr;
    if (!l || !l->commande())
        return std::nullopt;
    for (SegmentMcp* s : l->commande()->segments())
        if (s->retenu())
            return s->code();
    return std::nullopt;
}

void reponse(benchmark::State& etat) {
    FeuilleQuorel* f = banc->ouvrir();
    vider();
    const VueMesServeurs vues[2] = {vueServie(true), vueServie(false)};
    int tour = 0;
    for (auto _ : etat) {
        banc->serveurs.publier(vues[tour++ % 2]);
        vider();
    }
    banc->serveurs.publier(vues[0]);
    vider();
    if (retenuDuDixieme(f) != QStringLiteral("autoriser"))
        etat.SkipWithError("la réponse n'est pas montrée");
    delete f;
    banc->serveurs.publier(vueServie(false));
    vider();
}

void aNeuf(benchmark::State& etat) {
    banc->serveurs.publier(vueServie(true));
    for (auto _ : etat) {
        FeuilleQuorel* f = banc->ouvrir();
        vider();
        etat.PauseTiming();
        delete f;
        vider();
        etat.ResumeTiming();
    }
    banc->serveurs.publier(vueServie(false));
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const double ms = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "reponse")
                tempsReponse = ms;
            else if (r.run_name.function_name == "aNeuf")
                tempsANeuf = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(reponse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(aNeuf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    messagesDeQt = qInstallMessageHandler(filtrer);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Banc b;
        banc = &b;
        Rapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        banc = nullptr;
    }
    if (tempsReponse > 0 && tempsANeuf > 0)
        std::printf("réponse appliquée %.3f ms, feuille à neuf %.3f ms, rapport %.3f (visé : au plus 0,2, sous 16 ms)\n",
                    tempsReponse, tempsANeuf, tempsReponse / tempsANeuf);
    benchmark::Shutdown();
    return 0;
}
