#pragma once
// Les valeurs de marque que partagent les écrans : le nom de la police des
// titres, la couleur d'un projet et les teintes des avatars.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace Marque {

// Le nom de la face des titres ("FunnelDisplay-ExtraBold" tant que
// l'enregistrement de la police ne l'a pas remplacé).
const QString& titreNom();
void definirTitreNom(const QString& nom);

// "#RGB" ou "#RRGGBB" (le # facultatif, espaces et tabulations autour) ;
// absent pour tout autre texte.
std::optional<QColor> couleurProjet(const std::optional<QString>& code);
// Les six teintes des avatars, dans l'ordre des rangs, construites une fois.
const QList<QColor>& teintesAvatar();
// L'une des six teintes, selon le rang (−1 : la sixième).
QColor teinteAvatar(std::optional<int> rang);

}  // namespace Marque
