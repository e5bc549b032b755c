// Le contenu d'une fenêtre de note contre la doublure, en temps virtuel :
// l'ouverture par une clé de note ou de réunion, la note de réunion créée,
// le démarrage demandé, les raisons de fermer la fenêtre, et le ménage d'une
// note créée ici que personne n'a touchée.

#include "Core/Editeur/TransportCollab.h"
#include "Core/Notifications.h"
#include "Core/PageNote/FenetreNoteModele.h"
#include "tests/FenetreNote/Postees.h"
#include "tests/NotesCollab/BancBail.h"

using Genre = Session::Etat::Genre;
using Vue = FenetreNoteModele::Vue;

namespace {

// The prefix marks a meeting key: a window opened with it creates a note, whereas a key such as
// "n1" reads an existing one. Tests that need a second window use the same prefix with another
// suffix, since what is noted for a key is tied to the whole string.
const QString cleReunion = u"nouvelle-reunion:6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs;

// The fixture feeds the model through callbacks that read the fields below, so a test sets a field
// before the step that will consult it, then reads the counters to learn which service was asked
// and how often.
class FenetreNoteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // This set is reached through a shared object that outlives a single test. Left filled, a
        // mark made by one test could keep a note that the next one expects to see deleted.
        NotesEnFenetre::partage().touchees.clear();
    }

    FenetreNoteModele::Services services() {
        FenetreNoteModele::Services s;
        s.api = api1.get();
        // Both containers are emptied as they are read: take() removes the meeting and remove()
        // returns true only if the key was present. For a key placed in both, the first call gives
        // the meeting and demarrer = true, the second gives no meeting and false.
        s.consommer = [this](const QString& cle) {
            ++consommations;
            FenetreNoteModele::ReunionDeLaCle r;
            if (reunions.contains(cle))
                r.reunion = reunions.take(cle);
            r.demarrer = avecDemarrage.remove(cle);
            return r;
        };
        // The captured pointer lives in the closure, not in the coroutine frame, so the services
        // must stay alive for as long as a task started here can run. The counter moves even when
        // there is no meeting to return.
        s.reunionEnCours = [this]() -> QCoro::Task<std::optional<Agenda::Reunion>> {
            ++enCoursDemandees;
            co_return enCours;
        };
        // The field is read at each call, not once at construction, so a test can change the
        // recorded note while the window is open.
        s.noteEnregistree = [this] { return enregistree; };
        // An empty optional means that nothing prevents the recording. A text is the reason that
        // the window then gives through refusDuDemarrage().
        s.empechement = [this]() -> QCoro::Task<std::optional<QString>> {
            ++empechementsDemandes;
            // Une copie : le membre resservira.
            co_return std::optional<QString>(empechement);
        };
        return s;
    }

    std::unique_ptr<FenetreNoteModele> fenetre(const QString& cle) {
        auto f = std::make_unique<FenetreNoteModele>(cle, services());
        // All the windows of a test add to the same counter. A test that opens several must set it
        // back to 0 and destroy those that could still react, or one notification may be counted
        // twice.
        QObject::connect(f.get(), &FenetreNoteModele::fermer, [this] { ++fermetures; });
        return f;
    }

    // La session prête : l'ouverture part au tour suivant ; on attend qu'elle ait fini.
    void pret(FenetreNoteModele& f, const char* org = "org1") {
        f.suivreSession(Genre::pret, QString::fromUtf8(org));
        // Three outcomes end the wait: a note, a failure or a closing. The result is not checked
        // here, so each test asserts the outcome it expects. A closing counted earlier and not
        // reset would end the wait at once.
        Tests::attendreQue([&] { return f.note().has_value() || f.echec() || fermetures > 0; });
        // The extra delay gives late work, such as a second opening caused by the change of key,
        // time to show up in the counters.
        laisserPasser(50);
    }

    // The selection is by path alone. The deletions below also need the method, because reading a
    // note and deleting it use the same path.
    std::vector<RequeteRecue> creations() const { return requetesSur("/api/assistant/notes"); }
    std::vector<RequeteRecue> suppressions(const std::string& id) const {
        std::vector<RequeteRecue> r;
        for (auto& q : requetesSur("/api/assistant/notes/" + id))
            if (q.methode == "DELETE")
                r.push_back(q);
        return r;
    }

    // Only avecDemande fills the request that becomes "evenement" in the creation body. The
    // meeting has the identifier ev1 either way, which shows that an identifier alone is not
    // enough to link the note.
    static Agenda::Reunion reunion(const char* titre, bool avecDemande) {
        Agenda::Reunion r;
        r.identifiant = u"ev1"_qs;
        r.titre = QString::fromUtf8(titre);
        if (avecDemande) {
            API::DemandeReunion d;
            d.source = u"agenda"_qs;
            d.id = u"ev1"_qs;
            r.demande = d;
        }
        return r;
    }

    // What is noted for a key waits here until the model consumes it. An entry serves once, so a
    // test has to insert it again to have it served a second time.
    QHash<QString, Agenda::Reunion> reunions;
    QSet<QString> avecDemarrage;
    // The agenda's answer, used only when the key held no meeting. Unlike the entries above, it is
    // not used up by being read.
    std::optional<Agenda::Reunion> enCours;
    std::optional<QString> enregistree;
    int consommations = 0;
    int enCoursDemandees = 0;
    std::optional<QString> empechement;
    int empechementsDemandes = 0;
    int fermetures = 0;
};

}  // namespace

