// La barre d'enregistrement de la page de note contre la doublure et la
// doublure de l'enregistreur, en temps virtuel : la pastille selon la note et
// l'enregistrement, le démarrage refusé et ses raisons, l'arrêt confirmé
// sous cinq secondes, les lignes d'état, la mention, les panneaux et la
// transcription relancée qui croise un passage.

#include "Core/Apparence/Toasts.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/EnregistrementNote/EnregistrementNote.h"
#include "tests/MenuNote/CommandesEnMemoire.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"

namespace {

using Forme = NoteBarre::FormeDuDock;
using A = Captation::AlerteCaptation;

// Replaces the whole layout of the note with a meeting. A null phase and a count of zero or less
// leave their fields as constructed, so "absent" stays distinct from "empty". The sessions are
// default ones, as only their number matters: avecReunion(n, 2) gives two sessions, state "pret"
// and no phase.
NoteDetail avecReunion(NoteDetail n, int sessions, const char* phase = nullptr, const char* etat = "pret") {
    MiseEnPageNote l;
    MiseEnPageReunion r;
    r.etat = QString::fromUtf8(etat);
    if (phase)
        r.phase = QString::fromUtf8(phase);
    if (sessions > 0)
        r.sessions = QList<SessionReunion>(sessions);
    l.reunion = r;
    n.layout = l;
    return n;
}

// Builds the bar on a note n1 whose lease is held and whose page is open, with the recorder and
// its commands in memory. Tests change one of these parts, then read the bar again.
class EnregistrementNoteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toasts are shared by the whole process; one left by an earlier test could be read
        // here as the result of this one.
        Toasts::partage().fermer();
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        // The lease is taken before the page opens and the bar is built, because the pill is
        // active only while the note is held here.
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        // Set directly, without a signal: the bar does not exist yet and will read the value once
        // built.
        commandes.v.peutEnregistrer = true;
        page = std::make_unique<PageNoteModele>(noteDEssai("n1", "Point"), false, bail.get(), nullptr, api1.get());
        Tests::attendre(page->ouvrir());
        barre = std::make_unique<EnregistrementNote>(*page, bail.get(), enregistreur, commandes);
    }
    void TearDown() override {
        // Reverse order of building: the bar refers to the page and the lease, and the page refers
        // to the lease and the client.
        barre.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    Forme forme() const { return barre->etatDuDock().gauche.forme; }

    EnregistreurDouble enregistreur;
    // Declared after enregistreur because it is initialised with a reference to it, and so is
    // destroyed before it.
    CommandesEnMemoire commandes{enregistreur};
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnregistrementNote> barre;
};

}  // namespace

TEST_F(EnregistrementNoteTest, laPastilleSuitLaNoteEtLEnregistrement) {
    EXPECT_EQ(forme(), Forme::enregistrer);
    EXPECT_TRUE(barre->pastilleActive());
    EXPECT_EQ(barre->aideEnregistrer(), u"Enregistrer et transcrire : la parole s'ajoute à celle de cette note.");

    // Two sessions already recorded are enough to turn "enregistrer" into "reprendre"; no
    // recording is running yet.
    page->poserDetail(avecReunion(noteDEssai("n1", "Point"), 2));
    EXPECT_EQ(forme(), Forme::reprendre);

    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    EXPECT_EQ(barre->ici(), NoteBarre::EnregistrementIci::direct);
    EXPECT_EQ(forme(), Forme::direct);
    enregistreur.mettreEnPause(true);
    EXPECT_EQ(forme(), Forme::pause);
    // The task is kept and not awaited: a QCoro task runs at once up to its first suspension, and
    // the deposit state can be seen only until terminerDepot lets it finish. Awaiting it here
    // would block, since nothing else would end the deposit.
    QCoro::Task<bool> depot = enregistreur.arreterEtOuvrir();
    EXPECT_EQ(forme(), Forme::depot);
    enregistreur.terminerDepot(true);
    EXPECT_TRUE(Tests::attendre(std::move(depot)));

    // Une autre note enregistre : la pastille reste, éteinte, et nomme l'autre.
    enregistreur.commencer(u"n9"_qs, u"Comité"_qs);
    // The note still has its two sessions, hence "reprendre" although n9 is the one recording.
    EXPECT_EQ(forme(), Forme::reprendre);
    EXPECT_FALSE(barre->pastilleActive());
    EXPECT_EQ(barre->aideEnregistrer(), u"Un enregistrement est en cours dans « Comité »."_qs);
    Tests::attendre(barre->demarrerDepuisLeBouton());
    // The bar stops this start itself: the commands in memory note each request they receive, and
    // they received none.
    EXPECT_TRUE(commandes.demandes.isEmpty());
    EXPECT_TRUE(page->alerteOuverte());
    EXPECT_FALSE(barre->alerte());  // l'autre enregistrement n'est pas une raison montrée

    // Enregistrée ailleurs : la pastille de la transcription, avec son titulaire.
    auto ailleurs = noteDEssai("n1", "Point");
    BailInfo b;
    // A lease of this kind in the served note means that another device is recording it. Its label
    // becomes the holder shown, and the situation becomes "direct".
    b.kind = u"enregistrement"_qs;
    b.holderLabel = u"iPhone de Zoé"_qs;
    ailleurs.bails = QList<BailInfo>{b};
    page->poserDetail(ailleurs);
    EXPECT_EQ(barre->ailleurs(), u"iPhone de Zoé"_qs);
    EXPECT_EQ(forme(), Forme::ailleurs);
    EXPECT_EQ(barre->situation(), u"direct");

    // Une recette : aucune pastille ni bouton flottant, sa situation par son corps.
    auto recette = noteDEssai("n1", "Recette");
    recette.type = u"recette"_qs;
    // A body holding only the title line and blank lines counts as empty.
    recette.text = u"# Recette\n\n  \n"_qs;
    page->poserDetail(recette);
    EXPECT_EQ(forme(), Forme::aucune);
    EXPECT_FALSE(barre->boutonFlottant());
    EXPECT_EQ(barre->situation(), u"vide");
}

