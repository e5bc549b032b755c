/*
 * Drives the main window's model from the outside, through program requests, session changes,
 * shared files and recording journals on disk, then checks where the model goes and what is left
 * behind. The same model serves two layouts: the wide one moves a lateral destination, the compact
 * one mostly moves a tab and leaves the request in the session for that tab. Requests and journals
 * outlive a model, so many cases rebuild it to imitate a new view or a new launch. Work found at
 * launch is handled when the model is started, not when it is built.
 */
#include "Banc.h"

#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Racine/ModeleAppView.h"
#include "Core/Projet/VoletCentral.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

using D = DestinationLaterale;
using Cas = D::Cas;
using Entree = Enregistreur::EntreeJournal;

namespace {

const QString uuidA = QStringLiteral("3F2C1A7E-9B4D-4C2E-8F1A-0123456789AB");
const QString uuidB = QStringLiteral("7A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

// Holds the pieces that outlive a model (the recorder double and the intentions) and the model
// itself, which refaire can replace at will. The session, the server and the folders come from the
// base fixture.
class Principale : public Banc::Racine {
protected:
    void SetUp() override {
        Banc::Racine::SetUp();
        // The recorder double is installed globally before any model exists, so the models built
        // by refaire find it in place.
        Enregistreur::installer(&enregistreur);
        intentions = std::make_unique<IntentionsMac>();
        refaire();
    }
    void TearDown() override {
        // The model was given references to the session and to the intentions, so it is destroyed
        // before either of them.
        modele.reset();
        intentions.reset();
        Enregistreur::installer(nullptr);
        // The central pane is a shared instance: left open, it would carry over into the next
        // test.
        VoletCentral::partage().fermer();
        Banc::Racine::TearDown();
    }
    void refaire(bool reguliere = true) {
        // The old model is destroyed before the new one is built. Assigning directly would build
        // first, leaving two models listening to the same session and intentions for a moment, and
        // a pending request could be served by the wrong one.
        modele.reset();
        modele = std::make_unique<ModeleAppView>(*session, *intentions, Defauts::standard(),
                                                 [this](const QString& scene, const QString& valeur) {
                                                     // Window openings are recorded as "scene:value", for
                                                     // example "note:n4", instead of showing anything.
                                                     // The list is not cleared by refaire.
                                                     fenetres << scene + u':' + valeur;
                                                 });
        modele->definirReguliere(reguliere);
    }
    static void tour() {
        // Several turns, because an event handled in one turn can queue the next step of an
        // asynchronous job.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Un journal écrit comme l'enregistreur l'écrit.
    void ecrireJournal(const QString& nom, const Entree& e) {
        QFile f(journaux() + u'/' + nom);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Json::encoder(e));
    }
    // Builds a journal entry for note n1. Without a session it matches the file
    // enregistrement-en-cours.json; with one, the file name must carry the same identifier. Zero
    // passages and no audio describe a recording of which nothing was kept.
    static Entree entree(std::optional<QString> seance, int passages, std::optional<QString> audio,
                         QString titre = "Point hebdo") {
        Entree e;
        e.noteId = "n1";
        e.titre = std::move(titre);
        e.debut = "2026-01-01T10:00:00Z";
        for (int i = 0; i < passages; ++i)
            e.tours << Enregistreur::TourEcrit{QUuid::createUuid().toString(QUuid::WithoutBraces), "Moi", "Bonjour", 0, 1,
                                          std::nullopt};
        e.audio = std::move(audio);
        e.seance = std::move(seance);
        return e;
    }
    static bool existe(const QString& chemin) { return QFile::exists(chemin); }
    static void toucher(const QString& chemin) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
        f.write("x");
    }
    // Le son qu'un enregistreur tué laisse à `chemin` : quelques trames, ou
    // son seul en-tête quand il l'a été aussitôt commencé.
    static void laisserUnSon(const QString& chemin, bool avecDesTrames = true) {
        // The writer works in a temporary folder and its file is copied while it is still open,
        // which gives the unfinished state a killed process leaves. Three full blocks of samples
        // are enough to produce frames; with none written, the header stands alone.
        QTemporaryDir ecrit;
        Enregistrement::EcrivainAudio e(ecrit.path());
        const std::vector<float> son(3 * Enregistrement::EcrivainAudio::kTailleDeBloc, 0.25f);
        if (avecDesTrames)
            e.ecrire(son.data(), son.size());
        // QFile::copy refuses to overwrite, so an earlier file at this path has to go first.
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(e.chemin(), chemin)) << chemin.toStdString();
        // Called after the copy, since it removes the writer's own file.
        e.effacer();
    }

    EnregistreurDouble enregistreur;
    std::unique_ptr<IntentionsMac> intentions;
    std::unique_ptr<ModeleAppView> modele;
    QStringList fenetres;
};

}  // namespace

