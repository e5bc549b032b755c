#pragma once
// Ce que partagent les tests des cadres : une fenêtre au fond du thème sur
// l'horloge virtuelle, et les touches envoyées là où est le clavier.

#include "Rendus.h"
#include "UI/Composants/CadreDeFeuille.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>

#include <memory>

namespace Cadres {

class Fixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
        fenetre->resize(900, 640);
        fenetre->show();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Rendus::AvecHorloge::TearDown();
    }
    static void tour() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

inline void taper(QWidget* f, int touche, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* cible = f->focusWidget() ? f->focusWidget() : f;
    QKeyEvent appui(QEvent::KeyPress, touche, mods);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, mods);
    QApplication::sendEvent(cible, &relache);
}

inline bool ouverte(const QPointer<FeuilleModale>& f) {
    return f && f->isVisible();
}

}  // namespace Cadres
