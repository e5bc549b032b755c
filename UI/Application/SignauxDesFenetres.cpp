/*
 * Watches the events of the whole application and turns four kinds of them into signals that carry
 * the widget concerned. One filter on qApp does the work, installed by the constructor at the
 * first call to partage(), so the QApplication must exist by then. The two static tests keep no
 * state and can be called at any time.
 */
#include "SignauxDesFenetres.h"

#include "FenetrePrincipale.h"

#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

SignauxDesFenetres& SignauxDesFenetres::partage() {
    // Allocated and never deleted, so no destructor runs while the process tears down its statics.
    static SignauxDesFenetres* s = new SignauxDesFenetres;
    return *s;
}

SignauxDesFenetres::SignauxDesFenetres() {
    qApp->installEventFilter(this);
}

bool SignauxDesFenetres::estUnPanneau(const QWidget* f) {
    return f && f->windowType() == Qt::Tool;
}

bool SignauxDesFenetres::exposee(const QWidget* f) {
    return f && f->isVisible() && !f->isMinimized() && f->windowHandle() && f->windowHandle()->isExposed();
}

bool SignauxDesFenetres::eventFilter(QObject* objet, QEvent* evenement) {
    switch (evenement->type()) {
        case QEvent::Close:
            if (auto* w = qobject_cast<QWidget*>(objet); w && w->isWindow())
                emit vaSeFermer(w);
            break;
        case QEvent::WindowStateChange:
            if (auto* w = qobject_cast<QWidget*>(objet); w && w->isWindow())
                emit reductionChange(w);
            break;
        case QEvent::WindowActivate:
            // L'activation descend aussi aux enfants : seule la fenêtre compte.
            if (auto* w = qobject_cast<QWidget*>(objet); w && FenetrePrincipale::estPrincipale(w))
                emit principaleActivee(w);
            break;
        case QEvent::Expose:
            // L'exposition arrive à la fenêtre native, pas au widget.
            if (auto* fenetre = qobject_cast<QWindow*>(objet))
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == fenetre) {
                        // One native window serves at most one top-level widget here: the search
                        // stops at the first match.
                        emit expositionChange(w);
                        break;
                    }
            break;
        default:
            break;
    }
    // False lets the event go on to its target.
    return false;
}
