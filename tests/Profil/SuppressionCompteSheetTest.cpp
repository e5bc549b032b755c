// La feuille de suppression du compte, hors écran, contre la doublure : ce qui
// part et le champ masqué du mot de passe, puis un refus dont la vue apporte
// un empêchement (le champ s'en va, le message paraît) ; rendue en clair et en sombre.

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/ProfilView/SuppressionCompteSheet.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>

class SuppressionCompteSheetTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        // Fonts and motion are settled before the sheet exists. TearDown runs the last events
        // first, then restores the motion setting, then closes the session.
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
};

TEST_F(SuppressionCompteSheetTest, laPreuvePuisUnEmpechementApporteParUnRefus) {
    // Creating the sheet is enough to start the loading; the checks that follow come before any
    // pass through the event loop, so they see the waiting state.
    std::unique_ptr<FeuilleFormulaire> f(SuppressionCompteSheet::creer(*session));
    SuppressionCompteModele* m = SuppressionCompteSheet::modeleDe(f.get());
    ASSERT_TRUE(m);
    // The sheet is not shown, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the child would appear if the sheet did.
    EXPECT_TRUE(f->findChild<Rouet*>(u"chargement"_qs)->isVisibleTo(f.get()));
    EXPECT_EQ(f->entete()->sousTitre()->text(), u"Chargement…"_qs);
    // vue() is filled by the server's reply; the spinner, the subtitle and the fields below depend
    // on it.
    ASSERT_TRUE(Tests::attendreQue([&] { return m->vue().has_value(); }));
    EXPECT_FALSE(f->findChild<Rouet*>(u"chargement"_qs)->isVisibleTo(f.get()));
    EXPECT_EQ(f->entete()->sousTitre()->text(), u"Votre compte et tout ce qui vous appartient seront effacés."_qs);
    ASSERT_TRUE(f->findChild<GroupeDeFeuille*>(u"emporte"_qs));
    auto* preuve = f->findChild<SaisieDeFeuille*>(u"preuve"_qs);
    ASSERT_TRUE(preuve);
    EXPECT_TRUE(preuve->secret());
    auto* confirmer = f->pied()->boutonConfirmer();
    EXPECT_EQ(confirmer->text(), u"Supprimer définitivement"_qs);
    // The proof is still empty, so deletion cannot be confirmed; any text turns the button on, and
    // its correctness is left to the server.
    EXPECT_FALSE(confirmer->actif());
    preuve->definirTexte(u"mon secret"_qs);
    EXPECT_TRUE(confirmer->actif());
    Theme::imposerAspect(f.get(), Aspect::clair);
    f->resize(480, f->sizeHint().height());
    Rendus::ecrire(f.get(), u"compte-suppression-clair"_qs);

    // Un refus sans vue : la preuve tapée s'efface aussi dans son champ.
    ReponseScriptee non;
    non.statut = 403;
    non.corps = R"({"error":"Mot de passe incorrect."})";
    serveur.scripter("POST", "/api/assistant/me/suppression", non);
    m->supprimer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->envoi(); }));
    // Lets the sheet catch up with the model before its widgets are read.
    QApplication::processEvents();
    EXPECT_EQ(preuve->texte(), QString());
    EXPECT_EQ(f->findChild<MessageErreur*>(u"erreur"_qs)->texte()->text(), u"Mot de passe incorrect."_qs);
    // The refusal has emptied the proof, so it is typed again for the second attempt.
    preuve->definirTexte(u"mon secret"_qs);

    ReponseScriptee refus;
    // This refusal brings a new view of the account: "peut" is false and one obstacle is listed.
    // The view still names a kind of proof, yet the field must go, because the obstacle takes
    // precedence.
    refus.statut = 409;
    refus.corps = R"({"error":"La suppression n'est pas possible pour l'instant.",)"
                  R"("vue":{"peut":false,"description":"Votre compte et tout ce qui vous appartient seront effacés.",)"
                  R"("emporte":["Vos discussions","Vos notes"],"preuve":"mot_de_passe",)"
                  R"("bloquants":[{"code":"p","phrase":"Vous êtes le seul propriétaire de « Atelier »."}]}})";
    serveur.scripter("POST", "/api/assistant/me/suppression", refus);
    m->supprimer();
    // The label changes as soon as supprimer() is called, before any reply.
    EXPECT_EQ(confirmer->text(), u"Suppression…"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->envoi(); }));
    QApplication::processEvents();
    // Searched by name again and not through the earlier pointer, since the field may have been
    // destroyed with the old content.
    EXPECT_FALSE(f->findChild<SaisieDeFeuille*>(u"preuve"_qs));
    ASSERT_TRUE(f->findChild<GroupeDeFeuille*>(u"bloquants"_qs));
    auto* erreur = f->findChild<MessageErreur*>(u"erreur"_qs);
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->texte()->text(), u"La suppression n'est pas possible pour l'instant."_qs);
    // With an obstacle present the button stays off, and there is no field left to turn it on.
    EXPECT_FALSE(confirmer->actif());
    // The dark rendering shows the blocked state, the light one above the state ready to confirm.
    Theme::imposerAspect(f.get(), Aspect::sombre);
    f->resize(480, f->sizeHint().height());
    Rendus::ecrire(f.get(), u"compte-suppression-sombre"_qs);
}
