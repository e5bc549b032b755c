// Ce qui est tapé pendant une panne du service, contre la doublure en temps
// virtuel : gardé sur le disque dès la frappe, enregistré de lui-même quand le
// service répond de nouveau, dit une fois par panne ; au lancement suivant,
// enregistré dans sa note ou proposé sans rien remplacer.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

namespace {

// The path as the client requests it, used for scripts and for counting requests; in the double's
// store the same note is under /notes/n1.
const std::string routeDeN1 = "/api/assistant/notes/n1";

// Les pannes vues par une écriture : pas de réponse, ou une réponse de panne.
struct Panne {
    const char* nom;
    ReponseScriptee reponse;
};

// With fois at 0 a scripted answer keeps being served until oublierScripts, so an outage lasts
// through as many retries as a test wants.
std::vector<Panne> pannes() {
    ReponseScriptee coupee;
    coupee.couper = true;
    coupee.fois = 0;
    return {
        {"500 du service", {.statut = 500, .corps = R"({"error":"Internal Server Error"})", .fois = 0}},
        {"503 d'un serveur frontal",
         {.statut = 503,
          .corps = "<html><body><h1>503 Service Unavailable</h1></body></html>",
          .entetes = {{"Content-Type", "text/html"}},
          .fois = 0}},
        {"connexion coupée", coupee},
    };
}

// Sets up one editor bench per test: a temporary drafts folder, note n1 at version 3 and a record
// of the toasts shown. Toasts, the drafts folder and the outage flag are shared by the whole
// process, so SetUp and TearDown put them back; otherwise one test would change what the next one
// sees.
class BrouillonsTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        // An outage is announced once, so one left open by an earlier test would silence the
        // message expected here.
        NoteEditeurModele::finirLaPanne();
        ASSERT_TRUE(etat.isValid());
        BrouillonsDeNote::installer(etat.filePath(QStringLiteral("Quorel/brouillons")));
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        // The signal is also handled when there is no current toast, hence the test before
        // appending. Connected after fermer, it does not record the closing of an earlier test's
        // toast.
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &proprietaire, [this] {
            if (const auto& c = Toasts::partage().courant())
                montres.append(c->texte);
        });
    }
    void TearDown() override {
        BrouillonsDeNote::remettre();
        BancBail::TearDown();
    }

    NoteDetail lireNote(const QString& id = u"n1"_qs) {
        return Tests::attendre(api1->note(&proprietaire, id, std::nullopt));
    }
    // Counts the PUTs received since the last oublierRequetes; reads and title PATCHes on the same
    // path are left out.
    size_t ecritures(const std::string& chemin = routeDeN1) const {
        size_t n = 0;
        for (auto& q : requetesSur(chemin))
            n += q.methode == "PUT";
        return n;
    }
    // Reads the double's store directly, so it shows what the service holds and not what an editor
    // believes it saved.
    QString texteDe(const std::string& note = "n1") const {
        return QString::fromStdString(magasin("/notes/" + note + "/text").get<std::string>());
    }
    // Keeps only the permission bits, so a regular file of mode 0100600 gives 0600. A failed stat
    // gives -1, which no expected mode can equal.
    static int mode(const QString& chemin) {
        struct stat s {};
        return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? int(s.st_mode & 0777) : -1;
    }
    // Pas à pas jusqu'à la limite de la sortie : rien ne la finit avant.
    void allerALaLimiteDeSortie(const bool& fini) {
        // Stops one step short of the limit: if the limit were 1000, nineteen steps would lead to
        // 950, fini would have to be false there, and the last 50 would reach 1000. fini is taken
        // by reference because the coroutine changes it while this runs.
        for (qint64 t = 0; t < NoteEditeurModele::derniereEcritureMs - 50; t += 50)
            avancer(50);
        laisserPasser(30);
        EXPECT_FALSE(fini) << "attendue jusqu'à sa limite";
        avancer(50);
    }

    QTemporaryDir etat;
    // Texts of the toasts in the order they appeared, repeats included, so that a message said
    // twice is visible.
    QStringList montres;
    // Held in memory and handed to the editors and to reprendre, so a test can read back what a
    // toast's action put there.
    Plateforme::PressePapiersEnMemoire pressePapiers;
};

}  // namespace

