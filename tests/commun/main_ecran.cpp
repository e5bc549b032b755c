// Le main des tests qui montrent de vraies fenêtres : sur l'écran X virtuel
// des tests, sinon hors écran. Avec QUOREL_CHEMINS_DE_TEST, les dossiers
// standard sont ceux du mode de test de Qt.
#include "tests/commun/EcranDeTest.h"
#include "tests/commun/MessagesDeQt.h"

#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    Tests::surveillerLesMessagesDeQt();
    Tests::choisirLEcranDeTest();
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
#ifdef QUOREL_CHEMINS_DE_TEST
    QStandardPaths::setTestModeEnabled(true);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return Tests::codeDeSortie(RUN_ALL_TESTS());
}