TEST_F(Principale, intentionsDuProgramme) {
    connecter();
    struct Cas_ {
        const char* nom;
        std::function<void(IntentionsMac&)> geste;
        D destination;
    };
    const QList<Cas_> table = {
        {"réglages", [](auto& i) { i.demanderReglages(); }, D::de(Cas::reglages)},
        {"nouvelle note", [](auto& i) { i.demanderNouvelleNote(); }, D::de(Cas::notes)},
        {"recherche", [](auto& i) { i.demanderRecherche(); }, D::de(Cas::recherche)},
        {"note dans la principale", [](auto& i) { i.ouvrirDansLaPrincipale("n1"); }, D::de(Cas::notes)},
        {"conversation", [](auto& i) { i.ouvrirConversationDansLaPrincipale("c9"); }, D::conversation("c9")},
        {"nouvelle conversation", [](auto& i) { i.demanderNouvelleConversation(); }, D::de(Cas::nouvelleConversation)},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        // Each row starts from home, so the destination reached can only come from its own
        // gesture.
        modele->allerA(D::de(Cas::accueil));
        c.geste(*intentions);
        EXPECT_EQ(modele->destination(), c.destination);
    }
    // The intentions remember the rank last served. One search and one conversation were requested
    // in the table, hence 1 for both.
    EXPECT_EQ(intentions->rechercheServie, 1);
    EXPECT_EQ(intentions->rangConversationServi, 1);

    // Deux demandes de nouvelle conversation : deux tirages, la destination ne bouge plus.
    const int tirage = session->tirageNouvelleConversation();
    // The destination is already the new conversation and cannot change, so the draw counter is
    // what tells the view to start afresh.
    intentions->demanderNouvelleConversation();
    EXPECT_EQ(session->tirageNouvelleConversation(), tirage + 1);

    intentions->demanderEnregistrement(std::nullopt, true);
    // The list holds this single entry, which also shows that none of the gestures above opened a
    // window, not even the one that opens a note in the main window.
    EXPECT_EQ(fenetres, QStringList{"note:" + intentions->cleDEnregistrement()});
}

TEST_F(Principale, uneConversationDemandeeNEstServieQuUneFois) {
    connecter();
    deposerConversation("c9", "Budget", "2026-01-01T10:00:00Z", {{"unreadAt", "2026-01-01T10:00:00Z"}});
    Tests::attendre(session->chargerConversations(false));
    intentions->ouvrirConversationDansLaPrincipale("c9");
    EXPECT_EQ(modele->destination(), D::conversation("c9"));
    // Opening the conversation marks it as read in the session's own list.
    EXPECT_FALSE(session->conversations().first().unreadAt);

    // Le même rang, rejoué : rien.
    modele->allerA(D::de(Cas::accueil));
    // The signal is emitted by hand without a new request. The rank is still 1 and 1 has been
    // served, so the model must stay where it is.
    emit intentions->conversationDansLaPrincipaleChange();
    EXPECT_EQ(modele->destination(), D::de(Cas::accueil));
    // Un rang plus haut : servie de nouveau.
    intentions->ouvrirConversationDansLaPrincipale("c9");
    EXPECT_EQ(modele->destination(), D::conversation("c9"));
    EXPECT_EQ(intentions->rangConversationServi, 2);
}

TEST_F(Principale, destinationsDesCommunications) {
    connecter();
    using C = DestinationDeCommunication;
    // Each row gives the lateral destination expected in the wide layout, then the tab and the
    // requested setting expected in the compact one.
    struct Cas_ {
        C d;
        D reguliere;
        Onglet onglet;
        std::optional<C> reglage;
    };
    const QList<Cas_> table = {
        {C::reglages, D::de(Cas::reglages), Onglet::plus, C::reglages},
        {C::notes, D::de(Cas::notes), Onglet::notes, std::nullopt},
        {C::projets, D::de(Cas::projets), Onglet::projets, std::nullopt},
        {C::recherche, D::de(Cas::recherche), Onglet::accueil, std::nullopt},
        {C::connecteurs, D::de(Cas::connecteurs), Onglet::plus, C::connecteurs},
        {C::nouvelleDiscussion, D::de(Cas::nouvelleConversation), Onglet::discussions, std::nullopt},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(int(c.d));
        refaire(true);
        // The session is shared by all the rows, so a setting requested by the previous one must
        // be cleared by hand; refaire renews the model alone.
        session->definirReglageDemande(std::nullopt);
        session->definirDestinationDeCommunication(c.d);
        // The request is consumed as soon as it is served, so it cannot be replayed to another
        // model.
        EXPECT_FALSE(session->destinationDeCommunication());
        EXPECT_EQ(modele->destination(), c.reguliere);
        // In the wide layout the tab does not follow.
        EXPECT_EQ(modele->retenu(), Onglet::accueil);

        refaire(false);
        // Starts from a tab other than the expected one: "plus" for the notes row, "notes" for the
        // rest. Otherwise a model that did nothing could pass.
        modele->allerALOnglet(Onglet::notes == c.onglet ? Onglet::plus : Onglet::notes);
        const int recherches = session->rechercheDemandee();
        const int discussions = session->nouvelleDiscussionDemandee();
        session->definirDestinationDeCommunication(c.d);
        EXPECT_FALSE(session->destinationDeCommunication());
        EXPECT_EQ(modele->retenu(), c.onglet);
        EXPECT_EQ(session->reglageDemande(), c.reglage);
        // The comparison counts as 0 or 1, so each counter must rise by exactly one in its own row
        // and stay put in the others. In the compact layout search has no tab: it is home plus
        // this counter.
        EXPECT_EQ(session->rechercheDemandee(), recherches + (c.d == C::recherche));
        EXPECT_EQ(session->nouvelleDiscussionDemandee(), discussions + (c.d == C::nouvelleDiscussion));
    }
    // Une nouvelle note : les notes, la demande au programme, et la fenêtre montrée, dans les deux dispositions.
    int montrees = 0;
    // The hook is global and captures a local, so it is cleared before the test returns. It counts
    // the calls and answers true, as if the window had been shown.
    IntentionsMac::definirMontrer([&] { return ++montrees > 0; });
    session->definirDestinationDeCommunication(C::nouvelleNote);
    // The model left by the last row is the compact one, and its lateral destination still moves
    // to the notes.
    EXPECT_EQ(modele->destination(), D::de(Cas::notes));
    EXPECT_EQ(intentions->nouvelleNoteDemandee(), 1);
    EXPECT_EQ(montrees, 1);
    IntentionsMac::definirMontrer(nullptr);
}