TEST_F(BrouillonsTest, laFrappePendantUnePanneEstGardeeEtPartDElleMemeAuRetourDuService) {
    for (const Panne& panne : pannes()) {
        SCOPED_TRACE(panne.nom);
        // The turn before ended by saving its text, so the note has to go back to its first body
        // and version.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        serveur.oublierScripts();
        montres.clear();
        // Declared before the editor that points to it: destruction runs in reverse order, so the
        // lease outlives the editor.
        BailNote bail(std::nullopt, u"colonne"_qs, false);
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote()));

        // Only PUT fails. The lease and the note were obtained beforehand from a service that
        // still answered.
        serveur.scripter("PUT", routeDeN1, panne.reponse);
        serveur.oublierRequetes();
        e.changerMarkdown(u"Bonjour\n\nNoté pendant la panne"_qs);
        // Sur le disque dès la frappe, avant toute écriture.
        const auto fichier = BrouillonsDeNote::fichier(u"n1"_qs);
        ASSERT_TRUE(fichier && QFileInfo::exists(*fichier));
        // The draft holds the note's text in clear, so file and folder are open to their owner
        // alone.
        EXPECT_EQ(mode(*fichier), 0600);
        EXPECT_EQ(mode(QFileInfo(*fichier).absolutePath()), 0700);
        EXPECT_FALSE(QFileInfo(*fichier).fileName().contains(u"n1"_qs)) << "le nom ne vient pas de l'identifiant";
        ASSERT_TRUE(BrouillonsDeNote::lire(u"n1"_qs));
        EXPECT_EQ(BrouillonsDeNote::lire(u"n1"_qs)->corps, u"Bonjour\n\nNoté pendant la panne"_qs);

        avancer(NoteEditeurModele::pauseAvantEcritureMs);
        // The clock is virtual but the answer comes through the event loop, so the state has to be
        // waited for once the time has been advanced.
        ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::echec; }));
        // Deux nouveaux essais ratés encore : toujours une seule phrase.
        for (const qint64 attente : {1000, 2000}) {
            // The state is already echec from the attempt before, so it proves nothing alone; a
            // higher PUT count shows that a new attempt really took place.
            const size_t avant = ecritures();
            avancer(attente);
            ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() > avant && e.etat() == EtatNote::echec; }));
        }
        // Comparing the joined list checks both text and number: a second toast would add a line.
        EXPECT_EQ(montres.join(u'\n').toStdString(), NoteEditeurModele::messageDePanne.toStdString());
        EXPECT_TRUE(QFileInfo::exists(*fichier));

        // Le service répond : le texte part sans aucune frappe.
        serveur.oublierScripts();
        // After waits of 1000 and 2000 the third one is 4000, so this advance reaches the next
        // attempt exactly.
        avancer(4000);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::enregistre; }));
        EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"Bonjour\n\nNoté pendant la panne"_qs));
        EXPECT_FALSE(QFileInfo::exists(*fichier)) << "confirmé : le brouillon s'efface";
        // The return of the service is silent: the outage message is still the only toast.
        EXPECT_EQ(montres.size(), 1);
    }
}

