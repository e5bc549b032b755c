/*
 * Pins down the French text produced for dates, sizes, counts, durations, amounts and labels, down
 * to the exact kind of space. The date tests install a fixed time zone and a virtual clock for the
 * whole process, so that "today" does not depend on the machine; the other tests need neither.
 * Some date functions are handed the current moment, while the section headings are not and must
 * agree with the installed clock.
 */
#include "Core/Apparence/Format.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Narrow no-break space, used to group thousands. Both spaces are built from their code points
// because they look like an ordinary space in the source.
const QString fine = QString(QChar(0x202F));
// No-break space, placed before the euro sign.
const QString insecable = QString(QChar(0x00A0));

// Paris, le 14 mars 2025 à 15 h 00 (14:00 UTC).
class FormatFixture : public ::testing::Test {
protected:
    // The installed objects are members of the fixture, passed by address, so TearDown must
    // uninstall them before they are destroyed.
    void SetUp() override {
        Plateforme::Fuseau::installer(&fuseau);
        Plateforme::Horloge::installer(&horloge);
    }
    void TearDown() override {
        Plateforme::Horloge::installer(nullptr);
        Plateforme::Fuseau::installer(nullptr);
    }
    Plateforme::FuseauFixe fuseau{"Europe/Paris"};
    // Must stay declared before the clock, whose initialiser reads it: members are initialised in
    // declaration order.
    QDateTime maintenant = QDateTime::fromString("2025-03-14T14:00:00Z", Qt::ISODate);
    Plateforme::HorlogeVirtuelle horloge{maintenant};
};

}  // namespace

TEST_F(FormatFixture, lireUneDate) {
    EXPECT_EQ(Format::date(QString("2025-03-14T09:30:05.123Z"))->toMSecsSinceEpoch(),
              QDateTime::fromString("2025-03-14T09:30:05.123Z", Qt::ISODateWithMs).toMSecsSinceEpoch());
    // Les millièmes écrits ; les chiffres suivants ne font pas monter d'un cran.
    EXPECT_EQ(Format::date(QString("2025-03-14T09:30:05.0049999999Z"))->time().msec(), 4);
    EXPECT_EQ(Format::date(QString("2025-03-14T09:30:05.005Z"))->time().msec(), 5);
    // The digits after the point are a fraction of a second, so .5 means 500 ms and not 5.
    EXPECT_EQ(Format::date(QString("2025-03-14T09:30:05.5Z"))->time().msec(), 500);
    EXPECT_EQ(Format::date(QString("2025-03-14T09:30:05+01:00")),
              QDateTime::fromString("2025-03-14T08:30:05Z", Qt::ISODate));
    // Un jour seul : minuit, heure de l'appareil.
    EXPECT_EQ(Format::date(QString("2025-03-14")), QDateTime::fromString("2025-03-13T23:00:00Z", Qt::ISODate));
    EXPECT_FALSE(Format::date(std::nullopt));
    EXPECT_FALSE(Format::date(QString("14/03/2025")));
    // A day that does not exist is refused, not carried over into March.
    EXPECT_FALSE(Format::date(QString("2025-02-30")));
}

TEST_F(FormatFixture, quand) {
    struct Cas {
        const char* iso;
        QString attendu;
    };
    // Days are compared in local time: 22:00 UTC on the 13th is 23:00 in Paris, still yesterday. A
    // date without a time gives the word for today, since there is no hour to show. Another day,
    // even a future one, gives day and month, with the year added only when it differs. Unreadable
    // text gives an empty string.
    for (const Cas& c :
         {Cas{"2025-03-14", "aujourd'hui"}, Cas{"2025-03-14T08:30:00Z", "09:30"}, Cas{"2025-03-13T22:00:00Z", "hier"},
          Cas{"2025-03-16T10:00:00Z", "16 mars"}, Cas{"2025-02-03T10:00:00Z", "3 févr."},
          Cas{"2024-03-14T10:00:00Z", "14 mars 2024"}, Cas{"n'importe quoi", ""}})
        EXPECT_EQ(Format::quand(QString(c.iso), maintenant), c.attendu) << c.iso;
    EXPECT_EQ(Format::quand(std::nullopt, maintenant), "");
}

