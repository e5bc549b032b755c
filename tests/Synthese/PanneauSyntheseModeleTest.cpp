// Le modèle du panneau de la synthèse contre la doublure, en temps virtuel :
// la correction écrite 1,2 s après la dernière frappe sous le bail, une
// écriture à la fois, le conflit « modifiée ailleurs », la relecture toutes
// les 2 s d'une rédaction en cours, la demande et sa confirmation, et l'état
// tenu par note (un changement de note, une réponse tardive, le départ).

#include "Core/Apparence/Toasts.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Core/Synthese/PanneauSyntheseModele.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/NotesCollab/BancBail.h"

#include <vector>

namespace {

// POST, PUT and conflict tests share this path, so counts on it must also name the method.
const std::string cheminDeLaSynthese = "/api/assistant/notes/n1/synthese";
const std::string cheminDeLaNote = "/api/assistant/notes/n1";

// Joins a real lease, a gesture and an in-memory clipboard around the model, with the test playing
// the host. avancer moves the clock on which the model's delays depend; attendreQue waits for
// requests and answers to land.
class PanneauModeleTest : public BancBail {
protected:
    // The order counts: the synthesis is deposited before the note is read, so the model starts
    // from version "3", and the lease is held before the model appears, so the text can be edited
    // at once.
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1/synthese",
                        R"({"texte":"## Décisions\n\n- Budget validé.","etat":"prete","version":"3"})");
        serveur.deposer("/notes/n1/actionSynthese", R"({"action":"regenerer"})");
        // Another text and another version than n1, so that a mix-up between the two notes shows
        // in either value.
        serveur.deposer("/notes/n2/synthese", R"({"texte":"Synthèse du budget.","etat":"prete","version":"7"})");
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        ASSERT_TRUE(bail.peutEcrire());
        modele = std::make_unique<PanneauSyntheseModele>(api1.get(), &bail, &geste, &pp);
        // L'hôte : il adopte la note rendue et la redonne au panneau.
        modele->surNote = [this](NoteDetail n) {
            recues.push_back(n);
            modele->poserNote(n);
        };
        modele->poserNote(lire("n1"));
        modele->apparaitre();
        // Forgets the requests made by this set-up, so the tests count from zero.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The model goes first because it holds pointers to the lease, the gesture and the
        // clipboard, and its surNote callback writes into recues.
        modele.reset();
        bail.lacher();
        Toasts::partage().fermer();
        BancBail::TearDown();
    }
    // Reads through the real API, which leaves a GET in the record. Tests that count GETs on the
    // note clear the record after calling it.
    NoteDetail lire(const char* id) { return Tests::attendre(api1->note(&proprietaire, QString::fromUtf8(id), {})); }
    size_t nombre(const std::string& methode, const std::string& chemin) const {
        size_t n = 0;
        for (const auto& r : requetesSur(chemin))
            n += r.methode == methode;
        return n;
    }
    // Gives an empty request when no PUT was received, so callers first wait for one with
    // attendreRequetes.
    RequeteRecue dernierePut(const std::string& chemin) const {
        RequeteRecue d;
        for (const auto& r : requetesSur(chemin))
            if (r.methode == "PUT")
                d = r;
        return d;
    }
    // Satisfied by n requests or more, so a test that forbids extra ones must also check the exact
    // count.
    bool attendreRequetes(const std::string& methode, const std::string& chemin, size_t n) {
        return Tests::attendreQue([&] { return nombre(methode, chemin) >= n; });
    }
    // Copies the text out, so the value stays valid if the toast changes afterwards.
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional(c->texte) : std::nullopt;
    }

    // Declared before modele, like the gesture and the clipboard, so that all three outlive the
    // model that points to them.
    BailNote bail{std::nullopt, u"colonne"_qs, false};
    GesteSynthese geste;
    Plateforme::PressePapiersEnMemoire pp;
    std::unique_ptr<PanneauSyntheseModele> modele;
    std::vector<NoteDetail> recues;
};

}  // namespace

