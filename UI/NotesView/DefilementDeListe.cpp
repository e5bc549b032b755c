/*
 * Brings a requested row of a list into view with a glide. The request is queued to the next turn
 * of the event loop, the list's own scrolling finds the target value, and the animator then drives
 * the scroll bar there.
 */
#include "UI/NotesView/DefilementDeListe.h"

#include "UI/Composants/Animateur.h"
#include "UI/Theme.h"

#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <cmath>

DefilementDeListe::DefilementDeListe(QListView* liste) : QObject(liste), liste_(liste), anime_(new Animateur(0, this)) {
    connect(anime_, &Animateur::change, this,
            [this](double v) { liste_->verticalScrollBar()->setValue(int(std::lround(v))); });
}

void DefilementDeListe::demander(std::function<QModelIndex()> rangee) {
    QMetaObject::invokeMethod(
        this, [this, rangee = std::move(rangee)] { defiler(rangee()); }, Qt::QueuedConnection);
}

void DefilementDeListe::defiler(const QModelIndex& rangee) {
    if (!rangee.isValid())
        return;
    // La cible que donne `scrollTo`, puis le retour au départ pour y glisser.
    QScrollBar* barre = liste_->verticalScrollBar();
    const int depart = barre->value();
    liste_->scrollTo(rangee);
    const int cible = barre->value();
    barre->setValue(depart);
    // A zero duration sets the animator to the bar's present value; without it the glide would
    // leave from where the previous one ended.
    anime_->viser(depart, 0);
    // D'un coup en mouvement réduit.
    anime_->viser(cible, Theme::mouvementReduit() ? 0 : duree, Animateur::Courbe::entreeSortie);
}
