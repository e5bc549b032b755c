#pragma once
// Les titres d'un menu, un séparateur écrit "—".

#include "Core/Apparence/ElementMenu.h"

#include <QtCore/QStringList>

namespace Tests {

inline QStringList titres(const ElementsMenu& menu) {
    QStringList r;
    for (const auto& e : menu)
        r.append(e.genre == ElementMenu::Genre::separateur ? QStringLiteral("—") : e.titre);
    return r;
}

}  // namespace Tests
