#pragma once
// Le contenu d'une feuille de l'éditeur avant ses lignes : une colonne sans
// marge, 12 points entre ses éléments.

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

inline QWidget* contenuDeFeuille() {
    auto* w = new QWidget;
    auto* pile = new QVBoxLayout(w);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    return w;
}
