#pragma once
// Le vrai programme quorel sur l'écran de test (Xvfb et son gestionnaire de
// fenêtres, que lance scripts/environnement-de-test.sh), contre la doublure
// quorel-serveur-local lancée comme programme sur un port libre : piloté au
// clavier et à la souris (xdotool), lu par le bus d'accessibilité (AT-SPI),
// l'écran capturé dans les rendus. Une cible s'en sert par
// quorel_programme_reel(cible) (tests/CMakeLists.txt), qui définit
// QUOREL_PROGRAMME, QUOREL_DOUBLURE, QUOREL_CAPTURE et QUOREL_RENDUS.
// Un avertissement de Qt qui dit le programme mal formé, dans ce que le
// programme écrit, fait échouer le test qui l'a lancé.

#include "tests/commun/Accessibilite.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/MoteurWebDeTest.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace ProgrammeReel {

inline QString ecran() {
    return qEnvironmentVariable("QUOREL_ECRAN_DE_TEST");
}

// L'écran de test, le bus de test et xdotool sont là.
inline bool pret() {
    return !ecran().isEmpty() && qEnvironmentVariable("QUOREL_BUS_DE_TEST") == u"1" &&
           QDBusConnection::sessionBus().isConnected() && !QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty();
}

// Tourne la boucle jusqu'à ce que la condition tienne, `delaiMs` au plus ;
// vrai dès qu'elle a tenu une fois (une liste qui se refait peut manquer au
// parcours suivant : c'est l'affaire de ce qui la lit ensuite).
inline bool attendre(const std::function<bool()>& condition, int delaiMs = 15000) {
    if (condition())
        return true;
    QEventLoop boucle;
    QTimer verif;
    bool tenu = false;
    QObject::connect(&verif, &QTimer::timeout, &boucle, [&] {
        if (!tenu && condition()) {
            tenu = true;
            boucle.quit();
        }
    });
    verif.start(50);
    QTimer::singleShot(delaiMs, &boucle, &QEventLoop::quit);
    boucle.exec();
    return tenu || condition();
}

// Laisse passer `ms` en tournant la boucle.
inline void patienter(int ms) {
    attendre([] { return false; }, ms);
}

// La mémoire résidente de pointe d'un processus (VmHWM), en Mio ; -1 illisible.
inline long pointeEnMio(long pid) {
    QFile f(u"/proc/%1/status"_qs.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(u"VmHWM:\\s*(\\d+) kB"_qs).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? long(m.captured(1).toLongLong() / 1024) : -1;
}

// Un programme sur l'écran de test ; son code de sortie, -1 s'il n'a pas fini en 20 s.
inline int executer(const QString& programme, const QStringList& arguments, QString* sortie = nullptr,
                    const QProcessEnvironment& ajouts = {}) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, ecran());
    env.insert(ajouts);
    p.setProcessEnvironment(env);
    QEventLoop boucle;
    QObject::connect(&p, &QProcess::finished, &boucle, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &boucle, &QEventLoop::quit);
    QTimer::singleShot(20000, &boucle, &QEventLoop::quit);
    p.start(programme, arguments);
    boucle.exec();
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline int xdotool(const QStringList& arguments, QString* sortie = nullptr) {
    return executer(u"xdotool"_qs, arguments, sortie);
}
inline void taper(const QString& texte) {
    xdotool({u"type"_qs, u"--delay"_qs, u"5"_qs, texte});
}
inline void touche(const QString& touche) {
    xdotool({u"key"_qs, touche});
}
// Un clic du bouton gauche au point de l'écran donné.
inline void cliquer(int x, int y) {
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs, u"1"_qs});
}

// Capture l'écran entier dans les rendus, une fois ce qu'on attend peint.
inline void capturer(const QString& nom) {
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    const QString chemin = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom);
    patienter(400);
    EXPECT_EQ(executer(QStringLiteral(QUOREL_CAPTURE), {chemin}), 0) << nom.toStdString();
}

// L'écran capturé dans les rendus sous `nom`, et son image pour la lire (nulle si la capture échoue).
inline QImage captureLue(const QTemporaryDir& dossier, const QString& nom) {
    const QString chemin = dossier.filePath(QStringLiteral("ecran.png"));
    if (executer(QStringLiteral(QUOREL_CAPTURE), {chemin}) != 0)
        return {};
    QImage image = QImage(chemin).convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom));
    return image;
}