TEST_F(Principale, discussionAOuvrirSelonLaLargeur) {
    connecter();
    session->definirDiscussionAOuvrir(QString("c1"));
    EXPECT_EQ(modele->destination(), D::conversation("c1"));
    // The wide layout consumes the request because it shows the thread itself. The compact one,
    // below, just switches tab and leaves the identifier in the session for the discussion list.
    EXPECT_FALSE(session->discussionAOuvrir());

    refaire(false);
    session->definirDiscussionAOuvrir(QString("c2"));
    EXPECT_EQ(modele->retenu(), Onglet::discussions);
    EXPECT_EQ(session->discussionAOuvrir(), "c2");
}

TEST_F(Principale, unChangementDEspaceRevientALAccueil) {
    connecter();
    // Both the lateral destination and the tab are moved away from home first, so that each reset
    // can be seen.
    modele->allerA(D::conversation("c1"));
    modele->allerALOnglet(Onglet::projets);
    int refaits = 0;
    QObject::connect(modele.get(), &ModeleAppView::espaceChange, [&] { ++refaits; });
    session->viderContexteEspace();
    EXPECT_EQ(modele->destination(), D::de(Cas::accueil));
    EXPECT_EQ(modele->retenu(), Onglet::accueil);
    // Two values are reset but the change of space is announced once, so a view that rebuilds on
    // this signal does so a single time.
    EXPECT_EQ(refaits, 1);
}

TEST_F(Principale, basculerLaBarre) {
    EXPECT_TRUE(modele->barreVisible());
    intentions->demanderBasculerBarre();
    EXPECT_FALSE(modele->barreVisible());
    intentions->demanderBasculerBarre();
    EXPECT_TRUE(modele->barreVisible());
    // Cachée par le bureau lui-même : la bascule la montre.
    modele->definirBarreVisible(false);
    // The toggle works from the current visibility and not from its own last action, so a bar
    // hidden by other means comes back on the first request.
    intentions->demanderBasculerBarre();
    EXPECT_TRUE(modele->barreVisible());
    // Sans disposition côte à côte, rien.
    refaire(false);
    intentions->demanderBasculerBarre();
    EXPECT_TRUE(modele->barreVisible());
}

TEST_F(Principale, demarrageSertLesDemandesFaitesAvantLaVue) {
    connecter();
    deposerConversation("c9", "Budget", "2026-01-01T10:00:00Z", {{"unreadAt", "2026-01-01T10:00:00Z"}});
    Tests::attendre(session->chargerConversations(false));
    // Aucune vue encore : les demandes attendent.
    modele.reset();
    intentions->ouvrirConversationDansLaPrincipale("c9");
    intentions->demanderRecherche();
    // Building the model serves nothing yet; the two requests wait for demarrer.
    refaire();
    // A pane left open and a stopped poll give demarrer something to correct: it must close the
    // first and restart the second.
    VoletCentral::partage().ouvrir(PanneauProjet::documents(), "p1", false);
    session->arreterSondage();
    modele->demarrer();
    EXPECT_FALSE(VoletCentral::partage().ouvert());
    EXPECT_TRUE(session->sondageEnCours());
    // Servies dans l'ordre : la conversation, puis la recherche ; la conversation n'est pas marquée lue ici.
    EXPECT_EQ(intentions->rangConversationServi, 1);
    EXPECT_EQ(intentions->rechercheServie, 1);
    // Both requests were served and the search came last, so it decides where the model ends up.
    // The conversation was passed over without being shown, which is why it stays unread.
    EXPECT_EQ(modele->destination(), D::de(Cas::recherche));
    EXPECT_TRUE(session->conversations().first().unreadAt);
    // Une seconde vue ne les sert plus.
    refaire();
    // The ranks served are kept by the intentions and not by the model, so a new model finds
    // nothing left to do and stays at home.
    modele->demarrer();
    EXPECT_EQ(modele->destination(), D::de(Cas::accueil));
}

TEST_F(Principale, auDemarrageCompactLesDiscussionsQuandUnFilAttend) {
    connecter();
    refaire(false);
    session->definirDiscussionAOuvrir(QString("c1"));
    // Setting the discussion has already switched the tab. Going back home first makes sure that
    // the switch checked below comes from demarrer.
    modele->allerALOnglet(Onglet::accueil);
    modele->demarrer();
    EXPECT_EQ(modele->retenu(), Onglet::discussions);
    refaire(false);
    session->definirDiscussionAOuvrir(std::nullopt);
    modele->demarrer();
    EXPECT_EQ(modele->retenu(), Onglet::accueil);
}

TEST_F(Principale, laPhaseArreteEtRelanceLeSondage) {
    connecter();
    modele->demarrer();
    ASSERT_TRUE(session->sondageEnCours());
    modele->phaseChangee(false);
    EXPECT_FALSE(session->sondageEnCours());
    // Forgetting the earlier requests means that the GET awaited below can only come from the
    // return to the foreground, not from the start.
    serveur.oublierRequetes();
    modele->phaseChangee(true);
    EXPECT_TRUE(session->sondageEnCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("GET", "/api/assistant/conversations") >= 1; }));
}

