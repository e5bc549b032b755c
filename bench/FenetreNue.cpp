// Le point de comparaison du démarrage : une fenêtre Qt Widgets nue qui montre
// une étiquette à la taille de la principale de quorel (la zone utile de
// l'écran : une surface de même taille à remplir et à poser) ; sa première image
// peinte à l'écran, elle en écrit l'instant et s'arrête, comme quorel le fait
// sous QUOREL_MESURE_DEMARRAGE=1.

#include "App/MesureDuDemarrage.h"
#include "Plateforme/EtapesDuDemarrage.h"
#include "UI/Application/PremiereImage.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

int main(int argc, char** argv) {
    Plateforme::EtapesDuDemarrage::noter("main");
    QApplication app(argc, argv);
    Plateforme::EtapesDuDemarrage::noter("qapplication");
    QLabel etiquette(QStringLiteral("Quorel"));
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        etiquette.resize(ecran->availableGeometry().size());
        etiquette.move(ecran->availableGeometry().topLeft());
    }
    etiquette.show();
    new PremiereImage(
        &etiquette, {},
        [] {
            Plateforme::EtapesDuDemarrage::noter("premiere-image");
            MesureDuDemarrage::finirApresLaPremiereImage();
        },
        true);
    return app.exec();
}