TEST_F(FormatFixture, quandInfobulle) {
    EXPECT_EQ(Format::quandInfobulle(QString("2025-03-14T08:30:00Z"), maintenant), "Aujourd'hui à 09:30");
    // Six days ahead, the tooltip still says today with the local hour, whereas the short form
    // shows a future day as a date.
    EXPECT_EQ(Format::quandInfobulle(QString("2025-03-20T08:30:00Z"), maintenant), "Aujourd'hui à 09:30");
    EXPECT_EQ(Format::quandInfobulle(QString("2025-03-13T17:02:00Z"), maintenant), "Hier à 18:02");
    EXPECT_EQ(Format::quandInfobulle(QString("2025-02-03T08:00:00Z"), maintenant), "3 février 2025");
    EXPECT_EQ(Format::quandInfobulle(QString("mauvais"), maintenant), "");
    EXPECT_EQ(Format::jourEnChiffres(QString("2025-03-04T08:00:00Z")), "04/03/2025");
}

// Les mois en toutes lettres, les heures sur 24, et le fuseau relu à chaque appel.
TEST_F(FormatFixture, moisEnFrancaisHeuresSur24EtFuseauSuivi) {
    struct Cas {
        const char* fuseau;
        const char* iso;
        QString attendu;
    };
    // The same instant can fall on different days: 22:30 UTC on 31 December is 23:30 in Paris but
    // 07:30 on 1 January in Tokyo. Likewise 23:59 UTC on the 13th is already 00:59 on the 14th in
    // Paris, hence today.
    for (const Cas& c : {Cas{"Europe/Paris", "2024-01-09T10:00:00Z", "9 janvier 2024"},
                         Cas{"Europe/Paris", "2024-08-15T10:00:00Z", "15 août 2024"},
                         Cas{"Europe/Paris", "2024-12-31T22:30:00Z", "31 décembre 2024"},
                         Cas{"America/New_York", "2024-12-31T22:30:00Z", "31 décembre 2024"},
                         Cas{"Asia/Tokyo", "2024-12-31T22:30:00Z", "1 janvier 2025"},
                         Cas{"Europe/Paris", "2025-03-14T20:05:00Z", "Aujourd'hui à 21:05"},
                         Cas{"America/New_York", "2025-03-14T20:05:00Z", "Aujourd'hui à 16:05"},
                         Cas{"Europe/Paris", "2025-03-13T23:59:00Z", "Aujourd'hui à 00:59"},
                         Cas{"Europe/Paris", "2025-03-14T11:00:00Z", "Aujourd'hui à 12:00"}}) {
        // Changes the zone inside the object already installed, so nothing has to be installed
        // again.
        fuseau.changer(c.fuseau);
        EXPECT_EQ(Format::quandInfobulle(QString(c.iso), maintenant), c.attendu) << c.fuseau << " " << c.iso;
    }
    // L'heure courte d'aujourd'hui suit le fuseau d'un appel à l'autre.
    fuseau.changer("Europe/Paris");
    EXPECT_EQ(Format::quand(QString("2025-03-14T13:45:00Z"), maintenant), "14:45");
    fuseau.changer("Europe/London");
    EXPECT_EQ(Format::quand(QString("2025-03-14T13:45:00Z"), maintenant), "13:45");
    fuseau.changer("Europe/Paris");
}

