#pragma once
// L'écran des tests d'interface : l'écran X virtuel du script de tests
// (QUOREL_ECRAN_DE_TEST) quand il est là, sinon hors écran. Avant QApplication.

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace Tests {

inline void choisirLEcranDeTest() {
    const QByteArray ecran = qgetenv("QUOREL_ECRAN_DE_TEST");
    if (!ecran.isEmpty()) {
        qputenv("DISPLAY", ecran);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace Tests
