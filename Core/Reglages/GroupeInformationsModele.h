#pragma once
// Les gestes du groupe « Informations » des réglages : écrire à l'adresse de
// contact (revérifiée, par la messagerie du bureau ; sans messagerie,
// l'adresse est copiée et un avertissement le dit) et la copier.

#include <QtCore/QString>

namespace Plateforme {
class Messagerie;
class PressePapiers;
}  // namespace Plateforme

namespace GroupeInformationsModele {

inline const QString sansMessagerie =
    QStringLiteral("Aucune messagerie n'est configurée sur cet appareil. L'adresse est copiée.");
inline const QString adresseCopiee = QStringLiteral("Adresse copiée.");

// Vrai quand la messagerie a pris l'adresse.
bool ecrire(const QString& adresse, Plateforme::Messagerie& messagerie, Plateforme::PressePapiers& pressePapiers);
void copier(const QString& adresse, Plateforme::PressePapiers& pressePapiers);

}  // namespace GroupeInformationsModele