// La note tenue par un autre lieu, puis reprise : la barre le dit à sa vue aussitôt.
TEST_F(EnregistrementNoteTest, laPastilleSuitLeBail) {
    int changements = 0;
    // The lease is changed below without a call to the bar, so the signal has to come from the bar
    // listening to the lease. Without it the view would keep an old pill.
    QObject::connect(barre.get(), &EnregistrementNote::change, [&] { ++changements; });
    ASSERT_TRUE(barre->pastilleActive());
    bail->ceder(u"une fenêtre de cet ordinateur"_qs);
    EXPECT_GE(changements, 1);
    EXPECT_FALSE(barre->pastilleActive());
    // Back to zero so that the return of the lease must emit a signal of its own, not be covered
    // by the earlier one.
    changements = 0;
    bail->poserVerrouAncien(std::nullopt);
    EXPECT_GE(changements, 1);
    EXPECT_TRUE(barre->pastilleActive());
}

TEST_F(EnregistrementNoteTest, sansLeDroitDeReunionNiPastilleNiDirect) {
    AccesDeNote a;
    // A reader who may see the transcription but was not given the right to meetings: the case
    // between full access and none.
    a.role = u"lecteur"_qs;
    a.droits.transcription = true;
    bail->poserAcces(a);
    EXPECT_FALSE(barre->droitReunion());
    EXPECT_EQ(forme(), Forme::aucune);
    // One session gives the reader something to read, so the pill goes from none to the
    // transcription, never to "enregistrer" or "reprendre".
    page->poserDetail(avecReunion(noteDEssai("n1", "Point"), 1));
    EXPECT_EQ(forme(), Forme::transcription);
    enregistreur.commencer(u"n1"_qs);
    // Le droit manque : l'enregistrement d'ici compte pour aucun.
    EXPECT_EQ(forme(), Forme::transcription);
}

