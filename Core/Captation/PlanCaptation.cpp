/*
 * Turns scopes and plans into compact one-line text; a plan for the others' sound nests the
 * summary of its scope after the case name, as in capter:applications[12,34].
 */
#include "Core/Captation/PlanCaptation.h"

namespace Captation {

namespace {

// The prefix goes on each number, not once on the list: 7 and 9 with "-" give -7,-9. An empty list
// gives empty text, so the caller's brackets remain, as in toutLeMac[].
template <typename L>
QString joindre(const L& liste, const QString& prefixe) {
    QStringList morceaux;
    for (const auto n : liste)
        morceaux << prefixe + QString::number(n);
    return morceaux.join(QLatin1Char(','));
}

}  // namespace

QString PorteeTap::resume() const {
    if (genre == Genre::applications)
        return QStringLiteral("applications[") + joindre(processus, {}) + QLatin1Char(']');
    return QStringLiteral("toutLeMac[") + joindre(exclus, QStringLiteral("-")) + QLatin1Char(']');
}

QString PlanEux::resume() const {
    switch (genre) {
        case Genre::aucun:
            return QStringLiteral("aucun");
        case Genre::attendreSon:
            return portee ? QStringLiteral("attendreSon:") + portee->resume() : QStringLiteral("attendreSon");
        case Genre::capter:
            return QStringLiteral("capter:") + (portee ? portee->resume() : QString());
        case Genre::suspendre:
            return QStringLiteral("suspendre:") + brut(raison);
    }
    // Reached only if genre holds a value outside the enumeration, since each case above returns.
    return {};
}

}  // namespace Captation
