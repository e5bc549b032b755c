// Le suivi de la collaboration d'une page de note contre la doublure, en
// temps virtuel : le titre déclaré dans les pouls puis lâché, les titres et
// états légers servis par les autres, les présences et le titre tenu,
// l'enregistreur de titre et la sortie d'une note partagée.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/PageCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"
#include "tests/PageNote/PageMuette.h"

#include <map>

namespace {

// Follows the collaboration on a note page: what the pulses declare about the title, and how
// titles, states, presences and reservations in the replies reach the page. The fixture stacks
// page, header and tracker on a shared lease and transport, with requests going to the local
// double. Timers run on virtual time but replies travel for real, so tests advance the clock and
// then wait for requests to arrive. The usual order is to make the tracker appear, declare the
// note so that pulses start, script a reply, then provoke one pulse and look at the result.
const std::string cheminPouls = "/api/assistant/notes/n1/presence";

// Shared bench for the tracker tests. The order of construction matters: the header needs the open
// page, and the tracker needs the header.
class SuiviTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toast holder is shared by the process, so one left by another test must be closed
        // before this test reads the current one.
        Toasts::partage().fermer();
        page = std::make_unique<PageNoteModele>(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        Tests::attendre(page->ouvrir());
        transport.poserPage(&pageCollab);
        transport.brancher(&bail, api1.get());
        entete = std::make_unique<EnteteNoteModele>(page.get(), &bail, &transport, api1.get());
        suivi = std::make_unique<SuiviCollab>(entete.get(), api1.get());
        // Stands in for the registry of title recorders. The map holds the registrations still
        // alive, so its size shows whether the tracker withdrew the old one when it registered
        // another.
        suivi->inscrireTitre = [this](const QString& id, std::function<QCoro::Task<>()> enregistrer) {
            const QUuid cle = QUuid::createUuid();
            titres[cle] = {id, std::move(enregistrer)};
            return cle;
        };
        suivi->retirerTitre = [this](const QUuid& cle) { titres.erase(cle); };
        // Forgets the requests made while opening the page, so that the counts in the tests start
        // at zero.
        serveur.oublierRequetes();
    }
    // Tears down from the top: tracker, header and page hold raw pointers to the transport, the
    // lease and the API, so they go first, and the base bench goes last.
    void TearDown() override {
        suivi.reset();
        entete.reset();
        page.reset();
        transport.arreter();
        bail.lacher();
        BancBail::TearDown();
    }
    // Le transport déclare la note (sans bloc) : les pouls partent.
    void declarerLaNote() {
        transport.reserver(u"n1"_qs, {}, std::nullopt);
        attendrePouls(requetesSur(cheminPouls).size() + 1);
    }
    // The double counts a request on arrival, before its reply is handled; the short extra wait
    // gives the reply time to take effect.
    void attendrePouls(size_t nombre) {
        Tests::attendreQue([&] { return requetesSur(cheminPouls).size() >= nombre; });
        laisserPasser(100);
    }
    // Looks at the latest pulse alone, since a title declared earlier may have been dropped since.
    // In the list of blocks the title goes by the reserved id "@titre".
    bool dernierPoulsDeclareLeTitre() const {
        const auto p = requetesSur(cheminPouls);
        if (p.empty())
            return false;
        const auto corps = corpsDe(p.back());
        for (const auto& b : corps["blocs"])
            if (b["id"] == "@titre")
                return true;
        return false;
    }
    // La prochaine réponse au pouls, telle quelle.
    void repondreAuPouls(const std::string& json) { serveur.scripter("POST", cheminPouls, {200, json}); }
    // Le passage attend la purge de la page : elle répond aussitôt.
    void passerAN2() {
        // A QCoro task starts running when it is called, so the switch is already waiting on the
        // purge when the next line answers it. Awaiting the task before that answer would not
        // finish.
        QCoro::Task<> passage = page->changerDeNote(noteSansGenre("n2", "Budget"));
        transport.terminerLesPurges(true);
        Tests::attendre(std::move(passage));
    }
    void pouls() {
        // Counted before the pulse is provoked, so the wait ends on a new request and not on an
        // old one.
        const size_t n = requetesSur(cheminPouls).size();
        transport.battreBientot();
        avancer(TransportCollabServi::rafaleMs);
        attendrePouls(n + 1);
    }

