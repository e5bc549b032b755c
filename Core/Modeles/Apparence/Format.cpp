/*
 * Turns amounts into French euro text and strict internet or day-only text into dates; unusable
 * dates give nullopt.
 */
#include "Core/Modeles/Apparence/Format.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <cmath>

namespace Format {

QString euros(double montant, int decimales) {
    // Infinity and NaN skip the rounding and the locale.
    if (!std::isfinite(montant))
        return QString::number(montant) + u" €"_qs;
    const double echelle = std::pow(10.0, decimales);
    // Halves round upwards: with 0 decimals, 2.5 gives 3 and -2.5 gives -2.
    const double arrondi = std::floor(montant * echelle + 0.5) / echelle;
    const QString texte = QLocale(QLocale::French, QLocale::France).toCurrencyString(arrondi, u"€"_qs, decimales);
    if (texte.isEmpty())
        return QString::number(arrondi) + u" €"_qs;
    return texte;
}

std::optional<QDateTime> date(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    // Date et heure internet : "2026-01-02T10:00:00Z", "…T10:00:00.123+01:00".
    static const QRegularExpression internet(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"_qs,
        QRegularExpression::CaseInsensitiveOption);
    // The pattern checks only the shape: month 13 matches, fails isValid() and ends as nullopt.
    if (internet.match(*texte).hasMatch()) {
        const QDateTime d = QDateTime::fromString(*texte, Qt::ISODateWithMs);
        if (d.isValid())
            return d;
    }
    static const QRegularExpression jour(u"^\\d{4}-\\d{2}-\\d{2}$"_qs);
    if (jour.match(*texte).hasMatch()) {
        const QDate j = QDate::fromString(*texte, u"yyyy-MM-dd"_qs);
        // A day alone becomes midnight in the system time zone, so it stays the same local day.
        if (j.isValid())
            return QDateTime(j, QTime(0, 0), QTimeZone::systemTimeZone());
    }
    return std::nullopt;
}

}  // namespace Format
