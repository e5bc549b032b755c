/*
 * Gives each hovered row a level between 0 and 1 that a painter can read through niveau. Mouse
 * events on the viewport reach survoler, which sends the row left towards 0 and the new one
 * towards 1. Levels are keyed by the row's identity text, not its index.
 */
#include "UI/NotesView/SurvolDesRangees.h"

#include "UI/Composants/Animateur.h"
#include "UI/Theme.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>

#include <utility>

SurvolDesRangees::SurvolDesRangees(QAbstractItemView* vue, int role) : QObject(vue), vue_(vue), role_(role) {
    // Without tracking, moves arrive only while a button is held.
    vue_->viewport()->setMouseTracking(true);
    vue_->viewport()->installEventFilter(this);
}

double SurvolDesRangees::niveau(const QModelIndex& rangee) const {
    const Animateur* a = niveaux_.value(rangee.data(role_).toString());
    return a ? a->valeur() : 0;
}

bool SurvolDesRangees::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == vue_->viewport()) {
        if (evenement->type() == QEvent::MouseMove) {
            const QModelIndex i = vue_->indexAt(static_cast<QMouseEvent*>(evenement)->position().toPoint());
            // An empty identity means no row, so empty space under the pointer acts like leaving
            // the view.
            survoler(i.isValid() ? i.data(role_).toString() : QString());
        } else if (evenement->type() == QEvent::Leave) {
            survoler(QString());
        }
    }
    return QObject::eventFilter(objet, evenement);
}

void SurvolDesRangees::survoler(const QString& identite) {
    if (identite == courante_)
        return;
    const int ms = Theme::mouvementReduit() ? 0 : duree;
    // The current row changes before the old one is aimed at 0, because the release test below
    // compares against it.
    const QString quittee = std::exchange(courante_, identite);
    if (Animateur* a = niveaux_.value(quittee))
        a->viser(0, ms);
    if (identite.isEmpty())
        return;
    Animateur*& a = niveaux_[identite];
    if (!a) {
        a = new Animateur(0, this);
        connect(a, &Animateur::change, this, [this, a, identite](double v) {
            vue_->viewport()->update();
            // Revenue à zéro, la rangée quittée rend son animateur : il n'en reste qu'autant que de rangées en
            // mouvement.
            if (v <= 0 && !a->enMouvement() && identite != courante_ && niveaux_.value(identite) == a) {
                niveaux_.remove(identite);
                // Deferred, since this runs inside the animator's own signal.
                a->deleteLater();
            }
        });
    }
    a->viser(1, ms);
}
