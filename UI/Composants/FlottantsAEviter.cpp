#include "FlottantsAEviter.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>

FlottantsAEviter& FlottantsAEviter::partage() {
    static FlottantsAEviter* f = new FlottantsAEviter;
    return *f;
}

FlottantsAEviter& FlottantsAEviter::cartes() {
    static FlottantsAEviter* f = new FlottantsAEviter;
    return *f;
}

void FlottantsAEviter::poser(const QObject* panneau, std::optional<QRect> ecran) {
    if (!panneau)
        return;
    if (ecran && !ecran->isEmpty()) {
        if (rectangles_.value(panneau) == *ecran && rectangles_.contains(panneau))
            return;
        rectangles_.insert(panneau, *ecran);
    } else if (!rectangles_.remove(panneau)) {
        return;
    }
    emit change();
}

QList<QRect> FlottantsAEviter::rectangles() const {
    return rectangles_.values();
}

int FlottantsAEviter::releve(const QRect& bande, const QList<QRect>& flottants, int ecart) {
    // La bande et l'écart voulu sous elle.
    const QRect zone = bande.adjusted(0, 0, 0, ecart);
    int r = 0;
    for (const QRect& f : flottants)
        if (zone.intersects(f))
            r = std::max(r, zone.bottom() + 1 - f.top());
    return r;
}

int FlottantsAEviter::ecartDeCote(const QRect& colonne, const QList<QRect>& flottants, int ecart, int largeurMin) {
    int r = 0;
    for (const QRect& f : flottants)
        if (f.left() - ecart <= colonne.right() && f.right() >= colonne.left())
            r = std::max(r, colonne.right() + 1 - (f.left() - ecart));
    return colonne.width() - r < largeurMin ? 0 : r;
}

GardeDuBas::GardeDuBas(QWidget* vue, QBoxLayout* pile, int marge, QWidget* bande)
    : QObject(vue), vue_(vue), pile_(pile), marge_(marge), bande_(bande) {
    vue->installEventFilter(this);
    if (bande)
        bande->installEventFilter(this);
    connect(&FlottantsAEviter::partage(), &FlottantsAEviter::change, this, &GardeDuBas::suivre);
}

bool GardeDuBas::eventFilter(QObject* objet, QEvent* e) {
    switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange:
            // Au tour suivant : la mise en page en cours a fini de poser la bande.
            if (!prevu_) {
                prevu_ = true;
                QTimer::singleShot(0, this, [this] {
                    prevu_ = false;
                    suivre();
                });
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(objet, e);
}

void GardeDuBas::suivre() {
    if (!vue_ || !pile_)
        return;
    // La fenêtre qui bouge déplace la bande à l'écran.
    if (QWidget* f = vue_->window(); f != fenetre_) {
        if (fenetre_)
            fenetre_->removeEventFilter(this);
        fenetre_ = f;
        if (f != vue_)
            f->installEventFilter(this);
    }
    int r = 0;
    if (bande_ && bande_->isVisible() && vue_->isVisible()) {
        // La bande à sa place sans relevé : ce qu'on relève ne compte pas.
        const QRect bande =
            QRect(bande_->mapToGlobal(QPoint(0, 0)), bande_->size()).translated(0, releve_);
        r = FlottantsAEviter::releve(bande, FlottantsAEviter::partage().rectangles(), ecart);
    }
    if (r == releve_)
        return;
    releve_ = r;
    const QMargins m = pile_->contentsMargins();
    pile_->setContentsMargins(m.left(), m.top(), m.right(), marge_ + r);
}