TEST_F(FenetreNoteTest, uneCleDeReunionSansReunionCreeUneNoteViergeQuiPartSiPersonneNYTouche) {
    avecDemarrage.insert(cleReunion);
    auto f = fenetre(cleReunion);
    // Declared before the session becomes ready, so that the notification sent by the creation
    // falls within its lifetime.
    Postees modifiees;
    f->suivreSession(Genre::demarrage, std::nullopt);
    EXPECT_EQ(f->vue(), Vue::rouet);
    pret(*f);
    ASSERT_TRUE(f->note());
    ASSERT_EQ(creations().size(), 1u);
    // Ni titre ni réunion : le corps est un objet vide.
    EXPECT_EQ(corpsDe(creations()[0]), nlohmann::ordered_json::object());
    // The key held no meeting, so the agenda was asked once. It had none either, which is why the
    // body above has no title.
    EXPECT_EQ(enCoursDemandees, 1);
    const QString id = f->note()->id;
    // Once the note exists, its id replaces the meeting key. This change of key triggers a new
    // opening, which must neither create a second note nor read this one again.
    EXPECT_EQ(f->cle(), id);
    EXPECT_EQ(f->vue(), Vue::page);
    EXPECT_TRUE(f->creeeIci());
    EXPECT_EQ(f->espaceDeLaNote(), u"org1"_qs);
    const PageEnFenetre page = f->page();
    // The title takes the focus because the note was created here without one. The two flags that
    // follow come from the start requested for the key.
    EXPECT_TRUE(page.focaliserTitre);
    EXPECT_TRUE(page.demarrerDEmblee);
    EXPECT_TRUE(page.carteAuDebut);
    EXPECT_TRUE(page.curseurALOuverture);
    EXPECT_TRUE(modifiees.contient(u"quorel.noteModifiee"_qs, id));
    // L'ouverture relancée pour la nouvelle clé ne refait rien.
    laisserPasser(50);
    EXPECT_EQ(creations().size(), 1u);
    EXPECT_TRUE(requetesSur("/api/assistant/notes/" + id.toStdString()).empty());

    f->disparaitre();
    // The model is destroyed straight after the disappearance, so this also checks that the
    // clean-up completes without it. The id was copied earlier because f can no longer be asked.
    f.reset();
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/" + id.toStdString()).is_null(); }));
    ASSERT_FALSE(suppressions(id.toStdString()).empty());
    EXPECT_EQ(suppressions(id.toStdString())[0].requete, "");
}

