#include "tests/commun/MessagesDeQt.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    Tests::surveillerLesMessagesDeQt();
    // Hors écran, aussi pendant la découverte des tests (sans l'environnement de CTest).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return Tests::codeDeSortie(RUN_ALL_TESTS());
}
