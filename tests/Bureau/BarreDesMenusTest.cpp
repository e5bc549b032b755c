// L'état de l'icône de la zone de notification : la ligne de l'enregistrement,
// les réunions groupées par jour, la relecture sur son horloge, le réglage.

#include "Banc.h"

#include "Core/Notifications.h"
#include "UI/Application/EtatBarreDesMenus.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>

using Tests::BancBureau;
using Tests::tourDeBoucle;

namespace {

// The clock-change cases below depend on the rules of a named zone; a fixed offset would not have
// them.
const QTimeZone paris("Europe/Paris");

// The offset in the text fixes the instant, and the conversion then gives it the day and hour of
// Paris: 2026-03-29T23:30:00+02:00 reads as the evening of the 29th whatever the machine's own
// zone.
QDateTime a(const QString& quand) {
    return QDateTime::fromString(quand, Qt::ISODate).toTimeZone(paris);
}

Agenda::Reunion reunion(const QString& id, const QString& debut, const QString& fin) {
    Agenda::Reunion r;
    r.identifiant = id;
    r.titre = u"Réunion "_qs + id;
    r.debut = a(debut);
    r.fin = a(fin);
    return r;
}

// Flattens the groups into a day title followed by one "id horaire" line per meeting, so a single
// comparison checks grouping, order and wording. No day at all gives an empty list.
QStringList resume(const QList<EtatBarreDesMenus::Jour>& jours) {
    QStringList l;
    for (const auto& j : jours) {
        l << j.titre;
        for (const auto& r : j.reunions)
            l << r.reunion.identifiant + u" "_qs + r.horaire;
    }
    return l;
}

class BancBarre : public BancBureau {
protected:
    void SetUp() override {
        BancBureau::SetUp();
        // Forgotten first, so that a test's call to partage() starts from the two functions given
        // here. The reader ignores the interval it receives and returns a copy of the test's list;
        // the refresher only counts its calls.
        EtatBarreDesMenus::oublier();
        EtatBarreDesMenus::utiliser(
            {[this](const QDateTime&, const QDateTime&) { return reunions; },
             [this]() -> QCoro::Task<> {
                 ++rafraichissements;
                 co_return;
             }},
            paris);
    }
    void TearDown() override {
        // Both functions capture this fixture, so the state that uses them goes first, before the
        // base class removes the clock and the recorder.
        EtatBarreDesMenus::oublier();
        BancBureau::TearDown();
    }
    // Copied at each reading, so a test can change it midway and see the change at the next one.
    QList<Agenda::Reunion> reunions;
    int rafraichissements = 0;
};

}  // namespace

TEST(EtatBarreDesMenus, leLibelleDeLEnregistrement) {
    using E = EtatBarreDesMenus::Enregistrement;
    struct Cas {
        E e;
        QString libelle;
    };
    // The last flag wins over the pause and hides the minutes: with 12 minutes and both flags
    // true, the label is just "Enregistrement…". Zero minutes has its own wording instead of "0
    // min".
    const Cas cas[] = {
        {{u"n"_qs, u"t"_qs, 0, false, false}, u"Enregistrement en cours · moins d'une minute"_qs},
        {{u"n"_qs, u"t"_qs, 1, false, false}, u"Enregistrement en cours · 1 min"_qs},
        {{u"n"_qs, u"t"_qs, 5, true, false}, u"Enregistrement en pause · 5 min"_qs},
        {{u"n"_qs, u"t"_qs, 12, true, true}, u"Enregistrement…"_qs},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.e.libelle(), c.libelle);
}

