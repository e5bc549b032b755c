#pragma once
// Ce que l'enregistreur retient d'un lancement à l'autre : la langue parlée
// des réunions et la source de captation, par défaut et par application.

#include "Core/Captation/Constat.h"

#include <QtCore/QString>

#include <optional>

namespace Enregistrement::Memoires {

inline const QString cleLangue = QStringLiteral("quorel.reunion.langue");
inline const QString cleSourceParDefaut = QStringLiteral("quorel.captation.sourceParDefaut");
inline const QString cleSourceParApplication = QStringLiteral("quorel.captation.sourceParApplication");
inline const QString cleEnPersonne = QStringLiteral("quorel.reunion.enPersonne");

// La langue retenue ; sinon celle de l'interface, le français ("fr-FR").
QString langueMemorisee();
// La source retenue ; l'ancien réglage « en personne » est converti une fois.
Captation::SourceCaptation sourceParDefaut();
std::optional<Captation::SourceCaptation> sourceMemorisee(const Captation::CleApplication& cle);
// Retient la source d'une application suivie.
void retenirPour(const Captation::CleApplication& cle, Captation::SourceCaptation source);

std::optional<Captation::SourceCaptation> sourceDepuis(const QString& texte);
QString texte(Captation::SourceCaptation source);

}  // namespace Enregistrement::Memoires
