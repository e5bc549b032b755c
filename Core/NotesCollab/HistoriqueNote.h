#pragma once
// Les libellés français des dates de versions, d'activité et de commentaires,
// dans le fuseau de l'appareil.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace HistoriqueNote {

// « Aujourd'hui à 14:05 », « Hier à 23:59 », « 3 mars 2025 à 17:40 » ; vide
// pour une date illisible.
QString dateEtHeureDeVersion(const std::optional<QString>& iso, const QDateTime& maintenant);
// « Version d'aujourd'hui à … », « Version d'hier à … », « Version du … ».
QString ligneVersionDu(const std::optional<QString>& iso, const QDateTime& maintenant);

}  // namespace HistoriqueNote