TEST_F(BancBarre, laLigneDeLEnregistrementSuitLEnregistreur) {
    auto& etat = EtatBarreDesMenus::partage();
    EXPECT_FALSE(etat.enregistrement());
    // A title made only of spaces and tabs counts as empty, hence "Sans titre" below.
    enregistreur.commencer(u"n1"_qs, u" \t \t"_qs);
    // L'enregistreur annonce avant d'avoir changé : la lecture vient au tour suivant.
    EXPECT_FALSE(etat.enregistrement());
    tourDeBoucle();
    ASSERT_TRUE(etat.enregistrement());
    EXPECT_EQ(etat.enregistrement()->titre, u"Sans titre"_qs);
    // La durée n'est pas suivie : les minutes avancent avec l'horloge de 20 s.
    struct Cas {
        double secondes;
        QString libelle;
    };
    // Minutes are rounded down: 59 s is still less than one, 60 s gives 1, and 119 s gives 1 as
    // well.
    for (const Cas& c : {Cas{59, u"Enregistrement en cours · moins d'une minute"_qs},
                         Cas{60, u"Enregistrement en cours · 1 min"_qs},
                         Cas{119, u"Enregistrement en cours · 1 min"_qs}}) {
        // The duration is set before the clock moves, because the periodic reading is what picks
        // it up. That reading happens inside avancer, so no loop turn is needed before the check.
        enregistreur.jauge().definirDuree(c.secondes);
        horloge.avancer(EtatBarreDesMenus::periode);
        EXPECT_EQ(etat.enregistrement()->libelle(), c.libelle) << c.secondes;
    }
    // Two changes in a row, then one turn that brings in both. The title loses its outer space and
    // tab but keeps the space inside.
    enregistreur.definirTitre(u" Point d'équipe\t"_qs);
    enregistreur.mettreEnPause(true);
    tourDeBoucle();
    EXPECT_EQ(etat.enregistrement()->titre, u"Point d'équipe"_qs);
    EXPECT_TRUE(etat.enregistrement()->enPause);
    // The recording is still paused here, yet the deposit wording replaces the pause one. The line
    // disappears once the deposit has ended.
    enregistreur.deposerAvantDeQuitter();
    tourDeBoucle();
    EXPECT_EQ(etat.enregistrement()->libelle(), u"Enregistrement…"_qs);
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_FALSE(etat.enregistrement());
}

