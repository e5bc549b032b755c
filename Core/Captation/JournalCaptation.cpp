/*
 * Builds the capture log lines in static functions, kept apart from the methods that send them to
 * the log, errors at critical level and the rest at info level.
 */
#include "Core/Captation/JournalCaptation.h"

#include "Core/Journal.h"

namespace Captation {

// Reads the status from its highest byte down: 0x21666D74 gives '!fmt'. One unprintable byte
// empties the whole result, so 0 and small negative codes such as -50 give no text.
QString JournalCaptation::quatreCar(std::int32_t statut) {
    const auto u = std::uint32_t(statut);
    QString t;
    for (int decalage = 24; decalage >= 0; decalage -= 8) {
        const auto c = static_cast<unsigned char>((u >> decalage) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return {};
        t += QLatin1Char(char(c));
    }
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString JournalCaptation::ligneErreur(const QString& message, std::int32_t statut) {
    // The number is written in every case, because the four-character code may be empty.
    return message + QStringLiteral(" : ") + QString::number(statut) + QLatin1Char(' ') + quatreCar(statut);
}

QString JournalCaptation::ligneAppareil(const QString& ligne, const QString& uid) {
    return ligne + QStringLiteral(" [") + Journal::prive(uid) + QLatin1Char(']');
}

void JournalCaptation::erreur(const QString& message, std::int32_t statut) const {
    // Without noquote, Qt would put the QString in quotes and escape its special characters.
    qCCritical(lcCaptation).noquote() << ligneErreur(message, statut);
}

void JournalCaptation::decision(const QString& ligne) const {
    qCInfo(lcCaptation).noquote() << ligne;
}

void JournalCaptation::appareil(const QString& ligne, const QString& uid) const {
    qCInfo(lcCaptation).noquote() << ligneAppareil(ligne, uid);
}

}  // namespace Captation
