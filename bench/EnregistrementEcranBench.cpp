// Ce que coûte un enregistrement au programme entier, la note à l'écran : le
// vrai quorel, connecté contre la doublure du service, sur l'écran de test en
// OpenGL logiciel (LIBGL_ALWAYS_SOFTWARE, comme une machine sans pilote
// graphique), enregistre une réunion neuve (Maj+Ctrl+R) pendant une vraie
// conversation : une application de visio joue la voix des autres (espeak-ng,
// une voix) vers la sortie, et le micro de test entend une autre voix (celle
// de l'utilisateur) plus l'écho de la première (100 ms plus tard, 10 dB plus
// bas) ; les deux sons sont calés sur la position du graphe. Sur une durée
// fixe, il relève dans /proc le temps de processeur de tout l'arbre des
// processus (ceux du moteur web compris), ses changements de contexte et sa
// mémoire (la PSS de chaque processus, smaps_rollup), puis, dans la même
// passe, le même enregistrement la note réduite (l'ancre) ; sur la route du
// fichier (une langue sans modèle) puis sur celle du direct (l'anglais, dont
// le modèle est là). Sur celle-ci, le journal de l'enregistrement dit ensuite
// combien de mots chaque voie a transcrits, et combien sont de sa voix.
//
//   bench_enregistrement_ecran [SECONDES] [--fichier|--direct] [--transcription] [--detail]
//                              [--capture BASE]
//
// --transcription déplie aussi le panneau de la transcription en direct (Maj+Ctrl+T).
// --detail donne aussi les fils qui ont le plus coûté et la mémoire de chaque
// processus ; --capture garde l'écran du début de la mesure dans
// BASE-fichier.png, BASE-direct.png. Il tourne sous l'environnement et le son
// de test (scripts/environnement-de-test.sh, scripts/son-de-test.sh).

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "bench/ProgrammeMesure.h"
#include "tests/Transcription/ParoleDeSynthese.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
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
#include <set>

#include <unistd.h>
#include <csignal>

namespace {

using namespace ProgrammeMesure;

// Les deux voix de la conversation : chacune ses phrases, dites par sa voix
// d'espeak-ng (celle des parcours pour les autres, celle des tests du son au
// micro), séparées de 0,7 s de silence.
const QStringList phrasesDesAutres{
    u"the weather today is very good and we go to the park"_qs,
    u"please send me the report before friday afternoon"_qs,
    u"our customers asked for a cheaper version of the product"_qs,
    u"the train was late again this morning"_qs,
};
const QStringList phrasesDuMicro{
    u"this is a test, we need more coffee"_qs,
    u"i think we should hire two more engineers next month"_qs,
    u"the budget for the new office looks too high"_qs,
    u"let us meet on monday at ten o'clock"_qs,
};
constexpr int debitDuGraphe = 48000;

// Les phrases dites en boucle jusqu'à `secondes`, à 48 kHz en mono ; vide si
// espeak-ng manque.
std::vector<float> conversation(const QStringList& phrases, int vitesse, const QString& voix, int secondes) {
    std::vector<std::vector<float>> dites;
    for (const QString& p : phrases) {
        dites.push_back(Tests::parole(p, debitDuGraphe, vitesse, voix));
        if (dites.back().empty())
            return {};
    }
    const std::size_t n = std::size_t(debitDuGraphe) * std::size_t(secondes);
    std::vector<float> son;
    son.reserve(n + std::size_t(debitDuGraphe) * 10);
    for (std::size_t i = 0; son.size() < n; ++i) {
        const auto& d = dites[i % dites.size()];
        son.insert(son.end(), d.begin(), d.end());
        son.insert(son.end(), std::size_t(debitDuGraphe * 0.7), 0.0f);
    }
    son.resize(n);
    return son;
}

bool ecrireLeSon(const QString& chemin, const std::vector<float>& son) {
    QFile f(chemin);
    const auto octets = qint64(son.size() * sizeof(float));
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(son.data()), octets) == octets;
}

// Le son des autres et celui du micro (la voix d'ici et l'écho des autres),
// de même durée : deux joueurs calés sur le graphe les gardent alignés.
bool ecrireLaConversation(const QString& autres, const QString& micro, int secondes) {
    const auto eux = conversation(phrasesDesAutres, 170, u"en-us+f2"_qs, secondes);
    auto moi = conversation(phrasesDuMicro, 130, u"en-us"_qs, secondes);
    if (eux.empty() || moi.empty())
        return false;
    const std::size_t retard = debitDuGraphe / 10;
    for (std::size_t i = 0; i < moi.size(); ++i)
        moi[i] += 0.316f * eux[(i + eux.size() - retard) % eux.size()];
    return ecrireLeSon(autres, eux) && ecrireLeSon(micro, moi);
}

