#pragma once
// Les actions nommées d'un widget, offertes aux technologies d'assistance
// (AT-SPI) à côté de ses actions ordinaires.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace BarreBasseNote {

// Ajoute à `w` une action nommée `nom` qui lance `agir`. À poser avant que
// l'interface d'accessibilité du widget ne soit demandée (à sa construction).
void nommerUneAction(QWidget* w, const QString& nom, std::function<void()> agir);

}  // namespace BarreBasseNote
