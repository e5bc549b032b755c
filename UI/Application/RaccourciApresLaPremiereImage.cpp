/*
 * Puts off choosing and installing the desktop's shortcut until liberer runs. Before that,
 * installer only records the request; afterwards it goes straight to the chosen object, whose
 * three signals are relayed as this object's own.
 */
#include "RaccourciApresLaPremiereImage.h"

RaccourciApresLaPremiereImage::RaccourciApresLaPremiereImage(Choix choix) : choix_(std::move(choix)) {}

RaccourciApresLaPremiereImage::~RaccourciApresLaPremiereImage() = default;

void RaccourciApresLaPremiereImage::installer() {
    if (moyen_) {
        moyen_->installer();
        return;
    }
    demande_ = true;
}

void RaccourciApresLaPremiereImage::liberer() {
    if (libere_)
        return;
    libere_ = true;
    moyen_ = choix_();
    if (!moyen_)
        moyen_ = std::make_unique<Plateforme::RaccourciAbsent>();
    // Connected before the pending installation starts, so an answer emitted during that call is
    // relayed too.
    connect(moyen_.get(), &RaccourciDuBureau::pris, this, &RaccourciDuBureau::pris);
    connect(moyen_.get(), &RaccourciDuBureau::refuse, this, &RaccourciDuBureau::refuse);
    connect(moyen_.get(), &RaccourciDuBureau::presse, this, &RaccourciDuBureau::presse);
    if (demande_)
        moyen_->installer();
}
