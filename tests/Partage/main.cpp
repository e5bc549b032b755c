// Les feuilles et le volet d'une note se montrent sur l'écran X virtuel des
// tests (QUOREL_ECRAN_DE_TEST) ; sans lui, hors écran.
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
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