TEST_F(Principale, journauxInterrompusAuDemarrage) {
    // Four traces of interrupted recordings are laid down: an empty journal, one with passages,
    // one with audio alone, and a sound without a journal. A launch proposes one at a time.
    connecter();
    // Deux à proposer : le plus ancien d'abord. Rien ne s'efface au lancement :
    // ni le son qu'aucun journal ne nomme (il se propose à son tour), ni le
    // journal dont rien n'a été gardé (il se dira quand rien d'autre n'attend).
    ecrireJournal("enregistrement-en-cours.json", entree(std::nullopt, 0, std::nullopt));
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 3, std::nullopt));
    ecrireJournal("enregistrement-" + uuidB + ".json", entree(uuidB, 0, sons() + "/quorel-reunion-" + uuidB + ".flac"));
    const QString gardeB = sons() + "/quorel-reunion-" + uuidB + ".flac";
    const QString perdu = sons() + "/quorel-reunion-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".flac";
    laisserUnSon(gardeB);
    laisserUnSon(perdu);
    modele->demarrer();
    EXPECT_TRUE(existe(journaux() + "/enregistrement-en-cours.json"));
    ASSERT_TRUE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->journalOrphelin.valeur()->seance, uuidA);
    // The empty journal is lost for good, but its message is held back while something else is
    // being proposed; its file stays as well.
    EXPECT_FALSE(modele->enregistrementsPerdus.valeur());
    EXPECT_TRUE(existe(journaux() + "/enregistrement-" + uuidB + ".json"));
    EXPECT_TRUE(existe(gardeB));
    EXPECT_TRUE(existe(perdu));

    // Plus tard : le journal reste, et revient à la vue suivante.
    modele->plusTard();
    EXPECT_FALSE(modele->journalOrphelin.valeur());
    refaire();
    modele->demarrer();
    ASSERT_TRUE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->journalOrphelin.valeur()->seance, uuidA);
}

// Un journal qui ne se lit plus (coupé, ou du charabia) : mis de côté sous un
// autre nom, avec une ligne au journal du programme ; son son, que plus rien
// ne nomme, se propose comme un enregistrement sans note, et son dépôt ouvre
// la note faite pour lui.
TEST_F(Principale, unJournalIllisibleEstMisDeCoteEtSonSonSePropose) {
    connecter();
    int montrees = 0;
    IntentionsMac::definirMontrer([&] { return ++montrees > 0; });
    // A Qt message handler is a plain function pointer, so the lambda cannot capture and the lines
    // must be kept in a static. The previous handler is put back at the end.
    static QStringList lignes;
    const auto precedent = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { lignes << message; });
    // A valid journal to be cut in half. The sound it names is not the one laid down below: since
    // the journal cannot be read, that name must play no part.
    const QByteArray entier = Json::encoder(entree(uuidA, 0, sons() + "/quorel-reunion-" + uuidB + ".flac"));
    const struct {
        const char* nom;
        // The length 11 is given explicitly because the second byte is zero; built from the
        // pointer alone, the array would stop after the first byte.
        QByteArray contenu;
    } cas[] = {{"coupé", entier.left(entier.size() / 2)}, {"charabia", QByteArray("\x89\x00garbage{{", 11)}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        lignes.clear();
        // A new name for each row, so that the proposal can be tied to this row's sound.
        const QString son = sons() + "/quorel-reunion-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".flac";
        laisserUnSon(son);
        {
            QFile f(journaux() + "/enregistrement-" + uuidA + ".json");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.contenu);
        }
        refaire();
        modele->demarrer();
        EXPECT_FALSE(existe(journaux() + "/enregistrement-" + uuidA + ".json"));
        // At least one and not exactly one: the file set aside by the first row is still in the
        // folder during the second.
        EXPECT_TRUE(QDir(journaux()).entryList({"enregistrement-" + uuidA + ".json.illisible-*"}).size() >= 1);
        EXPECT_TRUE(lignes.filter("journal d'enregistrement illisible mis de côté").size() == 1) << lignes.join('\n').toStdString();
        EXPECT_TRUE(existe(son));
        const auto propose = modele->journalOrphelin.valeur();
        ASSERT_TRUE(propose);
        EXPECT_EQ(propose->audio, son);
        // With the journal unreadable, the note is unknown and the identifier of the damaged file
        // is not reused; the proposal carries a session of its own.
        EXPECT_TRUE(propose->noteId.isEmpty());
        ASSERT_TRUE(propose->seance);
        EXPECT_NE(*propose->seance, uuidA);
        EXPECT_TRUE(Orphelins::description(*propose).startsWith("Un enregistrement audio du "));
        EXPECT_TRUE(Orphelins::description(*propose).endsWith(
            " n'a pas été déposé, et la note à laquelle il était destiné n'est plus connue. Le déposer dans une "
            "nouvelle note ?"));
        enregistreur.definirIssueDuDepot(true);
        modele->deposerLeJournal();
        // The deposit finishes asynchronously; the note it made is known after these turns.
        tour();
        ASSERT_FALSE(enregistreur.journauxDeposes().isEmpty());
        EXPECT_EQ(enregistreur.journauxDeposes().last().audio, son);
        ASSERT_TRUE(intentions->noteDansLaPrincipale());
        EXPECT_EQ(intentions->noteDansLaPrincipale()->id, "n-deposee");
        // Removed by hand so that the next row cannot be offered this sound instead of its own.
        QFile::remove(son);
    }
    qInstallMessageHandler(precedent);
    IntentionsMac::definirMontrer(nullptr);
}

