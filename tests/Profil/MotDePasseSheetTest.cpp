// La feuille du mot de passe, hors écran, contre la doublure : les champs de
// chaque forme (masqués, le focus où il faut), le bouton qui suit le seuil,
// le message d'un refus au-dessus des champs ; rendue en clair et en sombre.

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/ProfilView/MotDePasseSheet.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>

namespace {

// Three passes instead of one, because handling an event can post another. processEvents returns
// once nothing is pending, so this waits for no timer or network reply; attendreQue does that.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

class MotDePasseSheetTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        // Fonts and reduced motion are set before any sheet is created, so both forms are built
        // and rendered under the same settings.
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        // Remaining events run while the session is still up, then the motion setting, which
        // outlives the test object, goes back to false.
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
};

TEST_F(MotDePasseSheetTest, lesDeuxFormesEtLeMessageDUnRefus) {
    for (const bool aUnMotDePasse : {true, false}) {
        // The test owns each sheet, and the unique_ptr destroys it at the end of the turn, before
        // the session goes away.
        std::unique_ptr<FeuilleFormulaire> f(MotDePasseSheet::creer(*session, aUnMotDePasse, u"Google"_qs, {}));
        auto* nouveau = f->findChild<SaisieDeFeuille*>(u"nouveau"_qs);
        auto* ancien = f->findChild<SaisieDeFeuille*>(u"ancien"_qs);
        ASSERT_TRUE(nouveau);
        EXPECT_TRUE(nouveau->secret());
        // findChild gives null when no child bears the name, so this one comparison covers both
        // forms: field present for a change, absent for a definition.
        EXPECT_EQ(ancien != nullptr, aUnMotDePasse);
        if (ancien) {
            EXPECT_TRUE(ancien->secret());
        }
        MotDePasseModele* m = MotDePasseSheet::modeleDe(f.get());
        ASSERT_TRUE(m);
        // Seven characters leave the action off and the eighth turns it on. The text goes in
        // through the field, which also proves that the field feeds the model. In the change form
        // the current password is still empty here, so it does not hold the button back.
        nouveau->definirTexte(u"1234567"_qs);
        EXPECT_FALSE(m->actionActive());
        nouveau->definirTexte(u"12345678"_qs);
        EXPECT_TRUE(m->actionActive());
        Theme::imposerAspect(f.get(), Aspect::clair);
        // The sheet is not shown, so it gets its size by hand: fixed width, and the height its own
        // content asks for.
        f->resize(480, f->sizeHint().height());
        Rendus::ecrire(f.get(),
                       aUnMotDePasse ? u"compte-mot-de-passe-clair"_qs : u"compte-mot-de-passe-definir-clair"_qs);
    }

    // Un refus : le message paraît au-dessus des champs, les champs gardent leur texte.
    ReponseScriptee refus;
    refus.statut = 403;
    refus.corps = R"({"message":"Le mot de passe actuel est incorrect."})";
    // The reply is scripted before valider, so the request finds it waiting.
    serveur.scripter("POST", "/api/assistant/me/motdepasse", refus);
    std::unique_ptr<FeuilleFormulaire> f(MotDePasseSheet::creer(*session, true, {}, {}));
    MotDePasseModele* m = MotDePasseSheet::modeleDe(f.get());
    f->findChild<SaisieDeFeuille*>(u"ancien"_qs)->definirTexte(u"pas le bon"_qs);
    f->findChild<SaisieDeFeuille*>(u"nouveau"_qs)->definirTexte(u"un tout autre secret"_qs);
    m->valider();
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->envoi(); }));
    // envoi() falling says that the model is done; the extra passes let the sheet bring its
    // widgets up to date before the message is looked up.
    tours();
    auto* erreur = f->findChild<MessageErreur*>(u"erreur"_qs);
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->texte()->text(), u"Le mot de passe actuel est incorrect."_qs);
    EXPECT_EQ(f->findChild<SaisieDeFeuille*>(u"ancien"_qs)->texte(), u"pas le bon"_qs);
    // The same sheet, still showing its refusal, gives the dark rendering.
    Theme::imposerAspect(f.get(), Aspect::sombre);
    f->resize(480, f->sizeHint().height());
    Rendus::ecrire(f.get(), u"compte-mot-de-passe-sombre"_qs);
}
