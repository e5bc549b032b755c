#include "UI/Composants/MenuContextuel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

bool MenuContextuel::ouvrir(QWidget* hote, QPoint ou, const std::function<void(QMenu&)>& remplir) {
    QPointer<QWidget> garde(hote);
    QPointer<QMenu> menu = new QMenu(hote);
    remplir(*menu);
    menu->exec(ou);
    delete menu.data();
    return !garde.isNull();
}
