/*
 * Holds the process-wide sleep watcher behind an atomic pointer, with an in-memory one as fallback
 * whose methods only change fields and emit signals.
 */
#include "Veille.h"

#include <atomic>

namespace Plateforme {

namespace {
std::atomic<Veille*> installee{nullptr};
}

Veille& Veille::courante() {
    static VeilleEnMemoire inerte;
    Veille* v = installee.load();
    return v ? *v : static_cast<Veille&>(inerte);
}

void Veille::installer(Veille* veille) {
    // Ownership is not taken: the caller keeps the object alive until another pointer, or null,
    // replaces it.
    installee.store(veille);
}

void VeilleEnMemoire::liberer() {
    delaiRetenu_ = false;
}

void VeilleEnMemoire::commencerActivite(const QString& raison) {
    activite_ = raison;
}

void VeilleEnMemoire::finirActivite() {
    activite_.reset();
}

void VeilleEnMemoire::endormir() {
    delaiRetenu_ = true;
    emit veilleImminente();
}

void VeilleEnMemoire::reveiller() {
    emit reveil();
}

void VeilleEnMemoire::changerSession(bool active) {
    if (active == sessionActive_)
        return;
    sessionActive_ = active;
    emit sessionActiveChangee(active);
}

}  // namespace Plateforme
