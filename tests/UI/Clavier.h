#pragma once
// Une touche appuyée puis relâchée sur un widget, comme au clavier.

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace Tests {

inline void touche(QWidget* cible, int cle, const QString& texte = {}) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &relache);
}

}  // namespace Tests
