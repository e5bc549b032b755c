/*
 * Reads dates out of free text and writes them as French day labels, local times and the pieces of
 * a note's meta line. Text goes through mur, which trims it, moves it to the device zone when it
 * holds a time, then splits it into fields; jourDeLEvenement and metaDeNote build on that result.
 * Unreadable input is passed on as unchanged text, an empty optional or an empty string, not as an
 * exception.
 */
#include "Core/NoteBarre/DatesDeNote.h"

#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Plateforme/Fuseau.h"

#include <QtCore/QDate>

#include <array>
#include <cmath>

namespace NoteBarre {

namespace {

// Sunday comes first because jourDeSemaine returns 0 for it.
const std::array<const char16_t*, 7> kJours = {u"dimanche", u"lundi",    u"mardi", u"mercredi",
                                               u"jeudi",    u"vendredi", u"samedi"};
const std::array<const char16_t*, 12> kMois = {u"janvier",   u"février", u"mars",     u"avril",
                                               u"mai",       u"juin",    u"juillet",  u"août",
                                               u"septembre", u"octobre", u"novembre", u"décembre"};

const QRegularExpression& aUneHeure() {
    static const QRegularExpression r(QStringLiteral(R"(T[0-9]{2}:[0-9]{2})"));
    return r;
}
// Anchored at the start only, so whatever follows the date or the minutes is ignored. The hour and
// minute groups take part together or not at all.
const QRegularExpression& dateLue() {
    static const QRegularExpression r(
        QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T([0-9]{2}):([0-9]{2}))?)"));
    return r;
}
// The whole text must match, and \z, unlike $, also refuses a final line break. Seconds, fraction
// and zone are optional.
const QRegularExpression& instant() {
    static const QRegularExpression r(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\.[0-9]+)?)?(Z|[+-][0-9]{2}:?[0-9]{2})?\z)"));
    return r;
}

// These are the characters JavaScript's trim removes, including the no-break space and U+FEFF.
bool blanc(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::optional<int> nombre(const std::optional<QString>& g) {
    if (!g)
        return std::nullopt;
    bool ok = false;
    const int n = g->toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString deuxChiffres(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Jours depuis le 1970-01-01 dans le calendrier grégorien proleptique.
qint64 joursDepuisEpoque(qint64 a, qint64 m, qint64 j) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula regular.
    a -= m <= 2;
    // Rounds down for negative years too: -1 falls in era -1, not 0.
    const qint64 ere = (a >= 0 ? a : a - 399) / 400;
    const qint64 ae = a - ere * 400;
    const qint64 ja = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + j - 1;
    const qint64 je = ae * 365 + ae / 4 - ae / 100 + ja;
    // An era of 400 years has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01, so
    // that date gives 0.
    return ere * 146097 + je - 719468;
}

const QString kSeparateur = QStringLiteral(" \u00B7 ");

}  // namespace

QString rognerJS(const QString& texte) {
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && blanc(texte.at(debut).unicode()))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1).unicode()))
        --fin;
    return texte.mid(debut, fin - debut);
}

std::optional<std::vector<std::optional<QString>>> groupes(const QRegularExpression& motif, const QString& texte) {
    const QRegularExpressionMatch m = motif.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    std::vector<std::optional<QString>> g;
    // A group that took no part has start -1 and becomes nullopt, which keeps it distinct from a
    // group that matched empty text.
    for (int i = 0; i <= motif.captureCount(); ++i)
        g.push_back(m.capturedStart(i) < 0 ? std::nullopt : std::optional<QString>(m.captured(i)));
    return g;
}

QString enHeureLocale(const QString& texte) {
    const auto g = groupes(instant(), texte);
    if (!g)
        return texte;
    const auto a = nombre((*g)[1]), mo = nombre((*g)[2]), j = nombre((*g)[3]), h = nombre((*g)[4]),
               mi = nombre((*g)[5]);
    if (!a || !mo || !j || !h || !mi)
        return texte;
    const int s = nombre((*g)[6]).value_or(0);
    if (*mo < 1 || *mo > 12 || *h > 23 || *mi > 59 || s > 59)
        return texte;
    // The first of the month is checked before the day, so that daysInMonth has a valid month to
    // answer for. A date such as 2024-02-30 leaves the text as it was.
    const QDate premier(*a, *mo, 1);
    if (!premier.isValid() || *j < 1 || *j > premier.daysInMonth())
        return texte;
    QDateTime utc(QDate(*a, *mo, *j), QTime(*h, *mi, s), Qt::UTC);
    qint64 decalage = 0;
    // With the colon removed, "+02:00" and "+0200" read alike: two digits of hours, two of
    // minutes.
    if (const auto& z = (*g)[7]; z && *z != u"Z") {
        const int signe = z->startsWith(u'-') ? -1 : 1;
        QString chiffres = z->mid(1);
        chiffres.remove(u':');
        decalage = signe * (chiffres.left(2).toInt() * 3600 + chiffres.right(2).toInt() * 60);
    }
    // The fields were taken as if UTC, so the offset is subtracted: 23:30 at +02:00 is 21:30 UTC.
    // The conversion to the device zone may then change the day.
    const QDateTime local = utc.addSecs(-decalage).toTimeZone(Plateforme::Fuseau::zone());
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::number(d.year()) + u'-' + deuxChiffres(d.month()) + u'-' + deuxChiffres(d.day()) + u'T' +
           deuxChiffres(t.hour()) + u':' + deuxChiffres(t.minute());
}

