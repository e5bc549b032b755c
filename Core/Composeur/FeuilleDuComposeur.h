#pragma once
// Les feuilles que le composeur et son menu « + » demandent à la vue du fil
// d'ouvrir ; chacune se nomme par sa valeur brute.

#include <QtCore/QString>

#include <optional>

enum class FeuilleDuComposeur { modele, bases, connecteurs, boites, compte, comptes };

namespace FeuillesDuComposeur {
QString brute(FeuilleDuComposeur f);
// Aucune feuille pour une chaîne qui n'est pas exactement une valeur brute.
std::optional<FeuilleDuComposeur> depuis(const QString& brute);
}  // namespace FeuillesDuComposeur
