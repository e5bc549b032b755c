// Ce que coûte un enregistrement au programme entier, la note à l'écran : le
// vrai quorel, connecté contre la doublure du service, sur l'écran de test en
// OpenGL logiciel (LIBGL_ALWAYS_SOFTWARE, comme une machine sans pilote
// graphique), enregistre une réunion neuve (Maj+Ctrl+R) pendant qu'un son de
// parole passe dans le micro de test. Sur une durée fixe, il relève dans /proc
// le temps de processeur de tout l'arbre des processus (ceux du moteur web
// compris) et ses changements de contexte, puis, dans la même passe, le même
// enregistrement la note réduite (l'ancre) ; sur la route du fichier (une
// langue sans modèle) puis sur celle du direct (l'anglais, dont le modèle est
// là).
//
//   bench_enregistrement_ecran [SECONDES] [--fichier|--direct] [--transcription] [--detail]
//                              [--capture BASE]
//
// --transcription déplie aussi le panneau de la transcription en direct (Maj+Ctrl+T).
// --detail donne aussi les fils qui ont le plus coûté ; --capture garde
// l'écran du début de la mesure dans BASE-fichier.png, BASE-direct.png. Il tourne sous
// l'environnement et le son de test (scripts/environnement-de-test.sh,
// scripts/son-de-test.sh).

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include <unistd.h>
#include <csignal>

namespace {

const QString email = QStringLiteral("mesure@example.org");
const QString motDePasse = QStringLiteral("correct-cheval-42");

QCoro::Task<> connecter(Session& session, bool& fini) {
    co_await session.connexion(email, motDePasse);
    fini = true;
}

bool attendre(const std::function<bool()>& condition, int delaiMs) {
    QEventLoop boucle;
    QTimer verif;
    QObject::connect(&verif, &QTimer::timeout, &boucle, [&] {
        if (condition())
            boucle.quit();
    });
    verif.start(100);
    QTimer::singleShot(delaiMs, &boucle, &QEventLoop::quit);
    if (!condition())
        boucle.exec();
    return condition();
}

int executer(const QString& programme, const QStringList& arguments, QString* sortie = nullptr) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Une parole de synthèse : un bruit modulé en syllabes (4 par seconde), des
// phrases de 2 à 4 s séparées de silences, à 48 kHz en mono.
bool ecrireLaParole(const QString& chemin, int secondes) {
    const int debit = 48000;
    const qint64 n = qint64(debit) * secondes;
    QByteArray donnees(n * 2, Qt::Uninitialized);
    std::mt19937 alea(7);
    std::normal_distribution<float> bruit(0, 0.25f);
    double phrase = 0, finPhrase = 3;
    bool parle = true;
    float passeBas = 0;
    for (qint64 i = 0; i < n; ++i) {
        const double t = double(i) / debit;
        if (t >= finPhrase) {
            parle = !parle;
            phrase = t;
            finPhrase = t + (parle ? 2 + (i % 3) : 0.6);
        }
        passeBas += 0.3f * (bruit(alea) - passeBas);
        const double syllabe = 0.5 - 0.5 * std::cos(2 * M_PI * 4 * (t - phrase));
        const double v = parle ? passeBas * syllabe : 0;
        const auto e = qint16(std::clamp(v, -1.0, 1.0) * 32000);
        donnees[2 * i] = char(e & 0xff);
        donnees[2 * i + 1] = char((e >> 8) & 0xff);
    }
    QByteArray entete;
    const auto mot32 = [&](quint32 v) {
        for (int k = 0; k < 4; ++k)
            entete.append(char((v >> (8 * k)) & 0xff));
    };
    const auto mot16 = [&](quint16 v) {
        entete.append(char(v & 0xff));
        entete.append(char(v >> 8));
    };
    entete.append("RIFF");
    mot32(quint32(36 + donnees.size()));
    entete.append("WAVEfmt ");
    mot32(16);
    mot16(1);
    mot16(1);
    mot32(debit);
    mot32(debit * 2);
    mot16(2);
    mot16(16);
    entete.append("data");
    mot32(quint32(donnees.size()));
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(entete) == entete.size() && f.write(donnees) == donnees.size();
}

// ---- Les relevés de /proc ----

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Les champs de /proc/…/stat après le nom (entre parenthèses, qui peut en contenir).
QList<QByteArray> champsStat(const QByteArray& stat, QByteArray* nom = nullptr) {
    const qsizetype ouvre = stat.indexOf('('), ferme = stat.lastIndexOf(')');
    if (ouvre < 0 || ferme < 0)
        return {};
    if (nom)
        *nom = stat.mid(ouvre + 1, ferme - ouvre - 1);
    return stat.mid(ferme + 2).split(' ');
}

// Le processus et tous ses descendants.
std::set<int> arbre(int racine) {
    std::map<int, std::vector<int>> enfants;
    for (const QString& nom : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        bool nombre = false;
        const int pid = nom.toInt(&nombre);
        if (!nombre)
            continue;
        const auto champs = champsStat(lire(u"/proc/"_qs + nom + u"/stat"_qs));
        if (champs.size() > 2)
            enfants[champs[1].toInt()].push_back(pid);
    }
    std::set<int> tous{racine};
    std::vector<int> aVoir{racine};
    while (!aVoir.empty()) {
        const int p = aVoir.back();
        aVoir.pop_back();
        for (int e : enfants[p])
            if (tous.insert(e).second)
                aVoir.push_back(e);
    }
    return tous;
}

struct Fil {
    QByteArray processus;
    QByteArray nom;
    qint64 temps = 0;  // en tops d'horloge
    qint64 changements = 0;
};

// Chaque fil de l'arbre, par (pid, tid).
std::map<std::pair<int, int>, Fil> releverLesFils(int racine) {
    std::map<std::pair<int, int>, Fil> fils;
    for (int pid : arbre(racine)) {
        QByteArray processus;
        champsStat(lire(QStringLiteral("/proc/%1/stat").arg(pid)), &processus);
        const QString dossier = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& tid : QDir(dossier).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            Fil f;
            f.processus = processus;
            const auto champs = champsStat(lire(dossier + u'/' + tid + u"/stat"_qs), &f.nom);
            if (champs.size() < 13)
                continue;
            f.temps = champs[11].toLongLong() + champs[12].toLongLong();
            for (const QByteArray& ligne : lire(dossier + u'/' + tid + u"/status"_qs).split('\n'))
                if (ligne.startsWith("voluntary_ctxt_switches:") || ligne.startsWith("nonvoluntary_ctxt_switches:"))
                    f.changements += ligne.mid(ligne.indexOf(':') + 1).trimmed().toLongLong();
            fils[{pid, tid.toInt()}] = f;
        }
    }
    return fils;
}

