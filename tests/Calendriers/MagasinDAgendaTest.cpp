// Les calendriers du bureau, contre un vrai service de calendriers lancé dans
// le bus privé des tests : des événements écrits par sa bibliothèque sont
// relus par le magasin, occurrences dépliées.

#undef signals
#include <libecal/libecal.h>
// GLib's D-Bus headers use `signals` as a field name, which Qt's macro of the same name would
// rewrite. The macro is removed for the libecal include and restored here, before the project
// headers that may declare Qt signals.
#define signals Q_SIGNALS

#include "Core/API/API.h"
#include "Core/Editeur/ChoixReunionDeNote.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>

using Plateforme::EvenementDAgenda;
using Plateforme::ReponseDInvite;

namespace {

// Looks only for the D-Bus activation file at this fixed path. Nothing is started; the bus
// launches the service when a client first calls it.
bool serviceInstalle() {
    return QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Sources5.service"));
}

// Le calendrier local du service, pour y écrire.
class CalendrierLocal : public ::testing::Test {
protected:
    // Both skip conditions come before any connection. A skip or a failed ASSERT ends SetUp early
    // and GoogleTest then leaves out the test body but still runs TearDown, which is why the
    // members start out null.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_BUS_DE_TEST"))
            GTEST_SKIP() << "hors du bus privé des tests (scripts/tests.sh)";
        if (!serviceInstalle())
            GTEST_SKIP() << "service de calendriers absent";
        GError* erreur = nullptr;
        registre = e_source_registry_new_sync(nullptr, &erreur);
        ASSERT_NE(registre, nullptr) << (erreur ? erreur->message : "");
        ESource* source = e_source_registry_ref_builtin_calendar(registre);
        ASSERT_NE(source, nullptr);
        // The value -1, cast to guint32, tells libecal not to wait for the backend to be connected
        // to its store.
        client = E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                        static_cast<guint32>(-1), nullptr, &erreur));
        // Released before the check on `client`, so our reference to the source is given back
        // whether or not the connection succeeded.
        g_object_unref(source);
        ASSERT_NE(client, nullptr) << (erreur ? erreur->message : "");
    }
    // Also runs after a skip, hence the null tests. The loop needs none: `ecrits` is filled only
    // by ecrire(), which the test bodies call once the client is connected. E_CAL_OBJ_MOD_ALL
    // removes a whole series, so the daily event with its three occurrences goes in one call.
    // Removal errors are ignored.
    void TearDown() override {
        for (const auto& uid : ecrits)
            e_cal_client_remove_object_sync(client, uid.c_str(), nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                            nullptr, nullptr);
        if (client)
            g_object_unref(client);
        if (registre)
            g_object_unref(registre);
    }

    // Creates the event in the service and notes its identifier for TearDown. A failed ASSERT
    // leaves this helper only, not the calling test, which carries on already marked as failed.
    void ecrire(const std::string& vevent) {
        ICalComponent* c = i_cal_component_new_from_string(vevent.c_str());
        ASSERT_NE(c, nullptr);
        gchar* uid = nullptr;
        GError* erreur = nullptr;
        ASSERT_TRUE(e_cal_client_create_object_sync(client, c, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &erreur))
            << (erreur ? erreur->message : "");
        // The identifier is the one the service returned, not one read from the text. std::string
        // takes its own copy, so the GLib buffer can be freed on the next line.
        ecrits.push_back(uid);
        g_free(uid);
        g_object_unref(c);
    }

    // The text must end in Z. Without it, Qt::ISODate gives a local time and the comparisons would
    // depend on the machine's time zone.
    static QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

    ESourceRegistry* registre = nullptr;
    ECalClient* client = nullptr;
    std::vector<std::string> ecrits;
};

}  // namespace

