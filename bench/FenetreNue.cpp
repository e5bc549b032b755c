// Le point de comparaison du démarrage : une fenêtre Qt Widgets nue qui montre
// une étiquette, arrêtée dès sa première peinture, comme quorel l'est sous
// QUOREL_MESURE_DEMARRAGE=1.

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <unistd.h>

namespace {
class Fin final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest)
            QTimer::singleShot(0, [] { ::_exit(0); });
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel etiquette(QStringLiteral("Quorel"));
    etiquette.setMinimumSize(900, 600);
    Fin fin;
    etiquette.installEventFilter(&fin);
    etiquette.show();
    return app.exec();
}
