#pragma once
// La marge d'une page : active, 56 points de chaque côté, au plus 832 points
// de large, centrée dans toute la largeur ; inactive, le contenu tel quel.

#include <QtWidgets/QWidget>

namespace MargeDePage {
inline constexpr int marge = 56;
inline constexpr int largeurMax = 832;
// Rend la vue à poser : le contenu lui-même quand la marge est inactive.
QWidget* appliquer(QWidget* contenu, bool active, QWidget* parent = nullptr);
}  // namespace MargeDePage
