// La mémoire du programme au repos : le vrai quorel, connecté contre la
// doublure du service et sa bibliothèque de nouveau venu, sur l'écran de test.
// L'accueil au repos (les modules branchés, la mémoire posée), il relève la
// mémoire proportionnelle (Pss de /proc/PID/smaps_rollup) de tout l'arbre des
// processus, ceux du moteur web compris ; puis il ouvre dix notes l'une après
// l'autre comme un utilisateur (l'écran « Notes » de la barre latérale, un clic
// sur une rangée de la liste), relève chaque ouverture (du clic à la note posée
// par l'éditeur, l'étape « note-montree » que le programme écrit sous
// QUOREL_ETAPES_DEMARRAGE=1) et la mémoire de l'arbre après les dix.
//
//   bench_memoire_au_repos [--passes P] [--detail] [--programme CHEMIN]
//
// P passes (3 par défaut), chacune un lancement neuf ; --detail donne aussi,
// processus par processus, les correspondances qui pèsent le plus ;
// --programme mène une autre construction de quorel (ses modules à côté). Il tourne
// sous l'environnement de test (scripts/environnement-de-test.sh).

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "bench/ProgrammeMesure.h"
#include "tests/commun/Accessibilite.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

namespace MemoireAuRepos {

constexpr int notesAOuvrir = 10;

using namespace ProgrammeMesure;

void patienter(int ms) {
    attendre([] { return false; }, ms);
}

int xdotool(const QStringList& arguments) {
    return executer(u"xdotool"_qs, arguments);
}

// Le nom d'un processus de l'arbre : son programme et, pour le moteur, son genre (--type=).
QString nomDe(int pid) {
    const QList<QByteArray> argv = lire(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    QString nom = argv.isEmpty() ? QString() : QString::fromLocal8Bit(argv.first()).section(u'/', -1);
    for (const QByteArray& a : argv)
        if (a.startsWith("--type="))
            nom += u' ' + QString::fromLatin1(a.mid(7));
    return nom;
}

// Pss, mémoire privée (Private_Clean + Private_Dirty) et anonyme d'un processus, en kio ; faux illisible.
bool memoireKio(int pid, long& pss, long& privee, long& anonyme) {
    pss = privee = anonyme = 0;
    bool lu = false;
    for (const QByteArray& ligne : lire(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n')) {
        const QList<QByteArray> mots = ligne.simplified().split(' ');
        if (mots.size() < 2)
            continue;
        if (mots[0] == "Pss:") {
            pss = mots[1].toLong();
            lu = true;
        } else if (mots[0] == "Private_Clean:" || mots[0] == "Private_Dirty:") {
            privee += mots[1].toLong();
        } else if (mots[0] == "Anonymous:") {
            anonyme = mots[1].toLong();
        }
    }
    return lu;
}

struct Releve {
    double totalMio = 0;
    // La part que l'arbre ne partage avec aucun autre processus, ni entre ses processus.
    double priveeMio = 0;
    // L'anonyme (tas, piles, pages récrites) : ce que l'arbre alloue, quoi que mènent les autres processus.
    double anonymeMio = 0;
    std::vector<std::pair<QString, double>> processus;  // nom, Mio
};

Releve relever(int racine) {
    Releve r;
    for (int pid : arbre(racine)) {
        long pss = 0, privee = 0, anonyme = 0;
        if (!memoireKio(pid, pss, privee, anonyme))
            continue;
        r.totalMio += double(pss) / 1024;
        r.priveeMio += double(privee) / 1024;
        r.anonymeMio += double(anonyme) / 1024;
        r.processus.push_back({nomDe(pid), double(pss) / 1024});
    }
    return r;
}

// Les correspondances d'un processus qui pèsent le plus (Pss), réunies par
// fichier ; l'anonyme en un seul poste, le tas à part.
void detailler(int pid) {
    std::map<QString, long> parFichier;
    QString courant;
    for (const QByteArray& ligne : lire(QStringLiteral("/proc/%1/smaps").arg(pid)).split('\n')) {
        if (ligne.isEmpty())
            continue;
        const QList<QByteArray> mots = ligne.simplified().split(' ');
        if (mots.first().contains('-') && !mots.first().endsWith(':')) {
            courant = mots.size() > 5 ? QString::fromLocal8Bit(mots.mid(5).join(' ')) : u"[anonyme]"_qs;
            if (courant.startsWith(u"/memfd:") || courant.startsWith(u"/dev/shm"))
                courant = u"[mémoire partagée] "_qs + courant.section(u' ', 0, 0);
        } else if (mots.first() == "Pss:" && mots.size() > 1) {
            parFichier[courant] += mots[1].toLong();
        }
    }
    std::vector<std::pair<long, QString>> postes;
    for (const auto& [f, k] : parFichier)
        postes.push_back({k, f});
    std::sort(postes.begin(), postes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < std::min<std::size_t>(postes.size(), 12); ++i)
        std::printf("      %8.1f Mio  %s\n", double(postes[i].first) / 1024, qPrintable(postes[i].second));
}

void imprimer(const char* quoi, const Releve& r, int racine, bool detail) {
    std::printf("  %s : %.1f Mio (Pss de %zu processus ; mémoire privée %.1f Mio, anonyme %.1f Mio)\n", quoi,
                r.totalMio, r.processus.size(), r.priveeMio, r.anonymeMio);
    for (const auto& [nom, mio] : r.processus)
        std::printf("    %8.1f Mio  %s\n", mio, qPrintable(nom));
    if (detail)
        for (int pid : arbre(racine)) {
            std::printf("    %s (%d) :\n", qPrintable(nomDe(pid)), pid);
            detailler(pid);
        }
}

// La mémoire posée : trois relevés d'une seconde d'écart à moins de 0,5 Mio
// l'un de l'autre, 40 s au plus.
Releve auRepos(int pid) {
    Releve dernier = relever(pid);
    int calmes = 0;
    for (int s = 0; s < 40 && calmes < 2; ++s) {
        patienter(1000);
        const Releve r = relever(pid);
        calmes = std::abs(r.totalMio - dernier.totalMio) < 0.5 ? calmes + 1 : 0;
        dernier = r;
    }
    return dernier;
}

// Les instants (horloge monotone, ns) des étapes de ce nom dans le journal.
std::vector<qint64> etapes(const QString& journal, const QString& nom) {
    std::vector<qint64> t;
    for (const QString& ligne : journal.split(u'\n'))
        if (ligne.startsWith(u"etape ") && ligne.endsWith(u' ' + nom))
            t.push_back(ligne.section(u' ', 1, 1).toLongLong());
    return t;
}

qint64 maintenant() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

struct Passe {
    double accueil = -1, apres = -1;
    double accueilPrivee = -1, apresPrivee = -1;
    std::vector<double> ouvertures;  // en s
};

Passe passer(const QString& programme, const QString& base, const QString& ecran, const QTemporaryDir& dossier,
             bool detail) {
    QTemporaryDir etat;
    auto env = environnementDuProgramme(dossier, etat, ecran, base);
    // Les rangées de la liste se trouvent par le bus d'accessibilité.
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_qs, u"1"_qs);
    env.insert(u"QT_ACCESSIBILITY"_qs, u"1"_qs);
    env.insert(u"QUOREL_ETAPES_DEMARRAGE"_qs, u"1"_qs);
    env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.assistant.modules=true"_qs);

    QProcess quorel;
    QString journal;
    quorel.setProcessEnvironment(env);
    quorel.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&quorel, &QProcess::readyRead, [&] { journal += QString::fromUtf8(quorel.readAll()); });
    quorel.start(programme, {});
    Passe passe;
    if (!quorel.waitForStarted(10000))
        return passe;
    const int pid = int(quorel.processId());
    const auto arreter = [&] { ProgrammeMesure::arreter(quorel); };
    const auto echec = [&](const std::string& quoi) {
        std::cerr << quoi << "\n" << journal.right(3000).toStdString() << "\n";
        arreter();
        return passe;
    };

    if (!attendre(
            [&] { return journal.contains(u"pages de note branchées"_qs) || quorel.state() != QProcess::Running; },
            90000) ||
        quorel.state() != QProcess::Running)
        return echec("les pages de note ne se sont pas branchées");
    const Releve accueil = auRepos(pid);
    passe.accueil = accueil.totalMio;
    passe.accueilPrivee = accueil.priveeMio;
    imprimer("accueil au repos", accueil, pid, detail);

    // L'écran « Notes » : le bouton de ce nom le plus à gauche (celui de la barre).
    using Accessibilite::Element;
    std::optional<Element> barre;
    attendre(
        [&] {
            barre.reset();
            for (const Element& e : Accessibilite::elements(pid))
                if (e.role == "push button" && e.nom == "Notes" && (!barre || e.x < barre->x))
                    barre = e;
            return barre.has_value();
        },
        30000);
    if (!barre)
        return echec("pas de bouton « Notes » dans la barre :\n" + Accessibilite::decrire(pid));
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(barre->x + barre->largeur / 2),
             QString::number(barre->y + barre->hauteur / 2), u"click"_qs, u"1"_qs});
    const auto rangees = [&] {
        std::vector<Element> r;
        for (const Element& e : Accessibilite::elements(pid))
            if (e.role == "list item" && e.x >= barre->x + barre->largeur && e.largeur > 0 && !e.nom.empty())
                r.push_back(e);
        return r;
    };
    // La colonne des notes est à droite de celle des dossiers : ses rangées gardent son abscisse.
    std::optional<int> colonne;
    const auto notes = [&] {
        std::vector<Element> r;
        for (const Element& e : rangees())
            if (colonne && e.x == *colonne)
                r.push_back(e);
        return r;
    };
    std::vector<Element> liste;
    attendre(
        [&] {
            colonne.reset();
            for (const Element& e : rangees())
                colonne = std::max(colonne.value_or(e.x), e.x);
            liste = notes();
            return int(liste.size()) >= notesAOuvrir;
        },
        30000);
    if (int(liste.size()) < notesAOuvrir)
        return echec("moins de dix rangées dans la liste des notes :\n" + Accessibilite::decrire(pid));

    std::set<std::string> ouvertes;
    for (int i = 0; i < notesAOuvrir; ++i) {
        // La rangée suivante que la liste montre encore : la liste se refait quand une note s'ouvre.
        std::optional<Element> rangee;
        attendre(
            [&] {
                for (const Element& e : notes())
                    if (!ouvertes.count(e.nom)) {
                        rangee = e;
                        return true;
                    }
                return false;
            },
            15000);
        if (!rangee)
            return echec("plus de rangée à ouvrir");
        ouvertes.insert(rangee->nom);
        const std::size_t avant = etapes(journal, u"note-montree"_qs).size();
        const qint64 clic = maintenant();
        xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(rangee->x + rangee->largeur / 2),
                 QString::number(rangee->y + rangee->hauteur / 2), u"click"_qs, u"1"_qs});
        if (!attendre([&] { return etapes(journal, u"note-montree"_qs).size() > avant; }, 30000))
            return echec("la note « " + rangee->nom + " » ne s'est pas montrée");
        passe.ouvertures.push_back(double(etapes(journal, u"note-montree"_qs)[avant] - clic) / 1e9);
        // Le temps de la lire.
        patienter(1500);
    }
    const Releve apres = auRepos(pid);
    passe.apres = apres.totalMio;
    passe.apresPrivee = apres.priveeMio;
    imprimer("après dix notes ouvertes", apres, pid, detail);
    arreter();
    return passe;
}

}  // namespace MemoireAuRepos

