/*
 * Starts the Qt message watch before anything else, then runs the GoogleTest suite under a
 * QCoreApplication and passes its result through codeDeSortie.
 */
#include "tests/commun/MessagesDeQt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    Tests::surveillerLesMessagesDeQt();
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return Tests::codeDeSortie(RUN_ALL_TESTS());
}
