// Le signalement d'une note et le choix de sa réunion, contre la doublure.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/ChoixReunionDeNote.h"
#include "Core/Editeur/SignalementDeNote.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// The same id goes into the path of the stored note, the expected request paths and the expected
// bodies, so every test in this fixture has to build them from this constant.
const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;

class FeuillesDeNote : public BancBail {
protected:
    // The base set-up runs first because it prepares the double that receives the note below. The
    // toasts are shared by the whole process: one left by an earlier test would satisfy the checks
    // that a toast is present, hence the closing here.
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/" + uuid.toStdString(),
                        R"({"id":")" + uuid.toStdString() + R"(","title":"Point","text":"Bonjour","version":"1"})");
    }
};

// Un événement de l'appareil où je suis invité, avec `invites` participants nommés.
Plateforme::EvenementDAgenda evenementDeLAppareil(const char* id, const char* titre, const char* debut, const char* fin,
                                                  int invites) {
    Plateforme::EvenementDAgenda e;
    e.identifiant = QString::fromUtf8(id);
    e.titre = QString::fromUtf8(titre);
    // The text carries no offset, so Qt::ISODate reads it as local time. "2026-03-04T09:00:00" is
    // 09:00 on whatever machine runs the test, which lets the device tests expect fixed hours such
    // as "09:00 à 10:30".
    e.debut = QDateTime::fromString(QString::fromUtf8(debut), Qt::ISODate);
    e.fin = QDateTime::fromString(QString::fromUtf8(fin), Qt::ISODate);
    QList<Plateforme::ParticipantDAgenda> p;
    // Counting starts at 1 so that names and addresses read "Invité 1", "invite1" and so on; only
    // the first participant gets true for its flag. With `invites` at 0 the list stays empty.
    for (int i = 1; i <= invites; ++i)
        p << Plateforme::ParticipantDAgenda{u"Invité %1"_qs.arg(i), QUrl(u"mailto:invite%1@example.org"_qs.arg(i)),
                                            i == 1, Plateforme::ReponseDInvite::acceptee};
    e.participants = p;
    return e;
}

}  // namespace

// Follows one form through its whole life: nothing loaded, an unserved reason, a successful send,
// a refusal, then a cut connection. The steps share the same object and the same request log, so
// the expected counts are cumulative and their order matters.
TEST_F(FeuillesDeNote, leSignalementDUneNote) {
    SignalementDeNote s(api1.get(), CibleDeSignalement::note(uuid));
    EXPECT_EQ(s.titre(), u"Signaler cette note"_qs);
    EXPECT_FALSE(s.peutEnvoyer()) << "rien n'est chargé";
    Tests::attendre(s.charger());
    ASSERT_TRUE(s.vue());
    ASSERT_FALSE(s.vue()->motifs.isEmpty());
    // Choosing does not validate by itself: an id missing from the served reasons leaves the form
    // unsendable, and envoyer() then returns false without sending a request.
    s.choisir(u"motif-inconnu"_qs);
    EXPECT_FALSE(s.peutEnvoyer()) << "un motif qui n'est pas servi";
    EXPECT_FALSE(Tests::attendre(s.envoyer()));
    EXPECT_TRUE(requetesSur("/api/assistant/signalements").size() == 1u) << "seule la lecture des motifs est partie";

    // Taken from what was served rather than written out, so the test does not depend on the
    // reason ids the double holds.
    s.choisir(s.vue()->motifs.first().id);
    // The blanks on both sides are there for two checks: the request must carry the trimmed text,
    // while the field keeps exactly what was typed, even after a failure.
    s.texte = u"  Propos déplacés.  "_qs;
    ASSERT_TRUE(s.peutEnvoyer());
    EXPECT_TRUE(Tests::attendre(s.envoyer()));
    const auto envois = requetesSur("/api/assistant/signalements");
    // The log mixes the methods of one path: the first entry is the reading of the reasons, the
    // second is the report, which is why the body is read from the last one.
    ASSERT_EQ(envois.size(), 2u);
    const auto corps = corpsDe(envois.back());
    EXPECT_EQ(corps["cible"]["type"], "note");
    EXPECT_EQ(corps["cible"]["noteId"], uuid.toStdString());
    EXPECT_EQ(corps["commentaire"], "Propos déplacés.");
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);

    // Un refus du service reste dans la feuille.
    serveur.scripter("POST", "/api/assistant/signalements", {.statut = 500, .corps = R"({"error":"Panne."})"});
    // The sentence given by the service comes back through erreur(), and enCours() falls again so
    // that the form can be sent once more.
    EXPECT_FALSE(Tests::attendre(s.envoyer()));
    EXPECT_EQ(s.erreur(), u"Panne."_qs);
    EXPECT_FALSE(s.enCours());
    // Sans réponse du service : la phrase fixe, le motif et les précisions restent.
    serveur.scripter("POST", "/api/assistant/signalements", {.couper = true, .fois = 0});
    // With `fois` at 0 the cut applies to every attempt. Qt's client may resend a request whose
    // connection was lost, and a single cut would let that second attempt succeed.
    EXPECT_FALSE(Tests::attendre(s.envoyer()));
    EXPECT_EQ(s.erreur(), u"Le service n'a pas répondu. Vérifiez votre connexion, puis réessayez."_qs);
    EXPECT_EQ(s.motif(), s.vue()->motifs.first().id);
    EXPECT_EQ(s.texte, u"  Propos déplacés.  "_qs);
}

