// L'écran « Personnalités », hors écran, contre la doublure : « Aucune » puis
// les rangées servies, la coche sur celle par défaut, le menu d'une rangée au
// clavier (Maj+F10) qui ouvre la modification, la feuille de création ;
// rendu en clair et en sombre.

#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/PreferencesView/PersonnalitesView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {
// Runs the loop several times so that layouts and repaints queued by one pass are handled by the
// next. It does not wait for the network; attendreQue does that.
void laisserPasser() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
}  // namespace

class PersonnalitesViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        // This setting belongs to Theme and not to the window, so TearDown has to put it back for
        // the tests that follow.
        Theme::definirMouvementReduit(true);
        connecter();
        serveur.deposer(
            "/personnalites/" + idCompte,
            R"({"liste":[{"id":"p1","name":"Juriste","description":"Précise et sobre, elle cite ses sources."},)"
            R"({"id":"p2","name":"Conteuse","description":""}],"parDefaut":"p1"})");
    }
    void TearDown() override {
        // The view was built on *session, so the window holding it must go before the base class
        // takes the bench down.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Returns only once the list is loaded, so callers can read the rows at once. The pointer
    // belongs to the window and dies with fenetre.
    PersonnalitesView* ouvrir(Aspect aspect) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        // Installing the layout on the window makes it the parent of the widgets added below,
        // which is why they are created with a bare new.
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        auto* vue = new PersonnalitesView(*session);
        l->addWidget(vue, 1);
        fenetre->resize(720, 640);
        fenetre->show();
        // ASSERT cannot be used in a function that returns a value; the load is therefore checked
        // with EXPECT.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur() != nullptr; }));
        laisserPasser();
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(PersonnalitesViewTest, lesRangeesLeMenuEtLesFeuilles) {
    PersonnalitesView* vue = ouvrir(Aspect::clair);
    const auto rangees = vue->rangees();
    ASSERT_EQ(rangees.size(), 2);
    EXPECT_TRUE(rangees[0]->parDefaut());
    EXPECT_FALSE(rangees[1]->parDefaut());
    // Conteuse has an empty description, and the row then has no description widget at all, not a
    // blank one.
    EXPECT_FALSE(rangees[1]->findChild<Texte*>(u"description"_qs));
    auto* aucune = vue->findChild<LigneChoix*>(u"aucune"_qs);
    ASSERT_TRUE(aucune);
    bool clicDroit = false;
    // The hint is searched by its wording through all the texts of the view, as part of a longer
    // text if need be.
    for (auto* t : vue->findChildren<Texte*>())
        clicDroit |= t->text().contains(u"Un clic droit sur une ligne permet de la modifier ou de la supprimer."_qs);
    EXPECT_TRUE(clicDroit);
    Rendus::ecrire(fenetre.get(), u"compte-personnalites-clair"_qs);
    Theme::imposerAspect(fenetre.get(), Aspect::sombre);
    laisserPasser();
    Rendus::ecrire(fenetre.get(), u"compte-personnalites-sombre"_qs);

    // Maj+F10 sur une rangée : son menu, dont « Modifier » ouvre la feuille de modification.
    rangees[1]->setFocus();
    QKeyEvent majF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    // sendEvent delivers straight to the row and returns once it is handled, so the event can live
    // on the stack.
    QApplication::sendEvent(rangees[1], &majF10);
    laisserPasser();
    PanneauDeMenu* panneau = nullptr;
    // The menu is looked for among the top-level windows, not under the view; the visibility test
    // leaves out panels that are not showing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = w->findChild<PanneauDeMenu*>(); p && w->isVisible())
            panneau = p;
    ASSERT_TRUE(panneau);
    ASSERT_EQ(panneau->nettoyes().size(), 2);
    EXPECT_EQ(panneau->nettoyes()[0].titre, u"Modifier"_qs);
    EXPECT_TRUE(panneau->nettoyes()[1].destructif);
    // The entry's action is called directly, without a simulated click on the menu.
    panneau->nettoyes()[0].action();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->feuilleEdition()->feuille() != nullptr; }));
    EditionPersonnaliteModele* m = EditionPersonnalite::modeleDe(vue->feuilleEdition()->dialogue());
    ASSERT_TRUE(m);
    // Conteuse is the second row, so the title proves that the menu acted on the row that got the
    // key, not on the first or the default one.
    EXPECT_EQ(m->titre(), u"Modifier « Conteuse »"_qs);
    vue->feuilleEdition()->feuille()->reject();
    laisserPasser();

    vue->findChild<QAbstractButton*>(u"nouvelle"_qs)->click();
    laisserPasser();
    ASSERT_TRUE(vue->feuilleCreation()->feuille());
    // Creation and modification use the same dialog, recognised by its object name; only the sheet
    // that carries it differs.
    EXPECT_EQ(vue->feuilleCreation()->dialogue()->objectName(), u"editionPersonnalite"_qs);
    vue->feuilleCreation()->feuille()->reject();
}
