// Les dates des en-têtes de note dans le fuseau du processus (TZ), comme la
// liste et l'historique les montrent : en UTC, à Paris, à Los Angeles et à
// Tokyo, de part et d'autre des changements d'heure.

#include "Core/NoteBarre/DatesDeNote.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <optional>

using namespace NoteBarre;

namespace {

// Le fuseau du processus le temps d'un bloc, puis celui d'avant.
class FuseauDuProcessus {
public:
    explicit FuseauDuProcessus(const QByteArray& id) {
        if (qEnvironmentVariableIsSet("TZ"))
            avant_ = qgetenv("TZ");
        qputenv("TZ", id);
        tzset();
    }
    ~FuseauDuProcessus() {
        if (avant_)
            qputenv("TZ", *avant_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> avant_;
};

const std::array<QByteArray, 4> zones = {"UTC", "Europe/Paris", "America/Los_Angeles", "Asia/Tokyo"};

class DatesDeNote : public ::testing::Test {
protected:
    // Les cas d'avant, écrits pour Paris.
    FuseauDuProcessus paris{"Europe/Paris"};
};

}  // namespace

// Un instant se lit dans le fuseau de la machine : la ligne de la note dit la
// même heure que la liste, l'historique et l'horloge.
TEST(DatesDeNoteDansLeFuseau, uneHeureSeLitDansLeFuseauDeLaMachine) {
    struct Cas {
        const char16_t* instant;
        std::array<const char16_t*, 4> attendus;  // dans l'ordre de `zones`
    };
    const Cas cas[] = {
        // L'heure d'une réunion d'hiver : 18:37 en UTC, jamais 19:37.
        {u"2026-01-15T18:37:00Z", {u"2026-01-15T18:37", u"2026-01-15T19:37", u"2026-01-15T10:37", u"2026-01-16T03:37"}},
        // Le passage à l'heure d'été en Europe (01:00 UTC).
        {u"2025-03-30T00:59:00Z", {u"2025-03-30T00:59", u"2025-03-30T01:59", u"2025-03-29T17:59", u"2025-03-30T09:59"}},
        {u"2025-03-30T01:00:00Z", {u"2025-03-30T01:00", u"2025-03-30T03:00", u"2025-03-29T18:00", u"2025-03-30T10:00"}},
        // Aux États-Unis (10:00 UTC).
        {u"2025-03-09T09:59:00Z", {u"2025-03-09T09:59", u"2025-03-09T10:59", u"2025-03-09T01:59", u"2025-03-09T18:59"}},
        {u"2025-03-09T10:00:00Z", {u"2025-03-09T10:00", u"2025-03-09T11:00", u"2025-03-09T03:00", u"2025-03-09T19:00"}},
        // Le retour à l'heure d'hiver en Europe, puis aux États-Unis.
        {u"2025-10-26T00:59:00Z", {u"2025-10-26T00:59", u"2025-10-26T02:59", u"2025-10-25T17:59", u"2025-10-26T09:59"}},
        {u"2025-10-26T01:00:00Z", {u"2025-10-26T01:00", u"2025-10-26T02:00", u"2025-10-25T18:00", u"2025-10-26T10:00"}},
        {u"2025-11-02T08:59:00Z", {u"2025-11-02T08:59", u"2025-11-02T09:59", u"2025-11-02T01:59", u"2025-11-02T17:59"}},
        {u"2025-11-02T09:00:00Z", {u"2025-11-02T09:00", u"2025-11-02T10:00", u"2025-11-02T01:00", u"2025-11-02T18:00"}},
        // Sans zone : en UTC ; avec un décalage : ramené au fuseau.
        {u"2025-07-01T22:30", {u"2025-07-01T22:30", u"2025-07-02T00:30", u"2025-07-01T15:30", u"2025-07-02T07:30"}},
        {u"2025-07-01T22:30:00+02:00",
         {u"2025-07-01T20:30", u"2025-07-01T22:30", u"2025-07-01T13:30", u"2025-07-02T05:30"}},
    };
    for (size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE(zones[z].toStdString());
        FuseauDuProcessus fuseau(zones[z]);
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), zones[z]);
        for (const Cas& c : cas) {
            const QString instant = QString::fromUtf16(c.instant);
            const QString attendu = QString::fromUtf16(c.attendus[z]);
            EXPECT_EQ(enHeureLocale(instant).toStdString(), attendu.toStdString()) << instant.toStdString();
            // La ligne de la note : le jour et l'heure de ce même instant.
            ASSERT_TRUE(mur(instant)) << instant.toStdString();
            EXPECT_EQ(mur(instant)->heure.value_or(QString()).toStdString(), attendu.mid(11).toStdString())
                << instant.toStdString();
            EXPECT_EQ(mur(instant)->jour, attendu.mid(8, 2).toInt()) << instant.toStdString();
        }
        // Ce qu'un instant en UTC donne en local, Qt le dit aussi.
        const QDateTime utc(QDate(2026, 1, 15), QTime(18, 37), Qt::UTC);
        EXPECT_EQ(enHeureLocale(u"2026-01-15T18:37:00Z"_qs), utc.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm"_qs));
    }
}

// La ligne de méta et le jour d'aujourd'hui suivent le fuseau de la machine.
TEST(DatesDeNoteDansLeFuseau, laLigneDeMetaEtAujourdhuiSuiventLeFuseau) {
    struct Cas {
        std::optional<QString> debut;
        QDateTime maintenant;
        std::array<const char16_t*, 4> attendus;
    };
    const Cas cas[] = {
        {u"2026-01-15T18:37:00Z"_qs,
         QDateTime(QDate(2026, 1, 15), QTime(20, 0), Qt::UTC),
         {u"Jeudi 15 janvier \u00B7 18:37", u"Jeudi 15 janvier \u00B7 19:37", u"Jeudi 15 janvier \u00B7 10:37",
          u"Vendredi 16 janvier \u00B7 03:37"}},
        // Sans réunion ni date : le jour de la machine.
        {std::nullopt,
         QDateTime(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC),
         {u"Mercredi 31 d\u00E9cembre", u"Jeudi 1 janvier", u"Mercredi 31 d\u00E9cembre", u"Jeudi 1 janvier"}},
        {std::nullopt,
         QDateTime(QDate(2026, 1, 1), QTime(5, 0), Qt::UTC),
         {u"Jeudi 1 janvier", u"Jeudi 1 janvier", u"Mercredi 31 d\u00E9cembre", u"Jeudi 1 janvier"}},
    };
    for (size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE(zones[z].toStdString());
        FuseauDuProcessus fuseau(zones[z]);
        for (const Cas& c : cas)
            EXPECT_EQ(metaDeNote({}, c.debut, 0, 0, false, c.maintenant)[0].texte.toStdString(),
                      QString::fromUtf16(c.attendus[z]).toStdString());
    }
}

TEST_F(DatesDeNote, LesInstantsSeLisentDansLeFuseau) {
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
        EXPECT_EQ(enHeureLocale(QString::fromUtf16(c.texte)), QString::fromUtf16(c.attendu))
            << QString::fromUtf16(c.texte).toStdString();
}

TEST_F(DatesDeNote, LeJourEtLHeureDeLEvenement) {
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
        ASSERT_TRUE(mur(texte)) << texte.toStdString();
        EXPECT_EQ(mur(texte)->heure, c.heure) << texte.toStdString();
    }
    EXPECT_FALSE(mur(u"12/03/2025"_qs));
    EXPECT_EQ(jourDeLEvenement(u""_qs), u""_qs);
}