// Four events, one per case: a full event with guests, a daily series, an all-day event and one
// outside the period read, which runs from 5 January to 8 January 2027, midnight UTC.
TEST_F(CalendrierLocal, evenementsRelusAvecLeursParticipants) {
    ecrire(
        "BEGIN:VEVENT\r\nUID:reunion-budget@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\nSUMMARY:Budget 2027\r\n"
        "LOCATION:https://meet.google.com/abc-defg-hij\r\nDESCRIPTION:Ordre du jour\r\n"
        "URL:https://intranet.example.org/budget\r\n"
        "ORGANIZER;CN=Zoé Martin:mailto:zoe@example.org\r\n"
        "ATTENDEE;CN=Zoé Martin;PARTSTAT=ACCEPTED:mailto:zoe@example.org\r\n"
        "ATTENDEE;CN=Max Durand;PARTSTAT=DECLINED:mailto:max@example.org\r\n"
        "ATTENDEE;PARTSTAT=TENTATIVE:mailto:lea@example.org\r\n"
        "ATTENDEE:mailto:sam@example.org\r\n"
        "END:VEVENT\r\n");
    // Three daily occurrences from 5 January at 14:00 fall on the 5th, 6th and 7th, all before the
    // end of the period, so none is cut off.
    ecrire(
        "BEGIN:VEVENT\r\nUID:point-quotidien@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270105T140000Z\r\nDTEND:20270105T141500Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
        "SUMMARY:Point quotidien\r\nEND:VEVENT\r\n");
    // DTEND is exclusive in iCalendar: from the 6th to the 7th is a single day. VALUE=DATE is what
    // makes it an all-day event.
    ecrire(
        "BEGIN:VEVENT\r\nUID:conge@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART;VALUE=DATE:20270106\r\nDTEND;VALUE=DATE:20270107\r\nSUMMARY:Congé\r\nEND:VEVENT\r\n");
    ecrire(
        "BEGIN:VEVENT\r\nUID:hors-fenetre@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270301T090000Z\r\nDTEND:20270301T100000Z\r\nSUMMARY:Plus tard\r\nEND:VEVENT\r\n");

    // Sur le fil principal, la première question ne bloque pas : le magasin
    // s'ouvre à côté, puis prévient.
    Plateforme::MagasinDAgendaDuBureau magasin;
    int prevenu = 0;
    // Set before the first question, because that question starts the opening and the callback
    // announces its end.
    magasin.changement = [&] { ++prevenu; };
    EXPECT_FALSE(magasin.accesComplet());
    // Asked again while the opening is under way: still false, still without waiting. The count of
    // 1 checked further down shows that the repeat brought no second notification.
    EXPECT_FALSE(magasin.accesComplet());
    ASSERT_TRUE(Tests::attendreQue([&] { return prevenu > 0; }, 20000));
    EXPECT_TRUE(magasin.accesComplet());
    // Once the store is open, an explicit request answers yes and does not notify again.
    EXPECT_TRUE(Tests::attendre(magasin.demanderAcces()));
    EXPECT_EQ(prevenu, 1);
    const auto liste = magasin.evenements(utc("2027-01-05T00:00:00Z"), utc("2027-01-08T00:00:00Z"));

    // Returns a list and not the first match, because the occurrences of a series share one
    // identifier: the daily event must give three entries.
    const auto trouver = [&](const QString& uid) {
        QList<EvenementDAgenda> r;
        std::copy_if(liste.begin(), liste.end(), std::back_inserter(r),
                     [&](const EvenementDAgenda& e) { return e.identifiant == uid; });
        return r;
    };
    const auto budget = trouver("reunion-budget@quorel.test");
    ASSERT_EQ(budget.size(), 1);
    const auto& b = budget[0];
    EXPECT_FALSE(b.toutLaJournee);
    EXPECT_EQ(b.titre, QStringLiteral("Budget 2027"));
    EXPECT_EQ(b.debut, utc("2027-01-05T09:00:00Z"));
    EXPECT_EQ(b.fin, utc("2027-01-05T10:00:00Z"));
    EXPECT_EQ(b.lieu, QStringLiteral("https://meet.google.com/abc-defg-hij"));
    EXPECT_EQ(b.notes, QStringLiteral("Ordre du jour"));
    EXPECT_EQ(b.url, QUrl("https://intranet.example.org/budget"));
    ASSERT_TRUE(b.organisateur);
    EXPECT_EQ(b.organisateur->nom, QStringLiteral("Zoé Martin"));
    EXPECT_EQ(b.organisateur->url, QUrl("mailto:zoe@example.org"));
    ASSERT_TRUE(b.participants);
    ASSERT_EQ(b.participants->size(), 4);
    // In the order of the ATTENDEE lines, since the loop compares by index. The fourth guest has
    // no PARTSTAT and must read as enAttente.
    const ReponseDInvite reponses[] = {ReponseDInvite::acceptee, ReponseDInvite::refusee, ReponseDInvite::provisoire,
                                       ReponseDInvite::enAttente};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*b.participants)[i].reponse, reponses[i]) << i;
    // This guest has no CN, so the name stays empty instead of being filled with the address.
    EXPECT_EQ((*b.participants)[2].nom, std::nullopt);
    EXPECT_EQ((*b.participants)[1].url, QUrl("mailto:max@example.org"));

    // Une occurrence par jour, chacune avec son propre début.
    const auto points = trouver("point-quotidien@quorel.test");
    ASSERT_EQ(points.size(), 3);
    QList<QDateTime> debuts;
    for (const auto& p : points)
        debuts << *p.debut;
    // Sorted first, so the test does not depend on the order in which the occurrences are
    // returned.
    std::sort(debuts.begin(), debuts.end());
    EXPECT_EQ(debuts, (QList<QDateTime>{utc("2027-01-05T14:00:00Z"), utc("2027-01-06T14:00:00Z"),
                                        utc("2027-01-07T14:00:00Z")}));
    // No ATTENDEE line gives an absent list, not an empty one.
    EXPECT_FALSE(points[0].participants);

    const auto conge = trouver("conge@quorel.test");
    ASSERT_EQ(conge.size(), 1);
    EXPECT_TRUE(conge[0].toutLaJournee);

    EXPECT_TRUE(trouver("hors-fenetre@quorel.test").isEmpty());
}

