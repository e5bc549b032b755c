#pragma once
// Ce que les tests de ce dossier partagent pour lire le bus d'accessibilité
// depuis une fenêtre du processus : Qt y parle avant que l'application ne
// naisse, et le bus se lit hors du fil de Qt, qui lui répond pendant ce temps.

#include <QtCore/QByteArray>
#include <QtTest/QTest>

#include <atomic>
#include <functional>
#include <thread>

namespace LectureDuBus {

inline const bool environnement = [] {
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_NO_GLIB", "1");
    return true;
}();

template <typename T>
T lire(std::function<T()> lecture) {
    T resultat{};
    std::atomic<bool> fini = false;
    std::thread fil([&] {
        resultat = lecture();
        fini = true;
    });
    while (!fini)
        QTest::qWait(20);
    fil.join();
    return resultat;
}

}  // namespace LectureDuBus