TEST_F(EnregistrementNoteTest, unDemarrageRefuseDitSaRaisonTantQuElleTient) {
    // poser spoils values that would otherwise allow a start. The first case needs both of its
    // changes: a missing microphone blocks only when the next recording uses the microphone alone,
    // as the check after the loop shows.
    struct Cas {
        const char* nom;
        std::function<void(ValeursDuDemarrage&)> poser;
        QString titre;
    };
    const std::vector<Cas> cas = {
        {"sans micro", [](auto& v) { v.micDisponible = false, v.microSeulAuProchain = true; },
         u"Aucun micro détecté"_qs},
        {"sans transcription", [](auto& v) { v.peutEnregistrer = false, v.nuageAutorise = false; },
         u"Transcription indisponible"_qs},
    };
    for (const auto& c : cas) {
        // Closes the alert opened by the case before, so that alerteVisible below is due to this
        // press alone.
        page->definirAlerteOuverte(false);
        ValeursDuDemarrage v;
        v.peutEnregistrer = true;
        c.poser(v);
        commandes.poser(v);
        Tests::attendre(barre->demarrerDepuisLeBouton());
        // The refusal is decided in the bar, from the values, before any request leaves.
        EXPECT_TRUE(commandes.demandes.isEmpty()) << c.nom;
        ASSERT_TRUE(barre->alerte()) << c.nom;
        EXPECT_EQ(barre->alerte()->titre, c.titre);
        EXPECT_TRUE(barre->alerteVisible());
        // Le remède pris, la raison s'en va d'elle-même.
        ValeursDuDemarrage remis;
        remis.peutEnregistrer = true;
        commandes.poser(remis);
        EXPECT_FALSE(barre->alerte()) << c.nom;
    }
    // One preparation for each of the two presses, although both ended in a refusal: the button
    // prepares the recorder before it gives up.
    EXPECT_EQ(commandes.preparations, 2);

    // Le micro seul manque, mais la source n'est pas le micro seul : on démarre.
    ValeursDuDemarrage v;
    v.peutEnregistrer = true;
    v.micDisponible = false;
    commandes.poser(v);
    EXPECT_TRUE(barre->peutDemarrer());

    // L'enregistreur échoue : sa phrase.
    commandes.reussit = false;
    Tests::attendre(barre->demarrer());
    // This time the request does reach the commands, which put their sentence in v.erreur. The bar
    // shows that sentence unchanged under a general title.
    ASSERT_TRUE(barre->alerte());
    EXPECT_EQ(barre->alerte()->titre, u"L'enregistrement n'a pas pu démarrer");
    EXPECT_EQ(barre->alerte()->texte, u"Quorel n'a pas accès au micro.");
}

TEST_F(EnregistrementNoteTest, unDemarrageEnregistreDAbordLeTitre) {
    // Opened on purpose, so that the check at the end proves that a successful start closes it.
    page->definirAlerteOuverte(true);
    page->definirTitre(u"Point d'équipe"_qs);
    auto n = noteDEssai("n1", "Point");
    VueEvenementDeNote e;
    // The event alone makes the meeting attached; its link is what makes it a meeting with video.
    // Both travel in the request.
    e.lienVisio = u"https://visio.example.org/abc"_qs;
    n.evenement = e;
    page->poserDetail(n);
    // Set again because the detail just given is still titled "Point"; the title to save must be
    // the typed one, whatever poserDetail did with it.
    page->definirTitre(u"Point d'équipe"_qs);
    Tests::attendre(barre->demarrerDepuisLeBouton());
    ASSERT_EQ(commandes.demandes.size(), 1);
    EXPECT_EQ(commandes.demandes[0].note, u"n1");
    EXPECT_EQ(commandes.demandes[0].titre, u"Point d'équipe");
    EXPECT_TRUE(commandes.demandes[0].reunionRattachee);
    EXPECT_TRUE(commandes.demandes[0].reunionAVisio);
    // The server has received the title, and the request carries the same one: the recording does
    // not start under the old name.
    EXPECT_EQ(magasin("/notes/n1/title"), "Point d'équipe");
    EXPECT_TRUE(barre->enregistreIci());
    EXPECT_FALSE(page->alerteOuverte());
    // Un second geste ne redémarre pas.
    Tests::attendre(barre->demarrer());
    // The commands note a request even while a note is recording, so a count still at 1 shows that
    // the bar itself held the second gesture back.
    EXPECT_EQ(commandes.demandes.size(), 1);
}

