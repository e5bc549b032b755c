#pragma once
// La fenêtre des essais d'un écran : une feuille de rendu, sa barre de
// fenêtre posée en haut (les en-têtes d'écran y montent), l'écran dessous.

#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace Tests {

// La feuille et sa barre ; l'écran se pose ensuite par `poserLEcran`.
inline std::unique_ptr<Rendus::Feuille> feuilleAvecBarre(Aspect aspect) {
    auto feuille = std::make_unique<Rendus::Feuille>(aspect);
    auto* l = new QVBoxLayout(feuille.get());
    l->setContentsMargins(0, 0, 0, 0);
    auto* barre = new BarreDeFenetre;
    l->addWidget(barre);
    Chrome::poser(feuille.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    return feuille;
}

// L'écran sous la barre, toute la place qui reste ; la feuille montrée à cette taille.
inline void poserLEcran(Rendus::Feuille& feuille, QWidget* ecran, QSize taille) {
    static_cast<QVBoxLayout*>(feuille.layout())->addWidget(ecran, 1);
    feuille.resize(taille);
    feuille.show();
}

}  // namespace Tests
