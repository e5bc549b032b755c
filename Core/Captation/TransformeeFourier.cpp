/*
 * Runs real Fourier transforms through FFTW, converting between its n/2 + 1 bins and the packed
 * n/2 layout. Both directions copy through the same two work buffers, so one instance must not run
 * two transforms at once. Planning and destruction take a process-wide lock; executions take none.
 */
#include "TransformeeFourier.h"

#include <QtCore/QtGlobal>

#include <fftw3.h>

#include <algorithm>
#include <mutex>

namespace Captation {

namespace {

// Le planificateur n'accepte qu'un appelant à la fois, préparation comme
// destruction ; seule l'exécution d'un plan est sûre entre fils.
std::mutex& verrouPlanificateur() {
    static std::mutex verrou;
    return verrou;
}

}  // namespace

struct TransformeeFourier::Plans {
    float* reel = nullptr;
    fftwf_complex* spectre = nullptr;
    fftwf_plan aller = nullptr;
    fftwf_plan retour = nullptr;
};

// A log2n of 0 is raised to 1, giving 2 points. n_ is computed from the clamped log2n_, which
// relies on log2n_ being declared before it.
TransformeeFourier::TransformeeFourier(unsigned log2n)
    : log2n_(std::max(1u, log2n)), n_(1 << log2n_), plans_(std::make_unique<Plans>()) {
    const int n = n_;
    const int cases = n / 2 + 1;
    std::lock_guard verrou(verrouPlanificateur());
    plans_->reel = fftwf_alloc_real(static_cast<size_t>(n));
    plans_->spectre = fftwf_alloc_complex(static_cast<size_t>(cases));
    if (plans_->reel && plans_->spectre) {
        plans_->aller = fftwf_plan_dft_r2c_1d(n, plans_->reel, plans_->spectre, FFTW_ESTIMATE);
        plans_->retour = fftwf_plan_dft_c2r_1d(n, plans_->spectre, plans_->reel, FFTW_ESTIMATE);
    }
    if (!plans_->aller || !plans_->retour)
        qFatal("la préparation de la transformée FFTW a échoué (2^%u points)", log2n_);
    std::fill(plans_->reel, plans_->reel + n, 0.0f);
}

TransformeeFourier::~TransformeeFourier() {
    std::lock_guard verrou(verrouPlanificateur());
    fftwf_destroy_plan(plans_->aller);
    fftwf_destroy_plan(plans_->retour);
    fftwf_free(plans_->reel);
    fftwf_free(plans_->spectre);
}

void TransformeeFourier::avant(const float* signal, float* re, float* im) {
    const int moitie = n_ / 2;
    std::copy(signal, signal + n_, plans_->reel);
    fftwf_execute(plans_->aller);
    const fftwf_complex* x = plans_->spectre;
    // With n = 8 there are bins 0 to 4. Bins 0 and 4 are purely real, so bin 4 fits in im[0].
    re[0] = 2.0f * x[0][0];
    im[0] = 2.0f * x[moitie][0];
    for (int k = 1; k < moitie; ++k) {
        re[k] = 2.0f * x[k][0];
        im[k] = 2.0f * x[k][1];
    }
}

void TransformeeFourier::inverse(const float* re, const float* im, float* signal) {
    const int moitie = n_ / 2;
    fftwf_complex* x = plans_->spectre;
    // FFTW may overwrite the spectrum while executing this plan, so each call refills every bin.
    // Eight samples of 1 come back as 16: bin 0 is 8, doubled by avant, with no division here.
    x[0][0] = re[0];
    x[0][1] = 0.0f;
    x[moitie][0] = im[0];
    x[moitie][1] = 0.0f;
    for (int k = 1; k < moitie; ++k) {
        x[k][0] = re[k];
        x[k][1] = im[k];
    }
    fftwf_execute(plans_->retour);
    std::copy(plans_->reel, plans_->reel + n_, signal);
}

}  // namespace Captation
