// Le point de comparaison du démarrage : une fenêtre Qt Widgets nue qui montre
// une étiquette ; sa première image peinte à l'écran, elle en écrit l'instant
// et s'arrête, comme quorel le fait sous QUOREL_MESURE_DEMARRAGE=1.

#include "App/MesureDuDemarrage.h"
#include "UI/Application/PremiereImage.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel etiquette(QStringLiteral("Quorel"));
    etiquette.setMinimumSize(900, 600);
    etiquette.show();
    new PremiereImage(&etiquette, {}, [] { MesureDuDemarrage::finirApresLaPremiereImage(); });
    return app.exec();
}