// Hors du fil principal, plusieurs fils à la fois : les mêmes textes.
TEST_F(FormatFixture, lesDatesSeFormatentDansPlusieursFils) {
    const QStringList isos = {"2025-03-14T08:30:00Z", "2025-03-13T17:02:00Z", "2025-02-03T08:00:00Z",
                              "2024-11-05T12:00:00Z"};
    // Reference texts, computed on the main thread before the others start.
    QStringList attendus;
    for (const QString& iso : isos)
        attendus << Format::quandInfobulle(iso, maintenant) + u'|' + Format::quand(iso, maintenant) + u'|' +
                        Format::jourEnChiffres(iso);
    // One list per thread, allocated up front: each thread writes only to its own slot, so the
    // test needs no lock and the vector never moves while they run.
    std::vector<QStringList> obtenus(4);
    std::vector<std::thread> fils;
    // The index is captured by value because the loop changes it while the threads are running;
    // the rest is captured by reference and outlives them thanks to the joins below.
    for (size_t i = 0; i < obtenus.size(); ++i)
        fils.emplace_back([&, i] {
            for (int tour = 0; tour < 50; ++tour)
                for (const QString& iso : isos)
                    obtenus[i] << Format::quandInfobulle(iso, maintenant) + u'|' + Format::quand(iso, maintenant) +
                                      u'|' + Format::jourEnChiffres(iso);
        });
    for (std::thread& f : fils)
        f.join();
    // Read only after every join. Each list holds 50 rounds of 4 dates, 200 texts, so the
    // remainder by 4 finds the matching reference.
    for (const QStringList& o : obtenus)
        for (qsizetype k = 0; k < o.size(); ++k)
            ASSERT_EQ(o[k], attendus[k % attendus.size()]) << k;
}

TEST_F(FormatFixture, sectionsDeDates) {
    struct Cas {
        std::optional<QString> iso;
        Format::Section attendue;
    };
    // Limits count local calendar days back from 14 March: the 8th is 6 days back and falls in the
    // week, the 7th is 7 back and falls in the month. 13 February, 29 days back, is still in the
    // month; 12 February, 30 back, goes under its month's name. Future dates join today, and
    // absent or unreadable ones go last. The month in the key has no leading zero.
    for (const Cas& c : {Cas{QString("2025-03-14T01:00:00Z"), {"jour-0", "Aujourd'hui"}},
                         Cas{QString("2025-03-20T01:00:00Z"), {"jour-0", "Aujourd'hui"}},
                         Cas{QString("2025-03-13T12:00:00Z"), {"jour-1", "Hier"}},
                         Cas{QString("2025-03-08T12:00:00Z"), {"semaine", "7 derniers jours"}},
                         Cas{QString("2025-03-07T12:00:00Z"), {"mois", "30 derniers jours"}},
                         Cas{QString("2025-02-13T12:00:00Z"), {"mois", "30 derniers jours"}},
                         Cas{QString("2025-02-12T12:00:00Z"), {"m-2025-2", "Février 2025"}},
                         Cas{QString("2024-11-05T12:00:00Z"), {"m-2024-11", "Novembre 2024"}},
                         Cas{std::nullopt, {"ancien", "Plus ancien"}}, Cas{QString("x"), {"ancien", "Plus ancien"}}})
        EXPECT_EQ(Format::sectionDate(c.iso), c.attendue) << c.iso.value_or("absent").toStdString();
}

TEST(Format, octets) {
    EXPECT_EQ(Format::octets(-1), QString(QChar(0x2014)));
    EXPECT_EQ(Format::octets(0), "0 o");
    EXPECT_EQ(Format::octets(1023), "1023 o");
    EXPECT_EQ(Format::octets(1024), "1 ko");
    // Kilobytes and megabytes are cut, not rounded: one byte short of a megabyte is 1023.99 ko and
    // shows 1023, so "1024 ko" does not appear.
    EXPECT_EQ(Format::octets(1048575), "1023 ko");
    EXPECT_EQ(Format::octets(1048576), "1 Mo");
    EXPECT_EQ(Format::octets(1073741823), "1023 Mo");
    EXPECT_EQ(Format::octets(1073741824), "1,0 Go");
    EXPECT_EQ(Format::octets(1610612736), "1,5 Go");
    // Gigabytes are the largest unit here, so a terabyte shows as 1024 of them, with thousands
    // grouped and one decimal kept.
    EXPECT_EQ(Format::octets(1099511627776LL), "1" + fine + "024,0 Go");
}

