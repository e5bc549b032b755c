// Le service de lecture sur la vraie fenêtre d'appel de test, 50 tuiles, par le
// vrai bus d'accessibilité (sous l'environnement de test : Xvfb et AT-SPI) :
// une observation rapportée au budget de 0,2 s ; le moteur et le masque seuls
// sur le même arbre relu de son JSON ; la part d'un cœur prise par une
// observation toutes les 0,5 s pendant une minute, par toute la chaîne : le
// lecteur, la fenêtre observée qui répond, le démon du bus d'accessibilité et
// son registre.

#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"
#include "Parlometre/ServiceLecteur.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "tests/Parlometre/FenetreDeTest.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Lecteur;

namespace {

// Les processus de la chaîne et la part d'un cœur de chacun pendant la minute.
struct Part {
    const char* nom;
    qint64 pid = 0;
    double coeur = -1;
};
std::vector<Part> parts;

const QByteArray REGLES =
    R"J({"version":1,"edition":"bench-1","applications":[{"cle":"visio-test","verifie":["visio-test"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],
  "nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],
  "parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}}]})J";
const QByteArray MOTS =
    R"J({"version":1,"edition":"mots-1","jeux":{"visio-test":{"textes":["parle","micro coupé","tuile","Réunion"],"identifiants":[],"classes":[]}},"hotes":[]})J";

// Le temps de processeur d'un processus, tous ses fils : utime + stime de /proc/<pid>/stat, en s.
double cpu(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray l = f.readAll();
    // Après le nom entre parenthèses : l'état est le champ 3, utime et stime les 14 et 15.
    const QList<QByteArray> champs = l.mid(l.lastIndexOf(')') + 2).split(' ');
    if (champs.size() < 13)
        return -1;
    return static_cast<double>(champs[11].toLongLong() + champs[12].toLongLong()) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Le processus qui tient un nom sur un bus (« org.freedesktop.DBus » : son démon).
qint64 pidSurLeBus(const QDBusConnection& bus, const QString& nom) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    m.setArguments({nom});
    const QDBusMessage r = bus.call(m);
    return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toLongLong() : 0;
}

QDBusConnection busDAccessibilite() {
    const QDBusMessage a = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    return QDBusConnection::connectToBus(a.arguments().value(0).toString(), QStringLiteral("banc-pids"));
}

// Le service en un seul processus : la vraie accessibilité, les vrais processus.
struct Banc {
    QTemporaryDir dossier;
    QSettings reglages{dossier.filePath("r.ini"), QSettings::IniFormat};
    Plateforme::ProcessusLinux systeme;
    Plateforme::AccessibiliteAtSpi ax;
    QElapsedTimer monotone;
    std::unique_ptr<FenetreDeTest> fenetre;
    std::unique_ptr<EtatDuService> etat;
    const char* pourquoi = nullptr;

    Banc() {
        ApplicationsLisibles::ajouterPourLesTests({"visio-test",
                                                   {"fr.quorel.test.Visio"},
                                                   MoteurLisible::natif,
                                                   true,
                                                   QStringLiteral("visio-test"),
                                                   {{QStringLiteral(QUOREL_FENETRE_D_APPEL)}, {}}});
        QStringList tuiles;
        for (int i = 0; i < 50; ++i)
            tuiles << QStringLiteral("Participant %1, %2").arg(i).arg(i % 9 == 0 ? "parle" : "micro coupé");
        fenetre = std::make_unique<FenetreDeTest>(tuiles);
        if (!fenetre->demarree()) {
            pourquoi = fenetre->pourquoi();
            return;
        }
        if (!ax.fiable() || !fenetre->attendreLApplication(ax)) {
            pourquoi = "pas de bus d'accessibilité";
            return;
        }
        monotone.start();
        etat = std::make_unique<EtatDuService>(
            ax, systeme, Processus(systeme, QDir::homePath(), {}, {0, static_cast<std::uint32_t>(::getuid())}),
            RegistreDArmement(reglages), std::nullopt,
            EtatDuService::Horloges{[] { return QDateTime::currentMSecsSinceEpoch(); },
                                    [this] { return monotone.nsecsElapsed(); }});
        const DemandeSeance d{2, {"fr.quorel.test.Visio"}, Octets{REGLES}, "beta", Octets{MOTS}};
        etat->ouvrir(Json::encoder(d), 1);
        if (etat->observer(2000, 1).observation.presents.size() != 50) {
            pourquoi = "la fenêtre ne se lit pas en 50 tuiles";
            return;
        }
        // L'interrupteur du bureau se lit sur le bus de session, auprès du lanceur du bus d'accessibilité.
        const QDBusConnection session = QDBusConnection::sessionBus(), a11y = busDAccessibilite();
        parts = {{"lecteur", ::getpid()},
                 {"fenêtre observée", fenetre->pid()},
                 {"démon du bus d'accessibilité", pidSurLeBus(a11y, QStringLiteral("org.freedesktop.DBus"))},
                 {"registre d'accessibilité", pidSurLeBus(a11y, QStringLiteral("org.a11y.atspi.Registry"))},
                 {"lanceur du bus d'accessibilité", pidSurLeBus(session, QStringLiteral("org.a11y.Bus"))},
                 {"démon du bus de session", pidSurLeBus(session, QStringLiteral("org.freedesktop.DBus"))}};
        for (const Part& p : parts)
            if (p.pid <= 0 || cpu(p.pid) < 0)
                pourquoi = "un processus de la chaîne est introuvable";
    }
    ~Banc() {
        if (etat)
            etat->fermer(1);
    }
};

Banc& banc() {
    static Banc b;
    return b;
}

// Une observation par période, au budget de cette période (0,2 s pour 500 ms,
// 0,8 s pour 2000 ms) : la moyenne et la pire (une relecture entière) ;
// « coupees » compte celles que le budget a coupées.
void observationReelle(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    double total = 0, pire = 0;
    int coupees = 0;
    for (auto _ : s) {
        const auto debut = b.monotone.nsecsElapsed();
        const auto m = b.etat->observer(s.range(0), 1);
        const double duree = static_cast<double>(b.monotone.nsecsElapsed() - debut) / 1e9;
        total += duree;
        pire = std::max(pire, duree);
        coupees += m.observation.presents.size() != 50;
        s.PauseTiming();
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, s.range(0) - qint64(duree * 1000))));
        s.ResumeTiming();
    }
    const double budget = EtatDuService::budget(s.range(0));
    s.counters["partDuBudget"] = total / static_cast<double>(s.iterations()) / budget;
    s.counters["pireDuBudget"] = pire / budget;
    s.counters["coupees"] = coupees;
}
BENCHMARK(observationReelle)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