// The delay counts from the last keystroke. Typing at 0 and at 1000 ms moves the write from 1200
// to 2200 ms; at 2100 nothing has left, and the next 100 ms release it.
TEST_F(PanneauModeleTest, uneCorrectionPartApresLaPauseSousLeBail) {
    EXPECT_EQ(modele->texte(), u"## Décisions\n\n- Budget validé."_qs);
    EXPECT_TRUE(modele->estRetouchable());
    modele->modifier(u"## Décisions\n\n- Budget validé.\n- Deux recrutements."_qs);
    avancer(1000);
    // Une frappe dans la pause relance l'attente.
    modele->modifier(u"## Décisions\n\n- Budget validé.\n- Trois recrutements."_qs);
    avancer(1100);
    // Leaves a PUT sent too early the time to reach the server; without it the zero count could
    // pass by chance.
    laisserPasser(50);
    EXPECT_EQ(nombre("PUT", cheminDeLaSynthese), 0u);
    avancer(100);
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 1));
    const RequeteRecue put = dernierePut(cheminDeLaSynthese);
    EXPECT_EQ(put.entete("X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_EQ(put.entete("X-Quorel-Fusion"), "");
    EXPECT_EQ(corpsDe(put)["text"], "## Décisions\n\n- Budget validé.\n- Trois recrutements.");
    // The version read with the note goes out with the correction, which lets the service detect a
    // write made elsewhere.
    EXPECT_EQ(corpsDe(put)["version"], "3");
    // The version returned by the write replaces the one read, ready for the next correction.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->versionLue() == u"4"_qs; }));
    // The received text has caught up with the edited one, so nothing is left to write.
    EXPECT_EQ(modele->recu(), modele->texte());
    // Seuls des blancs de fin et une ligne vide de plus : rien à écrire.
    modele->modifier(modele->texte() + u"  \n\n\n"_qs);
    avancer(1300);
    laisserPasser(100);
    EXPECT_EQ(nombre("PUT", cheminDeLaSynthese), 1u);
}

TEST_F(PanneauModeleTest, uneEcritureALaFoisLaSuivanteAvecLaVersionRendue) {
    // La première réponse tarde : la deuxième correction attend qu'elle revienne.
    ReponseScriptee lente;
    // Holds the answer for 400 ms but keeps the server's ordinary one, so the write does succeed
    // and moves the version from 3 to 4.
    lente.delai = std::chrono::milliseconds(400);
    lente.garderLaReponse = true;
    serveur.scripter("PUT", cheminDeLaSynthese, lente);
    modele->modifier(u"Première."_qs);
    avancer(1200);
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 1));
    EXPECT_TRUE(modele->ecritureEnVol());
    // The pause of this second correction ends while the first may still be unanswered. It has to
    // wait, because only that answer gives the version it must carry.
    modele->modifier(u"Seconde."_qs);
    avancer(1200);
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 2));
    const auto puts = requetesSur(cheminDeLaSynthese);
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(corpsDe(puts[0])["version"], "3");
    // Sent with "3", the second write would have met the model's own first write as a conflict,
    // with a toast and a copy to the clipboard. The last two checks rule that out.
    EXPECT_EQ(corpsDe(puts[1])["version"], "4");
    EXPECT_EQ(corpsDe(puts[1])["text"], "Seconde.");
    ASSERT_TRUE(Tests::attendreQue([&] { return !modele->ecritureEnVol(); }));
    EXPECT_EQ(magasin("/notes/n1/synthese/texte"), "Seconde.");
    // The message is built only when the check fails, so the toast is not dereferenced when there
    // is none.
    EXPECT_FALSE(toast()) << toast()->toStdString();
    EXPECT_FALSE(pp.texte());
}

