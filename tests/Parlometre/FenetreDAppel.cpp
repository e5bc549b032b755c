// Une « fenêtre d'appel » pour les tests du service de lecture : un titre de
// réunion et des tuiles de participants, exposés par l'accessibilité de Qt.
// Sur l'entrée standard : « tuile N texte » change le texte de la tuile N
// (créée au besoin), « retirer N » retire la tuile N, « saisie texte » met ce
// texte dans le champ de saisie (créé au besoin), « quitter » ferme. La
// fenêtre répond « ok » une fois la commande faite et la fenêtre remise en
// page (une tuile neuve montrée).

#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <unistd.h>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow fenetre;
    fenetre.setWindowTitle(QStringLiteral("Réunion : Point hebdo"));
    auto* centre = new QWidget(&fenetre);
    fenetre.setCentralWidget(centre);
    auto* disposition = new QVBoxLayout(centre);
    QList<QLabel*> tuiles;
    QLineEdit* saisie = nullptr;
    const auto tuile = [&](int n) {
        while (tuiles.size() <= n) {
            auto* boite = new QGroupBox(centre);
            boite->setAccessibleDescription(QStringLiteral("tuile"));
            auto* l = new QVBoxLayout(boite);
            auto* texte = new QLabel(boite);
            texte->setTextFormat(Qt::PlainText);
            l->addWidget(texte);
            disposition->addWidget(boite);
            tuiles << texte;
        }
        return tuiles[n];
    };
    for (int i = 1; i < argc; ++i)
        tuile(i - 1)->setText(QString::fromUtf8(argv[i]));
    fenetre.resize(400, 300);
    fenetre.show();

    QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entree, &QSocketNotifier::activated, [&] {
        char ligne[4096];
        if (!std::fgets(ligne, sizeof ligne, stdin)) {
            app.quit();
            return;
        }
        const QString l = QString::fromUtf8(ligne).trimmed();
        if (l == QLatin1String("quitter")) {
            app.quit();
        } else if (l.startsWith(QLatin1String("tuile "))) {
            const qsizetype espace = l.indexOf(u' ', 6);
            tuile(l.mid(6, espace - 6).toInt())->setText(espace < 0 ? QString() : l.mid(espace + 1));
        } else if (l.startsWith(QLatin1String("saisie "))) {
            if (!saisie) {
                saisie = new QLineEdit(centre);
                disposition->addWidget(saisie);
            }
            saisie->setText(l.mid(7));
        } else if (l.startsWith(QLatin1String("retirer "))) {
            const qsizetype n = l.mid(8).toInt();
            if (n >= 0 && n < tuiles.size())
                delete tuiles.takeAt(n)->parentWidget();
        }
        app.processEvents();
        std::printf("ok\n");
        std::fflush(stdout);
    });
    std::printf("pret\n");
    std::fflush(stdout);
    return app.exec();
}