std::optional<Mur> mur(const QString& brut) {
    QString texte = rognerJS(brut);
    // Une heure se lit dans le fuseau de l'appareil, qu'elle vienne en UTC ou avec son décalage.
    if (aUneHeure().match(texte).hasMatch())
        texte = enHeureLocale(texte);
    // Reads either the converted text or the one enHeureLocale handed back, so "2024-02-30T10:00"
    // still gives month 2, day 30 and "10:00". A date without a time is never shifted between
    // zones.
    const auto g = groupes(dateLue(), texte);
    if (!g)
        return std::nullopt;
    const auto a = nombre((*g)[1]), mo = nombre((*g)[2]), j = nombre((*g)[3]);
    if (!a || !mo || !j)
        return std::nullopt;
    Mur m{*a, *mo, *j, std::nullopt};
    if ((*g)[4] && (*g)[5])
        m.heure = *(*g)[4] + u':' + *(*g)[5];
    return m;
}

int jourDeSemaine(int annee, int mois, int jour) {
    // Years 0 to 99 mean 1900 to 1999, as in JavaScript's Date.
    qint64 a = annee;
    if (a >= 0 && a <= 99)
        a += 1900;
    const qint64 m0 = mois - 1;
    // Division rounded down, so months below 1 borrow from the year before: month 0 gives report
    // -1 and becomes December, month 13 gives 1 and becomes January.
    const qint64 report = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    a += report;
    const qint64 m = m0 - report * 12 + 1;
    // Counting from the first of the month lets the day overflow: 30 February 2024 is counted as 1
    // March.
    const qint64 jours = joursDepuisEpoque(a, m, 1) + (jour - 1);
    // 1970-01-01 was a Thursday, hence the 4. The second modulo brings negative remainders, for
    // days before 1970, back into 0 to 6, as the index into kJours requires.
    return static_cast<int>(((jours + 4) % 7 + 7) % 7);
}

QString jourDeLEvenement(const QString& texte) {
    const auto m = mur(texte);
    if (!m)
        return {};
    QString r = QString::fromUtf16(kJours[static_cast<size_t>(jourDeSemaine(m->annee, m->mois, m->jour))]) + u' ' +
                QString::number(m->jour) + u' ';
    // A month out of range has no name but still counts for the weekday: "2024-13-05" gives
    // "dimanche 5", once the trailing space is cut below.
    if (m->mois >= 1 && m->mois <= 12)
        r += QString::fromUtf16(kMois[static_cast<size_t>(m->mois - 1)]);
    qsizetype debut = 0, fin = r.size();
    while (debut < fin && (r[debut] == u' ' || r[debut] == u'\t'))
        ++debut;
    while (fin > debut && (r[fin - 1] == u' ' || r[fin - 1] == u'\t'))
        --fin;
    return r.mid(debut, fin - debut);
}

QString jourCivil(const QDateTime& date) {
    const QDate d = date.toTimeZone(Plateforme::Fuseau::zone()).date();
    return QString::number(d.year()) + u'-' + deuxChiffres(d.month()) + u'-' + deuxChiffres(d.day());
}

QList<MorceauDeMeta> metaDeNote(const std::optional<QString>& docDate, const std::optional<QString>& debut,
                                double duree, int sessions, bool enCours, const QDateTime& maintenant) {
    // debut wins over docDate, and the current day serves only when both are absent.
    const QString texte = debut ? *debut : docDate ? *docDate : jourCivil(maintenant);
    QString jour = jourDeLEvenement(texte);
    if (!jour.isEmpty())
        jour[0] = jour[0].toUpper();
    QStringList parties{jour};
    if (debut && !debut->isEmpty())
        if (const auto m = mur(*debut); m && m->heure)
            parties << *m->heure;
    // The duration is left out while a recording runs. NaN already fails the comparison; isfinite
    // stops infinity.
    if (!enCours && duree > 0 && std::isfinite(duree))
        parties << dureeLisible(duree);
    // The running recording counts as one more: one session plus it gives "2 enregistrements". A
    // single one is not mentioned.
    const int nombre = std::max(sessions, 0) + (enCours ? 1 : 0);
    if (nombre >= 2)
        parties << QString::number(nombre) + u" enregistrements"_qs;
    const QString joint = parties.join(kSeparateur);
    if (!enCours)
        return {{joint, TonDeMeta::normal}};
    // The separator stays in the normal piece, so the succes tone covers only "en cours".
    return {{joint + kSeparateur, TonDeMeta::normal}, {QStringLiteral("en cours"), TonDeMeta::succes}};
}

}  // namespace NoteBarre
