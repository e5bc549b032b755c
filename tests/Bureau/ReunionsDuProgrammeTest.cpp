// Ce que le programme branche après la première image, sur les doublures
// (son, notifications, processus) et le bus de session des tests : le vrai
// enregistreur derrière la couture, la veille et ses encarts, les
// notifications, le balayage des dictées par l'instance qui tient le nom.

#include "Banc.h"

#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/Session/Session.h"
#include "Core/Veille/EtatEnregistrement.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/FileSerie.h"
#include "Plateforme/Notifications/NotificationsUtilisateur.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Application/EnregistreurBranche.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/ModuleDuProgramme.h"
#include "UI/Application/ReunionsDuProgramme.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/Invites/Cartes.h"
#include "UI/Invites/EncartReunion.h"
#include "UI/Racine/ModeleAppView.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <cmath>
#include <memory>

using Tests::BancBureau;
using Tests::tourDeBoucle;

namespace {

// Fixture that installs process-wide doubles around each test and removes them afterwards. It
// doesn't branch anything itself: a test first arranges what the branching will find (the watch
// setting, the bus name, a journal folder) and then calls brancher().
class Reunions : public BancBureau {
protected:
    // The bench goes first because the dictation folder is made inside its temporary directory.
    // That folder must exist before dicteeLaisseeDerriere() runs, as QFile doesn't create missing
    // directories.
    void SetUp() override {
        BancBureau::SetUp();
        Plateforme::FileSerie::surLeFilCourant(true);
        Plateforme::Veille::installer(&systeme);
        // The watch is a singleton shared by the whole test process, so it is reset here as well
        // as in TearDown.
        VeilleReunions::partagee().remettreAZero();
        ASSERT_TRUE(QDir().mkpath(dossier.filePath(QStringLiteral("dictees"))));
        EnregistrementDeDictee::installerDossier(dossier.filePath(QStringLiteral("dictees")));
        notifications = std::make_shared<Plateforme::NotificationsEnMemoire>();
    }
    // Undoes SetUp in an order that matters: the branching goes first, while the doubles it was
    // built on are still installed, then the panels and shared states, and the bench last.
    void TearDown() override {
        reunions.reset();
        EncartReunion::toutFermer();
        VeilleReunions::partagee().remettreAZero();
        EtatEnregistrement::partage() = EtatEnregistrement{};
        // One turn of the event loop lets pending work finish while the dictation folder and the
        // system double are still in place.
        tourDeBoucle();
        EnregistrementDeDictee::installerDossier(std::nullopt);
        // The installed pointer is the address of a member of this fixture, so it has to be
        // withdrawn before the fixture is destroyed.
        Plateforme::Veille::installer(nullptr);
        Plateforme::FileSerie::surLeFilCourant(false);
        BancBureau::TearDown();
    }
    // Builds the branching on in-memory doubles. The new object is constructed before the
    // assignment destroys the old one, so a test that branches twice must call reunions.reset() in
    // between; otherwise the old one's teardown would run after the new one's construction.
    void brancher() {
        ReunionsDuProgramme::Options o;
        o.son = std::make_shared<Plateforme::SonEnMemoire>();
        // The one double the fixture also keeps hold of: tests script its answers and read back
        // what was delivered.
        o.notifications = notifications;
        o.table = std::make_shared<Plateforme::TableProcessusEnMemoire>();
        o.entrees = std::make_shared<Plateforme::EntreesBureauEnMemoire>();
        o.pid = 1;
        reunions = std::make_unique<ReunionsDuProgramme>(o);
        reunions->brancher();
        // Lets work posted to the event loop run, so that tests can assert right after the call.
        tourDeBoucle();
    }
    // Plants a uniquely named dictation file and returns its path. The check is an EXPECT because
    // gtest's ASSERT macros need a function returning void. The file is closed when f goes out of
    // scope, so the content is written by the time the caller has the path.
    QString dicteeLaisseeDerriere() {
        const QString chemin =
            dossier.filePath(QStringLiteral("dictees/quorel-dictee-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav"));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        return chemin;
    }

