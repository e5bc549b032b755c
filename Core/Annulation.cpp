/*
 * Races a clock timer against the owner's destruction over one shared Course, whose finie flag
 * lets only the first arrival end the wait, normally or with Annulee.
 */
#include "Annulation.h"

namespace Annulation {

bool est(const std::exception& erreur) noexcept {
    return dynamic_cast<const Annulee*>(&erreur) != nullptr;
}

bool est(const std::exception_ptr& erreur) noexcept {
    if (!erreur)
        return false;
    try {
        std::rethrow_exception(erreur);
    } catch (const Annulee&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {

void reprendrePlusTard(std::coroutine_handle<> h) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}

}  // namespace detail

QCoro::Task<> attendre(QObject* proprietaire, qint64 ms) {
    auto c = std::make_shared<detail::Course<void>>();
    detail::surDepartDe(proprietaire, c);
    std::unique_ptr<Plateforme::Echeance> echeance;
    // A null owner has already finished the course with Annulee, so no timer is set and the await
    // below throws at once.
    if (!c->finie) {
        std::weak_ptr<detail::Course<void>> faible = c;
        echeance = Plateforme::Horloge::courante().programmer(ms, QCoreApplication::instance(), [faible] {
            if (auto c = faible.lock(); c && !c->finie)
                c->terminer(false);
        });
    }
    // Un objet d'attente nommé : g++ 12 détruit trop tôt certains temporaires
    // d'une expression co_await.
    detail::AttenteCourse<void> attente{c};
    co_await attente;
}

QCoro::Task<bool> attendreTantQue(QObject* proprietaire, std::function<bool()> tientEncore, qint64 limiteMs,
                                  qint64 pasMs) {
    const qint64 debut = Plateforme::Horloge::courante().monotoneMs();
    // The limit is tested between pauses only: with a step of 400 ms and a limit of 1000, the loop
    // ends at about 1200.
    while (tientEncore() && Plateforme::Horloge::courante().monotoneMs() - debut < limiteMs) {
        try {
            co_await attendre(proprietaire, pasMs);
        } catch (const Annulee&) {
            // Leaves without calling tientEncore again, since it may refer to the vanished owner.
            co_return false;
        }
    }
    co_return true;
}

}  // namespace Annulation