// Le temps de tous les processus de l'arbre (leurs fils finis compris), en tops.
qint64 tempsDeLArbre(int racine) {
    qint64 total = 0;
    for (int pid : arbre(racine)) {
        const auto champs = champsStat(lire(QStringLiteral("/proc/%1/stat").arg(pid)));
        if (champs.size() > 12)
            total += champs[11].toLongLong() + champs[12].toLongLong();
    }
    return total;
}

struct Mesure {
    double partCoeur = -1;  // en % d'un cœur
    double changementsParSeconde = 0;
    std::vector<std::pair<double, QByteArray>> fils;  // les plus chers d'abord
    double ancre = -1;                                // le même enregistrement, la note réduite
};

// La part d'un cœur de l'arbre et ses changements de contexte sur `secondes`.
Mesure mesurerLArbre(int pid, int secondes) {
    const long tops = sysconf(_SC_CLK_TCK);
    const auto avant = releverLesFils(pid);
    const qint64 tempsAvant = tempsDeLArbre(pid);
    const auto debut = std::chrono::steady_clock::now();
    attendre([] { return false; }, secondes * 1000);
    const qint64 tempsApres = tempsDeLArbre(pid);
    const auto apres = releverLesFils(pid);
    const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();

    Mesure m;
    m.partCoeur = 100.0 * double(tempsApres - tempsAvant) / double(tops) / duree;
    qint64 changements = 0;
    std::map<QByteArray, double> parNom;
    for (const auto& [cle, f] : apres) {
        const auto it = avant.find(cle);
        const Fil zero;
        const Fil& a = it == avant.end() ? zero : it->second;
        changements += f.changements - a.changements;
        QByteArray nom = f.nom;
        // Les fils d'une même réserve (llvmpipe-0, -1…) comptent ensemble.
        while (!nom.isEmpty() && std::isdigit(static_cast<unsigned char>(nom.back())))
            nom.chop(1);
        parNom[f.processus + " / " + nom] += 100.0 * double(f.temps - a.temps) / double(tops) / duree;
    }
    m.changementsParSeconde = double(changements) / duree;
    for (const auto& [nom, part] : parNom)
        m.fils.push_back({part, nom});
    std::sort(m.fils.begin(), m.fils.end(), [](const auto& x, const auto& y) { return x.first > y.first; });

    return m;
}