// The day is the one written in the text, with no conversion. 2025-03-14T23:30:00-05:00 is already
// 15 March at 04:30 in UTC, and 2025-03-14T01:00:00+09:00 is still 13 March at 16:00, yet both
// must give 14 March. An absent, empty or unreadable date gives no day at all rather than an
// invalid QDate.
TEST(ChoixReunionDeNote, leJourDeLaNote) {
    const struct {
        std::optional<QString> docDate;
        std::optional<QDate> attendu;
    } cas[] = {
        {std::nullopt, std::nullopt},
        {u"2026-03-04"_qs, QDate(2026, 3, 4)},
        {u"2026-03-04T10:00:00"_qs, QDate(2026, 3, 4)},
        // Seuls les dix premiers caractères comptent, quel que soit le fuseau de l'instant.
        {u"2025-03-14T23:30:00Z"_qs, QDate(2025, 3, 14)},
        {u"2025-03-14T23:30:00-05:00"_qs, QDate(2025, 3, 14)},
        {u"2025-03-14T01:00:00+09:00"_qs, QDate(2025, 3, 14)},
        {u"pas une date"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        NoteDetail n;
        n.docDate = c.docDate;
        EXPECT_EQ(ChoixReunionDeNote::jourDeLaNote(n), c.attendu) << c.docDate.value_or(u"absent"_qs).toStdString();
    }
}

TEST_F(FeuillesDeNote, choisirLaReunionDUnJour) {
    // This path is the one of the double's store; the requests themselves are logged under
    // /api/assistant/agenda, which is where the checks below look for them.
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r2","titre":"Revue","debut":"2026-03-04T14:00:00Z","fin":"2026-03-04T15:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Autre jour","debut":"2026-03-09T09:00:00Z","fin":"2026-03-09T10:00:00Z","participants":[],"estReunion":true}]})");
    // The last argument is the lease token sent with the attachment; this test has none, while
    // unRattachementRefuseLeDitEtRendLesLignes passes one and finds it in the header.
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    std::optional<NoteDetail> rendue;
    choix.surNote = [&](const NoteDetail& n) { rendue = n; };
    Tests::attendre(choix.charger());
    EXPECT_FALSE(choix.sansAgenda());
    ASSERT_EQ(choix.lignes().size(), 2) << "l'autre jour n'y est pas";

    // Une recherche lit d'aujourd'hui moins 30 jours à aujourd'hui plus 31, quel que soit le jour montré ;
    // aujourd'hui est le jour de l'horloge du programme, midi le 1er janvier 2026.
    horloge.avancer(12 * 3600 * 1000);
    const QDate aujourdhui(2026, 1, 1);
    // Builds a meeting `jours` days away from today, from 09:00 to 10:00. The offsets used below
    // sit on both edges of the window: -30 is 2 December 2025 and is kept, -31 is 1 December and
    // is not; +30 is 31 January 2026 and is kept, +31 is 1 February and is not, so the upper bound
    // is excluded. All four titles contain "budget", so only the date can rule one out. The marker
    // %3 appears twice and arg() fills both.
    const auto reunion = [&](const char* id, const char* titre, int jours) {
        const QString debut = aujourdhui.addDays(jours).toString(Qt::ISODate);
        return QString(
                   uR"({"id":"%1","titre":"%2","debut":"%3T09:00:00Z","fin":"%3T10:00:00Z","participants":[],"estReunion":true})"_qs)
            .arg(QString::fromUtf8(id), QString::fromUtf8(titre), debut);
    };
    serveur.deposer("/comptesConnectes/agenda",
                    (u"{\"source\":\"google\",\"reunions\":["_qs + reunion("r1", "Point budget", -30) + u","_qs +
                     reunion("r4", "Budget trop ancien", -31) + u","_qs + reunion("r5", "Budget à venir", 30) +
                     u","_qs + reunion("r6", "Budget trop lointain", 31) + u"]}"_qs)
                        .toStdString());
    // The blanks around the word must not reach the request. The lower case also matters: "Budget
    // à venir" has to be found by "budget".
    choix.recherche = u"  budget\t"_qs;
    Tests::attendre(choix.charger());
    QStringList trouvees;
    for (const auto& r : choix.lignes())
        trouvees << r.id;
    EXPECT_EQ(trouvees, (QStringList{u"r1"_qs, u"r5"_qs}));
    // The log still holds the first reading, made for the day without a search, so the search is
    // looked for in the last entry only.
    const auto lectures = requetesSur("/api/assistant/agenda");
    ASSERT_FALSE(lectures.empty());
    EXPECT_NE(lectures.back().requete.find("budget"), std::string::npos) << lectures.back().requete;
    EXPECT_EQ(lectures.back().requete.find("%20budget"), std::string::npos) << "la recherche part sans ses blancs";
    ASSERT_FALSE(choix.lignes().isEmpty());
    EXPECT_EQ(choix.lignes().first().id, u"r1"_qs);

    // choisir() returns true once the service has accepted, and by then surNote has received the
    // note with its event. Both optionals are asserted before anything relies on them.
    EXPECT_TRUE(Tests::attendre(choix.choisir(choix.lignes().first())));
    ASSERT_TRUE(rendue);
    ASSERT_TRUE(rendue->evenement);
    const auto envoi = requetesSur("/api/assistant/notes/" + uuid.toStdString() + "/evenement");
    ASSERT_EQ(envoi.size(), 1u);
    // A meeting from a served agenda is designated by its source and its id; compare the device
    // case, where the event itself is sent.
    EXPECT_EQ(corpsDe(envoi[0])["source"], "google");
    EXPECT_EQ(corpsDe(envoi[0])["id"], "r1");
    EXPECT_FALSE(choix.enCours());
}