TEST_F(EnregistrementNoteTest, sousCinqSecondesLArretDemandeConfirmation) {
    // The same path is run for a page of the main window and for one in its own window; they
    // differ only in the reading that follows the deposit.
    for (const bool enFenetre : {false, true}) {
        PageNoteModele p(noteDEssai("n1", "Point"), enFenetre, bail.get(), nullptr, api1.get());
        EnregistrementNote b(p, bail.get(), enregistreur, commandes);
        enregistreur.commencer(u"n1"_qs);
        // The limit is strict: 4.9 seconds asks for confirmation, exactly 5.0 does not.
        enregistreur.jauge().definirDuree(4.9);
        b.demanderArret();
        EXPECT_TRUE(b.confirmerArret());
        EXPECT_FALSE(enregistreur.depotEnCours());
        // Answering no closes the question and leaves the recording running, so the same recording
        // can go on to 5 seconds below.
        b.repondreALArret(false);
        EXPECT_FALSE(b.confirmerArret());
        EXPECT_FALSE(enregistreur.depotEnCours());

        enregistreur.jauge().definirDuree(5.0);
        b.demanderArret();
        EXPECT_FALSE(b.confirmerArret());
        // demandArret returns nothing to await, so the test waits for the deposit to show in the
        // recorder.
        ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.depotEnCours(); }));
        // Cleared once the deposit has begun, so that only requests made after its end are
        // counted.
        serveur.oublierRequetes();
        enregistreur.terminerDepot(true);
        // Leaves time for the reading to reach the server, and in the window case for an unwanted
        // one to show itself.
        laisserPasser(100);
        // Seule la page de la fenêtre principale relit la note.
        EXPECT_EQ(requetesSur("/api/assistant/notes/n1").size(), enFenetre ? 0u : 1u) << enFenetre;
    }
}

TEST_F(EnregistrementNoteTest, laLigneDAlerteSauteLesAlertesDitesAilleurs) {
    enregistreur.commencer(u"n1"_qs);
    ValeursDuDemarrage v;
    v.peutEnregistrer = true;
    // These three are shown elsewhere and must leave the line empty. The microphone change is then
    // added behind them: the bar has to look past the skipped ones, not only at the first in the
    // list.
    v.alertes = {A::aucunSonRecu(Captation::SonDe::applications()), A::sansSonPourLInstant(u"Visio"_qs),
                 A::aucuneApplication()};
    commandes.poser(v);
    EXPECT_FALSE(barre->alerte());
    EXPECT_FALSE(barre->alerteVisible());
    v.alertes.push_back(A::microChange(u"Casque"_qs));
    commandes.poser(v);
    ASSERT_TRUE(barre->alerte());
    EXPECT_EQ(barre->alerte()->captation->cas(), A::Cas::microChange);
    // The bar does not act on the remedy; it hands the action unchanged to the commands.
    barre->agir(Captation::ActionAlerte::choisirMicro);
    EXPECT_EQ(commandes.remedes, QList{Captation::ActionAlerte::choisirMicro});

    // With the microphone change gone, the error is next to be shown. Its title differs from that
    // of a failed start because a recording is running.
    v.alertes.pop_back();
    v.erreur = u"Le micro a disparu."_qs;
    commandes.poser(v);
    ASSERT_TRUE(barre->alerte());
    EXPECT_EQ(barre->alerte()->titre, u"L'enregistrement a un problème");
    EXPECT_EQ(barre->alerte()->texte, u"Le micro a disparu.");
    // Pendant l'enregistrement, aucune ligne d'état.
    page->poserDetail(avecReunion(noteDEssai("n1", "Point"), 1, "transcription", "en_cours"));
    EXPECT_FALSE(barre->ligneDEtat());
}

TEST_F(EnregistrementNoteTest, lesLignesDEtatDeLaTranscriptionServie) {
    using L = EnregistrementNote::LigneDEtat;
    auto echec = avecReunion(noteDEssai("n1", "Point"), 1, "transcription", "echec");
    // Copied before the changes, so echec stays without a relaunch and without a message from the
    // server. It gets the general sentence, while this one shows its own text.
    auto echecRelancable = echec;
    echecRelancable.transcriptionRelancable = true;
    echecRelancable.layout->reunion->erreur = u"Son illisible."_qs;
    struct Cas {
        const char* nom;
        NoteDetail note;
        std::optional<L> attendue;
    };
    // In the expected lines, the first boolean goes with work under way, the second with a
    // failure, and the last field is the label of the button, absent when nothing can be
    // relaunched. Once the phase is "synthese", the transcription has nothing more to say.
    const std::vector<Cas> cas = {
        {"en attente", avecReunion(noteDEssai("n1", "Point"), 1, "transcription", "en_attente"),
         L{u"La parole est en cours de transcription…"_qs, true, false, std::nullopt}},
        {"échec sans relance", echec, L{u"La transcription a échoué."_qs, false, true, std::nullopt}},
        {"échec relançable", echecRelancable, L{u"Son illisible."_qs, false, true, u"Relancer la transcription"_qs}},
        {"prête", avecReunion(noteDEssai("n1", "Point"), 1, "synthese", "en_cours"), std::nullopt},
    };
    for (const auto& c : cas) {
        page->poserDetail(c.note);
        EXPECT_EQ(barre->ligneDEtat(), c.attendue) << c.nom;
        EXPECT_EQ(barre->alerteVisible(), c.attendue.has_value()) << c.nom;
    }
    // Le traitement d'après le dépôt passe devant, pour la note déposée seulement.
    page->poserDetail(echecRelancable);
    enregistreur.definirTraitement(u"Mise en forme du compte rendu…"_qs);
    ValeursDuDemarrage v;
    // The processing text belongs to the last deposited note. With n9 there, n1 keeps its own
    // failure; with n1 there, the processing replaces it.
    v.derniereDeposee = u"n9"_qs;
    commandes.poser(v);
    ASSERT_TRUE(barre->ligneDEtat());
    EXPECT_EQ(barre->ligneDEtat()->texte, u"Son illisible.");
    v.derniereDeposee = u"n1"_qs;
    commandes.poser(v);
    EXPECT_EQ(barre->ligneDEtat(), (L{u"Mise en forme du compte rendu…"_qs, true, false, std::nullopt}));
}