TEST_F(FenetreNoteTest, laReunionNoteePourLaCleDonneTitreEtEvenement) {
    reunions.insert(cleReunion, reunion("Point d'équipe", true));
    avecDemarrage.insert(cleReunion);
    auto f = fenetre(cleReunion);
    pret(*f);
    ASSERT_TRUE(f->note());
    const auto corps = corpsDe(creations()[0]);
    EXPECT_EQ(corps["title"], "Point d'équipe");
    EXPECT_EQ(corps["evenement"]["source"], "agenda");
    EXPECT_EQ(corps["evenement"]["id"], "ev1");
    // Sans réunion demandée à l'agenda : la clé en tenait une.
    EXPECT_EQ(enCoursDemandees, 0);
    EXPECT_EQ(f->titreInitial(), u"Point d'équipe"_qs);
    EXPECT_TRUE(f->page().demarrerDEmblee);
    // The title is already filled in by the meeting, so the focus is not moved there, although the
    // note was created here.
    EXPECT_FALSE(f->page().focaliserTitre);

    // Une réunion sans demande : le titre seul ; sans démarrage demandé, rien ne démarre.
    const QString autre = u"nouvelle-reunion:AAAAAAAA-8B86-D011-B42D-00C04FC964FF"_qs;
    // This time the meeting comes from the agenda, not from the key. The request log covers both
    // windows, hence index 1 for the second creation below.
    enCours = reunion("Revue", false);
    auto g = fenetre(autre);
    pret(*g);
    ASSERT_TRUE(g->note());
    const auto corps2 = corpsDe(creations()[1]);
    EXPECT_EQ(corps2["title"], "Revue");
    EXPECT_FALSE(corps2.contains("evenement"));
    EXPECT_FALSE(g->page().demarrerDEmblee);
    EXPECT_FALSE(g->page().carteAuDebut);
}

TEST_F(FenetreNoteTest, uneNoteRepriseNEstNiFocaliseeNiSupprimee) {
    // "reprise" in the answer says that the service handed back an existing note. The model then
    // treats it as not created here, which rules out both the focus on the title and the deletion
    // on closing.
    serveur.scripter("POST", "/api/assistant/notes", {.corps = R"({"id":"n1","reprise":true})"});
    auto f = fenetre(cleReunion);
    pret(*f);
    ASSERT_TRUE(f->note());
    EXPECT_FALSE(f->creeeIci());
    EXPECT_TRUE(f->ouverteParUnGeste());
    EXPECT_FALSE(f->page().focaliserTitre);
    f->disparaitre();
    f.reset();
    // An absence cannot be awaited, so the test lets a fixed time pass in which a deletion would
    // have had time to arrive.
    laisserPasser(200);
    EXPECT_TRUE(suppressions("n1").empty());
    EXPECT_FALSE(magasin("/notes/n1").is_null());
}

TEST_F(FenetreNoteTest, uneCreationRateeSeReessaieSansLaReunionNiLeDemarrage) {
    reunions.insert(cleReunion, reunion("Point", true));
    avecDemarrage.insert(cleReunion);
    // A scripted answer serves for one request. The first POST fails with 500 and the second, sent
    // by charger(), gets the double's normal answer.
    serveur.scripter("POST", "/api/assistant/notes", {.statut = 500, .corps = R"({"message":"Panne."})"});
    auto f = fenetre(cleReunion);
    pret(*f);
    EXPECT_TRUE(f->echec());
    EXPECT_EQ(f->vue(), Vue::echec);
    EXPECT_EQ(f->cle(), cleReunion);
    // Le second essai : ce qui était noté a servi, l'agenda est consulté à nouveau.
    Tests::attendre(f->charger());
    ASSERT_TRUE(f->note());
    EXPECT_FALSE(f->echec());
    // Each attempt consumes the key again. The first received the meeting and the start, the
    // second received nothing, so it turned to the agenda: two consumptions but a single agenda
    // request.
    EXPECT_EQ(consommations, 2);
    EXPECT_EQ(enCoursDemandees, 1);
    EXPECT_FALSE(corpsDe(creations()[1]).contains("title"));
    EXPECT_FALSE(f->page().demarrerDEmblee);

    // Créée mais illisible : l'échec, la note reste au service.
    const QString autre = u"nouvelle-reunion:BBBBBBBB-8B86-D011-B42D-00C04FC964FF"_qs;
    // The answer names a note that the test never deposits. The window must stay on the meeting
    // key and not move to an id whose note it could not show.
    serveur.scripter("POST", "/api/assistant/notes", {.corps = R"({"id":"n_perdue"})"});
    auto g = fenetre(autre);
    pret(*g);
    EXPECT_TRUE(g->echec());
    EXPECT_FALSE(g->note());
    EXPECT_EQ(g->cle(), autre);
}

