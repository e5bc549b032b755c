#pragma once
// Faire tourner une coroutine jusqu'au bout depuis un test.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace Tests {

// Fait tourner la boucle jusqu'au bout de la tâche : une seule instance de
// QCoro::waitFor pour tous les types (Attendre.cpp).
void attendreFin(QCoro::Task<> tache);

// Comme QCoro::waitFor, mais une exception de la tâche ressort ici au lieu de
// laisser la boucle tourner pour toujours.
template <typename T>
T attendre(QCoro::Task<T>&& tache) {
    std::exception_ptr erreur;
    if constexpr (std::is_void_v<T>) {
        auto enveloppe = [](QCoro::Task<T> t, std::exception_ptr& e) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        };
        attendreFin(enveloppe(std::move(tache), erreur));
        if (erreur)
            std::rethrow_exception(erreur);
    } else {
        std::optional<T> r;
        auto enveloppe = [](QCoro::Task<T> t, std::optional<T>& r, std::exception_ptr& e) -> QCoro::Task<> {
            try {
                r.emplace(co_await std::move(t));
            } catch (...) {
                e = std::current_exception();
            }
        };
        attendreFin(enveloppe(std::move(tache), r, erreur));
        if (erreur)
            std::rethrow_exception(erreur);
        return std::move(*r);
    }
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
