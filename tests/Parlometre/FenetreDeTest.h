#pragma once
// La fenêtre d'appel de test, lancée sous l'écran virtuel des tests.

#include "Plateforme/Accessibilite/Accessibilite.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <optional>

class FenetreDeTest {
public:
    explicit FenetreDeTest(const QStringList& tuiles) {
        const QString ecran = qEnvironmentVariable("QUOREL_ECRAN_DE_TEST");
        if (ecran.isEmpty()) {
            pourquoi_ = "pas d'écran de test (QUOREL_ECRAN_DE_TEST)";
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ecran);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        processus_.setProcessEnvironment(env);
        processus_.setProgram(QStringLiteral(QUOREL_FENETRE_D_APPEL));
        processus_.setArguments(tuiles);
        processus_.start();
        if (!processus_.waitForStarted(5000) || !lireLigne("pret")) {
            pourquoi_ = "la fenêtre d'appel n'a pas démarré";
            return;
        }
        demarree_ = true;
    }
    ~FenetreDeTest() {
        if (processus_.state() != QProcess::NotRunning) {
            processus_.write("quitter\n");
            if (!processus_.waitForFinished(3000))
                processus_.kill();
            processus_.waitForFinished(1000);
        }
    }
    bool demarree() const { return demarree_; }
    const char* pourquoi() const { return pourquoi_; }
    qint64 pid() const { return processus_.processId(); }

    std::optional<Plateforme::ElementAX> attendreLApplication(Plateforme::Accessibilite& ax) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (auto a = ax.application(static_cast<std::int32_t>(pid())))
                return a;
            QThread::msleep(50);
        }
        return std::nullopt;
    }
    bool commander(const QString& ligne) {
        processus_.write(ligne.toUtf8() + '\n');
        return lireLigne("ok");
    }

private:
    bool lireLigne(const QByteArray& attendue) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (processus_.canReadLine())
                return processus_.readLine().trimmed() == attendue;
            processus_.waitForReadyRead(100);
        }
        return false;
    }
    QProcess processus_;
    bool demarree_ = false;
    const char* pourquoi_ = "";
};
