// Le démarrage à froid de quorel jusqu'à sa première fenêtre principale
// peinte, connecté, contre la doublure du service, à côté d'une fenêtre Qt
// Widgets nue lancée de la même façon, dans la même passe : chaque programme
// est un processus entier, lancé tour à tour, mesuré de son lancement à sa
// première image peinte.
//
//   bench_demarrage [TOURS] [--passes P] [--charge N] [--etapes]
//                                  P passes (3 par défaut) de TOURS tours
//                                  alternés ; chacune donne les médianes, leur
//                                  rapport et son verdict
//   bench_demarrage --attendre     prépare (doublure, connexion) et donne les
//                                  deux commandes à chronométrer ailleurs
//
// --charge N : N processus qui tournent à vide sur les cœurs du banc (ceux de
// taskset) pendant toute la mesure, pour une charge qui se reproduit.
// --etapes : chaque passe donne aussi la médiane de chaque étape des deux
// programmes (QUOREL_ETAPES_DEMARRAGE=1), en ms depuis le lancement.
// Il tourne dans un bus de session (scripts/environnement-de-test.sh), sur
// l'écran de QUOREL_ECRAN_DE_TEST ou de DISPLAY, sinon hors écran.

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <csignal>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// N processus qui tournent sans fin sur les cœurs hérités du banc ; arrêtés
// quand la charge part.
class Charge {
public:
    explicit Charge(int n) {
        for (int i = 0; i < n; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                volatile unsigned long x = 0;
                for (;;)
                    x = x + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~Charge() {
        for (pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;

private:
    std::vector<pid_t> pids_;
};

// La charge moyenne de la machine sur une minute.
double chargeDeLaMachine() {
    double une = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &une) != 1)
            une = -1;
        std::fclose(f);
    }
    return une;
}

QCoro::Task<> connecter(Session& session, bool& fini) {
    co_await session.connexion(QStringLiteral("mesure@example.org"), QStringLiteral("correct-cheval-42"));
    fini = true;
}

// Les étapes d'un lancement (QUOREL_ETAPES_DEMARRAGE=1), en ms depuis lui :
// la première de chaque nom, par nom.
using Etapes = std::map<std::string, std::vector<double>>;

// Du lancement à la première image, dont le programme écrit l'instant sur la
// même horloge monotone : son arrêt n'est pas compté.
double mesurer(const QString& programme, const QProcessEnvironment& env, Etapes* etapes = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!etapes)
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto debut = std::chrono::steady_clock::now();
    p.start(programme, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const auto depuisLeLancement = [&](const QByteArray& ns) {
        const std::chrono::nanoseconds t{ns.trimmed().toLongLong()};
        return double((t - debut.time_since_epoch()).count()) / 1e6;
    };
    if (etapes) {
        std::set<std::string> vues;
        for (const QByteArray& ligne : p.readAllStandardError().split('\n')) {
            const QList<QByteArray> mots = ligne.split(' ');
            if (mots.size() == 4 && mots[0] == "etape" && vues.insert(mots[3].toStdString()).second)
                (*etapes)[mots[3].toStdString()].push_back(depuisLeLancement(mots[1]));
        }
    }
    for (const QByteArray& ligne : p.readAllStandardOutput().split('\n'))
        if (ligne.startsWith("premiere-image "))
            return depuisLeLancement(ligne.mid(15));
    return -1;
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool attendre = arguments.contains(u"--attendre"_qs);
    int tours = 21, passes = 3, charge = 0;
    const bool detailEtapes = arguments.contains(u"--etapes"_qs);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--passes" && i + 1 < arguments.size())
            passes = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == u"--charge" && i + 1 < arguments.size())
            charge = std::max(0, arguments[++i].toInt());
        else if (arguments[i].toInt() > 0)
            tours = arguments[i].toInt();
    }

    QTemporaryDir dossier;
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(cle), dossier.filePath(QString::fromLatin1(cle).toLower()));
    const QString ecran = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST", qEnvironmentVariable("DISPLAY"));
    if (ecran.isEmpty()) {
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    } else {
        env.insert(u"DISPLAY"_qs, ecran);
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    }
    env.insert(u"QUOREL_MESURE_DEMARRAGE"_qs, u"1"_qs);
    // Les pages de note chargent le moteur web après la première image : son
    // bac à sable refuse de tourner sous root.
    if (geteuid() == 0)
        env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_qs, u"1"_qs);
    env.remove(u"QT_LOGGING_RULES"_qs);
    if (detailEtapes)
        env.insert(u"QUOREL_ETAPES_DEMARRAGE"_qs, u"1"_qs);

    // La doublure, et une connexion faite d'avance : ses cookies restent là où quorel les relira.
    ServeurLocal serveur;
    serveur.ajouterCompte({"mesure@example.org", "correct-cheval-42", "Mesure", false});
    serveur.demarrer();
    const QString base = QString::fromStdString(serveur.base());
    env.insert(u"QUOREL_SERVEUR"_qs, base);
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(cle, env.value(QString::fromLatin1(cle)).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));
    Plateforme::MagasinCookies::partage().utiliserStockage(Plateforme::StockageCookies::pourLUtilisateur());
    {
        Session session{QUrl(base)};
        bool fini = false;
        auto tache = connecter(session, fini);
        QEventLoop boucle;
        QTimer verif;
        QObject::connect(&verif, &QTimer::timeout, &boucle, [&] {
            if (fini)
                boucle.quit();
        });
        verif.start(10);
        QTimer::singleShot(20000, &boucle, &QEventLoop::quit);
        boucle.exec();
        if (!session.etat().est(Session::Etat::Genre::pret)) {
            std::cerr << "la connexion à la doublure a échoué\n";
            return 1;
        }
    }

    const QString quorel = QStringLiteral(QUOREL_PROGRAMME);
    const QString nue = QStringLiteral(QUOREL_FENETRE_NUE);
    if (attendre) {
        QTextStream sortie(stdout);
        QStringList variables;
        for (const QString& cle :
             {u"XDG_DATA_HOME"_qs, u"XDG_CONFIG_HOME"_qs, u"XDG_STATE_HOME"_qs, u"XDG_CACHE_HOME"_qs,
              u"QT_QPA_PLATFORM"_qs, u"DISPLAY"_qs, u"QUOREL_MESURE_DEMARRAGE"_qs, u"QUOREL_SERVEUR"_qs,
              u"QTWEBENGINE_DISABLE_SANDBOX"_qs})
            if (env.contains(cle))
                variables << cle + u'=' + env.value(cle);
        sortie << "env " << variables.join(u' ') << ' ' << quorel << '\n';
        sortie << "env " << variables.join(u' ') << ' ' << nue << '\n';
        sortie << "Entrée pour arrêter la doublure." << Qt::endl;
        std::getchar();
        return 0;
    }

    cpu_set_t coeurs;
    CPU_ZERO(&coeurs);
    sched_getaffinity(0, sizeof(coeurs), &coeurs);
    std::printf(
        "démarrage jusqu'à la première fenêtre peinte : %d passes de %d tours alternés, %d cœurs, "
        "%d processus de charge sur ces cœurs\n",
        passes, tours, CPU_COUNT(&coeurs), charge);
    const Charge occupants(charge);
    // La cible vaut pour le rapport des médianes d'une passe ; elle est tenue quand chaque passe la tient.
    constexpr double cible = 1.5;
    bool tenue = true;
    // Trois tours d'échauffement chacun (l'environnement de test finit de
    // démarrer, les fichiers sont en cache), puis A B A B…
    for (int i = 0; i < 3; ++i) {
        mesurer(quorel, env);
        mesurer(nue, env);
    }
    for (int passe = 1; passe <= passes; ++passe) {
        std::vector<double> a, b, rapports;
        Etapes ea, eb;
        for (int i = 0; i < tours; ++i) {
            const double ta = mesurer(quorel, env, detailEtapes ? &ea : nullptr);
            const double tb = mesurer(nue, env, detailEtapes ? &eb : nullptr);
            if (ta < 0 || tb < 0) {
                std::cerr << "un lancement a échoué\n";
                return 1;
            }
            a.push_back(ta);
            b.push_back(tb);
            rapports.push_back(ta / tb);
        }
        const double rapport = mediane(a) / mediane(b);
        tenue = tenue && rapport <= cible;
        std::printf(
            "passe %d (charge de la machine %.1f) : quorel connecté %.1f ms, fenêtre nue %.1f ms (médianes), "
            "rapport des médianes %.2f (médiane des rapports %.2f) (cible : au plus 1,5) : %s\n",
            passe, chargeDeLaMachine(), mediane(a), mediane(b), rapport, mediane(rapports),
            rapport <= cible ? "atteinte" : "manquée");
        for (const auto& [nom, etapes] : {std::pair{"quorel", &ea}, std::pair{"fenêtre nue", &eb}}) {
            std::vector<std::pair<double, std::string>> ordre;
            for (const auto& [etape, instants] : *etapes)
                ordre.push_back({mediane(instants), etape});
            std::sort(ordre.begin(), ordre.end());
            if (!ordre.empty())
                std::printf("  étapes de %s (médianes, ms depuis le lancement) :", nom);
            for (const auto& [t, etape] : ordre)
                std::printf(" %s %.1f ;", etape.c_str(), t);
            if (!ordre.empty())
                std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::printf("verdict, à chacune des %d passes : %s\n", passes, tenue ? "atteinte" : "manquée");
    return 0;
}