// Le dossier d'état a changé de place depuis l'enregistrement : un journal
// d'avant, qui écrit son son en chemin absolu, le retrouve chez nous par son
// nom ; un journal relatif le retrouve de lui-même. Ni l'un ni l'autre ne se
// propose en double comme un son sans journal.
TEST_F(Principale, unDossierDEtatDeplaceRetrouveLesSonsDeSesJournaux) {
    connecter();
    const QString nomA = "quorel-reunion-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".flac";
    const QString nomB = "quorel-reunion-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".flac";
    // The first path is absolute under a folder that no longer applies, the second is relative to
    // the state folder. Both must come out as a path under sons().
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 0, "/ancien/etat/Quorel/reunions/" + nomA));
    ecrireJournal("enregistrement-" + uuidB + ".json", entree(uuidB, 0, "reunions/" + nomB));
    laisserUnSon(sons() + "/" + nomA);
    laisserUnSon(sons() + "/" + nomB);
    const auto orphelins = Enregistreur::Journal::orphelins();
    ASSERT_EQ(orphelins.size(), 2);
    QSet<QString> sonsLus;
    // A journal whose sound was not found would add an empty string here and make the comparison
    // below fail.
    for (const auto& e : orphelins)
        sonsLus.insert(e.audio.value_or(QString()));
    EXPECT_EQ(sonsLus, (QSet<QString>{sons() + "/" + nomA, sons() + "/" + nomB}));
    // Given the sounds already claimed by journals, the search for sounds without one must find
    // nothing; otherwise the same recording would be offered twice.
    EXPECT_TRUE(Enregistreur::Journal::sonsSansJournal(sonsLus).isEmpty());
    modele->demarrer();
    ASSERT_TRUE(modele->journalOrphelin.valeur());
    EXPECT_TRUE(modele->journalOrphelin.valeur()->audio);
}

// Un enregistrement interrompu dont rien n'a été gardé (le direct tué avant
// son premier passage figé, un son disparu) : le lancement le dit, une fois,
// quand rien d'autre n'est proposé, et son journal s'en va.
TEST_F(Principale, unEnregistrementDontRienNAEteGardeSeDit) {
    connecter();
    ecrireJournal("enregistrement-en-cours.json", entree(std::nullopt, 0, std::nullopt, "Point hebdo"));
    modele->demarrer();
    EXPECT_FALSE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->enregistrementsPerdus.valeur(),
              "« Point hebdo » : il a été interrompu trop tôt, rien n'a pu en être gardé.");
    // Once the loss has been reported the journal is deleted, which is what keeps the message from
    // coming back at the next launch.
    EXPECT_FALSE(existe(journaux() + "/enregistrement-en-cours.json"));
    modele->enregistrementsPerdus.definir(std::nullopt);
    refaire();
    modele->demarrer();
    EXPECT_FALSE(modele->enregistrementsPerdus.valeur());

    // Two ways of having nothing: the first entry names no sound, the second names a file that was
    // never laid down. Together they give one message in the plural, where the empty title reads
    // "Sans titre".
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 0, std::nullopt, ""));
    ecrireJournal("enregistrement-" + uuidB + ".json",
                  entree(uuidB, 0, sons() + "/quorel-reunion-" + uuidB + ".flac", "Revue"));
    refaire();
    modele->demarrer();
    EXPECT_FALSE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->enregistrementsPerdus.valeur(),
              "« Sans titre », « Revue » : ils ont été interrompus trop tôt, rien n'a pu en être gardé.");
    EXPECT_TRUE(QDir(journaux()).entryList({"enregistrement-*.json"}).isEmpty());

    // Tué aussitôt commencé : le son n'a que son en-tête, sans une trame
    // entière. Il ne se propose pas (son dépôt n'enverrait rien) ; il se dit
    // perdu et s'en va avec son journal. Un son d'une trame se propose.
    const QString sansTrame = sons() + "/quorel-reunion-" + uuidA + ".flac";
    const QString avecTrames = sons() + "/quorel-reunion-" + uuidB + ".flac";
    laisserUnSon(sansTrame, false);
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 0, sansTrame, "Point du lundi"));
    modele->enregistrementsPerdus.definir(std::nullopt);
    refaire();
    modele->demarrer();
    EXPECT_FALSE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->enregistrementsPerdus.valeur(),
              "« Point du lundi » : il a été interrompu trop tôt, rien n'a pu en être gardé.");
    // The header-only file must go along with its journal: left behind, it would be a sound that
    // no journal names.
    EXPECT_FALSE(existe(sansTrame));
    EXPECT_TRUE(QDir(journaux()).entryList({"enregistrement-*.json"}).isEmpty());
    // The same kind of journal, but its sound has frames: it is now a proposal and no longer a
    // loss.
    laisserUnSon(avecTrames);
    ecrireJournal("enregistrement-" + uuidB + ".json", entree(uuidB, 0, avecTrames, "Revue"));
    modele->enregistrementsPerdus.definir(std::nullopt);
    refaire();
    modele->demarrer();
    ASSERT_TRUE(modele->journalOrphelin.valeur());
    EXPECT_EQ(modele->journalOrphelin.valeur()->audio, avecTrames);
    EXPECT_FALSE(modele->enregistrementsPerdus.valeur());
}

