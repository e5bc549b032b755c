#pragma once
// Les feuilles que la vue d'un fil montre par-dessus, une à la fois. Les six
// premières sont celles du composeur, dans le même ordre et sous les mêmes
// noms : l'une se convertit en l'autre par son rang.

#include "Core/Composeur/FeuilleDuComposeur.h"

#include <QtCore/QString>

#include <optional>

enum class FeuilleDeDiscussion { modele, bases, connecteurs, boites, compte, comptes, espaceTravail, reglages, contexte };

namespace FeuillesDeDiscussion {
QString brute(FeuilleDeDiscussion f);
// Aucune feuille pour une chaîne qui n'est pas exactement l'une des neuf.
std::optional<FeuilleDeDiscussion> depuis(const QString& brute);
FeuilleDeDiscussion duComposeur(FeuilleDuComposeur f);
// Rien pour les trois feuilles propres au fil.
std::optional<FeuilleDuComposeur> versComposeur(FeuilleDeDiscussion f);
}  // namespace FeuillesDeDiscussion