// Checks the whole series of delays to the millisecond. They double from 1000 to 16000, and the
// next, which would be 32000, is held at 30000 and stays there.
TEST_F(BrouillonsTest, lesNouveauxEssaisDoublentJusquATrenteSecondes) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote()));
    serveur.scripter("PUT", routeDeN1, {.statut = 503, .corps = R"({"error":"Indisponible"})", .fois = 0});
    e.changerMarkdown(u"à garder"_qs);
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == 1 && e.etat() == EtatNote::echec; }));
    // Chaque attente : rien une milliseconde avant, un essai à son terme.
    for (const qint64 attente : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        SCOPED_TRACE(attente);
        const size_t avant = ecritures();
        avancer(attente - 1);
        // laisserPasser runs the event loop without moving the virtual clock, so an attempt that
        // left too early would have time to reach the double and be counted.
        laisserPasser(30);
        EXPECT_EQ(ecritures(), avant);
        avancer(1);
        // Waiting for the failure as well as the PUT matters, since the next delay is only
        // measured once this attempt has ended.
        ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == avant + 1 && e.etat() == EtatNote::echec; }));
    }
    // Une frappe écrit après sa pause, sans attendre le prochain essai, puis
    // l'attente reprend où elle en était.
    e.changerMarkdown(u"à garder encore"_qs);
    const size_t avant = ecritures();
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == avant + 1 && e.etat() == EtatNote::echec; }));
    // The write caused by typing also failed, yet the delay remains 30000 from that failure:
    // nothing at 29999, the attempt at the next millisecond. Typing therefore neither shortens the
    // series nor restarts it at 1000.
    avancer(29999);
    laisserPasser(30);
    EXPECT_EQ(ecritures(), avant + 1);
    // Lifted one millisecond before the attempt is due, so that very attempt is the first to
    // succeed.
    serveur.oublierScripts();
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::enregistre; }));
    EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"à garder encore"_qs));
    // Réussie : la panne suivante repart d'une seconde.
    serveur.scripter("PUT", routeDeN1, {.statut = 503, .corps = R"({"error":"Indisponible"})", .fois = 0});
    e.changerMarkdown(u"encore une"_qs);
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::echec; }));
    const size_t apres = ecritures();
    // One second is enough only if success reset the series; a delay kept at 30000 would bring no
    // write here.
    avancer(1000);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == apres + 1; }));
}

// Two editors, with their own client, lease and note, fail side by side. The outage belongs to the
// process and not to an editor, so both together must produce a single message.
TEST_F(BrouillonsTest, unePhraseParPanneDansLesDeuxFenetres) {
    // La fenêtre principale tient n1, la fenêtre de note tient n2 ; le service ne répond plus.
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"# Budget\n\nx","version":"1"})");
    BailNote bail1(std::nullopt, u"colonne"_qs, false);
    BailNote bail2(std::nullopt, u"fenetre"_qs, false);
    Tests::attendre(bail1.tenir(u"n1"_qs, api1.get()));
    Tests::attendre(bail2.tenir(u"n2"_qs, api2.get()));
    NoteEditeurModele principale(api1.get(), &bail1, nullptr, &pressePapiers);
    NoteEditeurModele fenetre(api2.get(), &bail2, nullptr, &pressePapiers);
    Tests::attendre(principale.poserNote(lireNote(u"n1"_qs)));
    // lireNote goes through api1; the second window's note is read with api2, the client that
    // holds its lease.
    Tests::attendre(fenetre.poserNote(Tests::attendre(api2->note(&proprietaire, u"n2"_qs, std::nullopt))));
    const std::string cheminN2 = "/api/assistant/notes/n2";
    // The two notes fail differently, one with an HTML 502 and the other with a JSON 500, and both
    // must come down to the same message.
    auto enPanne = [&] {
        serveur.scripter("PUT", routeDeN1, {.statut = 502, .corps = "<html>Bad Gateway</html>", .fois = 0});
        serveur.scripter("PUT", cheminN2, {.statut = 500, .corps = R"({"error":"Internal Server Error"})", .fois = 0});
    };
    // Types three times in each window and waits for both to fail. The number added to the suffix
    // makes each body new, so there is something to write every time.
    auto taper = [&](const QString& suffixe) {
        for (int i = 0; i < 3; ++i) {
            principale.changerMarkdown(u"Bonjour "_qs + suffixe + QString::number(i));
            fenetre.changerMarkdown(u"x "_qs + suffixe + QString::number(i));
            avancer(NoteEditeurModele::pauseAvantEcritureMs);
            ASSERT_TRUE(Tests::attendreQue(
                [&] { return principale.etat() == EtatNote::echec && fenetre.etat() == EtatNote::echec; }));
        }
    };
    enPanne();
    taper(u"a"_qs);
    // Le titre changé pendant la panne ne se dit pas non plus.
    serveur.scripter("PATCH", routeDeN1, {.statut = 503, .corps = "<html>503</html>", .fois = 0});
    principale.changerTitre(u"Point du lundi"_qs);
    Tests::attendre(principale.enregistrerTitre());
    // Without proof that the PATCH left, the toast check below would also pass if the title had
    // never been sent.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (const auto& q : requetesSur(routeDeN1))
            if (q.methode == "PATCH")
                return true;
        return false;
    }));
    EXPECT_EQ(montres.join(u'\n').toStdString(), NoteEditeurModele::messageDePanne.toStdString());

    // Une écriture réussit : la panne est finie ; la suivante se dit de nouveau, une fois.
    serveur.oublierScripts();
    // Nothing is typed here: advancing the clock alone brings the retry that ends the outage.
    avancer(NoteEditeurModele::dernierReessaiMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return principale.etat() == EtatNote::enregistre; }));
    enPanne();
    taper(u"b"_qs);
    // Exactly two messages, one for each outage, however many writes failed in either window.
    EXPECT_EQ(montres.join(u'\n').toStdString(),
              (NoteEditeurModele::messageDePanne + u'\n' + NoteEditeurModele::messageDePanne).toStdString());
    // The user must see neither a proxy's HTML nor the service's own error text.
    for (const QString& m : montres)
        EXPECT_FALSE(m.contains(u"<"_qs) || m.contains(u"Internal"_qs));
}

