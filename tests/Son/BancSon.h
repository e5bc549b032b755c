#pragma once
// Ce que partagent les tests contre le serveur de son de test : ses appareils
// virtuels, un joueur dans son propre processus, l'amplitude d'un son pur,
// une phrase dite par espeak-ng dans le micro virtuel.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace BancSon {

inline const QString sortieTest = QStringLiteral("quorel-test-sortie");
inline const QString microTest = QStringLiteral("quorel-test-micro");
inline const QString versMicroTest = QStringLiteral("quorel-test-vers-micro");

// Amplitude d'un son pur de fréquence f dans x (Goertzel).
inline double amplitude(const std::vector<float>& x, double f, double debit = 48000) {
    if (x.empty())
        return 0;
    const double w = 2 * M_PI * f / debit, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double puissance = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, puissance)) / double(x.size());
}

#ifdef QUOREL_JOUEUR
// Une application de test qui joue un son pur (ou des salves), dans son propre processus.
class Joueur {
public:
    Joueur(const QString& nom, double frequence, const QString& cible = QStringLiteral("-"), bool salves = false) {
        QStringList args{nom, QString::number(frequence), cible};
        if (salves)
            args << QStringLiteral("salves");
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral(QUOREL_JOUEUR), args);
        processus_.waitForStarted(5000);
    }
    ~Joueur() {
        processus_.terminate();
        if (!processus_.waitForFinished(3000))
            processus_.kill();
        processus_.waitForFinished(1000);
    }
    std::uint32_t pid() const { return static_cast<std::uint32_t>(processus_.processId()); }

private:
    QProcess processus_;
};
#endif

// Une phrase que le modèle anglais reconnaît dans la voix d'espeak-ng, et les mots qu'on en attend.
inline const QString phraseAnglaise = QStringLiteral("this is a test, we need more coffee");
inline const QStringList motsDeLaPhrase{QStringLiteral("test"), QStringLiteral("coffee"), QStringLiteral("need")};

// Le serveur de son de test, espeak-ng et pw-play : de quoi dire une phrase au micro virtuel.
inline bool voixPrete() {
    return qEnvironmentVariable("QUOREL_SON_DE_TEST") == u"1" &&
           !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pw-play")).isEmpty();
}

// La voix anglaise d'espeak-ng qui dit les phrases, par défaut.
inline const QStringList voixAnglaise{QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                      QStringLiteral("130")};

// Écrit le texte dit par espeak-ng, de cette voix (ses options), dans un
// fichier WAV ; vrai une fois écrit.
inline bool ecrireLaVoix(const QString& texte, const QString& wav, const QStringList& voix = voixAnglaise) {
    return QProcess::execute(QStringLiteral("espeak-ng"), voix + QStringList{QStringLiteral("-w"), wav, texte}) == 0;
}

// Joue un fichier WAV dans le micro virtuel ; rend le lecteur, déjà lancé.
// `effacer` : le fichier part une fois joué. Lu d'un tube plutôt que d'un
// fichier, pw-play s'arrête après les premiers mots.
inline std::unique_ptr<QProcess> jouerAuMicro(const QString& wav, bool effacer = false) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                    QStringLiteral("pw-play --target ") + versMicroTest +
                                        QStringLiteral(" \"$1\"; r=$?; [ \"$2\" = 1 ] && rm -f \"$1\"; exit $r"),
                                    QStringLiteral("sh"), wav, effacer ? QStringLiteral("1") : QStringLiteral("0")});
    p->waitForStarted(5000);
    return p;
}

// Dit le texte dans le micro virtuel, de cette voix : la voix écrite d'abord,
// puis jouée ; rend le lecteur, déjà lancé (jamais lancé si la voix n'a pas
// pu s'écrire).
inline std::unique_ptr<QProcess> dire(const QString& texte, const QStringList& voix = voixAnglaise) {
    const QString wav = QDir::temp().filePath(QStringLiteral("quorel-voix-") +
                                              QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                              QStringLiteral(".wav"));
    if (!ecrireLaVoix(texte, wav, voix)) {
        QFile::remove(wav);
        return std::make_unique<QProcess>();
    }
    return jouerAuMicro(wav, true);
}

}  // namespace BancSon
