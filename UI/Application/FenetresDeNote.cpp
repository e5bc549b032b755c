/*
 * Keeps a registry from witness widgets to the note each one stands for, and answers which windows
 * show a note. A witness declares or withdraws itself whenever a parent in its chain changes, and
 * withdraws when destroyed. Windows are not stored: they are asked of the live witnesses at each
 * query.
 */
#include "FenetresDeNote.h"

#include "UI/Application/SignauxDesFenetres.h"

#include <QtCore/QEvent>

FenetresDeNote& FenetresDeNote::partage() {
    static FenetresDeNote* f = new FenetresDeNote;
    return *f;
}

QList<QWidget*> FenetresDeNote::fenetres(const QString& noteId, bool aPart) const {
    QList<QWidget*> liste;
    for (const Temoin& t : temoins_) {
        if (t.note != noteId || (aPart && !t.aPart) || !t.vue)
            continue;
        // Une fenêtre et la page qu'elle montre déclarent chacune la note : une fois.
        if (QWidget* f = t.vue->fenetre(); f && !liste.contains(f))
            liste.append(f);
    }
    return liste;
}

// The witnesses sit in a hash, so when several windows qualify, which one is returned follows no
// set order.
QWidget* FenetresDeNote::fenetreALEcran(const QString& noteId) const {
    for (QWidget* f : fenetres(noteId, false))
        if (f->isVisible() && !f->isMinimized() && SignauxDesFenetres::exposee(f))
            return f;
    return nullptr;
}

// Inserting under the same key replaces the earlier declaration, so a witness counts once. Without
// a host window it is withdrawn instead.
void FenetresDeNote::declarer(TemoinDeFenetreDeNote* temoin) {
    if (temoin->fenetre()) {
        temoins_.insert(temoin, {temoin, temoin->noteId(), temoin->enFenetre()});
        emit changement();
        return;
    }
    retirer(temoin);
}

// The pointer serves only as a key, which lets the destructor call this; an unknown witness emits
// nothing.
void FenetresDeNote::retirer(const TemoinDeFenetreDeNote* temoin) {
    if (temoins_.remove(temoin))
        emit changement();
}

TemoinDeFenetreDeNote::TemoinDeFenetreDeNote(QString noteId, bool enFenetre, QWidget* parent)
    : QWidget(parent), noteId_(std::move(noteId)), enFenetre_(enFenetre) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    suivreLaLignee();
}

TemoinDeFenetreDeNote::~TemoinDeFenetreDeNote() {
    FenetresDeNote::partage().retirer(this);
}

// window() returns the widget itself when it has no parent, which does not count as a host.
QWidget* TemoinDeFenetreDeNote::fenetre() const {
    QWidget* f = window();
    return f == this ? nullptr : f;
}

void TemoinDeFenetreDeNote::mettreAJour(const QString& noteId, bool enFenetre) {
    if (noteId == noteId_ && enFenetre == enFenetre_)
        return;
    noteId_ = noteId;
    enFenetre_ = enFenetre;
    FenetresDeNote::partage().declarer(this);
}

// The old filters go first, otherwise former ancestors would keep reporting here. Ancestors
// already destroyed read as null and are skipped.
void TemoinDeFenetreDeNote::suivreLaLignee() {
    for (const auto& w : lignee_)
        if (w)
            w->removeEventFilter(this);
    lignee_.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        lignee_.append(w);
    }
    if (fenetre())
        FenetresDeNote::partage().declarer(this);
    else
        FenetresDeNote::partage().retirer(this);
}

bool TemoinDeFenetreDeNote::event(QEvent* evenement) {
    const bool r = QWidget::event(evenement);
    if (evenement->type() == QEvent::ParentChange)
        suivreLaLignee();
    return r;
}

bool TemoinDeFenetreDeNote::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::ParentChange)
        suivreLaLignee();
    return QWidget::eventFilter(objet, evenement);
}