TEST_F(BrouillonsTest, auLancementUnBrouillonRetrouveVaASaNoteSansRienRemplacer) {
    enum class Service { inchange, dejaPris, changeAilleurs, enPanne, noteAbsente, notreBail, bailAilleurs };
    // Expected outcome for each state of the service. The draft is written only if the served body
    // is still the one it was typed over; if the service already holds the draft's text, it is
    // erased without a write; if the body is a third one, it is proposed. An unreachable note or
    // another device's lease leaves it on disk without a toast.
    const struct {
        const char* nom;
        Service service;
        bool ecrit;    // le brouillon va à la note
        bool propose;  // il se propose à l'utilisateur
        bool reste;    // il reste sur le disque
    } cas[] = {
        {"la note n'a pas changé", Service::inchange, true, false, false},
        {"le service avait pris le texte", Service::dejaPris, false, false, false},
        {"la note a changé ailleurs", Service::changeAilleurs, false, true, true},
        {"le service ne répond pas", Service::enPanne, false, false, true},
        {"la note n'est plus servie", Service::noteAbsente, false, false, true},
        {"le bail du programme arrêté tient encore la note", Service::notreBail, true, false, false},
        {"un autre appareil tient la note", Service::bailAilleurs, false, false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        Toasts::partage().fermer();
        montres.clear();
        // A known content beforehand, so that finding the draft in the clipboard later can only
        // come from the toast's action.
        pressePapiers.poser(u"rien"_qs, std::nullopt);
        const QString servi = u"Bonjour"_qs;
        const QString tape = u"Bonjour\n\nTapé avant l'arrêt"_qs;
        // What the service holds at launch, as opposed to servi, the body the draft remembers
        // having been typed over.
        QString corpsServi = servi;
        if (c.service == Service::dejaPris)
            corpsServi = tape;
        if (c.service == Service::changeAilleurs)
            corpsServi = u"Bonjour\n\nÉcrit ailleurs"_qs;
        // Version 7 against the draft's 3 in every case, the unchanged note included: it is the
        // text, not the version number, that decides whether the note changed.
        nlohmann::ordered_json note = {{"id", "n1"},
                                       {"title", "Point"},
                                       {"text", sourceDeNote(u"Point"_qs, corpsServi).toStdString()},
                                       {"version", "7"}};
        serveur.deposer("/notes/n1", note.dump());
        // Clears the lease left by the case before, so that only the two lease cases start with a
        // held note.
        serveur.deposer("/baux", "{}");
        // The token jeton-arrete is the one stored in the draft, which lets the resumed write
        // recognise its own lease; the token autre matches nothing and blocks it.
        if (c.service == Service::notreBail || c.service == Service::bailAilleurs)
            serveur.deposer("/baux/n1", c.service == Service::notreBail ? R"({"token":"jeton-arrete","holder":"Linux"})"
                                                                        : R"({"token":"autre","holder":"Bureau"})");
        // Failing the GET is enough to stop the resumption, because the note is read before
        // anything is written.
        if (c.service == Service::enPanne)
            serveur.scripter("GET", routeDeN1, {.statut = 503, .corps = "<html>503</html>", .fois = 0});
        if (c.service == Service::noteAbsente)
            serveur.scripter("GET", routeDeN1, {.statut = 404, .corps = R"({"error":"Introuvable"})", .fois = 0});
        // Puts the draft on disk directly, with no editor alive, which is the state a stopped
        // program leaves behind.
        ASSERT_TRUE(BrouillonsDeNote::garder({.note = u"n1"_qs,
                                              .titre = u"Point"_qs,
                                              .corps = tape,
                                              .servi = servi,
                                              .version = u"3"_qs,
                                              .bail = u"jeton-arrete"_qs}));
        serveur.oublierRequetes();

        Tests::attendre(BrouillonsDeNote::reprendre(api1.get(), &proprietaire, &pressePapiers));

        if (c.ecrit) {
            EXPECT_EQ(ecritures(), 1u);
            EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, tape));
            // The write carries the version just read, 7, and not the 3 kept in the draft.
            EXPECT_EQ(requetesSur(routeDeN1).back().entete("X-Quorel-Version"), "7");
        } else {
            EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, corpsServi)) << "rien n'est remplacé";
        }
        EXPECT_EQ(BrouillonsDeNote::lire(u"n1"_qs).has_value(), c.reste);
        // Cases that write, erase or wait must stay silent. This is an ASSERT because the lines
        // below dereference the toast.
        ASSERT_EQ(Toasts::partage().courant().has_value(), c.propose);
        if (c.propose) {
            EXPECT_EQ(Toasts::partage().courant()->texte, BrouillonsDeNote::messageDeProposition(u"Point"_qs));
            ASSERT_TRUE(Toasts::partage().courant()->action);
            EXPECT_EQ(Toasts::partage().courant()->action->libelle, BrouillonsDeNote::actionDeProposition);
            // The action copies the draft to the clipboard and then forgets it, so it will not be
            // proposed again at the next launch.
            Toasts::partage().agir();
            EXPECT_EQ(pressePapiers.texte(), tape);
            EXPECT_FALSE(BrouillonsDeNote::lire(u"n1"_qs)) << "pris par l'utilisateur";
        }
        // Several cases rightly leave the draft in place; the next one must not find it.
        BrouillonsDeNote::oublier(u"n1"_qs);
    }
}