int main(int argc, char** argv) {
    using namespace MemoireAuRepos;
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int passes = 3;
    const bool detail = arguments.contains(u"--detail"_qs);
    QString programme = QStringLiteral(QUOREL_PROGRAMME);
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == u"--passes")
            passes = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == u"--programme")
            programme = arguments[i + 1];
    }
    const QString ecran = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST", qEnvironmentVariable("DISPLAY"));
    if (ecran.isEmpty() || !Accessibilite::initialiser()) {
        std::cerr << "il faut l'écran et le bus d'accessibilité de test (scripts/environnement-de-test.sh)\n";
        return 1;
    }
    qputenv("DISPLAY", ecran.toUtf8());
    Accessibilite::definirAttente(patienter);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorel"));

    ServeurLocal serveur;
    serveur.ajouterCompte({email.toStdString(), motDePasse.toStdString(), "Mesure", false});
    serveur.demarrer();
    serveur.remplirBibliotheque(email.toStdString());
    const QString base = QString::fromStdString(serveur.base());

    QTemporaryDir dossier;
    if (!preparerLaSession(base, dossier)) {
        std::cerr << "la connexion à la doublure a échoué\n";
        return 1;
    }

    std::printf("mémoire de tout l'arbre des processus (Pss), l'accueil au repos puis dix notes ouvertes, %d passes\n",
                passes);
    constexpr double cibleAccueil = 60, cibleApres = 80, cibleOuverture = 0.33;
    bool tenue = true;
    for (int p = 1; p <= passes; ++p) {
        std::printf("passe %d\n", p);
        const Passe m = passer(programme, base, ecran, dossier, detail);
        if (m.apres < 0) {
            std::printf("passe %d : la mesure a échoué\n", p);
            tenue = false;
            continue;
        }
        std::printf("  ouvertures (s) :");
        for (double t : m.ouvertures)
            std::printf(" %.3f", t);
        const double ouverture = mediane(m.ouvertures);
        const bool ok = m.accueil <= cibleAccueil && m.apres <= cibleApres && ouverture <= cibleOuverture;
        tenue = tenue && ok;
        std::printf(
            "\npasse %d : Pss à l'accueil %.1f Mio (cible : au plus 60), après dix notes %.1f Mio (au plus 80), "
            "ouverture d'une note %.3f s en médiane, la première %.3f s (au plus 0,33) : %s ; "
            "mémoire privée %.1f puis %.1f Mio\n",
            p, m.accueil, m.apres, ouverture, m.ouvertures.front(), ok ? "atteinte" : "manquée", m.accueilPrivee,
            m.apresPrivee);
        std::fflush(stdout);
    }
    std::printf("verdict, à chacune des %d passes : %s\n", passes, tenue ? "atteinte" : "manquée");
    return 0;
}