// The agenda answer has no "source", which is what makes the choice turn to the device. Access is
// denied there and the request for it is refused as well. The stored event falls on the day shown,
// so the empty list can only come from the missing access.
TEST_F(FeuillesDeNote, sansAgendaServiNiAccesAucuneLigne) {
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    Plateforme::MagasinDAgendaEnMemoire magasin;
    magasin.acces = false;
    magasin.accorderALaDemande = false;
    magasin.liste = {evenementDeLAppareil("e1", "Point budget", "2026-03-04T09:00:00", "2026-03-04T10:00:00", 3)};
    // The installed store is a plain pointer to a local variable, so it has to be withdrawn before
    // the test ends. The reading happens inside charger(), hence the installation before it.
    Plateforme::MagasinDAgenda::installer(&magasin);
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    Tests::attendre(choix.charger());
    Plateforme::MagasinDAgenda::installer(nullptr);
    EXPECT_TRUE(choix.sansAgenda());
    EXPECT_TRUE(choix.lignes().isEmpty());
    EXPECT_FALSE(choix.chargement());
}

TEST_F(FeuillesDeNote, lesReunionsDeLAppareilSansAgendaServi) {
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    Plateforme::MagasinDAgendaEnMemoire magasin;
    // Stored in reverse order on purpose: "Revue" at 14:00 comes before "Point budget" at 09:00,
    // and the lines must come out sorted by start.
    magasin.liste = {
        evenementDeLAppareil("e2", "Revue", "2026-03-04T14:00:00", "2026-03-04T14:00:00", 2),
        evenementDeLAppareil("e1", "Point budget", "2026-03-04T09:00:00", "2026-03-04T10:30:00", 5),
    };
    Plateforme::MagasinDAgenda::installer(&magasin);
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    std::optional<NoteDetail> rendue;
    choix.surNote = [&](const NoteDetail& n) { rendue = n; };
    Tests::attendre(choix.charger());
    // Withdrawn before the assertions: a failing ASSERT leaves the function at once and would
    // otherwise leave the process pointing at a destroyed store.
    Plateforme::MagasinDAgenda::installer(nullptr);
    EXPECT_FALSE(choix.sansAgenda());
    ASSERT_EQ(choix.lignes().size(), 2);
    // Par début ; les heures locales, le jour écrit en français, les trois premiers invités.
    const auto& premiere = choix.lignes()[0];
    EXPECT_EQ(premiere.titre, u"Point budget"_qs);
    EXPECT_EQ(premiere.heures, u"09:00 à 10:30"_qs);
    EXPECT_EQ(premiere.jour, u"mercredi 4 mars"_qs);
    // The event has five participants and the subtitle stops at three; the copy sent further down
    // must still carry all five.
    EXPECT_EQ(premiere.sousTitre, u"Invité 1, Invité 2, Invité 3"_qs);
    EXPECT_EQ(premiere.demande.source, u"appareil"_qs);
    EXPECT_EQ(choix.lignes()[1].heures, u"14:00"_qs) << "une fin qui répète le début ne s'écrit pas";
    // One reading is enough for the day, from local midnight on 4 March to local midnight on 5
    // March.
    ASSERT_EQ(magasin.fenetresLues.size(), 1);
    EXPECT_EQ(magasin.fenetresLues[0].first, QDate(2026, 3, 4).startOfDay());
    EXPECT_EQ(magasin.fenetresLues[0].second, QDate(2026, 3, 5).startOfDay());

    // Le rattachement envoie une copie de l'événement.
    EXPECT_TRUE(Tests::attendre(choix.choisir(premiere)));
    ASSERT_TRUE(rendue && rendue->evenement);
    const auto envoi = requetesSur("/api/assistant/notes/" + uuid.toStdString() + "/evenement");
    ASSERT_EQ(envoi.size(), 1u);
    const auto corps = corpsDe(envoi[0]);
    EXPECT_EQ(corps["source"], "appareil");
    EXPECT_EQ(corps["evenement"]["titre"], "Point budget");
    EXPECT_EQ(corps["evenement"]["participants"].size(), 5u);
}

