/*
 * Fixes how dates and instants are worded in Paris time, from the conversion of one instant to the
 * full line shown under a note. The expected texts assume Paris although no test sets the process
 * time zone. The current moment is passed in as a UTC value, so the results do not depend on the
 * day of the run.
 */
#include "Core/NoteBarre/DatesDeParis.h"

#include <gtest/gtest.h>

using namespace NoteBarre;

TEST(DatesDeParis, LesInstantsSeLisentAParis) {
    // A text without a zone is read as UTC. On 30 March 2025 the clock jumps at 01:00 UTC, from
    // 01:59 to 03:00; on 26 October, 00:30 and 01:30 UTC both give 02:30, so the local text cannot
    // be turned back into one instant. An offset is applied first: 22:30 at -0130 is midnight UTC,
    // hence 02:00. Bare dates and impossible values come back unchanged.
    struct {
        const char16_t* texte;
        const char16_t* attendu;
    } cas[] = {
        {u"2025-03-12T09:30:00Z", u"2025-03-12T10:30"},
        {u"2025-07-01T22:30:00Z", u"2025-07-02T00:30"},
        {u"2025-07-01T22:30", u"2025-07-02T00:30"},
        {u"2025-03-30T01:00:00Z", u"2025-03-30T03:00"},
        {u"2025-03-30T00:59:59Z", u"2025-03-30T01:59"},
        {u"2025-10-26T00:30:00Z", u"2025-10-26T02:30"},
        {u"2025-10-26T01:30:00Z", u"2025-10-26T02:30"},
        {u"2025-07-01T22:30:00+02:00", u"2025-07-01T22:30"},
        {u"2025-07-01T22:30:00.123-0130", u"2025-07-02T02:00"},
        {u"2025-02-30T10:00:00Z", u"2025-02-30T10:00:00Z"},
        {u"2024-02-29T10:00:00Z", u"2024-02-29T11:00"},
        {u"2025-01-01T24:00Z", u"2025-01-01T24:00Z"},
        {u"2025-01-01T10:00:60Z", u"2025-01-01T10:00:60Z"},
        {u"2025-01-01", u"2025-01-01"},
        {u"n'importe quoi", u"n'importe quoi"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(enParis(QString::fromUtf16(c.texte)), QString::fromUtf16(c.attendu))
            << QString::fromUtf16(c.texte).toStdString();
}

TEST(DatesDeParis, LeJourEtLHeureDeLEvenement) {
    // An impossible date is not converted, but its digits are still worded: 30 February 2025 takes
    // the weekday of 2 March, a Sunday. Month 13 counts as January 2026 for the weekday and has no
    // name to show. Year 0099 is treated as 1999.
    struct {
        const char16_t* texte;
        const char16_t* jour;
        std::optional<QString> heure;
    } cas[] = {
        {u"2025-03-12T09:30:00Z", u"mercredi 12 mars", u"10:30"_qs},
        {u"2025-07-01T22:30:00Z", u"mercredi 2 juillet", u"00:30"_qs},
        {u"2025-07-01T22:30:00+02:00", u"mardi 1 juillet", u"22:30"_qs},
        {u"2025-07-01", u"mardi 1 juillet", std::nullopt},
        {u"2025-07-01T22:30", u"mercredi 2 juillet", u"00:30"_qs},
        {u" \u00A0 2025-07-01\n", u"mardi 1 juillet", std::nullopt},
        {u"2025-02-30T10:00:00Z", u"dimanche 30 février", u"10:00"_qs},
        {u"2025-13-01", u"jeudi 1", std::nullopt},
        {u"0099-01-01", u"vendredi 1 janvier", std::nullopt},
    };
    for (const auto& c : cas) {
        const QString texte = QString::fromUtf16(c.texte);
        EXPECT_EQ(jourDeLEvenement(texte), QString::fromUtf16(c.jour)) << texte.toStdString();
        // Must hold before the dereference below, since mur gives nothing for a text it does not
        // recognise.
        ASSERT_TRUE(mur(texte)) << texte.toStdString();
        EXPECT_EQ(mur(texte)->heure, c.heure) << texte.toStdString();
    }
    EXPECT_FALSE(mur(u"12/03/2025"_qs));
    EXPECT_EQ(jourDeLEvenement(u""_qs), u""_qs);
}

TEST(DatesDeParis, LeJourDeSemaineReporteMoisEtJours) {
    // Days are numbered from Sunday at 0: 1 January 1970 was a Thursday, hence 4.
    EXPECT_EQ(jourDeSemaine(1970, 1, 1), 4);
    EXPECT_EQ(jourDeSemaine(2025, 3, 12), 3);
    // Out-of-range months and days carry over in both directions: month 0 is December of the year
    // before, and day 0 the last day of the month before.
    EXPECT_EQ(jourDeSemaine(2025, 13, 1), jourDeSemaine(2026, 1, 1));
    EXPECT_EQ(jourDeSemaine(2025, 0, 1), jourDeSemaine(2024, 12, 1));
    EXPECT_EQ(jourDeSemaine(2025, 2, 30), jourDeSemaine(2025, 3, 2));
    EXPECT_EQ(jourDeSemaine(2025, 3, 0), jourDeSemaine(2025, 2, 28));
    EXPECT_EQ(jourDeSemaine(99, 1, 1), jourDeSemaine(1999, 1, 1));
    EXPECT_EQ(jourDeSemaine(1600, 3, 1), 3);
}

TEST(DatesDeParis, RognerJSOteLesBlancsDesDeuxBoutsSeulement) {
    // The byte order mark, the line separator and the ideographic space count as blanks at the
    // ends; the no-break space inside the text stays.
    EXPECT_EQ(rognerJS(u"\uFEFF\u2028 a \u00A0b\u3000\t"_qs), u"a \u00A0b"_qs);
    EXPECT_EQ(rognerJS(u"\u200B a"_qs), u"\u200B a"_qs);  // U+200B n'est pas un blanc
}

TEST(DatesDeParis, LesMorceauxDeMeta) {
    const QDateTime maintenant(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);
    const QString sep = u" \u00B7 "_qs;
    EXPECT_EQ(metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 2700, 2, false, maintenant),
              (QList<MorceauDeMeta>{
                  {u"Mercredi 12 mars"_qs + sep + u"10:30"_qs + sep + u"45 min"_qs + sep + u"2 enregistrements"_qs,
                   TonDeMeta::normal}}));
    // While recording, the session in progress is added to the count, 2 + 1 = 3, and the duration
    // is left out. The first piece ends with the separator so that the second holds only the words
    // in the success tone.
    EXPECT_EQ(metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 2700, 2, true, maintenant),
              (QList<MorceauDeMeta>{
                  {u"Mercredi 12 mars"_qs + sep + u"10:30"_qs + sep + u"3 enregistrements"_qs + sep, TonDeMeta::normal},
                  {u"en cours"_qs, TonDeMeta::succes}}));
    // A single recording is not mentioned, nor is a time when the date has none. With one more in
    // progress, the count reaches 2 and appears.
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, {}, 0, 1, false, maintenant),
              (QList<MorceauDeMeta>{{u"Mardi 1 juillet"_qs, TonDeMeta::normal}}));
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, {}, 0, 1, true, maintenant)[0].texte,
              u"Mardi 1 juillet"_qs + sep + u"2 enregistrements"_qs + sep);
    // Un début présent mais vide l'emporte sur la date de la note.
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, u""_qs, 60, -3, false, maintenant)[0].texte, sep + u"1 min"_qs);
}

TEST(DatesDeParis, AujourdhuiEstLeJourDeParis) {
    // 23:30 UTC le 31 décembre : déjà le 1er janvier à Paris.
    const QDateTime maintenant(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(jourCivilParis(maintenant), u"2026-01-01"_qs);
    // With neither a start nor a date, the line falls back on the current day in Paris, already
    // the next year here.
    EXPECT_EQ(metaDeNote({}, {}, 0, 0, false, maintenant)[0].texte, u"Jeudi 1 janvier"_qs);
}