// Oublier un brouillon pour un corps qu'il ne tient plus le laisse : la frappe
// plus récente reste gardée ; le même corps, aux blancs de fin près, l'efface.
TEST_F(BrouillonsTest, oublierUnCorpsAncienGardeLeBrouillonPlusRecent) {
    ASSERT_TRUE(BrouillonsDeNote::garder({.note = u"n1"_qs, .corps = u"# Point\n\nB, tapé après"_qs}));
    // The body passed is the one a finished write sent. If typing went on meanwhile, the draft
    // holds something newer, and erasing it by note alone would lose that text.
    BrouillonsDeNote::oublier(u"n1"_qs, u"# Point\n\nA, parti avant"_qs);
    ASSERT_TRUE(BrouillonsDeNote::lire(u"n1"_qs));
    EXPECT_EQ(BrouillonsDeNote::lire(u"n1"_qs)->corps, u"# Point\n\nB, tapé après"_qs);
    // Two trailing spaces are the only difference, and they do not keep the bodies from matching.
    BrouillonsDeNote::oublier(u"n1"_qs, u"# Point\n\nB, tapé après  "_qs);
    EXPECT_FALSE(BrouillonsDeNote::lire(u"n1"_qs));
}

// Deux brouillons illisibles du même nom, l'un après l'autre : chacun garde
// sa copie de côté, aucune ne remplace l'autre, et chaque lancement qui en met
// un de côté le compte.
TEST_F(BrouillonsTest, unBrouillonIllisibleEstMisDeCoteEtLesAutresSeLisent) {
    // A readable neighbour, to show that one damaged file does not prevent the others from being
    // listed.
    ASSERT_TRUE(BrouillonsDeNote::garder({.note = u"n2"_qs, .corps = u"lisible"_qs}));
    const QString dossier = *BrouillonsDeNote::dossier();
    const QString chemin = QDir(dossier).filePath(u"abime.json"_qs);
    // One is JSON cut off in the middle, the other is not JSON at all.
    QList<QByteArray> abimes{QByteArray("{\"note\":\"n1\",\"corps\":"), QByteArray("\xff\xfe garbage")};
    for (const QByteArray& abime : abimes) {
        SCOPED_TRACE(abime.toStdString());
        QFile f(chemin);
        // The second turn writes under the same name again, which is where a fixed name for the
        // copy would overwrite the first one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(abime);
        f.close();
        int misDeCote = 0;
        const auto lus = BrouillonsDeNote::tous(&misDeCote);
        ASSERT_EQ(lus.size(), 1u);
        EXPECT_EQ(lus[0].corps, u"lisible"_qs);
        // Counts only what this call set aside: still 1 on the second turn, although the first
        // copy is in the folder too.
        EXPECT_EQ(misDeCote, 1);
        EXPECT_FALSE(QFileInfo::exists(chemin));
    }
    // Les deux copies, chacune avec ce qu'elle tenait.
    QList<QByteArray> gardes;
    for (const QString& nom : QDir(dossier).entryList({u"abime.json.illisible-*"_qs}, QDir::Files)) {
        QFile f(QDir(dossier).filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        gardes.append(f.readAll());
    }
    // The copies are listed by name, which need not follow the order of writing, so both lists are
    // sorted before being compared.
    std::sort(gardes.begin(), gardes.end());
    std::sort(abimes.begin(), abimes.end());
    EXPECT_EQ(gardes, abimes) << "gardés de côté, jamais effacés ni remplacés";
    int rien = 0;
    // With nothing new to set aside the count is 0; the copies already there are not taken for
    // drafts.
    BrouillonsDeNote::tous(&rien);
    EXPECT_EQ(rien, 0);
}

TEST_F(BrouillonsTest, avantDeQuitterLeTexteEnAttentePartUneDerniereFois) {
    for (const bool enPanne : {false, true}) {
        SCOPED_TRACE(enPanne ? "service en panne" : "service qui répond");
        serveur.oublierScripts();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        BailNote bail(std::nullopt, u"colonne"_qs, false);
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote()));
        // Opening a note leaves nothing pending; only typing does, so an exit without changes has
        // nothing to wait for.
        EXPECT_FALSE(NoteEditeurModele::texteEnAttente());
        if (enPanne)
            serveur.scripter("PUT", routeDeN1, {.statut = 503, .corps = "<html>503</html>", .fois = 0});
        serveur.oublierRequetes();
        // Tapé juste avant Ctrl+Q : l'écriture différée n'est pas encore partie.
        e.changerMarkdown(u"Bonjour, et au revoir"_qs);
        ASSERT_TRUE(NoteEditeurModele::texteEnAttente());
        bool fini = false;
        auto tache = [&]() -> QCoro::Task<> {
            co_await NoteEditeurModele::enregistrerAvantDeQuitter(NoteEditeurModele::derniereEcritureMs);
            fini = true;
        }();
        // The clock has not moved since the keystroke, so this PUT cannot be the delayed one: the
        // exit itself sent it.
        ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == 1; })) << "partie sans attendre sa pause";
        if (!enPanne) {
            ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::enregistre; }));
            // Moves the virtual clock so that the exit can notice the save; it then ends well
            // before its limit.
            avancer(50);
            ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
            EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"Bonjour, et au revoir"_qs));
            EXPECT_FALSE(BrouillonsDeNote::lire(u"n1"_qs));
        } else {
            ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::echec; }));
            // While the editor is open its refused text stays pending, so the exit goes on waiting
            // until the limit instead of giving up at the first failure.
            ASSERT_NO_FATAL_FAILURE(allerALaLimiteDeSortie(fini));
            avancer(50);
            ASSERT_TRUE(Tests::attendreQue([&] { return fini; })) << "la sortie n'attend pas plus";
            // The exit gave up on the service, not on the text: the draft remains for reprendre at
            // the next launch.
            ASSERT_TRUE(BrouillonsDeNote::lire(u"n1"_qs));
            EXPECT_EQ(BrouillonsDeNote::lire(u"n1"_qs)->corps, u"Bonjour, et au revoir"_qs);
        }
        BrouillonsDeNote::oublier(u"n1"_qs);
    }
}

