#pragma once
// Les aides des essais des vues de la recherche : quelques tours de boucle,
// et les textes visibles d'une vue.

#include "UI/Composants/Texte.h"

#include <QtWidgets/QApplication>

namespace Tests {

inline void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline QStringList textesDe(const QWidget* w) {
    QStringList t;
    for (const Texte* x : w->findChildren<Texte*>())
        if (x->isVisibleTo(w))
            t << x->text();
    return t;
}

}  // namespace Tests