TEST(Format, jetons) {
    struct Cas {
        long long n;
        QString attendu;
    };
    // The unit is chosen before rounding: 999500 is still below a million, so it rounds to 1000k
    // with grouping, not 1M. Below 100k one decimal is kept, and dropped when it is zero; 99950
    // rounds up to 100k. Negative numbers are grouped but not abbreviated.
    for (const Cas& c :
         {Cas{999, "999"}, Cas{0, "0"}, Cas{1000, "1k"}, Cas{1050, "1,1k"}, Cas{1249, "1,2k"}, Cas{99949, "99,9k"},
          Cas{99950, "100k"}, Cas{125000, "125k"}, Cas{999499, "999k"}, Cas{999500, "1" + fine + "000k"},
          Cas{1000000, "1M"}, Cas{12345678, "12,3M"}, Cas{3400000, "3,4M"}, Cas{-1234, "-1" + fine + "234"},
          Cas{1234567890123, "1" + fine + "234" + fine + "567,9M"}})
        EXPECT_EQ(Format::jetons(c.n), c.attendu) << c.n;
}

TEST(Format, attente) {
    struct Cas {
        double ms;
        const char* attendu;
    };
    // Rounding comes before the switch to minutes: 59950 ms would round to 60.0 s, so it becomes 1
    // min 00 s. Past a minute the seconds take two digits. Negative, NaN and infinite durations
    // all read as zero.
    for (const Cas& c : {Cas{0, "0,0 s"}, Cas{12340, "12,3 s"}, Cas{59949, "59,9 s"}, Cas{59950, "1 min 00 s"},
                         Cas{65000, "1 min 05 s"}, Cas{760000, "12 min 40 s"}, Cas{-5, "0,0 s"},
                         Cas{std::nan(""), "0,0 s"}, Cas{std::numeric_limits<double>::infinity(), "0,0 s"}})
        EXPECT_EQ(Format::attente(c.ms), c.attendu) << c.ms;
}

TEST(Format, co2EtDistances) {
    struct Cas {
        double v;
        const char* attendu;
    };
    // Input is in grams, shown with at most three significant digits and no trailing zeros: 1234 g
    // gives 1,23 kg and 12345 g gives 12,3 kg. Negative and NaN values read as 0 g.
    for (const Cas& c : {Cas{0, "0 g"}, Cas{-3, "0 g"}, Cas{std::nan(""), "0 g"}, Cas{9.999, "10 g"},
                         Cas{1.234, "1,23 g"}, Cas{999.4, "999 g"}, Cas{1000, "1 kg"}, Cas{1234, "1,23 kg"},
                         Cas{1500, "1,5 kg"}, Cas{12345, "12,3 kg"}, Cas{2500000, "2,5 t"}})
        EXPECT_EQ(Format::co2(c.v), c.attendu) << c.v;
    // Input is in kilometres; below 1 it is shown in whole metres, so 0.0004 km, or 0.4 m, gives 0
    // m. 3.25 keeps one decimal, rounded up to 3,3, while 12.4 keeps none.
    for (const Cas& c : {Cas{0, "0 m"}, Cas{0.5, "500 m"}, Cas{0.0004, "0 m"}, Cas{1, "1 km"}, Cas{12.4, "12 km"},
                         Cas{3.25, "3,3 km"}, Cas{-1, "0 m"}})
        EXPECT_EQ(Format::km(c.v), c.attendu) << c.v;
    EXPECT_EQ(Format::km(1234.5), "1" + fine + "235 km");
}

TEST(Format, montants) {
    EXPECT_EQ(Format::euros(1.5, 2), "1,50" + insecable + "€");
    EXPECT_EQ(Format::euros(1234.5, 2), "1" + fine + "234,50" + insecable + "€");
    EXPECT_EQ(Format::coutEur(0.004), "0,004" + insecable + "€");
    // Small costs keep two significant digits instead of two decimals, which would show 0,00:
    // 0.00123 gives 0,0012 and 0.0125 gives 0,013. From 1.5 the usual two decimals return.
    EXPECT_EQ(Format::coutEur(0.00123), "0,0012" + insecable + "€");
    EXPECT_EQ(Format::coutEur(1.5), "1,50" + insecable + "€");
    EXPECT_EQ(Format::coutEur(0.0125), "0,013" + insecable + "€");
}