// The answer names a source, and that alone decides: an empty agenda is a valid result, not a
// reason to fall back on the device. The device holds an event on that very day, so a wrong
// fallback would show a line; the counters also prove that no window was read and no access
// requested.
TEST_F(FeuillesDeNote, unAgendaServiMemeVideNeLitPasLAppareil) {
    serveur.deposer("/comptesConnectes/agenda", R"({"source":"google","reunions":[]})");
    Plateforme::MagasinDAgendaEnMemoire magasin;
    magasin.liste = {evenementDeLAppareil("e1", "Point budget", "2026-03-04T09:00:00", "2026-03-04T10:00:00", 3)};
    Plateforme::MagasinDAgenda::installer(&magasin);
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    Tests::attendre(choix.charger());
    Plateforme::MagasinDAgenda::installer(nullptr);
    EXPECT_TRUE(choix.lignes().isEmpty());
    EXPECT_FALSE(choix.sansAgenda());
    EXPECT_TRUE(magasin.fenetresLues.isEmpty());
    EXPECT_EQ(magasin.demandes, 0);
}

// ligneServie() is called without an instance, so neither server nor clock is needed. The subtitle
// is the place when there is one, else the organiser, else nothing: with "Salle B" and "Zoé" both
// given, "Salle B" wins. A missing day or missing hours become empty text.
TEST(ChoixReunionDeNote, lesLignesServies) {
    const auto reunion = [](std::optional<QString> jour, std::optional<QString> heures, std::optional<QString> lieu,
                            std::optional<QString> organisateur) {
        VueReunion r;
        r.id = u"r1"_qs;
        r.titre = u"Point"_qs;
        r.jour = std::move(jour);
        r.heures = std::move(heures);
        r.lieu = std::move(lieu);
        r.organisateur = std::move(organisateur);
        return r;
    };
    const struct {
        VueReunion reunion;
        QString jour, heures;
        std::optional<QString> sousTitre;
    } cas[] = {
        {reunion(u"jeudi 5 mars"_qs, u"10:00 – 11:00"_qs, u"Salle B"_qs, u"Zoé"_qs), u"jeudi 5 mars"_qs,
         u"10:00 – 11:00"_qs, u"Salle B"_qs},
        {reunion(std::nullopt, std::nullopt, std::nullopt, u"Zoé"_qs), QString(), QString(), u"Zoé"_qs},
        {reunion(std::nullopt, std::nullopt, std::nullopt, std::nullopt), QString(), QString(), std::nullopt},
    };
    for (const auto& c : cas) {
        const auto l = ChoixReunionDeNote::ligneServie(c.reunion, u"microsoft"_qs);
        EXPECT_EQ(l.jour, c.jour);
        EXPECT_EQ(l.heures, c.heures);
        EXPECT_EQ(l.sousTitre, c.sousTitre);
        EXPECT_EQ(l.demande.source, u"microsoft"_qs);
        EXPECT_EQ(l.demande.id, u"r1"_qs);
        // The copy of the event is reserved for device meetings; a served one travels by source
        // and id.
        EXPECT_FALSE(l.demande.evenement);
    }
}