TEST_F(EnregistrementNoteTest, laMentionSuitLePanneauEtLaParole) {
    const QString local =
        u"Prévenez les participants qu'ils sont enregistrés · rien ne part au serveur avant l'arrêt"_qs;
    const QString servie =
        u"Prévenez les participants qu'ils sont enregistrés · le son sera transcrit sur nos serveurs (UE) puis effacé"_qs;
    EXPECT_EQ(barre->mention(), EnregistrementNote::mentionIA);
    barre->ouvrirAssistant(std::nullopt);
    // An open assistant is not enough to change the mention; a recording is needed too.
    EXPECT_EQ(barre->mention(), EnregistrementNote::mentionIA);
    enregistreur.commencer(u"n1"_qs);
    ValeursDuDemarrage v;
    v.peutEnregistrer = true;
    commandes.poser(v);
    // The assistant is still open, but there is no speech yet to join to its questions, so the
    // recording mention wins.
    EXPECT_EQ(barre->mention(), local);
    v.aDeLaParole = true;
    commandes.poser(v);
    EXPECT_EQ(barre->mention(), EnregistrementNote::mentionJointe);
    barre->fermerLePanneau();
    // The speech is still there: closing the panel alone brings the recording mention back. The
    // joint one needs the recording, the speech and the open assistant together.
    EXPECT_EQ(barre->mention(), local);
    // When recording is not possible with a local transcription but the cloud is allowed, the
    // mention must say that the sound leaves the machine.
    v.peutEnregistrer = false;
    v.nuageAutorise = true;
    commandes.poser(v);
    EXPECT_EQ(barre->mention(), servie);
}

TEST_F(EnregistrementNoteTest, lesPanneauxEtLeFiltre) {
    // The three results are different shares of the height given (0.56, 0.8 and 0.66), so a caller
    // must use this function and not apply a ratio of its own.
    EXPECT_EQ(EnregistrementNote::hauteurDesPanneaux(1000), 560);
    EXPECT_EQ(EnregistrementNote::hauteurDesPanneaux(200), 160);
    EXPECT_EQ(EnregistrementNote::hauteurDesPanneaux(500), 330);
    QList<std::optional<EnregistrementNote::Panneau>> memoire;
    // Called with the note and its new panel, or nothing when the panel closes, so that the choice
    // can be remembered note by note.
    barre->surPanneau = [&](const QString& id, auto p) {
        EXPECT_EQ(id, u"n1");
        memoire << p;
    };
    // Sans transcription ni enregistrement, rien à déplier.
    barre->basculerTranscription();
    EXPECT_FALSE(barre->panneau());
    enregistreur.commencer(u"n1"_qs);
    barre->basculerTranscription();
    EXPECT_EQ(barre->panneau(), EnregistrementNote::Panneau::transcription);
    EXPECT_FALSE(barre->rangeeVisible());
    barre->definirFiltre(u"budget"_qs);
    barre->basculerTranscription();
    // Closing the panel clears the filter, whereas one set while it is closed survives the
    // opening, as the next lines check.
    EXPECT_TRUE(barre->filtreTranscription().isEmpty());
    barre->definirFiltre(u"budget"_qs);
    barre->basculerTranscription();
    EXPECT_EQ(barre->filtreTranscription(), u"budget");
    barre->ouvrirAssistant(u"r1"_qs);
    EXPECT_EQ(barre->recetteALancer(), u"r1"_qs);
    // Going straight from the transcription to the assistant clears the filter as well: it would
    // otherwise act unseen.
    EXPECT_TRUE(barre->filtreTranscription().isEmpty());
    int montree = 0;
    // With tabs, the summary is not a panel of the bar: the bar closes its own and asks the page
    // to show it.
    barre->avecOnglets = [] { return true; };
    barre->montrerLaSynthese = [&] { ++montree; };
    barre->ouvrirLaSynthese();
    EXPECT_FALSE(barre->panneau());
    EXPECT_EQ(montree, 1);
    // Transcription opened, closed, opened again, then the assistant, then closed for the summary:
    // five calls. The first toggle, with nothing to unfold, made none.
    EXPECT_EQ(memoire.size(), 5);
    EXPECT_EQ(memoire.last(), std::nullopt);
}

