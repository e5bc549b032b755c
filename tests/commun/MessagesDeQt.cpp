/*
 * Matches Qt's messages against known fragments and turns a hit into a failure that depends on
 * when it arrives. During a test it fails that test; outside one it raises a flag that
 * codeDeSortie turns into exit code 1. Once codeDeSortie has run, a hit ends the process at once.
 */
#include "tests/commun/MessagesDeQt.h"

#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Tests {

namespace {

// Les textes des avertissements de Qt qui signalent une faute du programme.
constexpr std::array motifs = {
    "The program is malformed",
    "QObject::connect",
    "QObject::disconnect",
    "No such method",
    "Unable to handle unregistered datatype",
    "only be used with threads started with QThread",
    "another thread",
    "different thread",
    "QObject::moveToThread",
    "QThread: Destroyed while thread",
    "is not valid for object",
    "The event loop is already running",
    "Cannot be used without QApplication",
    "Multiple socket notifiers for same socket",
    "which already has a layout",
    "postEvent: Unexpected null receiver",
    "Thread tried to wait on itself",
    "QWidget::setMinimumSize: Negative sizes",
};

QtMessageHandler precedent = nullptr;
// Atomic because Qt runs the handler on whichever thread logs the message.
std::atomic<bool> horsTest{false};
std::atomic<bool> fini{false};

void recevoir(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (precedent)
        precedent(type, contexte, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    // Debug, info and fatal messages stop here, even when their text matches.
    if ((type != QtWarningMsg && type != QtCriticalMsg) || !ditLeProgrammeMalForme(message))
        return;
    if (fini.load()) {
        std::fprintf(stderr, "Programme mal formé après les tests : %s\n", qPrintable(message));
        std::fflush(stderr);
        // Skips static destructors and atexit handlers, hence the explicit flush just before.
        std::_Exit(EXIT_FAILURE);
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "Qt dit le programme mal formé : " << message.toStdString();
        return;
    }
    std::fprintf(stderr, "Programme mal formé hors de tout test : %s\n", qPrintable(message));
    horsTest.store(true);
}

}  // namespace

bool ditLeProgrammeMalForme(const QString& message) {
    // Case-sensitive search anywhere in the text: "QObject::connect: No such signal" matches
    // through "QObject::connect".
    for (const char* motif : motifs)
        if (message.contains(QLatin1String(motif)))
            return true;
    return false;
}

void surveillerLesMessagesDeQt() {
    precedent = qInstallMessageHandler(recevoir);
}

int codeDeSortie(int codeDesTests) {
    // Set before horsTest is read: a warning logged after that read would otherwise only raise a
    // flag already consulted.
    fini.store(true);
    return horsTest.load() ? 1 : codeDesTests;
}

}  // namespace Tests