// Each keystroke must restart the wait. The second one comes 200 ms after the first, then kCalmeMs
// - 1 ms go by: the first keystroke is by then kCalmeMs + 199 ms old and would have triggered a
// reading if its wait were still running. One more millisecond completes the wait of the second,
// and a single request leaves, with "bu".
TEST_F(FeuillesDeNote, uneRecherchePartApresLeCalme) {
    serveur.deposer("/comptesConnectes/agenda", R"({"source":"google","reunions":[]})");
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    Tests::attendre(choix.charger());
    // Counts every reading since the start of the test, the initial one included, so the expected
    // values go 1, 2, 3.
    const auto lues = [&] { return requetesSur("/api/assistant/agenda").size(); };
    ASSERT_EQ(lues(), 1u);
    choix.rechercher(u"b"_qs);
    avancer(200);
    choix.rechercher(u"bu"_qs);
    avancer(ChoixReunionDeNote::kCalmeMs - 1);
    // Virtual time alone does not deliver a request; the event loop has to run for one sent too
    // early to show up in the count.
    laisserPasser();
    EXPECT_EQ(lues(), 1u) << "le calme n'est pas fini";
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return lues() == 2u && !choix.chargement(); }));
    EXPECT_NE(requetesSur("/api/assistant/agenda").back().requete.find("bu"), std::string::npos);
    // Vider la recherche relit le jour sur-le-champ.
    choix.rechercher(QString());
    ASSERT_TRUE(Tests::attendreQue([&] { return lues() == 3u; }));
    EXPECT_TRUE(choix.parJour());
    // Des blancs seuls : la barre du jour reste, la lecture attend le calme.
    choix.rechercher(u"  "_qs);
    EXPECT_TRUE(choix.parJour());
}

// Two kinds of error are told apart. When the reading itself fails, the fixed messageEchec is
// shown and not the "Panne." of the body; when the reading succeeds but the agenda reports an
// "erreur", that sentence is shown as received, even though meetings come with it.
TEST_F(FeuillesDeNote, uneLectureEchoueeOuUnAgendaEnErreur) {
    serveur.scripter("GET", "/api/assistant/agenda", {.statut = 500, .corps = R"({"error":"Panne."})"});
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    Tests::attendre(choix.charger());
    EXPECT_EQ(choix.erreur(), ChoixReunionDeNote::messageEchec);
    EXPECT_FALSE(choix.chargement());
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","erreur":"Le compte Google doit être reconnecté.","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true}]})");
    Tests::attendre(choix.charger());
    EXPECT_EQ(choix.erreur(), u"Le compte Google doit être reconnecté."_qs);
}

