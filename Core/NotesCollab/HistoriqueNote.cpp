/*
 * Words version dates in French, turns a version's segments into parsed blocks and merges a
 * reloaded first page of activity into the list on display. The functions keep no state: the
 * current time and the existing list come from the caller.
 */
#include "Core/NotesCollab/HistoriqueNote.h"

#include "Core/Apparence/Format.h"
#include "Plateforme/Fuseau.h"

#include "Core/Modeles/NotesBlocs/Decoupeur.h"

#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QTimeZone>

QString HistoriqueNote::dateEtHeureDeVersion(const std::optional<QString>& iso, const QDateTime& maintenant) {
    const auto date = Format::date(iso);
    if (!date)
        return {};
    const QTimeZone fuseau(Plateforme::Fuseau::courant().identifiant());
    const QDateTime ici = date->toTimeZone(fuseau);
    // Counts calendar days, not spans of 24 hours, with both instants in the same zone: 23:59 seen
    // at 00:01 the next day gives 1, hence "Hier".
    const qint64 jours = ici.date().daysTo(maintenant.toTimeZone(fuseau).date());
    const QLocale fr(QLocale::French, QLocale::France);
    const QString heure = fr.toString(ici.time(), QStringLiteral("HH:mm"));
    // A date later than today gives a negative count and is worded as today.
    if (jours <= 0)
        return QStringLiteral("Aujourd'hui à ") + heure;
    if (jours == 1)
        return QStringLiteral("Hier à ") + heure;
    return fr.toString(ici.date(), QStringLiteral("d MMMM yyyy")) + QStringLiteral(" à ") + heure;
}

QString HistoriqueNote::ligneVersionDu(const std::optional<QString>& iso, const QDateTime& maintenant) {
    const QString l = dateEtHeureDeVersion(iso, maintenant);
    if (l.isEmpty())
        return {};
    if (l.startsWith(QLatin1String("Aujourd'hui")))
        return QStringLiteral("Version d'aujourd'hui") + l.mid(11);
    if (l.startsWith(QLatin1String("Hier")))
        return QStringLiteral("Version d'hier") + l.mid(4);
    return QStringLiteral("Version du ") + l;
}

QList<SegmentLu> HistoriqueNote::segmentsLus(const VersionDeNote& version) {
    QList<SegmentLu> r;
    qint64 i = 0;
    for (const auto& s : version.segments) {
        EtatDeSegment etat = EtatDeSegment::inchange;
        if (s.etat == QLatin1String("ajoute"))
            etat = EtatDeSegment::ajoute;
        else if (s.etat == QLatin1String("modifie"))
            etat = EtatDeSegment::modifie;
        else if (s.etat == QLatin1String("supprime"))
            etat = EtatDeSegment::supprime;
        r.append({i++, etat, parserBlocs(s.markdown)});
    }
    return r;
}

ActiviteDeNote HistoriqueNote::fusionnerPremierePage(const QList<EvenementDActivite>& courants,
                                                     const std::optional<QString>& suiteCourante,
                                                     const ActiviteDeNote& premiere) {
    QSet<QString> ids;
    for (const auto& e : premiere.evenements)
        ids.insert(e.id);
    // A shared event proves that the two lists meet. Without one there could be a gap between
    // them, so the old list is dropped along with its continuation.
    const bool rejoint =
        std::any_of(courants.begin(), courants.end(), [&](const EvenementDActivite& e) { return ids.contains(e.id); });
    if (!rejoint)
        return premiere;
    QList<EvenementDActivite> restants;
    for (const auto& e : courants)
        if (!ids.contains(e.id))
            restants.append(e);
    if (restants.isEmpty())
        return premiere;
    // With [c, b, a] on display and [e, d, c] reloaded, the result is [e, d, c, b, a]. The current
    // continuation is kept because it follows the oldest event shown; the one from the first page
    // would load b and a again.
    return {premiere.evenements + restants, suiteCourante};
}