// Un éditeur parti (sa page refermée) en laissant un texte que le service n'a
// pas pris : le texte est réessayé sans lui, jusqu'au retour du service, et
// à la sortie ; rien n'est écrit par-dessus une autre écriture ni par-dessus
// ce qu'un éditeur rouvert est en train d'écrire.
class TexteLaisse : public BrouillonsTest {
protected:
    // Tapé pendant une panne, l'écriture ratée, puis l'éditeur détruit.
    void laisserUnTexte(const QString& texte) {
        // The failure scripted here is still active on return; it is for the caller to lift it
        // with oublierScripts when the service should answer again.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        serveur.scripter("PUT", routeDeN1, {.statut = 503, .corps = "<html>503</html>", .fois = 0});
        {
            // Leaving this block closes the editor first and then its lease, as when a page is
            // closed.
            BailNote bail(std::nullopt, u"colonne"_qs, false);
            Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
            NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
            Tests::attendre(e.poserNote(lireNote()));
            e.changerMarkdown(texte);
            avancer(NoteEditeurModele::pauseAvantEcritureMs);
            // The editor must have failed before it goes, so that what it leaves is a refused text
            // and not one still waiting for its pause.
            ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::echec; }));
        }
        laisserPasser(10);
        // The editor's own PUTs are forgotten, so ecritures() counts from here only those made
        // without it.
        serveur.oublierRequetes();
    }
};