TEST_F(FeuillesDeNote, unRattachementRefuseLeDitEtRendLesLignes) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true}]})");
    // The token given here must leave unchanged in the X-Quorel-Bail header of the attachment,
    // which the last line verifies.
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), u"bail-1"_qs);
    bool rendue = false;
    choix.surNote = [&](const NoteDetail&) { rendue = true; };
    Tests::attendre(choix.charger());
    ASSERT_EQ(choix.lignes().size(), 1);
    serveur.scripter("PUT", "/api/assistant/notes/" + uuid.toStdString() + "/evenement",
                     {.statut = 400, .corps = R"({"error":"La note est modifiée par quelqu'un d'autre."})"});
    // A refusal must leave the choice usable: false is returned, surNote stays silent, enCours()
    // falls again, and the sentence of the service goes to a toast. The count below also shows
    // that the request is not retried.
    EXPECT_FALSE(Tests::attendre(choix.choisir(choix.lignes().first())));
    EXPECT_FALSE(rendue);
    EXPECT_FALSE(choix.enCours());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"La note est modifiée par quelqu'un d'autre."_qs);
    const auto envoi = requetesSur("/api/assistant/notes/" + uuid.toStdString() + "/evenement");
    ASSERT_EQ(envoi.size(), 1u);
    EXPECT_EQ(envoi[0].entete("X-Quorel-Bail"), "bail-1");
}

TEST_F(FeuillesDeNote, leJourMontreAvanceReculeEtRevientAAujourdhui) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Autre jour","debut":"2026-03-09T09:00:00Z","fin":"2026-03-09T10:00:00Z","participants":[],"estReunion":true}]})");
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    // Runs a gesture, waits for its reading to finish and returns the ids shown. It relies on the
    // gesture raising chargement() before it returns; otherwise the wait would end at once and the
    // ids would be those of the previous day.
    const auto idsApres = [&](auto geste) {
        geste();
        EXPECT_TRUE(Tests::attendreQue([&] { return !choix.chargement(); }));
        QStringList ids;
        for (const auto& r : choix.lignes())
            ids << r.id;
        return ids;
    };
    EXPECT_EQ(idsApres([&] { choix.charger(); }), QStringList{u"r1"_qs});
    // The shift is relative to the day shown: 4 March + 5 gives the 9th, where r3 is, then -1
    // gives the 8th, which has no meeting.
    EXPECT_EQ(idsApres([&] { choix.changerDeJour(5); }), QStringList{u"r3"_qs});
    EXPECT_EQ(choix.jour, QDate(2026, 3, 9));
    EXPECT_EQ(idsApres([&] { choix.changerDeJour(-1); }), QStringList{});
    EXPECT_EQ(choix.jour, QDate(2026, 3, 8));
    // Aujourd'hui : le jour de l'horloge du programme (midi le 1er janvier 2026), pas celui de la machine.
    horloge.avancer(12 * 3600 * 1000);
    idsApres([&] { choix.allerAAujourdhui(); });
    EXPECT_EQ(choix.jour, QDate(2026, 1, 1));
    // Chaque jour se lit du début à la fin de sa journée.
    const auto lectures = requetesSur("/api/assistant/agenda");
    ASSERT_GE(lectures.size(), 3u);
    // Index 1 is the second reading, the one made by the move of five days.
    EXPECT_NE(lectures[1].requete.find("2026-03-09"), std::string::npos) << lectures[1].requete;
}

// This label starts with a capital and shortens the month, unlike the `jour` of a device line,
// which reads "mercredi 4 mars". "mars" is the same in both forms, so the January and September
// cases are the ones that prove the shortening.
TEST(ChoixReunionDeNote, leLibelleDuJour) {
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2025, 3, 14)), u"Vendredi 14 mars"_qs);
    // Le mois abrégé comme l'écrit la langue : « janv. », « sept. », mais « mai » entier.
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2026, 1, 1)), u"Jeudi 1 janv."_qs);
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2026, 9, 22)), u"Mardi 22 sept."_qs);
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2026, 5, 5)), u"Mardi 5 mai"_qs);
}
