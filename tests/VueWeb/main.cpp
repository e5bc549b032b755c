// Les pages web se montrent sur l'écran X virtuel des tests
// (QUOREL_ECRAN_DE_TEST) ; sans lui, les cas qui en ont besoin se passent.
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "tests/commun/EcranDeTest.h"
#include "tests/commun/MessagesDeQt.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

// Le moteur lui-même libère certains de ses objets sous un autre type que
// celui de leur allocation : AddressSanitizer ne s'arrête pas là-dessus.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

int main(int argc, char** argv) {
    Tests::surveillerLesMessagesDeQt();
    Tests::choisirLEcranDeTest();
    // Le bac à sable du moteur refuse de tourner sous root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    Plateforme::VueWebMoteur::preparerLeProcessus();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return Tests::codeDeSortie(RUN_ALL_TESTS());
}
