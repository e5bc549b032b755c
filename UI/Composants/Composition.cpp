#include "Composition.h"

#include "Plateforme/Bureau/Compositeur.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace Composition {

namespace {
// À l'arrivée ou au départ du compositeur, les fenêtres translucides se
// repeignent : leurs coins et leurs fonds en dépendent.
void repeindreAuChangement() {
    static bool relie = false;
    if (relie || !qApp)
        return;
    relie = true;
    QObject::connect(&Plateforme::Compositeur::avis(), &Plateforme::AvisDuCompositeur::change, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_TranslucentBackground))
                w->update();
    });
}
}  // namespace

bool translucide() {
    repeindreAuChangement();
    return Plateforme::Compositeur::courant().present();
}

void suivre(QObject* proprietaire, std::function<void()> appliquer) {
    QObject::connect(&Plateforme::Compositeur::avis(), &Plateforme::AvisDuCompositeur::change, proprietaire,
                     [appliquer = std::move(appliquer)] { appliquer(); });
}

}  // namespace Composition