// La note faite pour un enregistrement dont rien n'a été gardé s'en va si
// elle est restée vide sous son titre ; une note où quelque chose est écrit,
// ou qu'on a renommée, reste.
TEST_F(Principale, laNoteVideDUnEnregistrementDontRienNAEteGardeSEnVa) {
    connecter();
    // The last column says whether the note survives. A text that merely repeats the title, with
    // blank lines around it, counts as empty.
    const struct {
        const char* id;
        const char* titre;
        const char* texte;
        bool reste;
    } cas[] = {
        {"n-vide", "Point hebdo", "", false},      {"n-titre-seul", "Point hebdo", "# Point hebdo\n\n  \n", false},
        {"n-sans-titre", "Sans titre", "", false}, {"n-ecrite", "Point hebdo", "# Point hebdo\n\nDes mots", true},
        {"n-renommee", "Autre chose", "", true},
    };
    // One session per row, paired by index, since each journal needs its own identifier in its
    // file name.
    const QString seances[] = {uuidA, uuidB, QUuid::createUuid().toString(QUuid::WithoutBraces),
                               QUuid::createUuid().toString(QUuid::WithoutBraces),
                               QUuid::createUuid().toString(QUuid::WithoutBraces)};
    int i = 0;
    for (const auto& c : cas) {
        Json::Valeur note = {{"id", c.id}, {"title", c.titre}, {"text", c.texte}, {"version", 1}};
        serveur.deposer(std::string("/notes/") + c.id, note.dump());
        // The recording's title is empty for the "Sans titre" row and "Point hebdo" for the rest.
        // It therefore differs from the note titled "Autre chose", which is kept for that reason
        // although its text is empty.
        Entree e = entree(seances[i], 0, std::nullopt, c.titre == std::string("Sans titre") ? "" : "Point hebdo");
        e.noteId = QString::fromLatin1(c.id);
        ecrireJournal("enregistrement-" + seances[i] + ".json", e);
        ++i;
    }
    modele->demarrer();
    EXPECT_TRUE(modele->enregistrementsPerdus.valeur());
    // The test server gives back an empty body for a note that is no longer there.
    const auto presente = [&](const char* id) { return !serveur.lire(std::string("/notes/") + id).empty(); };
    // The deletions are awaited first; the notes that must stay are checked once those that must
    // go are gone.
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return !presente("n-vide") && !presente("n-titre-seul") && !presente("n-sans-titre"); }));
    for (const auto& c : cas)
        EXPECT_EQ(presente(c.id), c.reste) << c.id;
}

TEST_F(Principale, lEnregistrementEnCoursNEstNiProposeNiBalaye) {
    connecter();
    enregistreur.commencer("n1");
    // The running recording and the journal below share this identifier: the journal belongs to
    // the recording in progress, not to an interrupted one.
    enregistreur.definirSeance(uuidA);
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 2, std::nullopt));
    const QString son = sons() + "/quorel-reunion-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".flac";
    laisserUnSon(son);
    modele->demarrer();
    // The journal has two passages and the sound has frames, so both would be proposed if no
    // recording were running. Even the sound, which bears another identifier, is left alone
    // meanwhile.
    EXPECT_FALSE(modele->journalOrphelin.valeur());
    EXPECT_TRUE(existe(journaux() + "/enregistrement-" + uuidA + ".json"));
    EXPECT_TRUE(existe(son));
}

TEST_F(Principale, deposerOuvreLaNoteQuandToutEstDepose) {
    connecter();
    int montrees = 0;
    IntentionsMac::definirMontrer([&] { return ++montrees > 0; });
    // Failure comes first on purpose: the intentions are shared by both rounds, so a note opened
    // by a success would still be set when the failure is checked.
    for (bool reussi : {false, true}) {
        SCOPED_TRACE(reussi);
        ecrireJournal("enregistrement-" + uuidA + ".json", entree(uuidA, 1, std::nullopt));
        refaire();
        modele->demarrer();
        ASSERT_TRUE(modele->journalOrphelin.valeur());
        enregistreur.definirIssueDuDepot(reussi);
        modele->deposerLeJournal();
        tour();
        // The proposal is withdrawn in both cases, but after a failure the journal stays on disk
        // and can be proposed again at a later launch.
        EXPECT_FALSE(modele->journalOrphelin.valeur());
        EXPECT_EQ(intentions->noteDansLaPrincipale().has_value(), reussi);
        EXPECT_EQ(existe(journaux() + "/enregistrement-" + uuidA + ".json"), !reussi);
    }
    // Both attempts reached the recorder, the failed one included.
    EXPECT_EQ(enregistreur.journauxDeposes().size(), 2);
    EXPECT_EQ(intentions->noteDansLaPrincipale()->id, "n1");
    IntentionsMac::definirMontrer(nullptr);
}

