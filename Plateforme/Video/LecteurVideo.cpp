/*
 * Keeps one process-wide factory that creer calls, and moves the in-memory player, whose
 * lectureChangee goes out only when the playing state really flips.
 */
#include "Plateforme/Video/LecteurVideo.h"

namespace Plateforme {

namespace {
FabriqueDeLecteur& fabrique() {
    static FabriqueDeLecteur f;
    return f;
}
}  // namespace

void LecteursVideo::definirFabrique(FabriqueDeLecteur f) {
    fabrique() = std::move(f);
}

bool LecteursVideo::disponible() {
    return bool(fabrique());
}

std::unique_ptr<LecteurVideo> LecteursVideo::creer(const QUrl& adresse) {
    return fabrique() ? fabrique()(adresse) : nullptr;
}

void LecteurVideoDouble::lire() {
    if (joue_)
        return;
    joue_ = true;
    emit lectureChangee(true);
}

void LecteurVideoDouble::pause() {
    // Counted even when nothing plays: pauses() tells the calls, not the changes.
    ++pauses_;
    if (!joue_)
        return;
    joue_ = false;
    emit lectureChangee(false);
}

void LecteurVideoDouble::chercher(double secondes) {
    recherches_ << secondes;
    position_ = secondes;
}

void LecteurVideoDouble::terminer() {
    // A known duration moves the position before either signal, so slots read the end position.
    if (duree_)
        position_ = *duree_;
    if (joue_) {
        joue_ = false;
        emit lectureChangee(false);
    }
    emit fin();
}

}  // namespace Plateforme
