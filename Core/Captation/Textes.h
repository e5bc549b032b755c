/*
 * Declares free functions that turn optional names, a note title, a capture source or a language
 * into ready-made French text, with an absent optional choosing a generic wording or dropping a
 * clause.
 */
#pragma once
// Les phrases de la captation que plusieurs écrans montrent.

#include "Core/Captation/Constat.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace Captation::Textes {

QString propositionMicro(const std::optional<QString>& nom);
QString aussiAuMicro(const std::optional<QString>& nom);
QString finCorps(const std::optional<QString>& application, const QString& titreNote, bool depose);
QString libelleSource(SourceCaptation source, const std::vector<IdentiteApplication>& applications);
QString langueParlee(const QString& langue, const std::optional<QString>& enPreparation);

}  // namespace Captation::Textes
