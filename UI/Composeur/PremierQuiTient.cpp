/*
 * Picks, at each resize or on request, the first present candidate whose width fits, and has it
 * lay out the shared content.
 */
#include "PremierQuiTient.h"

#include <QtWidgets/QVBoxLayout>

#include <cmath>

PremierQuiTient::PremierQuiTient(QWidget* contenu, QList<Candidat> candidats, QWidget* parent)
    : QWidget(parent), contenu_(contenu), candidats_(std::move(candidats)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    contenu_->setParent(this);
    l->addWidget(contenu_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int PremierQuiTient::choisir(const QList<Candidat>& candidats, double largeur) {
    int dernier = -1;
    for (int i = 0; i < candidats.size(); ++i) {
        const Candidat& c = candidats[i];
        if (c.present && !c.present())
            continue;
        // The tiny margin absorbs rounding: a demand of 200.0000001 still fits in 200.
        if (c.largeur() <= largeur + 1e-6)
            return i;
        dernier = i;
    }
    return dernier;
}

void PremierQuiTient::revoir() {
    const int i = choisir(candidats_, width());
    if (i >= 0)
        candidats_[i].poser();
    // Geometry is announced on a real change of choice, so a resize does not keep triggering new
    // layouts.
    if (i != choisi_) {
        choisi_ = i;
        updateGeometry();
    }
}

QSize PremierQuiTient::sizeHint() const {
    // Asks for the first present candidate's width, not the current one's, so a wider form can
    // return when room allows.
    for (const Candidat& c : candidats_)
        if (!c.present || c.present())
            return {int(std::ceil(c.largeur())), contenu_->sizeHint().height()};
    return contenu_->sizeHint();
}

QSize PremierQuiTient::minimumSizeHint() const {
    return {0, contenu_->minimumSizeHint().height()};
}

void PremierQuiTient::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    revoir();
}