// jours() receives the meetings, the present moment and the zone as arguments, so these cases need
// neither the fixture nor a clock.
TEST(EtatBarreDesMenus, lesReunionsParJour) {
    struct Cas {
        const char* nom;
        QString maintenant;
        QList<Agenda::Reunion> reunions;
        QStringList attendu;
    };
    const QString midi = u"2026-03-10T12:00:00+01:00"_qs;
    // A meeting is kept if it has not ended and starts before midnight at the end of tomorrow; one
    // begun yesterday and still running goes under today. A duplicate has the same id and the same
    // start, so a repetition the next day stays. On the eve of summer time, 48 h from midnight
    // would reach 01:00 on the 30th and wrongly let b in; on the eve of winter time it would stop
    // at 23:00 on the 25th and lose a.
    const Cas cas[] = {
        {"finie il y a une seconde", midi, {reunion(u"a"_qs, u"2026-03-10T11:00:00+01:00"_qs, u"2026-03-10T11:59:59+01:00"_qs)}, {}},
        {"à cheval sur minuit",
         u"2026-03-10T00:10:00+01:00"_qs,
         {reunion(u"a"_qs, u"2026-03-09T23:30:00+01:00"_qs, u"2026-03-10T00:30:00+01:00"_qs)},
         {u"Aujourd'hui"_qs, u"a En cours, 23:30 à 00:30"_qs}},
        {"demain à minuit pile",
         midi,
         {reunion(u"a"_qs, u"2026-03-11T00:00:00+01:00"_qs, u"2026-03-11T00:30:00+01:00"_qs)},
         {u"Demain"_qs, u"a 00:00 à 00:30"_qs}},
        {"après-demain à minuit pile",
         midi,
         {reunion(u"a"_qs, u"2026-03-12T00:00:00+01:00"_qs, u"2026-03-12T00:30:00+01:00"_qs)},
         {}},
        {"dernière seconde avant après-demain",
         midi,
         {reunion(u"a"_qs, u"2026-03-11T23:59:59+01:00"_qs, u"2026-03-12T00:30:00+01:00"_qs)},
         {u"Demain"_qs, u"a 23:59 à 00:30"_qs}},
        {"doublon et répétition",
         midi,
         {reunion(u"a"_qs, u"2026-03-10T14:00:00+01:00"_qs, u"2026-03-10T15:00:00+01:00"_qs),
          reunion(u"a"_qs, u"2026-03-10T14:00:00+01:00"_qs, u"2026-03-10T15:00:00+01:00"_qs),
          reunion(u"a"_qs, u"2026-03-11T14:00:00+01:00"_qs, u"2026-03-11T15:00:00+01:00"_qs)},
         {u"Aujourd'hui"_qs, u"a 14:00 à 15:00"_qs, u"Demain"_qs, u"a 14:00 à 15:00"_qs}},
        // Aux changements d'heure, les jours se comptent au calendrier, non par 24 h.
        {"veille du passage à l'heure d'été",
         u"2026-03-28T12:00:00+01:00"_qs,
         {reunion(u"a"_qs, u"2026-03-29T23:30:00+02:00"_qs, u"2026-03-30T00:30:00+02:00"_qs),
          reunion(u"b"_qs, u"2026-03-30T00:00:00+02:00"_qs, u"2026-03-30T00:30:00+02:00"_qs)},
         {u"Demain"_qs, u"a 23:30 à 00:30"_qs}},
        {"veille du retour à l'heure d'hiver",
         u"2026-10-24T12:00:00+02:00"_qs,
         {reunion(u"a"_qs, u"2026-10-25T23:30:00+01:00"_qs, u"2026-10-26T00:30:00+01:00"_qs),
          reunion(u"b"_qs, u"2026-10-26T00:00:00+01:00"_qs, u"2026-10-26T00:30:00+01:00"_qs)},
         {u"Demain"_qs, u"a 23:30 à 00:30"_qs}},
        {"le jour du retour à l'heure d'hiver, sa dernière heure",
         u"2026-10-25T01:30:00+02:00"_qs,
         {reunion(u"a"_qs, u"2026-10-25T23:30:00+01:00"_qs, u"2026-10-26T00:30:00+01:00"_qs)},
         {u"Aujourd'hui"_qs, u"a 23:30 à 00:30"_qs}},
        {"triées par début, à égalité dans l'ordre lu",
         midi,
         {reunion(u"b"_qs, u"2026-03-10T16:00:00+01:00"_qs, u"2026-03-10T17:00:00+01:00"_qs),
          reunion(u"c"_qs, u"2026-03-10T13:00:00+01:00"_qs, u"2026-03-10T14:00:00+01:00"_qs),
          reunion(u"a"_qs, u"2026-03-10T13:00:00+01:00"_qs, u"2026-03-10T13:30:00+01:00"_qs)},
         {u"Aujourd'hui"_qs, u"c 13:00 à 14:00"_qs, u"a 13:00 à 13:30"_qs, u"b 16:00 à 17:00"_qs}},
    };
    // The case name is printed on failure, and the remaining cases still run.
    for (const Cas& c : cas)
        EXPECT_EQ(resume(EtatBarreDesMenus::jours(c.reunions, a(c.maintenant), paris)), c.attendu) << c.nom;
}

