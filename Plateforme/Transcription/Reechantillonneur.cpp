/*
 * Wraps one mono soxr stream: the constructor opens it, convertir feeds it block after block,
 * vider draws out the tail once the input has ended, and the destructor frees it. When creation
 * fails etat_ stays null, and both conversion methods then return false without touching their
 * output.
 */
#include "Plateforme/Transcription/Reechantillonneur.h"

#include <soxr.h>

#include <cmath>

namespace Plateforme {

struct Reechantillonneur::Etat {
    soxr_t soxr = nullptr;
};

Reechantillonneur::Reechantillonneur(double debitEntree, double debitSortie)
    : entree_(debitEntree), sortie_(debitSortie) {
    // The negated comparisons refuse NaN too; infinity passes them and is caught by isfinite.
    if (!(debitEntree > 0) || !(debitSortie > 0) || !std::isfinite(debitEntree) || !std::isfinite(debitSortie))
        return;
    soxr_error_t erreur = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t qualite = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t s = soxr_create(debitEntree, debitSortie, 1, &erreur, &io, &qualite, nullptr);
    if (erreur || !s) {
        if (s)
            soxr_delete(s);
        return;
    }
    etat_ = new Etat{s};
}

Reechantillonneur::~Reechantillonneur() {
    if (etat_) {
        soxr_delete(etat_->soxr);
        delete etat_;
    }
}

bool Reechantillonneur::convertir(const float* echantillons, std::size_t nombre, std::vector<float>& sortie) {
    if (!etat_)
        return false;
    // Expected output plus a margin: 480 samples from 48000 to 16000 get 160 + 1024 = 1184 places,
    // cut back below to what was written.
    const std::size_t place = std::size_t(double(nombre) * (sortie_ / entree_)) + 1024;
    const std::size_t avant = sortie.size();
    sortie.resize(avant + place);
    std::size_t lus = 0, ecrits = 0;
    const soxr_error_t erreur =
        soxr_process(etat_->soxr, echantillons, nombre, &lus, sortie.data() + avant, place, &ecrits);
    sortie.resize(avant + (erreur ? 0 : ecrits));
    return !erreur;
}

bool Reechantillonneur::vider(std::vector<float>& sortie) {
    if (!etat_)
        return false;
    // A null input tells soxr the signal is over; each turn takes up to 4096 samples until one
    // yields none.
    for (;;) {
        const std::size_t avant = sortie.size();
        sortie.resize(avant + 4096);
        std::size_t ecrits = 0;
        const soxr_error_t erreur =
            soxr_process(etat_->soxr, nullptr, 0, nullptr, sortie.data() + avant, 4096, &ecrits);
        sortie.resize(avant + (erreur ? 0 : ecrits));
        if (erreur)
            return false;
        if (ecrits == 0)
            return true;
    }
}

}  // namespace Plateforme