    struct Titre {
        QString note;
        std::function<QCoro::Task<>()> enregistrer;
    };
    // The last argument is what separates this lease from the exclusive one built in a later test
    // with false.
    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    PageMuette pageCollab;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnteteNoteModele> entete;
    std::unique_ptr<SuiviCollab> suivi;
    std::map<QUuid, Titre> titres;
};

}  // namespace

TEST_F(SuiviTest, leTitreEstDeclarePendantLaFrappePuisLache) {
    suivi->apparaitre();
    declarerLaNote();
    EXPECT_FALSE(dernierPoulsDeclareLeTitre());
    // Une touche dans le champ : le titre connu est déclaré au pouls suivant (0,3 s).
    entete->focusDuTitre(true);
    // The declaration is visible on the transport at once, but the double learns of it with the
    // next pulse.
    entete->noterUnGesteDansLeTitre();
    EXPECT_EQ(transport.titreDeclare, u"Point");
    const size_t n = requetesSur(cheminPouls).size();
    // No pulse is requested by hand here: declaring the title must bring one forward by itself.
    avancer(TransportCollabServi::rafaleMs);
    attendrePouls(n + 1);
    EXPECT_TRUE(dernierPoulsDeclareLeTitre());
    // Chaque frappe relance la minute ; 61 s après la dernière, le titre inchangé n'est plus déclaré.
    avancer(30000);
    entete->noterUnGesteDansLeTitre();
    // The second keystroke restarted the delay; counted from the first, it would have run out long
    // before this point. 60,999 ms plus 1 ms gives the exact 61 s limit.
    avancer(60999);
    EXPECT_EQ(transport.titreDeclare, u"Point");
    avancer(1);
    // The field still has the focus, so focus alone does not keep a title declared.
    EXPECT_FALSE(transport.titreDeclare.has_value());
    pouls();
    EXPECT_FALSE(dernierPoulsDeclareLeTitre());
}

TEST_F(SuiviTest, unTitreChangeAvecLeFocusEstUnGesteMaisPasSansLui) {
    suivi->apparaitre();
    page->definirTitre(u"Point revu"_qs);
    // Without the focus the change did not come from typing, so it does not count as a gesture.
    EXPECT_FALSE(entete->gestes.titre.aFaitUnGeste);
    // Non enregistré et différent : il est déclaré quand même.
    EXPECT_EQ(transport.titreDeclare, u"Point");
    entete->focusDuTitre(true);
    page->definirTitre(u"Point revu 2"_qs);
    EXPECT_TRUE(entete->gestes.titre.aFaitUnGeste);
}

TEST_F(SuiviTest, unTitreServiEstAdopteSansEtreUnGeste) {
    suivi->apparaitre();
    declarerLaNote();
    // Changes the title in the double's store, as if another device had saved it; the next pulse
    // brings it back.
    serveur.deposer("/notes/n1/title", R"("Servi ailleurs")");
    pouls();
    EXPECT_EQ(page->detail().title, u"Servi ailleurs");
    EXPECT_EQ(page->titre(), u"Servi ailleurs");
    // Adopting a served title changes the field as typing does, yet it must not be taken for a
    // gesture, or the page would declare a title nobody is editing here.
    EXPECT_FALSE(entete->gestes.titre.aFaitUnGeste);
    EXPECT_FALSE(transport.titreDeclare.has_value());
    // Le champ a le focus : le titre servi suivant est refusé.
    entete->focusDuTitre(true);
    serveur.deposer("/notes/n1/title", R"("Encore")");
    pouls();
    // The refusal covers the stored detail as well as the field, so the text being edited is not
    // replaced.
    EXPECT_EQ(page->detail().title, u"Servi ailleurs");
}

TEST_F(SuiviTest, unEtatLegerChangeRelitLaNoteUneFois) {
    suivi->apparaitre();
    declarerLaNote();
    // Sequence, version and title stay the same between replies, so the session count is the one
    // thing that can trigger a new read.
    const auto reponse = [](int sessions) {
        return R"({"seq":9,"version":"1","title":"Point","etat":{"sessions":)" + std::to_string(sessions) + "}}";
    };
    const auto lectures = [&] { return requetesSur("/api/assistant/notes/n1").size(); };
    repondreAuPouls(reponse(1));
    pouls();
    // The first state serves as the reference for the later comparisons.
    EXPECT_EQ(lectures(), 0u) << "le premier état ne relit rien";
    repondreAuPouls(reponse(1));
    pouls();
    EXPECT_EQ(lectures(), 0u);
    repondreAuPouls(reponse(2));
    pouls();
    // The read starts after the pulse reply has been handled, so its arrival has to be awaited.
    EXPECT_TRUE(Tests::attendreQue([&] { return lectures() == 1u; }));
}