TEST(Format, fenetresEtFichiers) {
    EXPECT_EQ(Format::fenetre(0), "");
    EXPECT_EQ(Format::fenetre(999), "999");
    EXPECT_EQ(Format::fenetre(200000), "200k");
    // Unlike token counts, this format does not move on to M: a million stays 1000k.
    EXPECT_EQ(Format::fenetre(1000000), "1000k");
    EXPECT_EQ(Format::formatFichier("pptx"), "Présentation PowerPoint");
    // The lookup is case-sensitive: "pptx" finds its label, while the capitals come back
    // unchanged.
    EXPECT_EQ(Format::formatFichier("PPTX"), "PPTX");
    EXPECT_EQ(Format::formatFichier("pdf"), "PDF");
    EXPECT_EQ(Format::formatFichier("CSV"), "CSV");
}

TEST(Format, chrono) {
    EXPECT_EQ(Format::libelleDuChrono(QString("Le modèle réfléchit"), true), "Le modèle réfléchit");
    // An empty label counts as absent, and the flag then selects which fallback text is shown.
    EXPECT_EQ(Format::libelleDuChrono(QString(""), true), "· reprise après votre décision…");
    EXPECT_EQ(Format::libelleDuChrono(std::nullopt, false), "· en cours…");
}

TEST(Format, marquesDeProjet) {
    EXPECT_EQ(Format::initialeProjet("  \tétude"), "É");
    EXPECT_EQ(Format::initialeProjet("   "), "?");
    // Leading spaces and tabs are skipped, but a line break is not, so it becomes the initial
    // itself.
    EXPECT_EQ(Format::initialeProjet("\nx"), "\n");
    // The icon is used only when, once trimmed, it is a single emoji; anything else falls back to
    // the project's initial. A flag made of two regional letters or a digit with its keycap mark
    // counts as one, but a bare # does not.
    EXPECT_EQ(Format::glypheProjet(QString("lucide:folder"), "budget"), "B");
    EXPECT_EQ(Format::glypheProjet(QString("lucide:🚀"), "budget"), "B");
    EXPECT_EQ(Format::glypheProjet(QString(" 🚀 "), "x"), "🚀");
    EXPECT_EQ(Format::glypheProjet(QString("AB"), "x"), "X");
    EXPECT_EQ(Format::glypheProjet(QString("#"), "y"), "Y");
    EXPECT_EQ(Format::glypheProjet(QString("🇫🇷"), "x"), "🇫🇷");
    EXPECT_EQ(Format::glypheProjet(QString("1\u20E3"), "x"), "1\u20E3");
    EXPECT_EQ(Format::glypheProjet(std::nullopt, "zoé"), "Z");
}

TEST(Format, titreProvisoire) {
    EXPECT_EQ(Format::titreProvisoire("  Bonjour   le\n\nmonde  "), "Bonjour le monde");
    // References in double brackets are removed first, in either case of the prefix; if nothing is
    // left, the default title is used.
    EXPECT_EQ(Format::titreProvisoire("[[ kb:docs.2024 : Le rapport ]]"), "Nouvelle conversation");
    EXPECT_EQ(Format::titreProvisoire("Voir [[KB:x:y]]svp"), "Voir svp");
    EXPECT_EQ(Format::titreProvisoire(""), "Nouvelle conversation");
    const QString soixante(60, u'a');
    EXPECT_EQ(Format::titreProvisoire(soixante), soixante);
    // Exactly 60 characters pass untouched; the 61st is replaced by an ellipsis.
    EXPECT_EQ(Format::titreProvisoire(soixante + "b"), soixante + QChar(0x2026));
    // Compté en scalaires, pas en unités UTF-16.
    QString emojis;
    for (int i = 0; i < 61; ++i)
        emojis += QString::fromUtf8("😀");
    // 61 emoji are cut to 60 plus the ellipsis, hence 61 again. Each takes two UTF-16 units, so
    // cutting at 60 units would keep only 30.
    EXPECT_EQ(Format::titreProvisoire(emojis).toUcs4().size(), 61);
}

TEST(Format, etatsDeConversation) {
    EXPECT_EQ(Format::etatConversation("unread"), Format::EtatConversation::nonLu);
    EXPECT_EQ(Format::etatConversation("running"), Format::EtatConversation::enCours);
    // States are matched with exact case, and an unknown word gives no state rather than a default
    // one.
    EXPECT_FALSE(Format::etatConversation("Unread"));
    EXPECT_EQ(Format::brut(Format::EtatConversation::echec), "failed");
}