// Hors du fil principal, la question attend la réponse du service.
TEST_F(CalendrierLocal, accesAttenduHorsDuFilPrincipal) {
    // accesComplet() is not called first here: demanderAcces() must open the store by itself, and
    // access must be there as soon as it answers.
    Plateforme::MagasinDAgendaDuBureau magasin;
    EXPECT_TRUE(Tests::attendre(magasin.demanderAcces()));
    EXPECT_TRUE(magasin.accesComplet());
}

// Le module du programme, chargé à côté au premier usage : la même lecture
// que le magasin lié, et la même façon de prévenir quand il devient lisible.
TEST_F(CalendrierLocal, leModuleSeChargeACoteEtLitLesMemesEvenements) {
    ecrire(
        "BEGIN:VEVENT\r\nUID:par-le-module@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270110T090000Z\r\nDTEND:20270110T100000Z\r\nSUMMARY:Par le module\r\nEND:VEVENT\r\n");
    Plateforme::MagasinDAgendaDuModule magasin(QStringLiteral(QUOREL_MODULE_DE_TEST));
    int prevenu = 0;
    magasin.changement = [&] { ++prevenu; };
    EXPECT_FALSE(magasin.accesComplet());
    ASSERT_TRUE(Tests::attendreQue([&] { return prevenu > 0; }, 20000));
    EXPECT_TRUE(magasin.accesComplet());
    const auto liste = magasin.evenements(utc("2027-01-10T00:00:00Z"), utc("2027-01-11T00:00:00Z"));
    // Looks for the event by identifier and title, without requiring it to be alone in the period.
    ASSERT_TRUE(std::any_of(liste.begin(), liste.end(), [](const EvenementDAgenda& e) {
        return e.identifiant == QStringLiteral("par-le-module@quorel.test") &&
               e.titre == QStringLiteral("Par le module");
    }));
}

// Retenu pendant le lancement du programme : la question ne charge rien, et
// le chargement part quand le programme le libère, s'il a été demandé.
TEST_F(CalendrierLocal, leChargementRetenuPartALaLiberation) {
    Plateforme::MagasinDAgendaDuModule magasin(QStringLiteral(QUOREL_MODULE_DE_TEST));
    int prevenu = 0;
    magasin.changement = [&] { ++prevenu; };
    magasin.retenir();
    // While loading is held back, the question still counts as a request: it answers false, starts
    // nothing, and is remembered for liberer().
    EXPECT_FALSE(magasin.accesComplet());
    EXPECT_FALSE(magasin.accesComplet());
    EXPECT_FALSE(magasin.chargementCommence());
    magasin.liberer();
    // Loading has begun as soon as liberer() returns, but access comes later, announced by
    // `changement`.
    EXPECT_TRUE(magasin.chargementCommence());
    ASSERT_TRUE(Tests::attendreQue([&] { return prevenu > 0; }, 20000));
    EXPECT_TRUE(magasin.accesComplet());
}

