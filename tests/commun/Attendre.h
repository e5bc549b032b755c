#pragma once
// Faire tourner une coroutine jusqu'au bout depuis un test.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace Tests {

template <typename T>
T attendre(QCoro::Task<T>&& tache) {
    return QCoro::waitFor(std::move(tache));
}

// Traite les événements jusqu'à ce que `condition` soit vraie (au plus `ms`).
inline bool attendreQue(const std::function<bool()>& condition, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace Tests