TEST_F(PanneauModeleTest, modifieeAilleursLeTexteVaAuPressePapiers) {
    // Une autre place a écrit la version 5 entre-temps.
    serveur.deposer("/notes/n1/synthese",
                    R"({"texte":"La version d'ailleurs.","etat":"prete","version":"5","editedAt":"2026-01-01"})");
    // The model still holds version 3 while the server is at 5, so this correction will be
    // refused.
    modele->modifier(u"Mon texte."_qs);
    avancer(1200);
    // The host receiving a note marks the end of the conflict: the version from elsewhere has been
    // read and handed over.
    ASSERT_TRUE(Tests::attendreQue([&] { return !recues.empty(); }));
    // The user's text is about to be replaced in the panel, so the clipboard becomes the place
    // where it survives.
    EXPECT_EQ(pp.texte(), u"Mon texte."_qs);
    EXPECT_EQ(toast(), PanneauSyntheseModele::texteModifieeAilleurs);
    EXPECT_EQ(modele->texte(), u"La version d'ailleurs."_qs);
    EXPECT_EQ(modele->recu(), u"La version d'ailleurs."_qs);
    EXPECT_EQ(modele->versionLue(), u"5"_qs);
    // A version conflict is not a lost lease: the panel can go on writing with the same one.
    EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());
}

TEST_F(PanneauModeleTest, unAutreRefusGardeLeTexteEtLeDepartLeRecopie) {
    // The failure has to serve twice: for the write after the pause, then for the one sent on
    // leaving.
    serveur.scripter("PUT", cheminDeLaSynthese, {500, R"({"message":"Écriture impossible."})", {}, {}, false, 2});
    modele->modifier(u"Corrigé."_qs);
    avancer(1200);
    ASSERT_TRUE(Tests::attendreQue([&] { return toast() == u"Écriture impossible."_qs; }));
    EXPECT_EQ(modele->texte(), u"Corrigé."_qs);
    // The correction is still in the panel, so the clipboard is not touched yet. It is used only
    // when leaving would lose the text.
    EXPECT_FALSE(pp.texte());
    // Partir après l'échec : la correction repart, et son échec la met au presse-papiers.
    modele->disparaitre();
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 2));
    ASSERT_TRUE(Tests::attendreQue([&] { return pp.texte() == u"Corrigé."_qs; }));
    EXPECT_EQ(toast(), PanneauSyntheseModele::texteNonEnregistree);
}

// Leaving does not wait for the 1.2 s pause, and the pending delay must not send the same text
// again.
TEST_F(PanneauModeleTest, partirAvantLaPauseEcritToutDeSuite) {
    modele->modifier(u"Vite."_qs);
    modele->disparaitre();
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 1));
    EXPECT_EQ(corpsDe(dernierePut(cheminDeLaSynthese))["text"], "Vite.");
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/synthese/texte") == "Vite."; }));
    // Goes well past 1200 ms, when a delay still armed would have caused a second PUT.
    avancer(2000);
    laisserPasser(50);
    EXPECT_EQ(nombre("PUT", cheminDeLaSynthese), 1u);
    EXPECT_FALSE(pp.texte());
}

TEST_F(PanneauModeleTest, uneAutreNoteEmporteLaCorrectionSousSonId) {
    modele->modifier(u"Correction de n1."_qs);
    // The change comes before the pause ends, so the unsent correction has to leave now, under the
    // id and version of n1, not those of n2.
    modele->poserNote(lire("n2"));
    ASSERT_TRUE(attendreRequetes("PUT", cheminDeLaSynthese, 1));
    EXPECT_EQ(corpsDe(dernierePut(cheminDeLaSynthese))["text"], "Correction de n1.");
    EXPECT_EQ(corpsDe(dernierePut(cheminDeLaSynthese))["version"], "3");
    // The new note shows at once, without waiting for the write of the previous one.
    EXPECT_EQ(modele->texte(), u"Synthèse du budget."_qs);
    EXPECT_EQ(modele->versionLue(), u"7"_qs);
    avancer(2000);
    laisserPasser(100);
    // Rien n'est écrit sur n2, et la note quittée garde sa correction.
    EXPECT_EQ(nombre("PUT", "/api/assistant/notes/n2/synthese"), 0u);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/synthese/texte") == "Correction de n1."; }));
    EXPECT_EQ(magasin("/notes/n2/synthese/texte"), "Synthèse du budget.");
}

