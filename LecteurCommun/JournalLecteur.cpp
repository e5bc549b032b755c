/*
 * Formats a short code with its number and logs it at info level, building the line only when that
 * level is enabled.
 */
#include "JournalLecteur.h"

Q_LOGGING_CATEGORY(lcLecteur, "fr.quorel.assistant.qui-parle")

namespace JournalLecteur {

QString ligne(const char* code, std::optional<std::int64_t> nombre) {
    return QStringLiteral("%1 %2").arg(QLatin1String(code)).arg(nombre.value_or(-1));
}

void note(const char* code, std::optional<std::int64_t> nombre) {
    if (lcLecteur().isInfoEnabled())
        qCInfo(lcLecteur).noquote() << ligne(code, nombre);
}

}  // namespace JournalLecteur
