// Les libellés de dates des versions, dans le fuseau de l'appareil (Paris ici).

#include "Core/NotesCollab/HistoriqueNote.h"
#include "Plateforme/Fuseau.h"

#include <gtest/gtest.h>

namespace {

// Checks how the history of a note is presented: the date labels of versions, the merge of a
// freshly read first page into the events already shown, and the reading of version segments. The
// fixture serves the date labels alone, since they depend on the installed time zone. It installs
// a pointer to its own member paris, so TearDown must withdraw it before the fixture is destroyed.
// The other tests work on plain values and need no zone.
class HistoriqueNoteTest : public ::testing::Test {
protected:
    void SetUp() override { Plateforme::Fuseau::installer(&paris); }
    void TearDown() override { Plateforme::Fuseau::installer(nullptr); }
    Plateforme::FuseauFixe paris{"Europe/Paris"};
};

// The strings passed here end in Z, which makes Qt::ISODate yield a UTC time rather than a local
// one.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

}  // namespace

TEST_F(HistoriqueNoteTest, lesLibelles) {
    struct Cas {
        const char* nom;
        std::optional<QString> date;
        const char* maintenant;
        QString attendu;
        QString version;
    };
    // Days are compared in Paris time, not UTC. In the second case 22:59 and 23:01 UTC fall on the
    // same UTC day, but in Paris they are 23:59 on the 9th and 00:01 on the 10th, hence "Hier". A
    // date ahead of now is still labelled as today: 10:00+02:00 on the 11th is 09:00 in Paris,
    // while now is 21:00 on the 10th. A bare day reads as midnight, and an unreadable, empty or
    // absent date gives an empty label.
    const Cas cas[] = {
        {"aujourd'hui", u"2026-03-10T13:05:00Z"_qs, "2026-03-10T20:00:00Z", u"Aujourd'hui à 14:05"_qs,
         u"Version d'aujourd'hui à 14:05"_qs},
        {"hier, à minuit passé", u"2026-03-09T22:59:00.250Z"_qs, "2026-03-09T23:01:00Z", u"Hier à 23:59"_qs,
         u"Version d'hier à 23:59"_qs},
        {"deux jours avant", u"2025-03-03T16:40:00Z"_qs, "2025-03-05T08:00:00Z", u"3 mars 2025 à 17:40"_qs,
         u"Version du 3 mars 2025 à 17:40"_qs},
        {"plus tard que maintenant", u"2026-03-11T10:00:00+02:00"_qs, "2026-03-10T20:00:00Z", u"Aujourd'hui à 09:00"_qs,
         u"Version d'aujourd'hui à 09:00"_qs},
        {"un jour seul", u"2026-01-02"_qs, "2026-03-10T20:00:00Z", u"2 janvier 2026 à 00:00"_qs,
         u"Version du 2 janvier 2026 à 00:00"_qs},
        {"illisible", u"hier"_qs, "2026-03-10T20:00:00Z", QString(), QString()},
        {"vide", QString(), "2026-03-10T20:00:00Z", QString(), QString()},
        {"absente", std::nullopt, "2026-03-10T20:00:00Z", QString(), QString()},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(HistoriqueNote::dateEtHeureDeVersion(c.date, utc(c.maintenant)), c.attendu) << c.nom;
        EXPECT_EQ(HistoriqueNote::ligneVersionDu(c.date, utc(c.maintenant)), c.version) << c.nom;
    }
}

namespace {

// Only the id is filled in, which is enough for the merge to recognise an event on both sides.
EvenementDActivite evenement(const char* id) {
    EvenementDActivite e;
    e.id = QString::fromUtf8(id);
    return e;
}

QStringList ids(const QList<EvenementDActivite>& es) {
    QStringList r;
    for (const auto& e : es)
        r.append(e.id);
    return r;
}

}  // namespace

TEST(HistoriqueNote, laPremierePageFusionnee) {
    struct Cas {
        const char* nom;
        QList<EvenementDActivite> courants;
        ActiviteDeNote premiere;
        QStringList attendus;
        std::optional<QString> suite;
    };
    const ActiviteDeNote premiere{{evenement("e5"), evenement("e4"), evenement("e3")}, u"p1"_qs};
    // In the first case e4 and e3 are already in the page, so e2 and e1 are added behind it and
    // the kept continuation "gardee" stays valid. When nothing is shared, or nothing older
    // remains, the page stands alone with its own "p1". An empty page clears the list and its
    // continuation.
    const Cas cas[] = {
        {"rejointe : les anciennes restent derrière",
         {evenement("e4"), evenement("e3"), evenement("e2"), evenement("e1")},
         premiere,
         {u"e5"_qs, u"e4"_qs, u"e3"_qs, u"e2"_qs, u"e1"_qs},
         u"gardee"_qs},
        {"sans rien de commun : remplacée",
         {evenement("a"), evenement("b")},
         premiere,
         {u"e5"_qs, u"e4"_qs, u"e3"_qs},
         u"p1"_qs},
        {"tout est dans la page",
         {evenement("e4"), evenement("e3")},
         premiere,
         {u"e5"_qs, u"e4"_qs, u"e3"_qs},
         u"p1"_qs},
        {"rien de montré", {}, premiere, {u"e5"_qs, u"e4"_qs, u"e3"_qs}, u"p1"_qs},
        {"page vide", {evenement("a")}, ActiviteDeNote{{}, std::nullopt}, {}, std::nullopt},
        {"doublons gardés ensemble",
         {evenement("e3"), evenement("x"), evenement("x")},
         premiere,
         {u"e5"_qs, u"e4"_qs, u"e3"_qs, u"x"_qs, u"x"_qs},
         u"gardee"_qs},
    };
    for (const auto& c : cas) {
        const auto r = HistoriqueNote::fusionnerPremierePage(c.courants, u"gardee"_qs, c.premiere);
        EXPECT_EQ(ids(r.evenements), c.attendus) << c.nom;
        EXPECT_EQ(r.suite, c.suite) << c.nom;
    }
}

TEST(HistoriqueNote, lesSegmentsLus) {
    VersionDeNote v;
    v.segments = {SegmentDeVersion{u"ajoute"_qs, u"# A"_qs}, SegmentDeVersion{u"Modifie"_qs, u"b"_qs},
                  SegmentDeVersion{u"supprime"_qs, QString()}};
    // Ids are positions in the list. The state is matched with its exact case, so "Modifie" falls
    // back to inchange, and a segment with empty text still keeps its place.
    const auto lus = HistoriqueNote::segmentsLus(v);
    ASSERT_EQ(lus.size(), 3);
    EXPECT_EQ(lus[0].id, 0);
    EXPECT_EQ(lus[2].id, 2);
    EXPECT_EQ(lus[0].etat, EtatDeSegment::ajoute);
    EXPECT_EQ(lus[1].etat, EtatDeSegment::inchange);
    EXPECT_EQ(lus[2].etat, EtatDeSegment::supprime);
    EXPECT_EQ(lus[0].blocs.size(), 1);
}