TEST_F(PanneauModeleTest, uneRedactionSeRelitToutesLesDeuxSecondes) {
    // Makes the server leave the drafting unfinished after the POST, so the model enters the state
    // where it rereads.
    serveur.deposer("/notes/n1/syntheseDifferee", "true");
    // With confirmer, asking only opens a confirmation, and the request leaves at confirmer(). The
    // note is posed again below so that the model sees this action.
    serveur.deposer("/notes/n1/actionSynthese", R"({"action":"regenerer","confirmer":true})");
    modele->poserNote(lire("n1"));
    modele->demander();
    // Deux « Remplacer » de suite : une seule demande.
    modele->confirmer();
    modele->confirmer();
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->enCours(); }));
    EXPECT_EQ(nombre("POST", cheminDeLaSynthese), 1u);
    EXPECT_EQ(corpsDe(requetesSur(cheminDeLaSynthese).back())["ecraser"], true);
    // Le texte d'avant reste, en lecture seule, sans bouton pour régénérer.
    EXPECT_EQ(modele->texte(), u"## Décisions\n\n- Budget validé."_qs);
    EXPECT_FALSE(modele->estRetouchable());
    EXPECT_FALSE(modele->avecRegenerer());
    EXPECT_FALSE(modele->optionsActives());
    serveur.oublierRequetes();
    // Notes were already handed over by now, so the reread is recognised by growth from this
    // count, not by a fixed size.
    const size_t avant = recues.size();
    serveur.deposer("/notes/n1/synthese/etat", R"("en_cours")");
    // One millisecond short of the period: the GET must be missing here and appear after the next
    // avancer(1).
    avancer(1999);
    laisserPasser(50);
    EXPECT_EQ(nombre("GET", cheminDeLaNote), 0u);
    avancer(1);
    ASSERT_TRUE(attendreRequetes("GET", cheminDeLaNote, 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return recues.size() > avant; }));
    // An unfinished state, handed back through the host, starts another wait of 2 s.
    EXPECT_EQ(modele->note().synthese->etat, u"en_cours"_qs);
    EXPECT_TRUE(modele->enCours());
    serveur.deposer("/notes/n1/synthese", R"({"texte":"La nouvelle rédaction.","etat":"prete","version":"9"})");
    // The second period brings the finished text, hence two GETs in total. The 6000 ms that follow
    // would hold three more if rereading had not stopped.
    avancer(2000);
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->texte() == u"La nouvelle rédaction."_qs; }));
    EXPECT_EQ(nombre("GET", cheminDeLaNote), 2u);
    EXPECT_FALSE(modele->enCours());
    EXPECT_EQ(modele->versionLue(), u"9"_qs);
    // Finie : plus de relecture.
    avancer(6000);
    laisserPasser(100);
    EXPECT_EQ(nombre("GET", cheminDeLaNote), 2u);
}

TEST_F(PanneauModeleTest, uneRelectureTardiveNeVaPasALaNoteSuivante) {
    // Read in advance, so the change of note below happens at once, while the slow answer for n1
    // is still pending.
    const NoteDetail n2 = lire("n2");
    // "en_attente" counts as a drafting in progress, just like "en_cours", and starts the
    // rereading.
    serveur.deposer("/notes/n1/synthese/etat", R"("en_attente")");
    modele->poserNote(lire("n1"));
    ASSERT_TRUE(modele->enCours());
    serveur.oublierRequetes();
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(300);
    lente.garderLaReponse = true;
    serveur.scripter("GET", cheminDeLaNote, lente);
    avancer(2000);
    ASSERT_TRUE(attendreRequetes("GET", cheminDeLaNote, 1));
    modele->poserNote(n2);
    // Twice the scripted delay, so the answer for n1 has had time to come back and be discarded
    // before the checks.
    laisserPasser(600);
    EXPECT_TRUE(recues.empty());
    EXPECT_EQ(modele->note().id, u"n2"_qs);
    EXPECT_EQ(modele->texte(), u"Synthèse du budget."_qs);
}