TEST_F(SuiviTest, laMentionDePresence) {
    suivi->apparaitre();
    declarerLaNote();
    struct Cas {
        std::string suite;  // après "presences"
        std::optional<QString> mention;
    };
    // "Zoé" appears twice, once with blanks around it. The mention trims and merges the names into
    // two, while the bar keeps the three presences as served.
    const std::string presences = R"("presences":[{"libelle":"Zoé"},{"libelle":"  Zoé "},{"libelle":"Marc"}])";
    // With no phrase served, the mention is built from the names; an empty phrase means no
    // mention; a non-empty one is shown as it is.
    for (const Cas& c : {
             Cas{"", u"Aussi ouverte sur Zoé et Marc"_qs},
             Cas{R"(,"phrasePresences":"")", std::nullopt},
             Cas{R"(,"phrasePresences":"Zoé et 2 autres")", u"Zoé et 2 autres"_qs},
         }) {
        repondreAuPouls(R"({"seq":9,"version":"1","title":"Point",)" + presences + c.suite + "}");
        pouls();
        EXPECT_EQ(suivi->mentionDePresence(), c.mention) << c.suite;
        ASSERT_TRUE(suivi->barreDePresences());
        EXPECT_EQ(suivi->barreDePresences()->presences.size(), 3);
        EXPECT_EQ(suivi->barreDePresences()->phrase, c.mention);
    }
    // Enregistrée sur un autre appareil : pas de mention, la barre reste.
    NoteDetail n = page->detail();
    // A recording lease held elsewhere silences the mention although the presences have not
    // changed.
    n.bails = QList<BailInfo>{{u"enregistrement"_qs, u"Mac de Zoé"_qs, std::nullopt}};
    page->poserDetail(n);
    EXPECT_FALSE(suivi->mentionDePresence());
    EXPECT_TRUE(suivi->barreDePresences());
}

TEST_F(SuiviTest, rienDeLaCollaborationAvecUnBailExclusif) {
    BailNote exclusif(std::nullopt, u"editeur"_qs, false);
    // This second header and tracker share the page and the transport of the fixture; the lease is
    // the one difference.
    EnteteNoteModele e(page.get(), &exclusif, &transport, api1.get());
    SuiviCollab s(&e, api1.get());
    suivi->apparaitre();
    declarerLaNote();
    repondreAuPouls(
        R"({"seq":9,"version":"1","title":"Point","presences":[{"libelle":"Zoé"}],)"
        R"("reservations":[{"bloc":"@titre","libelle":"Bureau","personne":{"cle":"z","nom":"Zoé","initiales":"Z"}}]})");
    pouls();
    // Control check: the regular tracker sees the reservation, so the reply did arrive and the
    // empty results below come from the lease.
    ASSERT_TRUE(suivi->titreTenuPar());
    EXPECT_FALSE(s.mentionDePresence());
    EXPECT_FALSE(s.barreDePresences());
    EXPECT_FALSE(s.titreTenuPar());
}