// Un enregistrement demandé qui ne pourrait pas démarrer (le disque du son
// plein) : aucune note n'est créée au service, la fenêtre dit pourquoi ;
// « Réessayer » redemande la même chose et, l'empêchement levé, crée la note
// et la démarre. Sans démarrage demandé, rien n'est vérifié.
TEST_F(FenetreNoteTest, unEnregistrementQuiNePeutPasDemarrerNeCreeAucuneNote) {
    const QString plein = u"Le son de la réunion ne peut pas être écrit : le disque est plein. Libérez de la place, "
                          u"puis relancez l'enregistrement."_qs;
    reunions.insert(cleReunion, reunion("Point d'équipe", true));
    avecDemarrage.insert(cleReunion);
    empechement = plein;
    // The store may hold no object at this path, in which case the count is 0. The test compares
    // with a count taken beforehand, so notes placed by the fixture do not matter.
    const auto notesAuService = [this] {
        const auto notes = magasin("/notes");
        return notes.is_object() ? notes.size() : 0u;
    };
    const auto avant = notesAuService();
    auto f = fenetre(cleReunion);
    pret(*f);
    EXPECT_TRUE(f->echec());
    EXPECT_EQ(f->vue(), Vue::echec);
    EXPECT_EQ(f->refusDuDemarrage(), plein);
    EXPECT_FALSE(f->note());
    EXPECT_TRUE(creations().empty());
    EXPECT_EQ(notesAuService(), avant);
    EXPECT_EQ(empechementsDemandes, 1);

    // Toujours plein : rien de plus.
    Tests::attendre(f->charger());
    // The impediment is asked again at each attempt and not remembered, otherwise freeing some
    // space would never unblock the window.
    EXPECT_EQ(empechementsDemandes, 2);
    EXPECT_EQ(f->refusDuDemarrage(), plein);
    EXPECT_TRUE(creations().empty());
    // De la place : la même demande, la réunion notée et le démarrage compris.
    empechement.reset();
    Tests::attendre(f->charger());
    ASSERT_TRUE(f->note());
    EXPECT_FALSE(f->echec());
    EXPECT_FALSE(f->refusDuDemarrage());
    // Three attempts but one consumption: a refusal that comes before the creation keeps the
    // meeting and the start for the next attempt. After a failed POST, on the contrary, the key is
    // consumed again and gives nothing.
    EXPECT_EQ(consommations, 1);
    ASSERT_EQ(creations().size(), 1u);
    EXPECT_EQ(corpsDe(creations()[0])["title"], "Point d'équipe");
    EXPECT_TRUE(f->page().demarrerDEmblee);

    // Une note de réunion ouverte sans démarrage ne demande rien.
    const QString autre = u"nouvelle-reunion:CCCCCCCC-8B86-D011-B42D-00C04FC964FF"_qs;
    // The impediment is set again to prove that it is not consulted: the creation succeeds and the
    // counter stays at 3, the number of attempts made by the first window.
    empechement = plein;
    auto g = fenetre(autre);
    pret(*g);
    EXPECT_TRUE(g->note());
    EXPECT_EQ(empechementsDemandes, 3);
}

TEST_F(FenetreNoteTest, uneCleDeNoteLitLaNoteEtSeFermeSansRienDireSurUn404) {
    struct Cas {
        int statut;
        bool fermee;
        bool echec;
    };
    // A 404 means that the note no longer exists: the window closes and shows no failure. A 500 or
    // a 403 leaves it open on a failure that can be retried. For example, 404 gives one closing,
    // echec() false and no note.
    for (const Cas c : {Cas{200, false, false}, Cas{404, true, false}, Cas{500, false, true}, Cas{403, false, true}}) {
        fermetures = 0;
        if (c.statut != 200)
            serveur.scripter("GET", "/api/assistant/notes/n1", {.statut = c.statut, .corps = R"({"message":"Non."})"});
        auto f = fenetre(u"n1"_qs);
        pret(*f);
        EXPECT_EQ(fermetures, c.fermee ? 1 : 0) << c.statut;
        EXPECT_EQ(f->echec(), c.echec) << c.statut;
        EXPECT_EQ(f->note().has_value(), c.statut == 200) << c.statut;
        if (c.statut == 200) {
            // Une note ouverte par sa clé ne démarre rien, ne focalise rien, ne supprime rien.
            EXPECT_FALSE(f->page().demarrerDEmblee);
            EXPECT_FALSE(f->page().focaliserTitre);
            f->disparaitre();
            laisserPasser(100);
            EXPECT_TRUE(suppressions("n1").empty());
        }
        if (c.echec) {
            // The scripted refusal was used up by the opening, so this second reading reaches the
            // deposited note and clears the failure.
            Tests::attendre(f->charger());
            EXPECT_FALSE(f->echec());
            EXPECT_TRUE(f->note());
        }
        serveur.oublierScripts();
    }
}

