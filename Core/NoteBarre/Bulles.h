#pragma once
// Les bulles d'une transcription de réunion : leur côté, leur ligne d'en-tête,
// les intervenants avec leur marque « lu à l'écran », et le texte du minuteur.

#include "Core/Modeles/Notes/MiseEnPageNote.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace NoteBarre {

enum class CoteDeBulle { droite, gauche };
QString brut(CoteDeBulle c);

// La voie d'un tour telle qu'elle est rangée avec lui ("micro", "systeme").
enum class VoieDeTour { micro, systeme };
std::optional<VoieDeTour> voieDepuisBrut(const QString& brut);
std::optional<VoieDeTour> voieDepuisBrut(const std::optional<QString>& brut);

enum class SourceDeCaptation { microSeul, applications, toutLeMac };
std::optional<SourceDeCaptation> sourceDepuisBrut(const QString& brut);
std::optional<SourceDeCaptation> sourceDepuisBrut(const std::optional<QString>& brut);

struct IntervenantDeReunion {
    QString nom;
    bool lu = false;
    bool operator==(const IntervenantDeReunion&) const = default;
};

CoteDeBulle coteDuTour(std::optional<VoieDeTour> voie, const QString& locuteur,
                       std::optional<SourceDeCaptation> source);
QString enTeteDeBulle(const QString& locuteur, const std::optional<QString>& heure, bool lu, const QString& separateur);
QString libelleRenommerIntervenant(const QString& nom, bool lu);
QList<IntervenantDeReunion> intervenantsAvecMarque(const QList<TourReunion>& tours);
// "mm:ss" sous une heure, "h:mm:ss" ensuite.
QString minuteur(double secondes);

}  // namespace NoteBarre
