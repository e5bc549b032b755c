#pragma once
// Un second écran X d'une taille donnée et son gestionnaire de fenêtres, le
// temps d'un test : le programme lancé pendant sa vie s'y ouvre (il devient
// l'écran de test), les captures le lisent.

#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <functional>
#include <iostream>
#include <optional>

namespace ProgrammeReel {

class EcranDeTaille {
public:
    EcranDeTaille(int largeur, int hauteur) {
        xvfb_.setProgram(QStringLiteral("Xvfb"));
        xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(largeur).arg(hauteur),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        xvfb_.start();
        attendre([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; }, 10000);
        const QString numero = QString::fromUtf8(xvfb_.readLine()).trimmed();
        if (numero.isEmpty())
            return;
        ecran_ = QStringLiteral(":") + numero;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ecran_);
        openbox_.setProcessEnvironment(env);
        const QString reglages = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("openbox.xml"));
        openbox_.start(QStringLiteral("openbox"), QFile::exists(reglages)
                                                      ? QStringList{QStringLiteral("--config-file"), reglages}
                                                      : QStringList{});
        patienter(800);
        ancien_ = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST");
        qputenv("QUOREL_ECRAN_DE_TEST", ecran_.toUtf8());
    }
    ~EcranDeTaille() {
        if (!ecran_.isEmpty())
            qputenv("QUOREL_ECRAN_DE_TEST", ancien_.toUtf8());
        for (QProcess* p : {&openbox_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(2000);
        }
    }
    EcranDeTaille(const EcranDeTaille&) = delete;
    EcranDeTaille& operator=(const EcranDeTaille&) = delete;
    bool pret() const { return !ecran_.isEmpty() && openbox_.state() == QProcess::Running; }

private:
    QProcess xvfb_;
    QProcess openbox_;
    QString ecran_;
    QString ancien_;
};

// Le corps sur l'écran de test (1440 × 900), puis sur un second écran de
// 1280 × 720 (passé quand il ne se lance pas) ; `nom` dit l'écran
// ("1440x900", "1280x720"), `petit` le second.
inline void surLesDeuxEcrans(const std::function<void(const QString& nom, bool petit)>& corps) {
    for (const bool petit : {false, true}) {
        const QString nom = petit ? QStringLiteral("1280x720") : QStringLiteral("1440x900");
        SCOPED_TRACE(nom.toStdString());
        std::optional<EcranDeTaille> autre;
        if (petit) {
            autre.emplace(1280, 720);
            if (!autre->pret()) {
                std::cerr << "pas de second écran X (Xvfb, openbox)\n";
                continue;
            }
        }
        corps(nom, petit);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace ProgrammeReel
