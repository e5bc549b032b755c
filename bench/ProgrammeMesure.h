#pragma once
// Ce que partagent les bancs qui mènent le vrai programme : la connexion du
// compte de mesure, l'attente d'une condition dans la boucle, un outil lancé,
// et l'arbre des processus lu dans /proc.

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace ProgrammeMesure {

inline const QString email = QStringLiteral("mesure@example.org");
inline const QString motDePasse = QStringLiteral("correct-cheval-42");

inline QCoro::Task<> connecter(Session& session, bool& fini) {
    co_await session.connexion(email, motDePasse);
    fini = true;
}

// Vrai dès que la condition tient, relue tous les `pasMs`, au plus `delaiMs`.
inline bool attendre(const std::function<bool()>& condition, int delaiMs, int pasMs = 50) {
    QEventLoop boucle;
    QTimer verif;
    QObject::connect(&verif, &QTimer::timeout, &boucle, [&] {
        if (condition())
            boucle.quit();
    });
    verif.start(pasMs);
    QTimer::singleShot(delaiMs, &boucle, &QEventLoop::quit);
    if (!condition())
        boucle.exec();
    return condition();
}

// Les dossiers du programme dans `dossier`, et la connexion du compte de mesure
// faite d'avance contre `base` : ses cookies restent là où quorel les relira.
inline bool preparerLaSession(const QString& base, const QTemporaryDir& dossier) {
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(cle, dossier.filePath(QString::fromLatin1(cle).toLower()).toUtf8());
    Plateforme::MagasinCookies::partage().utiliserStockage(Plateforme::StockageCookies::pourLUtilisateur());
    Session session{QUrl(base)};
    bool fini = false;
    auto tache = connecter(session, fini);
    attendre([&] { return fini; }, 20000);
    return session.etat().est(Session::Etat::Genre::pret);
}

// L'environnement du programme mené : ses réglages et données dans `dossier`, son
// état et son cache dans `etat`, l'écran de test, la doublure.
inline QProcessEnvironment environnementDuProgramme(const QTemporaryDir& dossier, const QTemporaryDir& etat,
                                                    const QString& ecran, const QString& base) {
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(cle), dossier.filePath(QString::fromLatin1(cle).toLower()));
    for (const char* cle : {"XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(cle), etat.filePath(QString::fromLatin1(cle).toLower()));
    env.insert(QStringLiteral("DISPLAY"), ecran);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUOREL_SERVEUR"), base);
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // Le bac à sable du moteur web refuse de tourner sous root.
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

// Prie le programme de finir (SIGTERM), puis le tue s'il tarde.
inline void arreter(QProcess& programme) {
    if (programme.state() == QProcess::NotRunning)
        return;
    Tests::signaler(programme, SIGTERM);
    if (!programme.waitForFinished(8000)) {
        programme.kill();
        programme.waitForFinished(2000);
    }
}

// Le code de sortie d'un outil (20 s au plus), -1 s'il n'a pas fini seul.
inline int executer(const QString& programme, const QStringList& arguments, QString* sortie = nullptr) {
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

inline QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Les champs de /proc/…/stat après le nom (entre parenthèses, qui peut en contenir).
inline QList<QByteArray> champsStat(const QByteArray& stat, QByteArray* nom = nullptr) {
    const qsizetype ouvre = stat.indexOf('('), ferme = stat.lastIndexOf(')');
    if (ouvre < 0 || ferme < 0)
        return {};
    if (nom)
        *nom = stat.mid(ouvre + 1, ferme - ouvre - 1);
    return stat.mid(ferme + 2).split(' ');
}

// Le processus et tous ses descendants.
inline std::set<int> arbre(int racine) {
    std::map<int, std::vector<int>> enfants;
    for (const QString& nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool nombre = false;
        const int pid = nom.toInt(&nombre);
        if (!nombre)
            continue;
        const auto champs = champsStat(lire(QStringLiteral("/proc/") + nom + QStringLiteral("/stat")));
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

}  // namespace ProgrammeMesure