void moteurEtMasqueSurLeJson(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    const auto m = b.etat->observer(2000, 1);
    if (!m.arbre) {
        s.SkipWithError("pas d'arbre");
        return;
    }
    const QByteArray json = Json::encoder(*m.arbre);
    const auto regles = MoteurDeLecture::decoder(REGLES, 65536);
    const auto mots = MasqueDeReleve::decoderLesMots(MOTS, 131072);
    const ReglesApplication& r = regles->applications.front();
    const Lexique lexique = MasqueDeReleve::lexique(mots, QStringLiteral("visio-test"));
    for (auto _ : s) {
        const auto arbre = Json::decoder<ArbreApplication>(json);
        benchmark::DoNotOptimize(MoteurDeLecture::lire(arbre, r));
        benchmark::DoNotOptimize(
            MasqueDeReleve::signature(MasqueDeReleve::masquerLesFenetres(MasqueDeReleve::elaguer(arbre, &r), lexique)));
    }
    s.counters["noeuds"] = static_cast<double>(MasqueDeReleve::compter(m.arbre->fenetres));
}
BENCHMARK(moteurEtMasqueSurLeJson)->Unit(benchmark::kMillisecond);

// Une minute d'observations toutes les 0,5 s, chacune suivie de son relevé ;
// le processeur de chaque processus de la chaîne, avant et après.
void uneMinuteObservee(benchmark::State& s) {
    Banc& b = banc();
    if (b.pourquoi) {
        s.SkipWithError(b.pourquoi);
        return;
    }
    for (auto _ : s) {
        std::vector<double> avant;
        for (const Part& p : parts)
            avant.push_back(cpu(p.pid));
        QElapsedTimer mur;
        mur.start();
        for (int i = 0; i < 120; ++i) {
            b.etat->relever(b.etat->observer(500, 1));
            const qint64 reste = (i + 1) * 500 - mur.elapsed();
            if (reste > 0)
                QThread::msleep(static_cast<unsigned long>(reste));
        }
        const double duree = static_cast<double>(mur.nsecsElapsed()) / 1e9;
        double chaine = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            parts[k].coeur = (cpu(parts[k].pid) - avant[k]) / duree;
            chaine += parts[k].coeur;
        }
        s.counters["partDUnCoeur"] = chaine;
    }
}
BENCHMARK(uneMinuteObservee)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (parts.empty() || parts.front().coeur < 0)
        return 0;
    double chaine = 0;
    for (const Part& p : parts) {
        std::printf("  %s (pid %lld) : %.2f %% d'un cœur\n", p.nom, static_cast<long long>(p.pid), 100 * p.coeur);
        chaine += p.coeur;
    }
    std::printf("une minute observée, toute la chaîne : %.2f %% d'un cœur (cible ≤ 4 %%) : %s\n", 100 * chaine,
                chaine <= 0.04 ? "atteinte" : "manquée");
    return 0;
}