// Replacing overwrites the synthesis, so a correction still waiting for its pause is written
// first. Cancelling the confirmation sends no request for a new one.
TEST_F(PanneauModeleTest, remplacerEcritLaCorrectionPuisDemandeAvecEcrasement) {
    serveur.deposer("/notes/n1/actionSynthese", R"({"action":"regenerer","confirmer":true})");
    modele->poserNote(lire("n1"));
    modele->modifier(u"À garder."_qs);
    modele->demander();
    EXPECT_TRUE(modele->confirmation());
    modele->annulerConfirmation();
    laisserPasser(50);
    EXPECT_EQ(nombre("POST", cheminDeLaSynthese), 0u);
    modele->demander();
    modele->confirmer();
    ASSERT_TRUE(attendreRequetes("POST", cheminDeLaSynthese, 1));
    const auto requetes = requetesSur(cheminDeLaSynthese);
    // Exactly two requests on this path, in the order the server received them: the PUT that saves
    // "À garder.", then the POST that replaces it.
    ASSERT_EQ(requetes.size(), 2u);
    EXPECT_EQ(requetes[0].methode, "PUT");
    EXPECT_EQ(corpsDe(requetes[0])["text"], "À garder.");
    EXPECT_EQ(requetes[1].methode, "POST");
    EXPECT_EQ(corpsDe(requetes[1])["ecraser"], true);
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->texte() == u"Synthèse de « Point »."_qs; }));
}

TEST_F(PanneauModeleTest, laReponseDUneDemandeNeVaPasALaNoteSuivante) {
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(300);
    lente.garderLaReponse = true;
    serveur.scripter("POST", cheminDeLaSynthese, lente);
    const NoteDetail n2 = lire("n2");
    serveur.deposer("/notes/n1/synthese/texte", R"("")");
    modele->poserNote(lire("n1"));
    // The action served for n1 has no confirmer here, so the request leaves without a confirmation
    // step.
    modele->demander();
    ASSERT_TRUE(attendreRequetes("POST", cheminDeLaSynthese, 1));
    modele->poserNote(n2);
    // The gesture is owned by the fixture, not by the model, so the change of note does not
    // destroy it. Its return to rest tells when the request is over.
    ASSERT_TRUE(Tests::attendreQue([&] { return !geste.enVol(); }));
    // The host receives nothing, since adopting the answer for n1 would replace the n2 it now
    // shows.
    EXPECT_TRUE(recues.empty());
    EXPECT_EQ(modele->texte(), u"Synthèse du budget."_qs);
}

// The sentence is assembled from the parts that are known: the drafting part disappears without a
// model, and missing sources read as "la transcription et vos notes". The warning about AI stays
// in both rows.
TEST(PanneauSyntheseMention, provenance) {
    struct Cas {
        const char* nom;
        std::optional<SyntheseNote> synthese;
        QString attendue;
    };
    // Fills the three fields the sentence depends on: the model id, shown by its name, the
    // sources, and the edit date, whose presence adds "modifiée".
    SyntheseNote editee;
    editee.modele = u"m1"_qs;
    editee.sources = EmpreinteSynthese{u"transcription"_qs, {}, {}};
    editee.editedAt = u"2026-01-02"_qs;
    const Cas cas[] = {
        {"modèle connu, transcription seule, modifiée", editee,
         u"Rédigée par Rapide · à partir de : la transcription · modifiée. Quorel utilise l'IA et peut se tromper."_qs},
        {"rien de servi", SyntheseNote{},
         u"à partir de : la transcription et vos notes. Quorel utilise l'IA et peut se tromper."_qs},
    };
    for (const auto& c : cas) {
        // The mention needs neither API, lease nor gesture, just the posed note and the list of
        // models used to turn "m1" into "Rapide".
        PanneauSyntheseModele m(nullptr, nullptr, nullptr);
        m.modeles = [] { return QList<ChatModel>{ChatModel{u"m1"_qs, u"Rapide"_qs}}; };
        NoteDetail n;
        n.id = u"n"_qs;
        n.synthese = c.synthese;
        m.poserNote(n);
        EXPECT_EQ(m.mention(), c.attendue) << c.nom;
    }
}