TEST_F(EnregistrementNoteTest, laTranscriptionRelanceeNeVaPasAUneAutreNote) {
    ReponseScriptee r;
    r.corps =
        R"({"id":"n1","title":"Point","text":"","type":"note","version":"3","situation":"apres","updatedAt":"2026-12-18T03:00:00Z"})";
    r.fois = 0;
    serveur.scripter("POST", "/api/assistant/notes/reunions/n1/transcription", r);
    // Started but not awaited, so the page can move to n2 while the answer for n1 is on its way.
    // On return, the bar must check which note is shown before it writes.
    QCoro::Task<> relance = barre->relancerTranscription();
    page->poserDetail(noteDEssai("n2", "Budget"));
    Tests::attendre(std::move(relance));
    EXPECT_EQ(page->detail().id, u"n2");
    EXPECT_FALSE(page->detail().situation);

    page->poserDetail(noteDEssai("n1", "Point"));
    // The counterpart: with n1 still shown, the same answer is applied. This proves that the first
    // half passed because of the change of note and not because of an unusable answer.
    Tests::attendre(barre->relancerTranscription());
    EXPECT_EQ(page->detail().situation, u"apres"_qs);
    EXPECT_EQ(barre->situation(), u"apres");
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"La transcription est relancée.");
}

TEST_F(EnregistrementNoteTest, uneRecetteDemandeeSeDitMemeAssistantOuvert) {
    int demandes = 0;
    // The view cannot rely on the panel changing to launch a recipe, since the panel may already
    // be the right one.
    QObject::connect(barre.get(), &EnregistrementNote::recetteDemandee, [&] { ++demandes; });
    barre->ouvrirAssistant(std::nullopt);
    EXPECT_EQ(demandes, 0) << "sans recette, rien à lancer";
    // L'assistant est déjà ouvert : seul le signal dit la demande.
    barre->ouvrirAssistant(u"r1"_qs);
    EXPECT_EQ(barre->panneau(), EnregistrementNote::Panneau::assistant);
    EXPECT_EQ(demandes, 1);
    // The recipe is forgotten once taken up, which leaves the place free for r2; the second
    // request must emit its own signal.
    barre->oublierLaRecette();
    barre->ouvrirAssistant(u"r2"_qs);
    EXPECT_EQ(demandes, 2);
    EXPECT_EQ(barre->recetteALancer(), u"r2"_qs);
}

TEST_F(EnregistrementNoteTest, laTranscriptionEstJointeQuandLaNoteSEnregistreAvecDeLaParole) {
    struct Cas {
        const char* nom;
        const char* enregistree;
        bool parole;
        bool jointe;
    };
    // Dans cet ordre : un enregistrement commencé remplace le précédent.
    for (const Cas& c : {Cas{"rien ne s'enregistre", nullptr, true, false},
                         Cas{"une autre note", "n2", true, false},
                         Cas{"ici, sans parole", "n1", false, false},
                         Cas{"ici, avec parole", "n1", true, true}}) {
        SCOPED_TRACE(c.nom);
        // A null name starts nothing, so the first case runs with the recorder idle. The last two
        // both record n1 and differ only by the speech.
        if (c.enregistree)
            enregistreur.commencer(QString::fromUtf8(c.enregistree));
        ValeursDuDemarrage v;
        v.peutEnregistrer = true;
        v.aDeLaParole = c.parole;
        commandes.poser(v);
        // Both conditions are needed: speech with n2 recording gives false, n1 without speech
        // gives false, and n1 with speech gives true.
        EXPECT_EQ(barre->directJoint(), c.jointe);
    }
}