    Plateforme::VeilleEnMemoire systeme;
    std::shared_ptr<Plateforme::NotificationsEnMemoire> notifications;
    // Declared last, so destroyed first: even if TearDown were cut short, the branching would go
    // before the doubles above it.
    std::unique_ptr<ReunionsDuProgramme> reunions;
};

}  // namespace

TEST_F(Reunions, leVraiEnregistreurPasseDerriereLaCoutureEtSEnVaAvecLeBranchement) {
    // Addresses are compared throughout this test, since the question is which object stands
    // behind the shared accessor, not what it contains.
    EXPECT_EQ(&Enregistreur::partage(), &enregistreur);  // la doublure du banc
    brancher();
    ASSERT_TRUE(reunions->branche());
    EXPECT_EQ(&Enregistreur::partage(), reunions->couture());
    EXPECT_EQ(Enregistrement::Enregistreur::partage(), reunions->enregistreur());
    EXPECT_FALSE(Enregistreur::partage().noteId());
    EXPECT_EQ(&Plateforme::NotificationsUtilisateur::courantes(), notifications.get());
    EXPECT_TRUE(EtatEnregistrement::partage().accepterApplication);
    // La lecture des intervenants est posée pour l'enregistreur.
    ASSERT_NE(reunions->parlometre(), nullptr);
    EXPECT_EQ(Parlometre::partage(), reunions->parlometre());
    // Une seconde fois ne refait rien.
    auto* reel = reunions->enregistreur();
    // The pointer saved just before must still match: a second call may not replace a recorder
    // that could be in use.
    reunions->brancher();
    EXPECT_EQ(reunions->enregistreur(), reel);

    reunions.reset();
    // The accessor returns a reference, so something must always stand behind it. After the
    // branching goes, that is the inactive recorder and not the bench's double from the start of
    // the test.
    EXPECT_NE(dynamic_cast<EnregistreurInactif*>(&Enregistreur::partage()), nullptr);
    EXPECT_EQ(Enregistrement::Enregistreur::partage(), nullptr);
    EXPECT_EQ(Parlometre::partage(), nullptr);
    // The fixture still owns its notifications double here, so the comparison is with a live
    // object.
    EXPECT_NE(&Plateforme::NotificationsUtilisateur::courantes(), notifications.get());
    EXPECT_FALSE(VeilleReunions::partagee().demarree());
}

// Covers both ways the setting takes effect: changed while the branching is alive, then already on
// when a new branching is made.
TEST_F(Reunions, laVeilleDemarreSelonSonReglage) {
    VeilleReunions::definirActive(false);
    brancher();
    EXPECT_FALSE(VeilleReunions::partagee().demarree());
    EXPECT_TRUE(notifications->categories.empty());
    // No new brancher() call follows: the change of setting alone must start the watch.
    VeilleReunions::definirActive(true);
    EXPECT_TRUE(VeilleReunions::partagee().demarree());
    reunions.reset();

    // The setting was not touched since it was turned on, so this also shows that it outlives the
    // branching.
    brancher();
    EXPECT_TRUE(VeilleReunions::partagee().demarree());
    ASSERT_TRUE(notifications->categories.contains(VeilleReunions::categorieFin));
}