TEST_F(FenetreNoteTest, rienNeSeDemandeAvantUneSessionPrete) {
    avecDemarrage.insert(cleReunion);
    auto f = fenetre(cleReunion);
    f->suivreSession(Genre::deconnecte, std::nullopt);
    EXPECT_EQ(f->vue(), Vue::attente);
    laisserPasser(50);
    EXPECT_TRUE(creations().empty());
    // Consuming before the session is ready would empty the entry for nothing, and the start
    // requested for the key would be lost when the session finally arrives.
    EXPECT_EQ(consommations, 0);
    f->suivreSession(Genre::demarrage, std::nullopt);
    EXPECT_EQ(f->vue(), Vue::rouet);
    pret(*f);
    EXPECT_TRUE(f->note());
    EXPECT_TRUE(f->page().demarrerDEmblee);
}

TEST_F(FenetreNoteTest, uneSessionQuiCesseDEtrePreteAnnuleLeDemarrageAJamais) {
    avecDemarrage.insert(cleReunion);
    auto f = fenetre(cleReunion);
    // The opening is only scheduled for the next turn of the event loop. The disconnection that
    // follows in the same turn therefore gets in before any request.
    f->suivreSession(Genre::pret, u"org1"_qs);
    // La session part avant que l'ouverture n'ait commencé, puis revient.
    f->suivreSession(Genre::deconnecte, std::nullopt);
    laisserPasser(50);
    EXPECT_TRUE(creations().empty());
    pret(*f);
    ASSERT_TRUE(f->note());
    // The cancellation stays with the model: when the session returns, the note is still created
    // but nothing starts recording by itself. A session that was never ready, as in the previous
    // test, does not cancel anything.
    EXPECT_FALSE(f->demarrerALOuverture());
    EXPECT_FALSE(f->page().demarrerDEmblee);
}

TEST_F(FenetreNoteTest, lesRaisonsDeFermerLaFenetre) {
    // À l'apparition : l'accord aux fournisseurs d'IA ou un choix d'espace ferment.
    for (const Genre g : {Genre::accordIA, Genre::choixOrganisation, Genre::choixEspaceInitial}) {
        fermetures = 0;
        auto f = fenetre(u"n1"_qs);
        f->suivreSession(g, std::nullopt);
        EXPECT_EQ(fermetures, 1);
    }
    // Une autre organisation ferme la fenêtre de la note vue dans la première.
    fermetures = 0;
    auto f = fenetre(u"n1"_qs);
    pret(*f);
    ASSERT_TRUE(f->note());
    // A missing organisation does not count as a change. With the note seen in org1, the sequence
    // none, org1, org2 closes the window only at org2.
    f->suivreSession(Genre::pret, std::nullopt);
    f->suivreSession(Genre::pret, u"org1"_qs);
    EXPECT_EQ(fermetures, 0);
    f->suivreSession(Genre::pret, u"org2"_qs);
    EXPECT_EQ(fermetures, 1);

    // Sans organisation au moment de montrer la note, aucun changement ne la ferme.
    fermetures = 0;
    auto g = fenetre(u"n2"_qs);
    g->suivreSession(Genre::pret, std::nullopt);
    Tests::attendreQue([&] { return g->note().has_value(); });
    EXPECT_FALSE(g->espaceDeLaNote());
    g->suivreSession(Genre::pret, u"org2"_qs);
    EXPECT_EQ(fermetures, 0);

    // Both windows must go before the loop: f also shows n1 and could react to the same
    // notifications as h, which would spoil the count of 1.
    f.reset();
    g.reset();
    // Supprimée, quittée, ou demandée dans la fenêtre principale : seulement pour cette note.
    struct Cas {
        QString nom;
        QVariant objet;
        bool ferme;
    };
    // The notification must carry this note's id. Another id, or an object that is not a string
    // such as 42, leaves the window open.
    for (const Cas& c :
         {Cas{u"quorel.noteSupprimee"_qs, u"n1"_qs, true}, Cas{u"quorel.noteQuittee"_qs, u"n1"_qs, true},
          Cas{u"quorel.noteSupprimee"_qs, u"n2"_qs, false}, Cas{u"quorel.noteQuittee"_qs, QVariant(42), false}}) {
        fermetures = 0;
        auto h = fenetre(u"n1"_qs);
        pret(*h);
        CentreNotifications::defaut().poster(c.nom, {{u"objet"_qs, c.objet}});
        EXPECT_EQ(fermetures, c.ferme ? 1 : 0) << c.nom.toStdString() << " " << c.objet.toString().toStdString();
    }
    fermetures = 0;
    auto h = fenetre(u"n1"_qs);
    pret(*h);
    h->noteDemandeeDansLaPrincipale(u"n2"_qs);
    EXPECT_EQ(fermetures, 0);
    h->noteDemandeeDansLaPrincipale(u"n1"_qs);
    EXPECT_EQ(fermetures, 1);
}