TEST_F(TexteLaisse, ilPartDeLuiMemeAuRetourDuService) {
    laisserUnTexte(u"Bonjour\n\nNoté avant de partir"_qs);
    // relanceEnCours asks about one note, relancesEnAttente about any note; the exit relies on the
    // second.
    ASSERT_TRUE(BrouillonsDeNote::relanceEnCours(u"n1"_qs));
    EXPECT_TRUE(BrouillonsDeNote::relancesEnAttente()) << "la sortie doit l'attendre";
    // Toujours en panne au premier essai, une seconde après.
    avancer(1000);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == 1; }));
    laisserPasser(20);
    EXPECT_TRUE(BrouillonsDeNote::lire(u"n1"_qs));
    // The refused attempt changed nothing in the store, and the draft is still there to be tried
    // again.
    EXPECT_EQ(texteDe(), u"# Point\n\nBonjour"_qs);
    // Le service revient : l'essai suivant, deux secondes plus tard, le prend.
    serveur.oublierScripts();
    // The second delay is 2000: nothing after 1990, the attempt with the last 10.
    avancer(1990);
    laisserPasser(20);
    EXPECT_EQ(ecritures(), 1u) << "rien avant le délai";
    avancer(10);
    ASSERT_TRUE(Tests::attendreQue([&] { return !BrouillonsDeNote::lire(u"n1"_qs); }));
    EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"Bonjour\n\nNoté avant de partir"_qs));
    // No editor is left to show the saved state, so a toast tells the user that the text was
    // taken.
    EXPECT_TRUE(montres.contains(BrouillonsDeNote::messageDeRelancePrise(u"Point"_qs)));
    EXPECT_FALSE(BrouillonsDeNote::relanceEnCours(u"n1"_qs));
    EXPECT_FALSE(BrouillonsDeNote::relancesEnAttente());
    // A minute exceeds the longest delay of 30000, so a retry left running would have shown
    // itself. The two writes are the refused one and the accepted one.
    avancer(60000);
    laisserPasser(20);
    EXPECT_EQ(ecritures(), 2u) << "plus rien une fois pris";
}

