#pragma once
// Les fenêtres translucides de la trousse (feuilles, menus, volets, bulles)
// et le compositeur du bureau : avec lui, leurs marges transparentes, leurs
// ombres et leurs coins arrondis ; sans lui (X11 nu), où la transparence se
// peint en noir, elles se dessinent opaques, à angles droits, sans marge ni
// ombre. Elles suivent son arrivée et son départ.

#include <QtCore/QMargins>
#include <QtCore/QObject>

#include <functional>

namespace Composition {

// Vrai quand un compositeur mêle la transparence des fenêtres.
bool translucide();
// Les marges d'ombre, nulles sans compositeur.
inline QMargins marges(const QMargins& avecCompositeur) {
    return translucide() ? avecCompositeur : QMargins();
}
// Le rayon des coins, nul sans compositeur.
inline double rayon(double avecCompositeur) {
    return translucide() ? avecCompositeur : 0;
}
// Appelle `appliquer` à chaque arrivée ou départ du compositeur, tant que
// `proprietaire` vit.
void suivre(QObject* proprietaire, std::function<void()> appliquer);

}  // namespace Composition
