#pragma once
// Le journal du lecteur : des codes courts, chacun suivi d'un nombre (-1 sans
// nombre), dans la catégorie « qui-parle » de l'application.

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLecteur)

namespace JournalLecteur {

// La ligne écrite pour un code : « code nombre ».
QString ligne(const char* code, std::optional<std::int64_t> nombre = std::nullopt);
void note(const char* code, std::optional<std::int64_t> nombre = std::nullopt);

}  // namespace JournalLecteur
