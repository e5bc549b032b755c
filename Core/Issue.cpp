/*
 * Sorts a caught exception into an Issue that can be queried without throwing, and runs tasks that
 * nobody awaits.
 */
#include "Issue.h"

#include "Core/API/APIError.h"
#include "Core/Annulation.h"

#include <QtCore/QCoreApplication>

#include <functional>

namespace IssueDetail {

Issue<void> rangerEnCours() noexcept {
    Issue<void> issue;
    issue.erreur_ = std::current_exception();
    // Les pointeurs visent l'objet que garde erreur_ : il vit autant que l'issue.
    try {
        // Rethrowing recovers the concrete type. This must be called from inside a catch handler,
        // since a bare throw with no current exception terminates the program.
        throw;
    } catch (const APIError& e) {
        issue.vue_ = &e;
        issue.api_ = &e;
    } catch (const std::exception& e) {
        issue.vue_ = &e;
        issue.annulee_ = Annulation::est(e);
    } catch (...) {
    }
    return issue;
}

}  // namespace IssueDetail

int Issue<void>::statut() const noexcept {
    return api_ && api_->genre() == APIError::Genre::http ? api_->statut() : 0;
}

std::optional<QString> Issue<void>::corps() const {
    if (api_ && api_->genre() == APIError::Genre::http)
        return api_->corps();
    return std::nullopt;
}

std::optional<QString> Issue<void>::texte() const {
    if (!vue_ || annulee_)
        return std::nullopt;
    return descriptionDe(*vue_);
}

namespace {
QCoro::Task<> mener(QCoro::Task<> tache, std::function<void()> fin) {
    co_await essayer(std::move(tache));
    fin();
}
}  // namespace

void lancerEnFond(QCoro::Task<> tache) {
    // A QCoro task starts at once, so the callback may run before the assignment below completes.
    // Queuing the deletion leaves it to the event loop, once the holder is filled and mener has
    // run to its end.
    auto* porteur = new QCoro::Task<>();
    *porteur = mener(std::move(tache), [porteur] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [porteur] { delete porteur; }, Qt::QueuedConnection);
    });
}