TEST_F(Principale, jeterNEffaceQueNosSonsEtNosJournaux) {
    connecter();
    QDir().mkpath(dossier.filePath("ailleurs"));
    // The decoys: an unrelated file, a file with our kind of name in a foreign folder, and further
    // down one in our folder whose name has no UUID. Each lacks one of the conditions for being
    // deleted.
    const QString precieux = dossier.filePath("ailleurs/these.odt");
    const QString deguise = dossier.filePath("ailleurs/quorel-reunion-" + uuidA + ".flac");
    const QString sonVoisin = journaux() + "/quorel-reunion-" + uuidA + ".flac";
    const QString sonDuDossier = sons() + "/quorel-reunion-" + uuidB + ".flac";
    const QString pasUnUuid = sons() + "/quorel-reunion-pas-un-uuid.flac";
    const QString journalVoisin = dossier.filePath("etat/enregistrement-x.json");
    struct Cas_ {
        const char* nom;
        QString audio;
        std::optional<QString> seance;
        bool sonEfface;
    };
    // A sound is deleted when it lies in one of our two folders and its name carries a UUID. The
    // path with ".." begins with our folder but leads back out to the unrelated file, so the
    // beginning of the path is not enough to decide.
    const QList<Cas_> table = {
        {"un fichier quelconque", precieux, uuidA, false},
        {"notre nom hors de nos dossiers", deguise, uuidA, false},
        {"un nom qui n'est pas le nôtre", pasUnUuid, uuidA, false},
        {"un détour par ..", sons() + "/../../../ailleurs/these.odt", uuidA, false},
        {"un son à côté des journaux", sonVoisin, uuidA, true},
        {"un son du dossier des sons", sonDuDossier, uuidB, true},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        // Everything is laid down again for each row, because the rows that delete would leave the
        // next ones without their files.
        for (const QString& f : {precieux, deguise, sonVoisin, sonDuDossier, pasUnUuid})
            toucher(f);
        ecrireJournal("enregistrement-" + *c.seance + ".json", entree(c.seance, 1, c.audio));
        refaire();
        // The proposal is set directly, without going through demarrer, so that paths a launch
        // would not offer still reach the deletion.
        modele->journalOrphelin.definir(entree(c.seance, 1, c.audio));
        modele->jeterLeJournal();
        EXPECT_FALSE(modele->journalOrphelin.valeur());
        EXPECT_EQ(!existe(c.audio), c.sonEfface);
        EXPECT_TRUE(existe(precieux));
        EXPECT_TRUE(existe(deguise));
        EXPECT_TRUE(existe(pasUnUuid));
        // The journal goes in every row, even when the sound it names is refused.
        EXPECT_FALSE(existe(journaux() + "/enregistrement-" + *c.seance + ".json"));
    }
    // Une séance qui n'est pas un UUID ne nomme aucun fichier : rien n'est effacé hors du dossier.
    toucher(journalVoisin);
    // This session would step out of the journal folder if it were pasted into a file name.
    modele->journalOrphelin.definir(entree(QString("../enregistrement-x"), 1, std::nullopt));
    modele->jeterLeJournal();
    EXPECT_TRUE(existe(journalVoisin));
    // Sans séance : le journal sans nom de séance.
    ecrireJournal("enregistrement-en-cours.json", entree(std::nullopt, 1, std::nullopt));
    modele->journalOrphelin.definir(entree(std::nullopt, 1, std::nullopt));
    modele->jeterLeJournal();
    EXPECT_FALSE(existe(journaux() + "/enregistrement-en-cours.json"));
}

TEST_F(Principale, journalDontLeContenuNeSuitPasLeNom) {
    // Un journal dont la séance écrite ne répond pas au nom du fichier ne se lit pas.
    ecrireJournal("enregistrement-" + uuidA + ".json", entree(QString("../../ailleurs"), 1, std::nullopt));
    ecrireJournal("enregistrement-" + uuidB + ".json", entree(uuidB, 1, std::nullopt));
    // An entry without a session belongs under enregistrement-en-cours.json; under any other name
    // it is refused as well. Of the three files, one is left.
    ecrireJournal("enregistrement-abime.json", entree(std::nullopt, 1, std::nullopt));
    const auto orphelins = Enregistreur::Journal::orphelins();
    ASSERT_EQ(orphelins.size(), 1);
    EXPECT_EQ(orphelins.first().seance, uuidB);
}

TEST_F(Principale, descriptionDuDialogue) {
    EXPECT_EQ(Orphelins::description(entree(uuidA, 3, std::nullopt)),
              "« Point hebdo » : 3 passages transcrits sur cet ordinateur n'ont pas été déposés. Les ajouter à la note ?");
    // Passages take precedence: this entry has audio too, and the question does not mention it.
    // The audio wording comes up when there are no passages, as in the last case.
    EXPECT_EQ(Orphelins::description(entree(uuidA, 2, QString("/x.flac"), "")),
              "« Sans titre » : 2 passages transcrits sur cet ordinateur n'ont pas été déposés. Les ajouter à la note ?");
    EXPECT_EQ(Orphelins::description(entree(uuidA, 1, std::nullopt)),
              "« Point hebdo » : 1 passage transcrit sur cet ordinateur n'a pas été déposé. L'ajouter à la note ?");
    EXPECT_EQ(Orphelins::description(entree(uuidA, 0, QString("/x.flac"))),
              "« Point hebdo » : l'enregistrement audio n'a pas été déposé. L'ajouter à la note ?");
}

TEST_F(Principale, reprendreUnPartage) {
    connecter();
    QDir().mkpath(dossier.filePath("a-partager"));
    const QString fichier = dossier.filePath("a-partager/plan.txt");
    toucher(fichier);
    struct Cas_ {
        const char* nom;
        std::optional<QString> conversation;
        bool lisible;
        std::optional<D> destination;
    };
    const QList<Cas_> table = {
        {"vers une conversation", QString("c7"), true, D::conversation("c7")},
        {"sans conversation", std::nullopt, true, D::de(Cas::nouvelleConversation)},
        {"pièces illisibles", QString("c7"), false, std::nullopt},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        refaire();
        // The return value is the number of files copied into the sharing box.
        ASSERT_EQ(BoitePartage::deposer({fichier}, c.conversation), 1);
        if (!c.lisible) {
            const auto attente = BoitePartage::lireAttente();
            ASSERT_TRUE(attente);
            // Deleting the copies while keeping the list gives a share that is announced but
            // cannot be read.
            for (const auto& p : attente->pieces) {
                const auto chemin = BoitePartage::cheminDePiece(p.fichier);
                ASSERT_TRUE(chemin);
                ASSERT_TRUE(QFile::remove(*chemin));
            }
        }
        session->releverLePartage();
        EXPECT_FALSE(session->partageEnAttente());
        // The share is cleared even when no piece could be read; otherwise it would come back at
        // each check. The model then stays at home.
        EXPECT_FALSE(BoitePartage::lireAttente());
        EXPECT_EQ(modele->destination(), c.destination.value_or(D::de(Cas::accueil)));
        EXPECT_EQ(modele->piecesPartagees().size(), c.lisible ? 1 : 0);
    }
    // Compacte : l'onglet des discussions, le partage reste pour leur liste.
    refaire(false);
    ASSERT_EQ(BoitePartage::deposer({fichier}, std::nullopt), 1);
    session->releverLePartage();
    EXPECT_EQ(modele->retenu(), Onglet::discussions);
    // Nothing is consumed here, since the compact layout hands the share over to the discussion
    // list.
    EXPECT_TRUE(session->partageEnAttente());
}

