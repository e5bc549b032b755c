// Les encarts se testent sous l'écran virtuel des tests (Xvfb et son
// gestionnaire de fenêtres) quand il est là, hors écran sinon.

#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const QByteArray ecran = qgetenv("QUOREL_ECRAN_DE_TEST");
    if (!ecran.isEmpty()) {
        qputenv("DISPLAY", ecran);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
