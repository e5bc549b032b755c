#pragma once
// Ce que l'utilisateur a vraiment lu d'une vidéo de l'académie : les plages
// closes et la plage en cours, nourries par les observations du lecteur.

#include "Core/Modeles/VuesServies/VueAcademie.h"

#include <QtCore/QList>

#include <optional>

struct ReleveDeLecture {
    QList<PlageDeLecture> closes;  // dans l'ordre où elles se sont closes
    std::optional<double> debut;   // une plage est en cours quand debut et dernier sont là
    std::optional<double> dernier;
    bool operator==(const ReleveDeLecture&) const = default;
};

namespace AcademieLecture {

// L'écart entre deux observations qui reste une lecture continue (inclus).
inline constexpr double tolerance = 3.0;

// Le relevé après une observation du lecteur (sa position et s'il joue). Une
// position négative, infinie ou qui n'est pas un nombre ne change rien.
ReleveDeLecture echantillon(const ReleveDeLecture& releve, double position, bool joue);

// Les plages d'un relevé de lecture : les closes, puis celle en cours si elle a avancé.
QList<PlageDeLecture> plages(const ReleveDeLecture& releve);

// Le service a reçu un relevé qui portait `nombre` plages closes : elles partent
// de la tête ; celles closes depuis restent.
void acquitter(ReleveDeLecture& releve, qsizetype nombre);

}  // namespace AcademieLecture