TEST(DatesDeNoteDansLeFuseau, LeJourDeSemaineReporteMoisEtJours) {
    EXPECT_EQ(jourDeSemaine(1970, 1, 1), 4);
    EXPECT_EQ(jourDeSemaine(2025, 3, 12), 3);
    EXPECT_EQ(jourDeSemaine(2025, 13, 1), jourDeSemaine(2026, 1, 1));
    EXPECT_EQ(jourDeSemaine(2025, 0, 1), jourDeSemaine(2024, 12, 1));
    EXPECT_EQ(jourDeSemaine(2025, 2, 30), jourDeSemaine(2025, 3, 2));
    EXPECT_EQ(jourDeSemaine(2025, 3, 0), jourDeSemaine(2025, 2, 28));
    EXPECT_EQ(jourDeSemaine(99, 1, 1), jourDeSemaine(1999, 1, 1));
    EXPECT_EQ(jourDeSemaine(1600, 3, 1), 3);
}

TEST(DatesDeNoteDansLeFuseau, RognerJSOteLesBlancsDesDeuxBoutsSeulement) {
    EXPECT_EQ(rognerJS(u"\uFEFF\u2028 a \u00A0b\u3000\t"_qs), u"a \u00A0b"_qs);
    EXPECT_EQ(rognerJS(u"\u200B a"_qs), u"\u200B a"_qs);  // U+200B n'est pas un blanc
}

TEST_F(DatesDeNote, LesMorceauxDeMeta) {
    const QDateTime maintenant(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);
    const QString sep = u" \u00B7 "_qs;
    EXPECT_EQ(metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 2700, 2, false, maintenant),
              (QList<MorceauDeMeta>{
                  {u"Mercredi 12 mars"_qs + sep + u"10:30"_qs + sep + u"45 min"_qs + sep + u"2 enregistrements"_qs,
                   TonDeMeta::normal}}));
    EXPECT_EQ(metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 2700, 2, true, maintenant),
              (QList<MorceauDeMeta>{
                  {u"Mercredi 12 mars"_qs + sep + u"10:30"_qs + sep + u"3 enregistrements"_qs + sep, TonDeMeta::normal},
                  {u"en cours"_qs, TonDeMeta::succes}}));
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, {}, 0, 1, false, maintenant),
              (QList<MorceauDeMeta>{{u"Mardi 1 juillet"_qs, TonDeMeta::normal}}));
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, {}, 0, 1, true, maintenant)[0].texte,
              u"Mardi 1 juillet"_qs + sep + u"2 enregistrements"_qs + sep);
    // Un début présent mais vide l'emporte sur la date de la note.
    EXPECT_EQ(metaDeNote(u"2025-07-01"_qs, u""_qs, 60, -3, false, maintenant)[0].texte, sep + u"1 min"_qs);
}

TEST_F(DatesDeNote, AujourdhuiEstLeJourDeLaMachine) {
    // 23:30 UTC le 31 décembre : déjà le 1er janvier à Paris.
    const QDateTime maintenant(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(jourCivil(maintenant), u"2026-01-01"_qs);
    EXPECT_EQ(metaDeNote({}, {}, 0, 0, false, maintenant)[0].texte, u"Jeudi 1 janvier"_qs);
}