TEST_F(Reunions, lesPropositionsEtLaFinPassentParLesEncarts) {
    brancher();
    auto& veille = VeilleReunions::partagee();
    PropositionDeVeille p;
    p.cle = QStringLiteral("r1");
    p.titre = QStringLiteral("Point budget");
    p.detail = QStringLiteral("Commence dans 1 min");
    Agenda::Reunion r;
    r.identifiant = QStringLiteral("r1");
    r.titre = p.titre;
    // The start is computed from the bench's clock, 60 seconds ahead to agree with the "1 min" in
    // the detail text; the end comes 1800 seconds later, making a 30-minute meeting.
    r.debut = horloge.maintenant().addSecs(60);
    r.fin = r.debut.addSecs(1800);
    p.reunion = r;
    veille.proposer(p);
    ASSERT_EQ(EncartReunion::propositions().size(), 1u);
    EXPECT_EQ(EncartReunion::propositions().front().cle, QStringLiteral("r1"));

    // « Enregistrer » : la veille accepte, la note de réunion est demandée.
    const int demandes = IntentionsMac::partagees().enregistrerUneReunion();
    auto* vue = qobject_cast<EncartReunion::VueProposition*>(EncartReunion::propositions().front().panneau->vue());
    ASSERT_NE(vue, nullptr);
    // click() emits its signal synchronously, so the effects can be checked without a turn of the
    // loop.
    vue->bouton()->principal()->click();
    // Compared with the count read before the click, because the shared intentions belong to the
    // process and may not start at zero.
    EXPECT_EQ(IntentionsMac::partagees().enregistrerUneReunion(), demandes + 1);
    EXPECT_TRUE(IntentionsMac::partagees().avecDemarrage.contains(IntentionsMac::partagees().cleDEnregistrement()));
    EXPECT_TRUE(EncartReunion::propositions().empty());

    // Une notification remise : son clic ouvre la note dans la principale.
    notifications->reponse = {};
    // The outcome of the delivery is only checked after a turn of the loop. With the default
    // answer it counts as delivered, so there is one notification and no end panel.
    veille.annoncerFinDeReunion(QStringLiteral("n1"), QStringLiteral("Point budget"), std::nullopt, true);
    tourDeBoucle();
    ASSERT_EQ(notifications->remises.size(), 1u);
    EXPECT_EQ(EncartReunion::fin(), nullptr);
    // Index 0 is the single notification counted above; the action stands in for the user's click.
    notifications->repondre(0, VeilleReunions::actionOuvrir);
    ASSERT_TRUE(IntentionsMac::partagees().noteDansLaPrincipale());
    EXPECT_EQ(IntentionsMac::partagees().noteDansLaPrincipale()->id, QStringLiteral("n1"));

    // Refusée : le panneau de fin à la place.
    notifications->reponse = {Plateforme::RemiseNotification::Genre::refusee, QStringLiteral("aucun service")};
    veille.annoncerFinDeReunion(QStringLiteral("n2"), QStringLiteral("Point budget"), std::nullopt, true);
    tourDeBoucle();
    ASSERT_NE(EncartReunion::fin(), nullptr);
    EXPECT_EQ(EncartReunion::fin()->accessibleName(), QStringLiteral("Réunion terminée"));
}

TEST_F(Reunions, lesDicteesLaisseesDerriereNeSeBalaientQueDansLInstanceQuiTientLeNom) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const QString nom = QStringLiteral("fr.quorel.assistant");
    // Precondition of the first half: the name must be free on the session bus, otherwise the test
    // could not tell a process without the name from one that holds it.
    ASSERT_FALSE(bus.interface()->isServiceRegistered(nom).value()) << "une autre instance tient le nom";
    const QString laissee = dicteeLaisseeDerriere();
    brancher();
    // Without the name, another instance might own this file, so it must survive the branching.
    EXPECT_TRUE(QFile::exists(laissee));
    reunions.reset();

    // The test process takes the name itself, and does so before branching because that is when
    // the sweep happens.
    ASSERT_TRUE(bus.registerService(nom));
    brancher();
    EXPECT_FALSE(QFile::exists(laissee));
    // The bus connection outlives the test, so the name is given back for the other tests that
    // need it free or register it themselves.
    bus.unregisterService(nom);
}

