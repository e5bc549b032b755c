// La feuille du transfert de contenu, hors écran, contre la doublure : le
// choix de l'organisation et son nom accessible, l'adresse qui garde son
// champ d'une vue à l'autre, ce qui passe à la personne trouvée, la preuve,
// puis un refus dont la ligne est une alerte ; rendue en clair et en sombre.

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ProfilView/TransfertContenuSheet.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>

// Follows the transfer sheet through one complete attempt, without showing it on screen. The test
// acts sometimes on the model and sometimes on the fields, and checks that each new view reaches
// the widgets: organisation, address, person found, proof, then refusal. Reads end asynchronously
// and the address waits on the virtual clock, so each step waits for lecture() or envoi() to fall
// before looking at widgets. Reduced motion is a global setting, turned on in SetUp and put back
// in TearDown.
class TransfertContenuSheetTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        // The signed-in account owns the organisation and Paul is a member, so his address can be
        // found as a recipient.
        serveur.deposer("/organisations/atelier",
                        R"({"id":"atelier","name":"Atelier","membres":{")" + idCompte +
                            R"(":{"role":"owner","email":"zoe@example.org","nom":"Zoé"},)"
                            R"("u-paul":{"role":"member","email":"paul@example.org","nom":"Paul"}}})");
    }
    void TearDown() override {
        // Pending events are handled while the session and the reduced motion setting are still in
        // place.
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
};

TEST_F(TransfertContenuSheetTest, leChoixLAdresseLaPreuvePuisUneAlerte) {
    std::unique_ptr<FeuilleFormulaire> f(TransfertContenuSheet::creer(*session));
    TransfertContenuModele* m = TransfertContenuSheet::modeleDe(f.get());
    ASSERT_TRUE(m);
    // Nothing here starts this read: creating the sheet is enough.
    ASSERT_TRUE(Tests::attendreQue([&] { return m->vue().has_value() && !m->lecture(); }));
    auto* choix = f->findChild<ChoixDOrganisation*>(u"organisations"_qs);
    ASSERT_TRUE(choix);
    EXPECT_EQ(choix->menu()->accessibleName(), u"Choisir une organisation"_qs);
    // isVisibleTo() tells whether the field would appear if the sheet were shown; isVisible()
    // would be false throughout, the sheet being off screen.
    EXPECT_FALSE(f->findChild<SaisieDeFeuille*>(u"adresse"_qs)->isVisibleTo(f.get()));

    m->choisir(u"atelier"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->lecture(); }));
    // Looked up again, so the check bears on the widget of the new view and not on a pointer from
    // the previous one.
    choix = f->findChild<ChoixDOrganisation*>(u"organisations"_qs);
    EXPECT_EQ(choix->menu()->accessibleName(), u"Organisation : Atelier"_qs);
    auto* adresse = f->findChild<SaisieDeFeuille*>(u"adresse"_qs);
    ASSERT_TRUE(adresse->isVisibleTo(f.get()));
    adresse->definirTexte(u"paul@example.org"_qs);
    // The address is read 600 ms after the last change, so the virtual clock is moved by exactly
    // that.
    horloge.avancer(600);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->lecture(); }));
    QApplication::processEvents();
    // Le même champ, toujours rempli, dans la nouvelle vue.
    EXPECT_EQ(f->findChild<SaisieDeFeuille*>(u"adresse"_qs), adresse);
    EXPECT_EQ(adresse->texte(), u"paul@example.org"_qs);
    auto* part = f->findChild<GroupeDeFeuille*>(u"part"_qs);
    ASSERT_TRUE(part);
    EXPECT_TRUE(f->findChild<GroupeDeFeuille*>(u"reste"_qs));
    auto* preuve = f->findChild<SaisieDeFeuille*>(u"preuve"_qs);
    ASSERT_TRUE(preuve);
    EXPECT_TRUE(preuve->secret());
    preuve->definirTexte(u"mon secret"_qs);
    // Choice, recipient and proof are now all present, which is what lights the button.
    EXPECT_TRUE(f->pied()->boutonConfirmer()->actif());
    Theme::imposerAspect(f.get(), Aspect::clair);
    // No window lays the sheet out, so its height is taken from its content before rendering.
    f->resize(600, f->sizeHint().height());
    Rendus::ecrire(f.get(), u"compte-transfert-clair"_qs);

    ReponseScriptee refus;
    refus.statut = 403;
    refus.corps = R"({"error":"Mot de passe incorrect."})";
    serveur.scripter("POST", "/api/assistant/me/transfert", refus);
    m->transferer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->envoi(); }));
    // Lets the widgets catch up with the model before the error line is looked for.
    QApplication::processEvents();
    auto* erreur = f->findChild<MessageErreur*>(u"erreur"_qs);
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->texte()->text(), u"Mot de passe incorrect."_qs);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(erreur);
    ASSERT_TRUE(a);
    // The role makes the line an alert for assistive tools, and its name must carry the same
    // sentence as the visible text.
    EXPECT_EQ(a->role(), QAccessible::AlertMessage);
    EXPECT_EQ(a->text(QAccessible::Name), u"Mot de passe incorrect."_qs);
    // The refusal also clears the proof in the field, not just in the model.
    EXPECT_TRUE(f->findChild<SaisieDeFeuille*>(u"preuve"_qs)->texte().isEmpty());
    Theme::imposerAspect(f.get(), Aspect::sombre);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // Measured again, since the error line has changed the content since the light rendering.
    f->resize(600, f->sizeHint().height());
    Rendus::ecrire(f.get(), u"compte-transfert-sombre"_qs);
}