// La doublure du service, lancée comme programme sur un port libre, avec un compte.
class Doublure {
public:
    static inline const QString email = u"zoe@example.org"_qs;
    static inline const QString motDePasse = u"correct-cheval-42"_qs;

    explicit Doublure(QStringList options = {})
        : Doublure(QStringList{u"--email"_qs, email, u"--mot-de-passe"_qs, motDePasse, u"--nom"_qs, u"Zoé Martin"_qs} +
                       options,
                   QProcessEnvironment::systemEnvironment()) {}
    // Sans compte donné en options : celui de l'environnement (QUOREL_DEMO_*), comme scripts/demo.sh.
    Doublure(const QStringList& options, const QProcessEnvironment& environnement) {
        processus_.setProgram(QStringLiteral(QUOREL_DOUBLURE));
        processus_.setArguments(QStringList{u"--port"_qs, u"0"_qs} + options);
        processus_.setProcessEnvironment(environnement);
        QObject::connect(&processus_, &QProcess::readyReadStandardOutput,
                         [this] { sortie_ += QString::fromUtf8(processus_.readAllStandardOutput()); });
        processus_.start();
        attendre([this] { return !base().isEmpty() || processus_.state() == QProcess::NotRunning; }, 10000);
    }
    ~Doublure() {
        processus_.terminate();
        processus_.waitForFinished(5000);
    }
    QString base() const {
        const auto m = QRegularExpression(u"à l'écoute sur (\\S+)"_qs).match(sortie_);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // Le dernier code du second facteur que la doublure a écrit.
    QString dernierCode() const {
        const auto tous = QRegularExpression(u"démonstration : (\\S+)"_qs).globalMatch(sortie_);
        QString code;
        for (auto it = tous; it.hasNext();)
            code = it.next().captured(1);
        return code;
    }
    const QString& sortie() const { return sortie_; }

private:
    QProcess processus_;
    QString sortie_;
};

// Un lancement du programme quorel sur l'écran de test, ses dossiers XDG dans `dossier`.
class Quorel {
public:
    Quorel(const QString& base, const QTemporaryDir& dossier, QStringList arguments = {},
           const QProcessEnvironment& ajouts = {}) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, ecran());
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_qs, u"1"_qs);
        env.insert(u"QT_ACCESSIBILITY"_qs, u"1"_qs);
        env.insert(u"QT_LOGGING_RULES"_qs, u"fr.quorel.*=true"_qs);
        env.insert(u"QUOREL_SERVEUR"_qs, base);
        env.remove(u"XDG_CURRENT_DESKTOP"_qs);
        Tests::pourLeMoteurWeb(env);
        for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(cle), dossier.filePath(QString::fromLatin1(cle).toLower()));
        env.insert(ajouts);
        processus_.setProcessEnvironment(env);
        processus_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&processus_, &QProcess::readyRead,
                         [this] { journal_ += QString::fromUtf8(processus_.readAll()); });
        processus_.start(QStringLiteral(QUOREL_PROGRAMME), arguments);
        processus_.waitForStarted(10000);
        // Entre deux essais d'une action, la boucle tourne : la doublure et le portail répondent.
        Accessibilite::definirAttente(patienter);
    }
    ~Quorel() {
        if (processus_.state() != QProcess::NotRunning) {
            Tests::signaler(processus_, SIGTERM);
            if (!processus_.waitForFinished(5000)) {
                processus_.kill();
                processus_.waitForFinished(2000);
            }
        }
        journal_ += QString::fromUtf8(processus_.readAll());
        for (const QString& ligne : malFormes())
            ADD_FAILURE() << "Qt dit le programme quorel mal formé : " << ligne.toStdString();
    }
    long pid() const { return long(processus_.processId()); }
    QProcess& processus() { return processus_; }
    const QString& journal() const { return journal_; }
    // Les lignes de sa sortie où Qt dit le programme mal formé, chacune une fois.
    QStringList malFormes() const {
        QStringList lignes;
        for (const QString& ligne : journal_.split(u'\n'))
            if (Tests::ditLeProgrammeMalForme(ligne) && !lignes.contains(ligne))
                lignes << ligne;
        return lignes;
    }

    // Au-delà, un programme qui vit sans montrer sa fenêtre ne la montrera plus.
    static constexpr int kLancementMaxMs = 90000;

    // La fenêtre de ce titre à l'écran (« Quorel » : la principale), passée devant.
    QString fenetre(const QString& titre = u"^Quorel$"_qs) {
        // Cherchée tant que le programme vit : sous charge, son lancement peut
        // prendre bien plus longtemps que d'habitude.
        QString id;
        attendre(
            [&] {
                if (processus_.state() == QProcess::NotRunning)
                    return true;
                return xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid()), u"--name"_qs,
                                titre},
                               &id) == 0 &&
                       !id.isEmpty();
            },
            kLancementMaxMs);
        if (id.isEmpty() || processus_.state() == QProcess::NotRunning)
            return {};
        id = id.section(u'\n', 0, 0);
        xdotool({u"windowactivate"_qs, u"--sync"_qs, id});
        return id;
    }
    // Montré à deux lectures de suite : une liste qui se refait juste après
    // s'être montrée retire un instant ses rangées, que la lecture suivante
    // trouverait manquantes.
    bool montre(const std::string& nom, int delaiMs = 15000) {
        bool vu = false;
        return attendre(
            [&] {
                const bool avant = vu;
                vu = Accessibilite::trouver(pid(), nom).has_value();
                return avant && vu;
            },
            delaiMs);
    }
    bool focalise(const std::string& nom, int delaiMs = 15000) {
        return attendre([&] { return Accessibilite::focalise(pid()) == nom; }, delaiMs);
    }
    // L'élément de ce nom est dans la fenêtre qui a le clavier (une feuille
    // à peine montée ne l'a pas encore) : une touche envoyée ensuite y va.
    bool aLeClavier(const std::string& nom, int delaiMs = 15000) {
        return attendre([&] { return Accessibilite::dansLaFenetreActive(pid(), nom); }, delaiMs);
    }
    // Tab jusqu'à l'élément de ce nom, `fois` au plus ; chaque Tab attend que
    // le focus ait bougé avant le suivant.
    bool tabulerJusqua(const std::string& nom, int fois = 8) {
        for (int i = 0; i < fois; ++i) {
            const auto avant = Accessibilite::focalise(pid());
            if (avant == nom)
                return true;
            touche(u"Tab"_qs);
            attendre([&] { return Accessibilite::focalise(pid()) != avant; }, 5000);
        }
        return Accessibilite::focalise(pid()) == nom;
    }
    // L'écran de connexion au clavier seul : l'adresse a le focus, Tab mène au mot de passe, Entrée envoie.
    void seConnecter(const QString& email = Doublure::email, const QString& motDePasse = Doublure::motDePasse) {
        ASSERT_FALSE(fenetre().isEmpty()) << journal_.toStdString();
        // Le premier lancement d'un environnement de test attend aussi que son
        // bus d'accessibilité démarre : sous charge, bien plus que d'habitude.
        ASSERT_TRUE(montre("Adresse e-mail", kLancementMaxMs)) << journal_.toStdString();
        ASSERT_TRUE(focalise("Adresse e-mail")) << Accessibilite::decrire(pid());
        // Le focus de Qt précède parfois celui du serveur X : une touche tapée
        // avant tomberait ailleurs.
        ASSERT_TRUE(aLeClavier("Adresse e-mail")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(saisir("Adresse e-mail", email)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(tabulerJusqua("Mot de passe", 2)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(saisir("Mot de passe", motDePasse, true)) << Accessibilite::decrire(pid());
        touche(u"Return"_qs);
    }
    // Tape le texte dans le champ focalisé (de ce nom), puis relit le champ :
    // sous charge, le serveur X perd parfois une touche. Un champ qui ne montre
    // pas le texte (un mot de passe : son nombre de caractères) est vidé et
    // retapé, trois fois au plus.
    bool saisir(const std::string& champ, const QString& texte, bool secret = false) {
        for (int essai = 0; essai < 3; ++essai) {
            if (essai > 0)
                touche(u"ctrl+a"_qs);
            taper(texte);
            const bool juste = attendre(
                [&] {
                    if (Accessibilite::focalise(pid()) != champ)
                        return false;
                    const auto lu = Accessibilite::texteDuFocus(pid());
                    return lu && (secret ? lu->caracteres == texte.size() : QString::fromStdString(lu->texte) == texte);
                },
                3000);
            if (juste)
                return true;
        }
        return false;
    }

private:
    QProcess processus_;
    QString journal_;
};

}  // namespace ProgrammeReel