TEST_F(SuiviTest, leTitreTenuParUnAutre) {
    suivi->apparaitre();
    declarerLaNote();
    struct Cas {
        std::string reservation;
        bool actif;
        QString aide;
        QString pastille;
        bool personne;
    };
    // The help text uses the device label, with "par" when a person is given and "sur" otherwise.
    // The badge prefers the person's name and falls back to the label when the name is empty. A
    // reservation on another block leaves the title free, and it also shows that a new reply
    // replaces the earlier hold.
    for (const Cas& c : {
             Cas{R"({"bloc":"@titre","libelle":"Bureau","personne":{"cle":"z","nom":"Zoé","initiales":"Z"}})", false,
                 u"En cours de modification par Bureau"_qs, u"Zoé"_qs, true},
             Cas{R"({"bloc":"@titre","libelle":"Bureau","personne":{"cle":"z","nom":"","initiales":"Z"}})", false,
                 u"En cours de modification par Bureau"_qs, u"Bureau"_qs, true},
             Cas{R"({"bloc":"@titre","libelle":"Linux"})", false, u"En cours de modification sur Linux"_qs, u"Linux"_qs,
                 false},
             Cas{R"({"bloc":"blocaa1","libelle":"Linux"})", true, QString(), QString(), false},
         }) {
        repondreAuPouls(R"({"seq":9,"version":"1","title":"Point","reservations":[)" + c.reservation + "]}");
        pouls();
        // La réponse du pouls arrive après sa demande : sous charge, plus tard que d'habitude.
        Tests::attendreQue([&] {
            // Waits for the four results together; the separate expectations below then tell which
            // one is wrong.
            return entete->titreActif() == c.actif && entete->aideDuTitre() == c.aide &&
                   entete->nomDeLaPastille() == c.pastille && suivi->titreTenuPar().has_value() == c.personne;
        });
        EXPECT_EQ(entete->titreActif(), c.actif) << c.reservation;
        EXPECT_EQ(entete->aideDuTitre(), c.aide);
        EXPECT_EQ(entete->nomDeLaPastille(), c.pastille);
        EXPECT_EQ(suivi->titreTenuPar().has_value(), c.personne);
    }
}

TEST_F(SuiviTest, lEnregistreurDeTitreSuitLaNoteMontree) {
    suivi->apparaitre();
    // Appearing registers one recorder, tied to the note on display.
    ASSERT_EQ(titres.size(), 1u);
    EXPECT_EQ(titres.begin()->second.note, u"n1");
    // L'enregistreur enregistre le titre encore tapé.
    page->definirTitre(u"Point tapé"_qs);
    // Calls the recorder as an outside owner would; the title must reach the store without any
    // other save.
    Tests::attendre(titres.begin()->second.enregistrer());
    EXPECT_EQ(magasin("/notes/n1/title"), "Point tapé");

    passerAN2();
    // Still one entry: the recorder for the first note was withdrawn when the one for the second
    // was added.
    ASSERT_EQ(titres.size(), 1u);
    EXPECT_EQ(titres.begin()->second.note, u"n2");
    suivi->disparaitre();
    EXPECT_TRUE(titres.empty());
}

TEST_F(SuiviTest, lesGestesRepartentAUneAutreNote) {
    suivi->apparaitre();
    entete->focusDuTitre(true);
    entete->noterUnGesteDansLeTitre();
    entete->focusDuTitre(false);
    // The gesture survives the loss of focus, so the reset checked below is due to the change of
    // note.
    ASSERT_TRUE(entete->gestes.titre.aFaitUnGeste);
    passerAN2();
    EXPECT_EQ(entete->gestes.titre, GesteDeCurseur{});
}

TEST_F(SuiviTest, quitterUneNotePartagee) {
    // Gives the note another owner, the situation in which a person leaves a share.
    serveur.deposer("/partage/n1", R"({"proprietaire":"quelqu-un-d-autre","personnes":[]})");
    AccesDeNote acces;
    acces.role = u"lecture"_qs;
    bail.poserAcces(acces);
    // Asking to leave just opens the confirmation; the request goes out once it is confirmed.
    suivi->demanderLaSortie();
    EXPECT_TRUE(suivi->confirmerSortie());
    EXPECT_EQ(suivi->descriptionDeSortie(), acces.phraseDeSortie());
    Tests::attendre(suivi->confirmerLaSortie());
    EXPECT_FALSE(suivi->confirmerSortie());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, GestesDePartage::messageQuittee);
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/acces").size(), 1u);
    // The note is recorded as deleted on this side, yet the page goes on showing it: leaving the
    // share does not navigate.
    EXPECT_TRUE(NotesSupprimeesIci::contient(u"n1"_qs));
    EXPECT_EQ(page->detail().id, u"n1");

    // Un refus se dit ; la page reste sur la note.
    serveur.scripter("DELETE", "/api/assistant/notes/n1/acces", {403, R"({"message":"Accès refusé."})"});
    // Refused this time: the toast must carry the server's own message in place of the success
    // text.
    Tests::attendre(suivi->confirmerLaSortie());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Accès refusé.");
}