// Un journal laissé derrière, déposé par la couture : le vrai enregistreur
// l'envoie à la doublure du service et l'efface.
TEST_F(Reunions, unJournalLaisseDerriereSeDeposeParLaCouture) {
    ServeurLocal serveur;
    serveur.ajouterCompte({"zoe@example.org", "correct cheval", "Zoé", false});
    serveur.demarrer();
    // Set before branching, so the recorder finds the test's folder from the start.
    Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
    brancher();
    Session session(QUrl(QString::fromStdString(serveur.base())));
    Tests::attendre(session.connexion(QStringLiteral("zoe@example.org"), QStringLiteral("correct cheval")));
    ASSERT_TRUE(session.etat().est(Session::Etat::Genre::pret));

    Enregistreur::EntreeJournal entree;
    entree.noteId = QStringLiteral("n1");
    entree.titre = QStringLiteral("Point budget");
    entree.debut = QStringLiteral("2026-01-01T10:00:00Z");
    entree.seance = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entree.tours = {{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Moi"),
                     QStringLiteral("Bonjour à tous"), 0, 2, QStringLiteral("micro")}};
    // Drops the login requests, leaving only what the deposit sends.
    serveur.oublierRequetes();
    EXPECT_TRUE(Tests::attendre(Enregistreur::partage().deposerLeJournal(entree, session)));
    int depots = 0;
    for (const auto& r : serveur.requetes())
        if (r.methode == "POST" && r.chemin == "/api/assistant/notes/reunions") {
            ++depots;
            EXPECT_NE(r.corps.find("Bonjour à tous"), std::string::npos);
        }
    // Exactly one: zero would mean nothing was sent, two that the meeting was deposited twice.
    EXPECT_EQ(depots, 1);
    reunions.reset();
    // The folder is a process-wide setting, cleared once the recorder that used it is gone.
    Enregistrement::JournalEnregistrement::utiliserDossier({});
    serveur.arreter();
}

