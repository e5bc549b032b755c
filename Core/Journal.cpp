/*
 * Defines the log categories and masks user data before it is logged.
 */
#include "Journal.h"

Q_LOGGING_CATEGORY(lcApi, "fr.quorel.assistant.api")
Q_LOGGING_CATEGORY(lcSession, "fr.quorel.assistant.session")
Q_LOGGING_CATEGORY(lcCaptation, "fr.quorel.assistant.captation")
Q_LOGGING_CATEGORY(lcQuiParle, "fr.quorel.assistant.qui-parle")
Q_LOGGING_CATEGORY(lcVeille, "fr.quorel.assistant.veille")

namespace Journal {

QString prive(const QString& donnee) {
    // Read once, on the first call: changing the variable later has no effect, and a value such as
    // "true" still masks.
    static const bool detaille = qEnvironmentVariable("QUOREL_JOURNAL_DETAILLE") == QLatin1String("1");
    return detaille ? donnee : QStringLiteral("<privé>");
}

}  // namespace Journal