// The clean-up is called directly, without a window, so that each reason to keep or delete a note
// is tested alone.
TEST_F(FenetreNoteTest, leMenageDUneNoteCreeeIci) {
    struct Cas {
        const char* nom;
        std::string note;  // ce que la doublure garde
        bool enregistree = false;
        bool touchee = false;
        bool supprimee = false;
    };
    // A note goes only if its title is blank, a default one in any case, or the initial title, and
    // if its text is only white space and its layout has no meeting. "Point" is deleted because
    // the call passes it as the initial title, while "Budget" is kept.
    const Cas cas[] = {
        {"vierge", R"({"id":"x","title":"","text":""})", false, false, true},
        {"titre par défaut", R"({"id":"x","title":"Sans titre","text":""})", false, false, true},
        {"nouvelle note", R"({"id":"x","title":"NOUVELLE NOTE","text":"  \n "})", false, false, true},
        {"titre de la réunion", R"({"id":"x","title":"Point","text":""})", false, false, true},
        {"en cours d'enregistrement", R"({"id":"x","title":"","text":""})", true, false, false},
        {"touchée", R"({"id":"x","title":"","text":""})", false, true, false},
        {"un corps", R"({"id":"x","title":"","text":"Bonjour"})", false, false, false},
        {"une réunion",
         R"({"id":"x","title":"","text":"","layout":{"version":1,"tableaux":[],"reunion":{"etat":"fini","duree":0,"tours":[]}}})",
         false, false, false},
        {"retitrée", R"({"id":"x","title":"Budget","text":""})", false, false, false},
        {"illisible (relecture en échec)", "", false, false, false},
    };
    for (const Cas& c : cas) {
        serveur.oublierRequetes();
        NotesEnFenetre::partage().touchees.clear();
        serveur.deposer("/notes/x", c.note.empty() ? R"({"id":"x","title":"","text":""})" : c.note);
        // When the reading fails, the content is unknown, and a note whose emptiness cannot be
        // checked is kept.
        if (c.note.empty())
            serveur.scripter("GET", "/api/assistant/notes/x", {.statut = 500, .corps = R"({"message":"Panne."})"});
        if (c.touchee)
            NotesEnFenetre::partage().touchees.insert(u"x"_qs);
        enregistree = c.enregistree ? std::optional(u"x"_qs) : std::nullopt;
        Postees postees;
        Tests::attendre(
            FenetreNoteModele::rangerSiInutile(api1.get(), u"x"_qs, u"Point"_qs, [this] { return enregistree; }));
        // The three results go together: a DELETE sent, the note gone from the store and the
        // notification posted, or none of them.
        EXPECT_EQ(!suppressions("x").empty(), c.supprimee) << c.nom;
        EXPECT_EQ(magasin("/notes/x").is_null(), c.supprimee) << c.nom;
        EXPECT_EQ(postees.contient(u"quorel.noteModifiee"_qs, u"x"_qs), c.supprimee) << c.nom;
        serveur.oublierScripts();
    }
    // Une suppression refusée s'annonce quand même.
    serveur.deposer("/notes/x", R"({"id":"x","title":"","text":""})");
    serveur.scripter("DELETE", "/api/assistant/notes/x", {.statut = 500, .corps = R"({"message":"Panne."})"});
    Postees postees;
    // Neither an initial title nor a recorder is supplied here, and the clean-up must accept both
    // absences.
    Tests::attendre(FenetreNoteModele::rangerSiInutile(api1.get(), u"x"_qs, QString(), {}));
    EXPECT_TRUE(postees.contient(u"quorel.noteModifiee"_qs, u"x"_qs));
}