// Les dossiers du programme, sans dossier posé par le test (l'état sous
// $XDG_STATE_HOME) : ce que l'enregistreur laisse derrière lui (son journal et
// le son de son écrivain) est offert par la vue principale au lancement
// suivant, et « Déposer » l'envoie par la couture puis l'efface ; rien ne
// reste nulle part.
TEST_F(Reunions, ceQueLEnregistreurLaisseEstOffertPuisDeposeEtEfface) {
    // Saved so they can be put back at the end. A variable that was unset comes back empty, which
    // the XDG base directory rules treat the same way.
    const QByteArray etat = qgetenv("XDG_STATE_HOME"), donnees = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(dossier.filePath(QStringLiteral("etat"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dossier.filePath(QStringLiteral("donnees"))));
    Enregistreur::Journal::remettre();
    // Searches the whole temporary directory, which holds both the state and data folders, so a
    // leftover is found wherever it was written.
    const auto laisses = [&] {
        QStringList l;
        for (QDirIterator it(dossier.path(),
                             {QStringLiteral("enregistrement-*.json"), QStringLiteral("quorel-reunion-*")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            l << it.next();
        return l;
    };
    ServeurLocal serveur;
    serveur.ajouterCompte({"zoe@example.org", "correct cheval", "Zoé", false});
    serveur.demarrer();
    brancher();
    Session session(QUrl(QString::fromStdString(serveur.base())));
    Tests::attendre(session.connexion(QStringLiteral("zoe@example.org"), QStringLiteral("correct cheval")));
    ASSERT_TRUE(session.etat().est(Session::Etat::Genre::pret));

    namespace J = Enregistrement::JournalEnregistrement;
    const auto sons = J::dossierAudio();
    ASSERT_TRUE(sons);
    QString fichier;
    {
        Enregistrement::EcrivainAudio ecrivain(*sons);
        std::vector<float> son(16000);
        // A sine of amplitude 0.3 advancing 0.17 radians per sample, about 37 samples per period:
        // sample 0 is 0 and sample 9 is close to the 0.3 peak. The file therefore holds real
        // signal, not silence.
        for (std::size_t i = 0; i < son.size(); ++i)
            son[i] = 0.3f * std::sin(float(i) * 0.17f);
        ecrivain.ecrire(son.data(), son.size());
        // The path is taken before the writer leaves its scope, since the journal entry needs it.
        fichier = *ecrivain.terminer();
    }
    Enregistrement::EntreeJournal laisse;
    laisse.noteId = QStringLiteral("n1");
    laisse.titre = QStringLiteral("Point budget");
    laisse.debut = QStringLiteral("2026-01-01T10:00:00+01:00");
    laisse.seance = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    laisse.audio = fichier;
    laisse.source = QStringLiteral("microSeul");
    J::ecrire(laisse);
    // Two files: the journal entry and the sound it points to. This also proves the search
    // patterns match, without which the later "nothing left" check would pass for no reason.
    ASSERT_EQ(laisses().size(), 2) << laisses().join(u' ').toStdString();

    IntentionsMac intentions;
    ModeleAppView vue(session, intentions, Defauts::standard(), [](const QString&, const QString&) {});
    serveur.oublierRequetes();
    vue.demarrer();
    ASSERT_TRUE(vue.journalOrphelin.valeur()) << laisses().join(u' ').toStdString();
    // Session and sound path together show that the entry offered is the one written above.
    EXPECT_EQ(vue.journalOrphelin.valeur()->seance, laisse.seance);
    EXPECT_EQ(vue.journalOrphelin.valeur()->audio, fichier);
    vue.deposerLeJournal();
    const auto clos = [&] {
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == "/api/assistant/notes/reunions/n1/audio")
                return true;
        return false;
    };
    // Waits for both conditions, because the request reaching the server doesn't mean the files
    // are already erased.
    EXPECT_TRUE(Tests::attendreQue([&] { return clos() && laisses().isEmpty(); }, 10000))
        << laisses().join(u' ').toStdString();
    // Le lancement d'après n'a plus rien à offrir.
    ModeleAppView suivante(session, intentions, Defauts::standard(), [](const QString&, const QString&) {});
    // A fresh model has to look at the disk again, whereas the first could merely have cleared its
    // own state.
    suivante.demarrer();
    EXPECT_FALSE(suivante.journalOrphelin.valeur());

    reunions.reset();
    serveur.arreter();
    qputenv("XDG_STATE_HOME", etat);
    qputenv("XDG_DATA_HOME", donnees);
}

// Le module que charge le programme : ses réunions se branchent sur les objets
// de ce processus (le programme de tests les exporte, comme quorel), pas sur
// des copies à lui, et s'en défont avec le module.
TEST_F(Reunions, leModuleBrancheSesReunionsSurLesObjetsDuProcessus) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const QString nom = QStringLiteral("fr.quorel.assistant");
    // Held before the module loads, so that its branching is allowed to sweep the dictation
    // planted next.
    ASSERT_TRUE(bus.registerService(nom));
    const QString laissee = dicteeLaisseeDerriere();
    {
        // The fixture's own brancher() is not used here; everything checked below comes from the
        // module, and the end of this scope undoes it.
        ModuleDuProgramme module(ModuleDuProgramme::reunions, QStringLiteral(QUOREL_MODULE_REUNIONS_DE_TEST));
        ASSERT_TRUE(module.brancher());
        EXPECT_TRUE(module.branche());
        tourDeBoucle();
        EXPECT_NE(Enregistrement::Enregistreur::partage(), nullptr);
        EXPECT_NE(dynamic_cast<EnregistreurBranche*>(&Enregistreur::partage()), nullptr);
        EXPECT_NE(Parlometre::partage(), nullptr);
        EXPECT_TRUE(EtatEnregistrement::partage().accepterApplication);
        // Le dossier des dictées posé par ce processus est celui que le module balaie.
        EXPECT_FALSE(QFile::exists(laissee));
        // Branching again must still report success.
        EXPECT_TRUE(module.brancher());
    }
    bus.unregisterService(nom);
    EXPECT_NE(dynamic_cast<EnregistreurInactif*>(&Enregistreur::partage()), nullptr);
    EXPECT_EQ(Enregistrement::Enregistreur::partage(), nullptr);
    EXPECT_EQ(Parlometre::partage(), nullptr);
    // Checked before TearDown resets this state, so it is the module's own departure that cleared
    // it.
    EXPECT_FALSE(EtatEnregistrement::partage().accepterApplication);
}

namespace {
// At namespace scope because qInstallMessageHandler takes a plain function pointer, which cannot
// carry captured state.
QStringList lignesDuJournal;
// Keeps each message whatever its severity and doesn't pass it on, so nothing is printed during
// the capture.
void noterLaLigne(QtMsgType, const QMessageLogContext&, const QString& ligne) {
    lignesDuJournal << ligne;
}
}  // namespace

// Sans module utilisable, le programme vit sans réunions, ou ses fenêtres de
// note gardent leur page provisoire, et le dit une fois.
TEST_F(Reunions, sansModuleUtilisableLeProgrammeVitSansEtLeDit) {
    // A file that exists but holds plain text, so the failure comes from loading it and not from
    // finding it. It is closed to put the bytes on disk before the attempt.
    QFile pasUneBibliotheque(dossier.filePath(QStringLiteral("libquorel-module.so")));
    ASSERT_TRUE(pasUneBibliotheque.open(QIODevice::WriteOnly));
    pasUneBibliotheque.write("pas un module");
    pasUneBibliotheque.close();
    // Three successive stages of failure: no file, a file that is no library, and a library that
    // loads but lacks the expected entry point.
    const struct {
        const char* cas;
        QString chemin;
    } cas[] = {
        {"absent", dossier.filePath(QStringLiteral("absent/libquorel-module.so"))},
        {"pas une bibliothèque", pasUneBibliotheque.fileName()},
        {"sans point d'entrée", QStringLiteral(QUOREL_MODULE_SANS_REUNIONS_DE_TEST)},
    };
    const struct {
        ModuleDuProgramme::Description description;
        QString ligne;
    } modules[] = {
        {ModuleDuProgramme::reunions, u"pas de réunions :"_qs},
        {ModuleDuProgramme::notes, u"pas de pages de note :"_qs},
    };
    // Two modules by three cases gives six passes, each with its own module object, so that "said
    // once" is counted per object.
    for (const auto& m : modules)
        for (const auto& c : cas) {
            // Names the module and the case in any failure, since the assertions are the same for
            // all passes.
            SCOPED_TRACE(std::string(m.description.fichier) + " " + c.cas);
            Session session(QUrl(u"http://127.0.0.1:9"_qs));
            lignesDuJournal.clear();
            const auto precedent = qInstallMessageHandler(noterLaLigne);
            ModuleDuProgramme module(m.description, c.chemin);
            EXPECT_FALSE(module.brancher(&session));
            // The second attempt must fail as quietly as possible: the count of one line below
            // covers both calls.
            EXPECT_FALSE(module.brancher(&session));
            // Restored before the assertions, because a failing ASSERT returns from the test at
            // once and would leave the capturing handler installed.
            qInstallMessageHandler(precedent);
            EXPECT_FALSE(module.branche());
            ASSERT_EQ(lignesDuJournal.size(), 1) << lignesDuJournal.join(u'\n').toStdString();
            EXPECT_TRUE(lignesDuJournal.front().startsWith(m.ligne)) << lignesDuJournal.front().toStdString();
            // Still the bench's double, not the inactive recorder: a failed load must leave the
            // accessor untouched.
            EXPECT_EQ(&Enregistreur::partage(), &enregistreur);
            EXPECT_EQ(Enregistrement::Enregistreur::partage(), nullptr);
            EXPECT_FALSE(FenetreNote::fabriqueDePage());
        }
}
