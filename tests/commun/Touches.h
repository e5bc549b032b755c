#pragma once
// Des touches servies l'une après l'autre, chacune à ce qui a le clavier à son
// arrivée, comme depuis le serveur d'affichage, sans tourner la boucle entre
// elles : une frappe rapide, ou une machine chargée.

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <initializer_list>
#include <utility>

namespace Tests {

// Faux dès qu'une touche ne trouve rien qui ait le clavier.
inline bool toucherAuFocus(std::initializer_list<std::pair<Qt::Key, QString>> touches) {
    for (const auto& [touche, texte] : touches) {
        QWidget* cible = QApplication::focusWidget();
        if (!cible)
            return false;
        QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
        QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
        QApplication::sendEvent(cible, &appui);
        QApplication::sendEvent(cible, &relache);
    }
    return true;
}

}  // namespace Tests