TEST_F(TexteLaisse, aLaSortieIlPartToutDeSuiteEtLaSortieNAttendPasPlusQueSaLimite) {
    enum class Service { revenu, enPanne, muet };
    for (const Service service : {Service::revenu, Service::enPanne, Service::muet}) {
        SCOPED_TRACE(int(service));
        laisserUnTexte(u"Bonjour, et au revoir"_qs);
        // Lifts the failure that laisserUnTexte leaves active, so each case then sets only its own
        // behaviour.
        serveur.oublierScripts();
        if (service == Service::enPanne)
            serveur.scripter("PUT", routeDeN1, {.statut = 503, .corps = "<html>503</html>", .fois = 0});
        // The request arrives, since it is counted below, but its answer is held back twenty
        // seconds: the exit has neither a success nor a refusal to go by.
        if (service == Service::muet)
            serveur.scripter("PUT", routeDeN1, {.delai = std::chrono::seconds(20), .fois = 0, .garderLaReponse = true});
        bool fini = false;
        auto tache = [&]() -> QCoro::Task<> {
            co_await NoteEditeurModele::enregistrerAvantDeQuitter(NoteEditeurModele::derniereEcritureMs);
            fini = true;
        }();
        // The clock has not moved, so the first retry, normally due after 1000, was brought
        // forward by the exit.
        ASSERT_TRUE(Tests::attendreQue([&] { return ecritures() == 1; })) << "parti sans attendre son délai";
        if (service == Service::revenu) {
            // With no editor to ask for its state, the disappearance of the draft is the sign that
            // the service took the text.
            ASSERT_TRUE(Tests::attendreQue([&] { return !BrouillonsDeNote::lire(u"n1"_qs); }));
            avancer(50);
            ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
            EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"Bonjour, et au revoir"_qs));
            continue;
        }
        if (service == Service::muet) {
            // Sans réponse : attendue jusqu'à la limite, pas au-delà.
            laisserPasser(30);
            ASSERT_NO_FATAL_FAILURE(allerALaLimiteDeSortie(fini));
        }
        // Refusé, ou la limite passée : la sortie ne l'attend plus.
        laisserPasser(30);
        // A refusal frees the exit within this step, without the wait that an open editor would
        // impose; only the silent service was followed up to the limit above.
        avancer(50);
        ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
        ASSERT_TRUE(BrouillonsDeNote::lire(u"n1"_qs)) << "gardé pour le lancement suivant";
        EXPECT_EQ(texteDe(), u"# Point\n\nBonjour"_qs);
        BrouillonsDeNote::oublier(u"n1"_qs);
        // Once the draft is gone, a minute lets any remaining delay run out, so the next turn does
        // not inherit a retry.
        avancer(60000);
    }
}

TEST_F(TexteLaisse, uneEcritureDAilleursLeFaitProposerSansRienRemplacer) {
    laisserUnTexte(u"Bonjour\n\nMa version"_qs);
    serveur.oublierScripts();
    // Another body and a newer version, as if another device had written after the editor closed.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nLeur version","version":"4"})");
    avancer(1000);
    ASSERT_TRUE(
        Tests::attendreQue([&] { return montres.contains(BrouillonsDeNote::messageDeProposition(u"Point"_qs)); }));
    // The retry read the note, found a body the draft was not typed over, and stopped before
    // sending any PUT.
    EXPECT_EQ(ecritures(), 0u);
    EXPECT_EQ(texteDe(), u"# Point\n\nLeur version"_qs);
    ASSERT_TRUE(BrouillonsDeNote::lire(u"n1"_qs)) << "gardé jusqu'à ce qu'on le prenne";
    // Once proposed, the text waits for the user; retrying it would only meet the same difference
    // again.
    EXPECT_FALSE(BrouillonsDeNote::relanceEnCours(u"n1"_qs));
    BrouillonsDeNote::oublier(u"n1"_qs);
}

TEST_F(TexteLaisse, unEditeurRouvertOuLOnTapeLeReprend) {
    laisserUnTexte(u"Bonjour\n\nAvant"_qs);
    // The service answers again, so if the retry does not write, the reopened editor is the reason
    // and not the outage.
    serveur.oublierScripts();
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote()));
    e.changerMarkdown(u"Bonjour\n\nTapé dans l'éditeur rouvert"_qs);
    // The retry falls due at this moment while the editor's own write does not: zero PUTs here
    // also requires pauseAvantEcritureMs to be longer than one second.
    avancer(1000);
    laisserPasser(20);
    EXPECT_EQ(ecritures(), 0u) << "la relance n'écrit pas par-dessus l'éditeur";
    EXPECT_FALSE(BrouillonsDeNote::relanceEnCours(u"n1"_qs));
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::enregistre; }));
    // A single write, the editor's; the text left earlier is not sent before it or after it.
    EXPECT_EQ(ecritures(), 1u);
    EXPECT_EQ(texteDe(), sourceDeNote(u"Point"_qs, u"Bonjour\n\nTapé dans l'éditeur rouvert"_qs));
}