// Les mots d'un texte, en minuscules.
QStringList motsDe(const QString& texte) {
    static const QRegularExpression separateurs(u"[^a-z']+"_qs);
    return texte.toLower().split(separateurs, Qt::SkipEmptyParts);
}

// Les mots d'au moins quatre lettres que seules ces phrases disent.
std::set<QString> motsPropres(const QStringList& phrases, const QStringList& autres) {
    std::set<QString> leurs, propres;
    for (const QString& p : autres)
        for (const QString& m : motsDe(p))
            leurs.insert(m);
    for (const QString& p : phrases)
        for (const QString& m : motsDe(p))
            if (m.size() >= 4 && !leurs.count(m))
                propres.insert(m);
    return propres;
}

// ---- Les relevés de /proc ----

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

// La PSS (en Kio) de chaque processus de l'arbre, par pid et nom.
std::map<std::pair<int, QByteArray>, qint64> memoireDeLArbre(int racine) {
    std::map<std::pair<int, QByteArray>, qint64> pss;
    for (int pid : arbre(racine)) {
        QByteArray nom;
        champsStat(lire(QStringLiteral("/proc/%1/stat").arg(pid)), &nom);
        for (const QByteArray& ligne : lire(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n'))
            if (ligne.startsWith("Pss:"))
                pss[{pid, nom}] = ligne.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return pss;
}

struct Mesure {
    double partCoeur = -1;  // en % d'un cœur
    double changementsParSeconde = 0;
    std::vector<std::pair<double, QByteArray>> fils;  // les plus chers d'abord
    double ancre = -1;                                // le même enregistrement, la note réduite
    double memoire = 0;                               // la PSS de tout l'arbre au plus haut, en Mio
    std::vector<std::pair<double, QByteArray>> processus;  // la PSS de chacun à ce moment-là, en Mio
    // Par voie (micro, système) : les mots transcrits, et ceux de sa voix.
    std::map<QString, std::pair<int, int>> mots;
};

// La part d'un cœur de l'arbre et ses changements de contexte sur `secondes`.
Mesure mesurerLArbre(int pid, int secondes) {
    const long tops = sysconf(_SC_CLK_TCK);
    const auto avant = releverLesFils(pid);
    const qint64 tempsAvant = tempsDeLArbre(pid);
    const auto debut = std::chrono::steady_clock::now();
    // La mémoire relevée chaque seconde : son plus haut, et ce qu'en tient chacun.
    Mesure m;
    for (int s = 0; s < secondes; ++s) {
        attendre([] { return false; }, 1000);
        const auto pss = memoireDeLArbre(pid);
        qint64 total = 0;
        for (const auto& [cle, kio] : pss)
            total += kio;
        if (double(total) / 1024 > m.memoire) {
            m.memoire = double(total) / 1024;
            m.processus.clear();
            for (const auto& [cle, kio] : pss)
                m.processus.push_back({double(kio) / 1024, QByteArray::number(cle.first) + ' ' + cle.second});
            std::sort(m.processus.begin(), m.processus.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
        }
    }
    const qint64 tempsApres = tempsDeLArbre(pid);
    const auto apres = releverLesFils(pid);
    const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();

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

// Par voie du journal de l'enregistrement ("micro", "systeme") : les mots
// transcrits, et ceux qui sont de sa voix (les mots propres de ses phrases).
std::map<QString, std::pair<int, int>> motsDuJournal(const QString& dossier) {
    const std::map<QString, std::set<QString>> propres{{u"micro"_qs, motsPropres(phrasesDuMicro, phrasesDesAutres)},
                                                       {u"systeme"_qs, motsPropres(phrasesDesAutres, phrasesDuMicro)}};
    std::map<QString, std::pair<int, int>> mots;
    QDirIterator it(dossier, {u"enregistrement-*.json"_qs}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return mots;
    const auto tours = QJsonDocument::fromJson(lire(it.next())).object().value(u"tours"_qs).toArray();
    for (const auto& t : tours) {
        const QString voie = t.toObject().value(u"voie"_qs).toString();
        auto& [tous, justes] = mots[voie];
        for (const QString& m : motsDe(t.toObject().value(u"texte"_qs).toString())) {
            ++tous;
            const auto p = propres.find(voie);
            justes += p != propres.end() && p->second.count(m);
        }
    }
    return mots;
}

Mesure mesurer(bool direct, int secondes, const QString& base, const QString& ecran, const QTemporaryDir& dossier,
               const QString& capture, bool transcription) {
    // L'état et le cache à neuf à chaque route : le journal de l'enregistrement y paraît.
    QTemporaryDir etat;
    auto env = environnementDuProgramme(dossier, etat, ecran, base);
    {
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(QByteArray("[General]\nquorel.reunion.langue=") + (direct ? "en-US" : "fr-FR") +
                "\nquorel.captation.sourceParDefaut=toutLeMac\n");
    }
    env.insert(u"LIBGL_ALWAYS_SOFTWARE"_qs, u"1"_qs);
    env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.*=true"_qs);

    QProcess quorel;
    QString journal;
    quorel.setProcessEnvironment(env);
    quorel.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&quorel, &QProcess::readyRead, [&] { journal += QString::fromUtf8(quorel.readAll()); });
    quorel.start(QStringLiteral(QUOREL_PROGRAMME), {});
    if (!quorel.waitForStarted(10000))
        return {};
    const int pid = int(quorel.processId());
    const auto arreter = [&] { ProgrammeMesure::arreter(quorel); };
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

    const auto journalDEnregistrement = [&] {
        QDirIterator it(etat.path(), {u"enregistrement-*.json"_qs}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    executer(u"xdotool"_qs, {u"key"_qs, u"ctrl+shift+r"_qs});
    if (!attendre(journalDEnregistrement, 30000))
        return echec("l'enregistrement n'a pas commencé");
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
    m.mots = motsDuJournal(etat.path());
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

    QTemporaryDir dossier;
    if (!preparerLaSession(base, dossier)) {
        std::cerr << "la connexion à la doublure a échoué\n";
        return 1;
    }

    // La conversation, jouée du début à la fin : la visio vers la sortie, la
    // voix d'ici (une source, reliée au micro de test) dans le micro.
    QTemporaryDir sons;
    const QString sonDesAutres = sons.filePath(u"autres.f32"_qs), sonDuMicro = sons.filePath(u"micro.f32"_qs);
    if (!ecrireLaConversation(sonDesAutres, sonDuMicro, 2 * secondes + 60)) {
        std::cerr << "la conversation ne s'est pas écrite (espeak-ng ?)\n";
        return 1;
    }
    QProcess visio, voix;
    visio.start(QStringLiteral(QUOREL_JOUEUR),
                {u"quorel-banc-visio"_qs, u"0"_qs, u"quorel-test-sortie"_qs, u"fichier"_qs, sonDesAutres});
    voix.start(QStringLiteral(QUOREL_JOUEUR), {u"quorel-banc-voix"_qs, u"0"_qs, u"-"_qs, u"source"_qs, sonDuMicro});
    // Relié une fois : un second pw-link échouerait (le lien existe).
    bool relie = false;
    const auto relier = [&] {
        relie = relie || executer(u"pw-link"_qs,
                                  {u"quorel-banc-voix:capture_FL"_qs, u"quorel-test-vers-micro:playback_MONO"_qs}) == 0;
        return relie;
    };
    relie = visio.waitForStarted(5000) && voix.waitForStarted(5000) && attendre(relier, 10000);
    if (!relie) {
        std::cerr << "la voix d'ici n'a pas pu être reliée au micro de test\n";
        return 1;
    }

    std::printf("un enregistrement de %d s, la note à l'écran%s, OpenGL logiciel, tout l'arbre des processus\n",
                secondes, transcription ? " et sa transcription dépliée" : "");
    bool atteint = true;
    const double cibleMemoire = 200;
    const auto route = [&](bool enDirect) {
        const Mesure m = mesurer(enDirect, secondes, base, ecran, dossier, capture, transcription);
        const double cible = enDirect ? 30 : 10;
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
        // La mémoire : la cible vaut pour l'enregistrement en direct.
        const bool memoireOk = !enDirect || m.memoire <= cibleMemoire;
        atteint = atteint && memoireOk;
        if (enDirect)
            std::printf("    mémoire, la PSS de tout l'arbre au plus haut : %.0f Mio (cible : au plus %.0f Mio) %s\n",
                        m.memoire, cibleMemoire, memoireOk ? "atteinte" : "MANQUÉE");
        else
            std::printf("    mémoire, la PSS de tout l'arbre au plus haut : %.0f Mio\n", m.memoire);
        if (detail)
            for (const auto& [mio, nom] : m.processus)
                std::printf("      %6.1f Mio  %s\n", mio, nom.constData());
        for (const auto& [voie, mots] : m.mots)
            std::printf("    voie %-7s : %d mots transcrits, dont %d de sa voix\n", voie.toUtf8().constData(),
                        mots.first, mots.second);
        if (enDirect && m.mots.size() < 2) {
            std::printf("    une voie n'a rien transcrit : la mesure ne vaut pas\n");
            atteint = false;
        }
    };
    if (fichier)
        route(false);
    if (direct)
        route(true);
    std::printf("cible : au plus 10 %% d'un cœur sur la route du fichier, 30 %% et %.0f Mio sur celle du direct : %s\n",
                cibleMemoire, atteint ? "atteinte" : "manquée");
    for (QProcess* joueur : {&visio, &voix}) {
        joueur->terminate();
        if (!joueur->waitForFinished(3000))
            joueur->kill();
    }
    serveur.arreter();
    return atteint ? 0 : 2;
}