// The limit is shared by the two days and filled in order of start, so today's meetings use it up
// before tomorrow's.
TEST(EtatBarreDesMenus, huitReunionsAuPlusSurLesDeuxJours) {
    auto serie = [](int aujourdhui, int demain) {
        QList<Agenda::Reunion> l;
        // Starts run from 13:00 to 22:00 for ten meetings; the modulo keeps them before the common
        // end at 23:30, and each start is distinct so none is dropped as a duplicate.
        for (int i = 0; i < aujourdhui; ++i)
            l << reunion(u"j"_qs + QString::number(i), QStringLiteral("2026-03-10T%1:00:00+01:00").arg(13 + i % 10),
                         u"2026-03-10T23:30:00+01:00"_qs);
        for (int i = 0; i < demain; ++i)
            l << reunion(u"d"_qs + QString::number(i), QStringLiteral("2026-03-11T%1:00:00+01:00").arg(10 + i),
                         u"2026-03-11T23:00:00+01:00"_qs);
        return l;
    };
    const auto maintenant = a(u"2026-03-10T12:00:00+01:00"_qs);
    const auto dix = EtatBarreDesMenus::jours(serie(10, 2), maintenant, paris);
    // Today alone fills the eight places, so tomorrow is left out entirely rather than shown as an
    // empty group.
    ASSERT_EQ(dix.size(), 1);
    EXPECT_EQ(dix[0].reunions.size(), 8);
    const auto trois = EtatBarreDesMenus::jours(serie(3, 7), maintenant, paris);
    ASSERT_EQ(trois.size(), 2);
    EXPECT_EQ(trois[0].reunions.size(), 3);
    // Three today leave 8 - 3 = 5 places for the seven of tomorrow, and the earliest ones take
    // them.
    EXPECT_EQ(trois[1].reunions.size(), 5);
    // The key joins the id and the start in seconds since the epoch, here d0@1773219600, which
    // tells apart two occurrences with the same id.
    EXPECT_EQ(trois[1].reunions[0].cle(), u"d0@"_qs + QString::number(a(u"2026-03-11T10:00:00+01:00"_qs).toSecsSinceEpoch()));
}

TEST_F(BancBarre, lAgendaNEstRafraichiQuUneFoisParMinute) {
    auto& etat = EtatBarreDesMenus::partage();
    // The first count is read after a turn, so that work queued at creation has run.
    tourDeBoucle();
    EXPECT_EQ(rafraichissements, 1);  // à la création
    horloge.avancer(30000);
    // An explicit request 30 s after the first refresh is still too early to cause another.
    etat.actualiser();
    EXPECT_EQ(rafraichissements, 1);
    horloge.avancer(31000);  // 61 s après le premier
    etat.actualiser();
    EXPECT_EQ(rafraichissements, 2);
}

TEST_F(BancBarre, uneRelectureSansChangementNePublieRien) {
    // Placed one hour ahead of the virtual clock, the meeting is still to come after one period,
    // so its group and wording have no reason to change.
    reunions = {reunion(u"a"_qs, horloge.maintenant().addSecs(3600).toString(Qt::ISODate),
                        horloge.maintenant().addSecs(7200).toString(Qt::ISODate))};
    auto& etat = EtatBarreDesMenus::partage();
    tourDeBoucle();
    ASSERT_EQ(etat.jours().size(), 1);
    // The spies are attached after the first reading, so its own signals are not counted.
    QSignalSpy jours(&etat, &EtatBarreDesMenus::joursChange);
    QSignalSpy ligne(&etat, &EtatBarreDesMenus::enregistrementChange);
    horloge.avancer(EtatBarreDesMenus::periode);
    EXPECT_EQ(jours.size(), 0);
    EXPECT_EQ(ligne.size(), 0);
    // L'agenda servi a changé : il est relu, sans attendre l'horloge.
    reunions.clear();
    // Emptying the list tells the state nothing by itself; this notification makes it read again,
    // and the clock does not move meanwhile. The change is published once.
    CentreNotifications::defaut().poster(Agenda::change);
    tourDeBoucle();
    EXPECT_EQ(jours.size(), 1);
    EXPECT_TRUE(etat.jours().isEmpty());
}

TEST_F(BancBarre, leReglageDeLIcone) {
    auto& reglage = ReglageBarreDesMenus::partage();
    // The setting is a shared object that the fixture does not reset, so it is read again from
    // this test's new file. With no stored value, the icon is shown.
    reglage.relire();
    EXPECT_TRUE(reglage.affiche());
    reglage.definir(true);  // la valeur du moment ne s'écrit pas
    EXPECT_FALSE(Defauts::standard().valeur(ReglageBarreDesMenus::cle));
    reglage.definir(false);
    EXPECT_EQ(Defauts::standard().valeur(ReglageBarreDesMenus::cle), QVariant(false));
    // Reading again shows that false comes back from the stored settings and not just from memory.
    reglage.relire();
    EXPECT_FALSE(reglage.affiche());
    // Puts the shared object back to shown, as later tests in the same process would find it.
    reglage.definir(true);
}
