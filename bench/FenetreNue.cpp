// Le point de comparaison du démarrage : une fenêtre Qt Widgets nue qui montre
// une étiquette ; sa première peinture faite, elle en écrit l'instant et
// s'arrête, comme quorel le fait sous QUOREL_MESURE_DEMARRAGE=1.

#include "App/MesureDuDemarrage.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {
class Fin final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest)
            QTimer::singleShot(0, [] { MesureDuDemarrage::finirApresLaPremiereImage(); });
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
