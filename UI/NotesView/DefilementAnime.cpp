/*
 * Scrolls a list view smoothly to a row: the view's own scrollTo finds the target position, then
 * the animator writes each intermediate value to the scroll bar.
 */
#include "UI/NotesView/DefilementAnime.h"

#include "UI/Composants/Animateur.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <functional>

DefilementAnime::DefilementAnime(QAbstractItemView* liste) : QObject(liste), liste_(liste) {
    animateur_ = new Animateur(0, this);
    connect(animateur_, &Animateur::change, this, [this](double v) {
        if (liste_)
            liste_->verticalScrollBar()->setValue(int(std::lround(v)));
    });
}

void DefilementAnime::versLeRang(std::function<int()> rang) {
    // Queued, so rang() runs once control returns to the event loop and sees the rows as they are
    // then.
    QMetaObject::invokeMethod(
        this, [this, rang = std::move(rang)] { vers(rang()); }, Qt::QueuedConnection);
}

void DefilementAnime::vers(int rang) {
    if (rang < 0 || !liste_ || !liste_->model())
        return;
    // Mené pas à pas depuis la position actuelle jusqu'à celle que donne le moindre défilement.
    QScrollBar* barre = liste_->verticalScrollBar();
    const int depart = barre->value();
    // This jump only measures: from 100, if the row needs 340, cible reads 340 and the bar goes
    // back to 100.
    liste_->scrollTo(liste_->model()->index(rang, 0));
    const int cible = barre->value();
    barre->setValue(depart);
    // Restarts from the bar's real position, which may have moved since the animator's last value.
    animateur_->viser(depart, 0);
    animateur_->viser(cible, duree, Animateur::Courbe::entreeSortie);
}
