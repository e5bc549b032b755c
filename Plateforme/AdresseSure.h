#pragma once
// Ce qui peut porter des données de l'utilisateur : https, ou http vers
// cette machine seulement (localhost, une adresse de boucle locale).

#include <QtCore/QUrl>

namespace Plateforme {

bool adresseSure(const QUrl& adresse);

}  // namespace Plateforme