TEST_F(Principale, unePieceTropGrossePartageeEstRefuseeSansArreterLesAutres) {
    connecter();
    QDir().mkpath(dossier.filePath("a-partager"));
    struct Cas_ {
        const char* nom;
        qint64 taille;
        bool jointe;
    };
    // La pièce d'un octet de trop est posée dans la boîte comme l'extension le ferait.
    const QList<Cas_> table = {{"à la limite", 15'728'640, true}, {"un octet de trop", 15'728'641, false}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        refaire();
        // Toasts are shared by the whole program, so one left by the previous row would be
        // mistaken for this row's.
        Toasts::partage().fermer();
        const QString petit = dossier.filePath("a-partager/plan.txt");
        const QString gros = dossier.filePath("a-partager/gros.bin");
        toucher(petit);
        QFile f(gros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without writing the content. It is exactly at the
        // limit, so that deposer accepts it in both rows.
        ASSERT_TRUE(f.resize(15'728'640));
        f.close();
        ASSERT_EQ(BoitePartage::deposer({petit, gros}, QString("c7")), 2);
        QFile copie(*BoitePartage::cheminDePiece(BoitePartage::lireAttente()->pieces[1].fichier));
        // The copy in the box is resized after the deposit, so the check exercised is the one made
        // when the share is taken up. Index 1 is the large file, in the order given to deposer.
        ASSERT_TRUE(copie.resize(c.taille));
        session->releverLePartage();
        EXPECT_EQ(modele->destination(), D::conversation("c7"));
        // The refused file does not take the small one with it: one piece is left, and the
        // conversation still opens.
        ASSERT_EQ(modele->piecesPartagees().size(), c.jointe ? 2 : 1);
        EXPECT_EQ(modele->piecesPartagees().first().nom, "plan.txt");
        EXPECT_EQ(bool(Toasts::partage().courant()), !c.jointe);
        if (!c.jointe) {
            EXPECT_EQ(Toasts::partage().courant()->texte, "Fichier trop volumineux (15 Mo maximum).");
        }
    }
    // Les pièces ne vont qu'à la discussion ouverte pour elles : la suivante n'en a aucune.
    modele->allerA(D::de(Cas::nouvelleConversation));
    EXPECT_TRUE(modele->piecesPartagees().isEmpty());
}

// Une reprise de beaucoup de pièces ne tient jamais plus que sa limite : la
// vue reçoit ce qui y entre, et le message nomme ce qui n'a pas été joint.
TEST_F(Principale, uneRepriseDeDixPiecesNeTientQueSaLimite) {
    connecter();
    // The box is filled by hand, list and files, so the ten pieces do not go through deposer.
    const QDir boite(*BoitePartage::racine());
    QDir().mkpath(boite.filePath(BoitePartage::dossierPieces));
    QByteArray attente = R"({"conversationId":"c7","pieces":[)";
    for (int i = 0; i < 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        attente += QByteArray(i ? "," : "") + R"({"id":")" + n + R"(","nom":"p)" + n +
                   R"(.pdf","type":"application/pdf","fichier":"p)" + n + R"("})";
        QFile f(boite.filePath("partage/pieces/p" + QString::number(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // At 15,000,000 bytes each piece is under the single-file limit, so any refusal comes from
        // the total.
        ASSERT_TRUE(f.resize(15'000'000));
    }
    {
        // The inner scope closes the file, and so flushes it, before the share is read.
        QFile f(boite.filePath(BoitePartage::fichierAttente));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(attente + "]}");
    }
    Toasts::partage().fermer();
    session->releverLePartage();
    EXPECT_EQ(modele->destination(), D::conversation("c7"));
    qint64 tenu = 0;
    for (const auto& p : modele->piecesPartagees())
        tenu += p.donnees.size();
    // Four pieces make 60,000,000 bytes and fit; a fifth would make 75,000,000 and go past the
    // limit. The message therefore starts at p4, since the numbering begins at 0.
    EXPECT_EQ(modele->piecesPartagees().size(), 4);
    EXPECT_LE(tenu, BoitePartage::repriseMaximale);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_TRUE(Toasts::partage().courant()->texte.startsWith("« p4.pdf », « p5.pdf »"));
    EXPECT_TRUE(Toasts::partage().courant()->texte.endsWith(" n'ont pas été joints : un partage tient 60 Mo au plus."));
    EXPECT_FALSE(BoitePartage::lireAttente());
}

TEST_F(Principale, ouvrirUneNoteNeChangePasLaDestination) {
    modele->allerA(D::de(Cas::projets));
    modele->ouvrirNote("n4");
    // The note goes to a window of its own through the callback, and the main window stays on the
    // projects.
    EXPECT_EQ(fenetres, QStringList{"note:n4"});
    EXPECT_EQ(modele->destination(), D::de(Cas::projets));
}
