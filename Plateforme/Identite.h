#pragma once
// Le nom de l'application sur le bureau : son entrée (.desktop), son icône
// dans le thème, son nom sur le bus de session.

#include <QtCore/QString>

namespace Plateforme {

inline const QString identifiantDeLApplication = QStringLiteral("fr.quorel.assistant");

}  // namespace Plateforme
