// Le démarrage à froid de quorel jusqu'à sa première fenêtre principale
// peinte, connecté, contre la doublure du service, à côté d'une fenêtre Qt
// Widgets nue lancée de la même façon, dans la même passe : chaque programme
// est un processus entier, lancé tour à tour, mesuré de son lancement à sa
// première image peinte.
//
//   bench_demarrage [TOURS]        mesure et donne les médianes et le rapport
//   bench_demarrage --attendre     prépare (doublure, connexion) et donne les
//                                  deux commandes à chronométrer ailleurs
//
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

#include <unistd.h>

namespace {

QCoro::Task<> connecter(Session& session, bool& fini) {
    co_await session.connexion(QStringLiteral("mesure@example.org"), QStringLiteral("correct-cheval-42"));
    fini = true;
}

// Du lancement à la première image, dont le programme écrit l'instant sur la
// même horloge monotone : son arrêt n'est pas compté.
double mesurer(const QString& programme, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto debut = std::chrono::steady_clock::now();
    p.start(programme, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    for (const QByteArray& ligne : p.readAllStandardOutput().split('\n'))
        if (ligne.startsWith("premiere-image ")) {
            const std::chrono::nanoseconds image{ligne.mid(15).trimmed().toLongLong()};
            return double((image - debut.time_since_epoch()).count()) / 1e6;
        }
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
    const int tours = arguments.size() > 1 && !attendre ? std::max(1, arguments[1].toInt()) : 9;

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

    // Un tour d'échauffement chacun, puis A B A B…
    mesurer(quorel, env);
    mesurer(nue, env);
    std::vector<double> a, b, rapports;
    for (int i = 0; i < tours; ++i) {
        const double ta = mesurer(quorel, env);
        const double tb = mesurer(nue, env);
        if (ta < 0 || tb < 0) {
            std::cerr << "un lancement a échoué\n";
            return 1;
        }
        a.push_back(ta);
        b.push_back(tb);
        rapports.push_back(ta / tb);
    }
    std::printf("démarrage jusqu'à la première fenêtre peinte, %d tours (médianes)\n", tours);
    std::printf("  quorel connecté   %8.1f ms\n", mediane(a));
    std::printf("  fenêtre nue       %8.1f ms\n", mediane(b));
    // La cible vaut pour la médiane des rapports d'une passe ; elle est tenue quand trois passes la tiennent.
    constexpr double cible = 1.5;
    const double rapport = mediane(rapports);
    std::printf("  rapport           %8.2f (cible : au plus 1,5) : %s\n", rapport,
                rapport <= cible ? "atteinte" : "manquée");
    return 0;
}