// ---- Un enregistrement ----

Mesure mesurer(bool direct, int secondes, const QString& base, const QString& ecran, const QString& parole,
               const QTemporaryDir& dossier, const QString& capture, bool transcription) {
    // L'état et le cache à neuf à chaque route : le journal de l'enregistrement y paraît.
    QTemporaryDir etat;
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(cle), dossier.filePath(QString::fromLatin1(cle).toLower()));
    for (const char* cle : {"XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(cle), etat.filePath(QString::fromLatin1(cle).toLower()));
    {
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(QByteArray("[General]\nquorel.reunion.langue=") + (direct ? "en-US" : "fr-FR") +
                "\nquorel.captation.sourceParDefaut=toutLeMac\n");
    }
    env.insert(u"DISPLAY"_qs, ecran);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"LIBGL_ALWAYS_SOFTWARE"_qs, u"1"_qs);
    env.insert(u"QUOREL_SERVEUR"_qs, base);
    env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.*=true"_qs);

    env.remove(u"XDG_CURRENT_DESKTOP"_qs);
    // Le bac à sable du moteur web refuse de tourner sous root.
    if (geteuid() == 0)
        env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_qs, u"1"_qs);

    QProcess quorel;
    QString journal;
    quorel.setProcessEnvironment(env);
    quorel.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&quorel, &QProcess::readyRead, [&] { journal += QString::fromUtf8(quorel.readAll()); });
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    if (!quorel.waitForStarted(10000))
        return {};
    const int pid = int(quorel.processId());
    const auto arreter = [&] {
        if (quorel.state() != QProcess::NotRunning) {
            Tests::signaler(quorel, SIGTERM);
            if (!quorel.waitForFinished(8000)) {
                quorel.kill();
                quorel.waitForFinished(2000);
            }
        }
    };
    const auto echec = [&](const char* quoi) {
        std::cerr << quoi << "\n" << journal.right(4000).toStdString() << "\n";
        arreter();
        return Mesure{};
    };

    QString fenetre;
    const bool montree = attendre(
        [&] {
            return executer(u"xdotool"_qs,
                            {u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid), u"--name"_qs,
                             u"^Quorel$"_qs},
                            &fenetre) == 0 &&
                   !fenetre.isEmpty();
        },
        90000);
    if (!montree)
        return echec("la fenêtre principale ne s'est pas montrée");
    if (!attendre(
            [&] {
                return journal.contains(u"pages de note branchées"_qs) && journal.contains(u"réunions branchées"_qs);
            },
            90000))
        return echec("les modules des notes et des réunions ne se sont pas branchés");
    executer(u"xdotool"_qs, {u"windowactivate"_qs, u"--sync"_qs, fenetre.section(u'\n', 0, 0)});
    attendre([] { return false; }, 1500);

    QProcess joueur;
    joueur.start(u"pw-play"_qs, {u"--target"_qs, u"quorel-test-vers-micro"_qs, parole});
    joueur.waitForStarted(5000);
    const auto journalDEnregistrement = [&] {
        QDirIterator it(etat.path(), {u"enregistrement-*.json"_qs}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    executer(u"xdotool"_qs, {u"key"_qs, u"ctrl+shift+r"_qs});
    if (!attendre(journalDEnregistrement, 30000)) {
        joueur.kill();
        joueur.waitForFinished();
        return echec("l'enregistrement n'a pas commencé");
    }
    // La fenêtre de la note, qui vient de s'ouvrir devant.
    QString fenetreNote;
    attendre(
        [&] {
            return executer(u"xdotool"_qs, {u"getactivewindow"_qs}, &fenetreNote) == 0 && !fenetreNote.isEmpty() &&
                   fenetreNote != fenetre.section(u'\n', 0, 0);
        },
        10000);
    // La fenêtre de la note montrée, ses décodeurs en route.
    attendre([] { return false; }, 3000);
    if (transcription)
        executer(u"xdotool"_qs, {u"key"_qs, u"ctrl+shift+t"_qs});
    attendre([] { return false; }, direct ? 5000 : 2000);
#ifdef QUOREL_CAPTURE
    if (!capture.isEmpty())
        executer(QStringLiteral(QUOREL_CAPTURE), {capture + (direct ? u"-direct.png"_qs : u"-fichier.png"_qs)});
#endif

    // Pour un profil pris de dehors pendant la mesure (perf record -p).
    std::fprintf(stderr, "mesure du processus %d pendant %d s\n", pid, secondes);
    Mesure m = mesurerLArbre(pid, secondes);
    // L'ancre, dans la même passe : le même enregistrement, la note réduite.
    if (!fenetreNote.isEmpty()) {
        executer(u"xdotool"_qs, {u"windowminimize"_qs, u"--sync"_qs, fenetreNote});
        attendre([] { return false; }, 2000);
        m.ancre = mesurerLArbre(pid, secondes).partCoeur;
    }

    if (quorel.state() == QProcess::NotRunning)
        return echec("quorel s'est arrêté pendant la mesure");
    joueur.kill();
    joueur.waitForFinished();
    arreter();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int secondes = 20;
    bool fichier = true, direct = true, detail = false, transcription = false;
    QString capture;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--capture" && i + 1 < arguments.size())
            capture = arguments[++i];
        else if (a == u"--fichier")
            direct = false;
        else if (a == u"--direct")
            fichier = false;
        else if (a == u"--transcription")
            transcription = true;
        else if (a == u"--detail")
            detail = true;
        else if (a.toInt() > 0)
            secondes = a.toInt();
    }
    const QString ecran = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST", qEnvironmentVariable("DISPLAY"));
    if (ecran.isEmpty() || qEnvironmentVariable("QUOREL_SON_DE_TEST") != u"1") {
        std::cerr << "il faut l'écran et le son de test (scripts/environnement-de-test.sh, scripts/son-de-test.sh)\n";
        return 1;
    }
    // xdotool, lancé d'ici, parle au même écran que quorel.
    qputenv("DISPLAY", ecran.toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));

    ServeurLocal serveur;
    serveur.ajouterCompte({email.toStdString(), motDePasse.toStdString(), "Mesure", false});
    serveur.demarrer();
    const QString base = QString::fromStdString(serveur.base());

    // Les dossiers du programme, et la connexion faite d'avance : ses cookies
    // restent là où quorel les relira.
    QTemporaryDir dossier;
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(cle, dossier.filePath(QString::fromLatin1(cle).toLower()).toUtf8());
    Plateforme::MagasinCookies::partage().utiliserStockage(Plateforme::StockageCookies::pourLUtilisateur());
    {
        Session session{QUrl(base)};
        bool fini = false;
        auto tache = connecter(session, fini);
        attendre([&] { return fini; }, 20000);
        if (!session.etat().est(Session::Etat::Genre::pret)) {
            std::cerr << "la connexion à la doublure a échoué\n";
            return 1;
        }
    }

    QTemporaryDir sons;
    const QString parole = sons.filePath(u"parole.wav"_qs);
    if (!ecrireLaParole(parole, secondes + 60)) {
        std::cerr << "la parole de synthèse ne s'est pas écrite\n";
        return 1;
    }

    std::printf("un enregistrement de %d s, la note à l'écran%s, OpenGL logiciel, tout l'arbre des processus\n",
                secondes, transcription ? " et sa transcription dépliée" : "");
    bool atteint = true;
    const auto route = [&](bool enDirect) {
        const Mesure m = mesurer(enDirect, secondes, base, ecran, parole, dossier, capture, transcription);
        const double cible = enDirect ? 40 : 10;
        if (m.partCoeur < 0) {
            std::printf("  route %-8s  la mesure a échoué\n", enDirect ? "directe" : "fichier");
            atteint = false;
            return;
        }
        const bool ok = m.partCoeur <= cible;
        atteint = atteint && ok;
        std::printf("  route %-8s %6.1f %% d'un cœur, %7.0f changements de contexte/s (cible : au plus %.0f %%) %s\n",
                    enDirect ? "directe" : "fichier", m.partCoeur, m.changementsParSeconde, cible,
                    ok ? "atteinte" : "MANQUÉE");
        if (m.ancre >= 0)
            std::printf("    la note réduite (ancre, même passe) : %.1f %% d'un cœur ; note à l'écran / ancre : %.1f\n",
                        m.ancre, m.ancre > 0 ? m.partCoeur / m.ancre : 0.0);
        if (detail)
            for (size_t i = 0; i < std::min<size_t>(10, m.fils.size()); ++i)
                std::printf("      %6.1f %%  %s\n", m.fils[i].first, m.fils[i].second.constData());
    };
    if (fichier)
        route(false);
    if (direct)
        route(true);
    std::printf("cible : au plus 10 %% d'un cœur sur la route du fichier, 40 %% sur celle du direct : %s\n",
                atteint ? "atteinte" : "manquée");
    serveur.arreter();
    return atteint ? 0 : 2;
}