// Le choix de la réunion d'une note sans agenda servi : les réunions du vrai
// service de calendriers, du jour de la note, rattachées avec leur copie.
TEST_F(CalendrierLocal, leChoixDUneReunionLitLesCalendriersDuBureau) {
    // Two events on the same day: this one has a video link and must be offered; the next has
    // neither link nor guests and must be left out.
    ecrire(
        "BEGIN:VEVENT\r\nUID:visio-du-jour@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270112T090000Z\r\nDTEND:20270112T103000Z\r\nSUMMARY:Revue en visio\r\n"
        "LOCATION:https://meet.google.com/abc-defg-hij\r\nEND:VEVENT\r\n");
    ecrire(
        "BEGIN:VEVENT\r\nUID:seul-sans-visio@quorel.test\r\nDTSTAMP:20270105T080000Z\r\n"
        "DTSTART:20270112T140000Z\r\nDTEND:20270112T150000Z\r\nSUMMARY:Seul sans visio\r\nEND:VEVENT\r\n");
    ServeurLocal serveur;
    serveur.ajouterCompte({"zoe@example.org", "mot-de-passe-du-test", "Zoé", false});
    serveur.demarrer();
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
    // The server answers with an empty agenda, so any meeting offered below comes from the desktop
    // calendars.
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    API api(QUrl(QString::fromStdString(serveur.base())));
    QObject proprietaire;
    ASSERT_EQ(Tests::attendre(api.signIn(&proprietaire, u"zoe@example.org"_qs, u"mot-de-passe-du-test"_qs)),
              API::Connexion::etablie);
    Plateforme::MagasinDAgendaDuBureau magasin;
    // Installs a pointer to a local object, so it must be withdrawn before `magasin` goes out of
    // scope. The inner block makes sure that `choix` is gone before then.
    Plateforme::MagasinDAgenda::installer(&magasin);
    {
        NoteDetail note;
        note.docDate = u"2027-01-12"_qs;
        ChoixReunionDeNote choix(&api, u"n1"_qs, ChoixReunionDeNote::jourDeLaNote(note), std::nullopt);
        std::optional<NoteDetail> rendue;
        choix.surNote = [&](const NoteDetail& n) { rendue = n; };
        // The test never waits for the store to open: charger() has to obtain access itself before
        // the lines are read.
        Tests::attendre(choix.charger());
        EXPECT_FALSE(choix.sansAgenda());
        QStringList titres;
        for (const auto& l : choix.lignes())
            titres << l.titre;
        // An ASSERT and not an EXPECT, because first() below needs a non-empty list.
        ASSERT_EQ(titres, QStringList{u"Revue en visio"_qs})
            << "un événement sans invités ni visio n'est pas une réunion";
        const auto& ligne = choix.lignes().first();
        // The expected text comes from the same conversion to local time, so the check holds in
        // any time zone.
        EXPECT_EQ(ligne.heures,
                  ChoixReunionDeNote::heuresLocales(utc("2027-01-12T09:00:00Z"), utc("2027-01-12T10:30:00Z")));
        EXPECT_TRUE(Tests::attendre(choix.choisir(ligne)));
        // Checks the note handed to surNote, which must have been called by the time choisir()
        // answers.
        ASSERT_TRUE(rendue && rendue->evenement);
        EXPECT_EQ(rendue->evenement->titre, u"Revue en visio"_qs);
    }
    // Withdrawn while `magasin` still exists, so no later code finds a pointer to a destroyed
    // store.
    Plateforme::MagasinDAgenda::installer(nullptr);
    serveur.arreter();
}

// The counterpart of the held loading above: with no question asked in between, liberer() has
// nothing to start. A plain TEST, so it needs neither the private bus nor the service.
TEST(MagasinDuModule, libereSansDemandeNeChargeRien) {
    Plateforme::MagasinDAgendaDuModule magasin(QStringLiteral(QUOREL_MODULE_DE_TEST));
    magasin.retenir();
    magasin.liberer();
    EXPECT_FALSE(magasin.chargementCommence());
}

// Sans module, aucun accès, et aucune question ne bloque.
TEST(MagasinDuModule, sansModuleAucunAcces) {
    Plateforme::MagasinDAgendaDuModule magasin(QStringLiteral("/nulle/part/libquorel-calendriers.so"));
    EXPECT_FALSE(magasin.accesComplet());
    // With no file at that path, the request must still finish, with a refusal, and reading gives
    // an empty list.
    EXPECT_FALSE(Tests::attendre(magasin.demanderAcces()));
    EXPECT_FALSE(magasin.accesComplet());
    EXPECT_TRUE(
        magasin.evenements(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc()).isEmpty());
}

// The period filters on the start: 5 January at 09:00 lies between midnight on the 5th and on the
// 6th, 5 February does not.
TEST(MagasinEnMemoire, fenetreEtAcces) {
    Plateforme::MagasinDAgendaEnMemoire m;
    EvenementDAgenda dedans;
    dedans.titre = QStringLiteral("Dedans");
    dedans.debut = QDateTime::fromString("2027-01-05T09:00:00Z", Qt::ISODate);
    EvenementDAgenda dehors = dedans;
    dehors.debut = QDateTime::fromString("2027-02-05T09:00:00Z", Qt::ISODate);
    m.liste = {dedans, dehors};
    const auto de = QDateTime::fromString("2027-01-05T00:00:00Z", Qt::ISODate);
    const auto a = QDateTime::fromString("2027-01-06T00:00:00Z", Qt::ISODate);
    EXPECT_EQ(m.evenements(de, a), QList<EvenementDAgenda>{dedans});
    // Without access, reading gives nothing although `liste` still holds the event. The second
    // flag makes the request itself refused, yet it is counted in `demandes`.
    m.acces = false;
    m.accorderALaDemande = false;
    EXPECT_TRUE(m.evenements(de, a).isEmpty());
    EXPECT_FALSE(Tests::attendre(m.demanderAcces()));
    EXPECT_EQ(m.demandes, 1);
}
