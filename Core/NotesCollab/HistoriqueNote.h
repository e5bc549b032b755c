#pragma once
// Les libellés français des dates de versions, d'activité et de commentaires,
// dans le fuseau de l'appareil.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

enum class EtatDeSegment { inchange, ajoute, modifie, supprime };

// Un segment d'une version lu en blocs ; `id` : sa place, depuis 0.
struct SegmentLu {
    qint64 id = 0;
    EtatDeSegment etat = EtatDeSegment::inchange;
    QList<BlocNote> blocs;
};

namespace HistoriqueNote {

// Les segments d'une version : un état inconnu (ou d'une autre casse) est `inchange`.
QList<SegmentLu> segmentsLus(const VersionDeNote& version);

// La première page relue devant ce qui est montré : les pages plus anciennes
// restent derrière quand elles la rejoignent, sinon tout est remplacé.
ActiviteDeNote fusionnerPremierePage(const QList<EvenementDActivite>& courants,
                                     const std::optional<QString>& suiteCourante, const ActiviteDeNote& premiere);

// « Aujourd'hui à 14:05 », « Hier à 23:59 », « 3 mars 2025 à 17:40 » ; vide
// pour une date illisible.
QString dateEtHeureDeVersion(const std::optional<QString>& iso, const QDateTime& maintenant);
// « Version d'aujourd'hui à … », « Version d'hier à … », « Version du … ».
QString ligneVersionDu(const std::optional<QString>& iso, const QDateTime& maintenant);

}  // namespace HistoriqueNote
