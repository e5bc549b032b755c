// La liste de l'écran « Discussions » au rythme des relectures, hors écran :
//   cmake --build <dossier Release> --target bench_discussions && <dossier>/bench/bench_discussions
// 500 conversations en sections de dates, connectées à la doublure. Une
// relecture où un titre et un état changent (tour à tour dans un sens puis
// dans l'autre), appliquée à la liste montrée, mise en page et peinte ; à
// côté, le même écran bâti à neuf sur la même liste, montré et peint. À la
// fin : le rapport des deux temps (visé : au plus un cinquième, sous 16 ms).

#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/ConversationsView/ConversationsView.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int nombre = 500;
const char* const email = "zoe@example.org";
const char* const motDePasse = "correct cheval pile agrafe";
const QString titreNeuf = QStringLiteral("Un titre tout neuf");

// Une conversation toutes les trois heures en remontant : aujourd'hui, hier,
// la semaine, le mois et au-delà. `variante` : le titre de la cinquième et
// l'état de la douzième changent.
QList<ConversationSummary> listeDe(bool variante) {
    static const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    QList<ConversationSummary> l;
    l.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        ConversationSummary c;
        c.id = QStringLiteral("c%1").arg(i);
        c.title = QStringLiteral("Conversation numéro %1 sur le budget").arg(i);
        c.updatedAt = maintenant.addSecs(-3 * 3600 * qint64(i)).toString(Qt::ISODate);
        c.origin = QStringLiteral("assistant");
        l << c;
    }
    if (variante) {
        l[4].title = titreNeuf;
        l[11].runStatus = RunStatus{QStringLiteral("running")};
    }
    return l;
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
        serveur.ajouterCompte({email, motDePasse, "Zoé", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        QCoro::waitFor(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        if (session->etat().genre != Session::Etat::Genre::pret)
            std::fprintf(stderr, "connexion : état %d, %s\n", int(session->etat().genre),
                         qPrintable(session->erreur().value_or(QString())));
        // Les relectures mesurées sont les nôtres : pas de sondage à côté.
        session->arreterSondage();
        QCoro::waitFor(session->chargerConversations(false));
        session->definirConversations(listeDe(false));
        fenetre.resize(520, 900);
        new QVBoxLayout(&fenetre);
        fenetre.layout()->setContentsMargins(0, 0, 0, 0);
        fenetre.show();
        vider();
    }
    ConversationsView* poser() {
        auto* v = new ConversationsView(*session, nullptr, &fenetre);
        fenetre.layout()->addWidget(v);
        v->show();
        return v;
    }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    QWidget fenetre;
};

Banc* banc = nullptr;
double tempsRelecture = 0;
double tempsANeuf = 0;

QString titreMontre(ConversationsView* v, int i) {
    const auto rangees = v->rangees();
    return i < rangees.size() ? rangees[i]->accessibleName() : QString();
}

void relecture(benchmark::State& etat) {
    if (!banc->session->conversationsChargees()) {
        etat.SkipWithError("la liste n'est pas chargée");
        return;
    }
    ConversationsView* v = banc->poser();
    vider();
    const QList<ConversationSummary> listes[2] = {listeDe(true), listeDe(false)};
    int tour = 0;
    for (auto _ : etat) {
        banc->session->definirConversations(listes[tour++ % 2]);
        vider();
    }
    banc->session->definirConversations(listes[0]);
    vider();
    if (v->rangees().size() != nombre || titreMontre(v, 4) != titreNeuf)
        etat.SkipWithError("la relecture n'est pas montrée");
    delete v;
    banc->session->definirConversations(listeDe(false));
    vider();
}

void aNeuf(benchmark::State& etat) {
    banc->session->definirConversations(listeDe(true));
    for (auto _ : etat) {
        ConversationsView* v = banc->poser();
        vider();
        etat.PauseTiming();
        const bool complet = v->rangees().size() == nombre;
        delete v;
        vider();
        if (!complet) {
            etat.SkipWithError("il manque des rangées");
            break;
        }
        etat.ResumeTiming();
    }
    banc->session->definirConversations(listeDe(false));
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const double ms = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "relecture")
                tempsRelecture = ms;
            else if (r.run_name.function_name == "aNeuf")
                tempsANeuf = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(relecture)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    if (tempsRelecture > 0 && tempsANeuf > 0)
        std::printf("relecture appliquée %.3f ms, écran à neuf %.3f ms, rapport %.3f (visé : au plus 0,2, sous 16 ms)\n",
                    tempsRelecture, tempsANeuf, tempsRelecture / tempsANeuf);
    benchmark::Shutdown();
    return 0;
}