TEST_F(FenetreNoteTest, uneIconePoseeDepuisLaPageRetientLaNoteCreee) {
    auto f = fenetre(cleReunion);
    pret(*f);
    ASSERT_TRUE(f->note());
    const QString id = f->note()->id;
    // The icon is announced by a notification and not through the model's own methods. The mark is
    // expected immediately, with no wait, and it is what stops the deletion although the title and
    // text are still blank.
    CentreNotifications::defaut().poster(u"quorel.iconeNote"_qs, {{u"objet"_qs, id}, {u"icone"_qs, u"🎯"_qs}});
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(id));
    f->disparaitre();
    f.reset();
    laisserPasser(200);
    EXPECT_TRUE(suppressions(id.toStdString()).empty());
}

// Une note créée ici que l'enregistreur a tenue n'est jamais supprimée, que
// la fenêtre se ferme avant ou après l'arrêt ; vide, la relecture n'y change rien.
TEST_F(FenetreNoteTest, uneNoteEnregistreeResteQuelQueSoitLOrdreDeLArretEtDeLaFermeture) {
    enum class Etape { enregistrer, enregistrerUneAutre, arreter, fermer };
    using E = Etape;
    struct Cas {
        const char* nom;
        std::vector<Etape> etapes;
        bool supprimee;
    };
    // In the first case nothing is being recorded any more at closing and the note is still blank,
    // so the model must remember that the recorder held it. In the second, the recorder still
    // holds it at closing and lets go afterwards.
    const Cas cas[] = {
        {"arrêtée puis fermée", {E::enregistrer, E::arreter, E::fermer}, false},
        {"fermée pendant l'enregistrement, arrêtée ensuite", {E::enregistrer, E::fermer, E::arreter}, false},
        {"enregistrée deux fois", {E::enregistrer, E::arreter, E::enregistrer, E::arreter, E::fermer}, false},
        {"une autre note enregistrée", {E::enregistrerUneAutre, E::arreter, E::fermer}, true},
        {"jamais enregistrée", {E::fermer}, true},
    };
    for (const Cas& c : cas) {
        serveur.oublierRequetes();
        enregistree.reset();
        auto f = fenetre(cleReunion);
        pret(*f);
        ASSERT_TRUE(f->note()) << c.nom;
        const QString id = f->note()->id;
        for (const Etape e : c.etapes) {
            switch (e) {
                case E::enregistrer:
                    // The field changes before suivreLEnregistreur() is called below, because the
                    // model learns of the change by asking the service again.
                    enregistree = id;
                    break;
                case E::enregistrerUneAutre:
                    enregistree = u"autre"_qs;
                    break;
                case E::arreter:
                    enregistree.reset();
                    break;
                case E::fermer:
                    f->disparaitre();
                    break;
            }
            // L'enregistreur annonce chaque changement de sa note.
            if (e != E::fermer)
                f->suivreLEnregistreur();
        }
        f.reset();
        // La doublure note la requête avant de la servir : on attend la note ôtée de son magasin.
        if (c.supprimee)
            EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/" + id.toStdString()).is_null(); })) << c.nom;
        else
            laisserPasser(200);
        EXPECT_EQ(!suppressions(id.toStdString()).empty(), c.supprimee) << c.nom;
        EXPECT_EQ(magasin("/notes/" + id.toStdString()).is_null(), c.supprimee) << c.nom;
    }
}
