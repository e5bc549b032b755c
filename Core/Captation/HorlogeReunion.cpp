/*
 * Converts host instants to meeting time through a chronology made of a start, closed pauses and
 * at most one open pause. demarrer creates it, suspendre opens a pause and reprendre moves that
 * pause to the closed list, while queries read the same state under the mutex. Pausing or resuming
 * does nothing before a chronology exists or when already in the requested state.
 */
#include "Core/Captation/HorlogeReunion.h"

#include "Plateforme/Horloge.h"

#include <algorithm>

namespace Captation {

// The default reader looks up the current program clock at each call instead of capturing it once.
HorlogeReunion::HorlogeReunion(Hote hote)
    : hote_(hote ? std::move(hote) : Hote([] { return Plateforme::Horloge::courante().hoteNs(); })) {}

void HorlogeReunion::demarrer() {
    // The clock is read before locking, here and in the pause methods, so a caller-supplied
    // function never runs while the mutex is held.
    const std::uint64_t t = hote_();
    std::lock_guard garde(verrou_);
    chronologie_ = ChronologieReunion{t, {}, std::nullopt};
    suspendue_ = false;
}

void HorlogeReunion::suspendre() {
    const std::uint64_t t = hote_();
    std::lock_guard garde(verrou_);
    if (suspendue_ || !chronologie_)
        return;
    chronologie_->suspendre(t);
    suspendue_ = true;
}

void HorlogeReunion::reprendre() {
    const std::uint64_t t = hote_();
    std::lock_guard garde(verrou_);
    if (!suspendue_ || !chronologie_)
        return;
    if (const auto debut = chronologie_->ouverte) {
        // Since t was read before the lock, it can precede the start of a pause opened by another
        // thread; the maximum then gives an empty pause rather than one that ends before it
        // begins.
        chronologie_->closes.push_back({*debut, std::max(*debut, t)});
        chronologie_->ouverte.reset();
    }
    suspendue_ = false;
}

bool HorlogeReunion::estSuspendu(std::uint64_t hoteNs) const {
    std::lock_guard garde(verrou_);
    if (!chronologie_)
        return false;
    for (const auto& s : chronologie_->closes)
        if (s.debut <= hoteNs && hoteNs < s.fin)
            return true;
    return chronologie_->ouverte && hoteNs >= *chronologie_->ouverte;
}

double HorlogeReunion::reunion(std::uint64_t hoteNs) const {
    std::lock_guard garde(verrou_);
    return chronologie_ ? chronologie_->reunion(hoteNs) : 0.0;
}

double HorlogeReunion::maintenant() const {
    return reunion(hote_());
}

std::optional<ChronologieReunion> HorlogeReunion::chronologie() const {
    std::lock_guard garde(verrou_);
    return chronologie_;
}

void HorlogeReunion::poserChronologie(std::optional<ChronologieReunion> chronologie) {
    std::lock_guard garde(verrou_);
    chronologie_ = std::move(chronologie);
}

bool HorlogeReunion::suspendue() const {
    std::lock_guard garde(verrou_);
    return suspendue_;
}

}  // namespace Captation
