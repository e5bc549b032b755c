/*
 * Holds one table of actions that widgets publish under a key, and finds the one that belongs to
 * the active window. The window is worked out at each lookup from the publishing widget, so a
 * widget that changes window needs no new publication.
 */
#include "UI/ValeursFocalisees.h"

#include <QtWidgets/QApplication>

#include <algorithm>

ValeursFocalisees& ValeursFocalisees::partagees() {
    // Never deleted, so it is not torn down among the statics at exit. The first call needs an
    // existing QApplication, since the constructor connects to it.
    static ValeursFocalisees* v = new ValeursFocalisees;
    return *v;
}

ValeursFocalisees::ValeursFocalisees() {
    connect(qApp, &QApplication::focusChanged, this, &ValeursFocalisees::changement);
}

void ValeursFocalisees::publier(QWidget* source, Cle cle, std::function<void()> action) {
    if (!source)
        return;
    // Tested before `valeurs_[source]` creates the entry. The entry stays even when its last
    // action is removed, so a source is connected once.
    if (!valeurs_.contains(source))
        connect(source, &QObject::destroyed, this, [this, source] {
            if (valeurs_.remove(source))
                emit changement();
        });
    auto& valeurs = valeurs_[source];
    const bool avant = valeurs.contains(int(cle));
    if (action)
        valeurs.insert(int(cle), std::move(action));
    else
        valeurs.remove(int(cle));
    // Les menus lisent l'action au moment de s'en servir : seule sa présence les change.
    if (avant != valeurs.contains(int(cle)))
        emit changement();
}

std::function<void()> ValeursFocalisees::valeur(Cle cle) const {
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return {};
    for (auto it = valeurs_.cbegin(); it != valeurs_.cend(); ++it)
        if (it.key()->window() == active && it->contains(int(cle)))
            return it->value(int(cle));
    return {};
}

void ValeursFocalisees::prendreLesTouches(QWidget* fenetre) {
    // Windows destroyed since the last call leave null pointers, dropped here.
    preneurs_.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    if (fenetre && !preneurs_.contains(fenetre))
        preneurs_.append(fenetre);
}

bool ValeursFocalisees::touchesPrises(const QWidget* source) const {
    const QWidget* fenetre = source ? source->window() : nullptr;
    return fenetre && std::any_of(preneurs_.cbegin(), preneurs_.cend(),
                                  [fenetre](const QPointer<QWidget>& p) { return p.data() == fenetre; });
}
