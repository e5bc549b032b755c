// La page « Mes espaces » à l'écran, hors écran, contre la doublure : les
// rangées servies (nom et rôle), l'actif marqué, le rouet sur la rangée du
// passage pendant que l'actif garde sa coche, la feuille de création menée au
// clavier qui pose la liste rendue ; rendus.

#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/EspacesView/EspacesView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Drives the workspaces page against the scripted server double, checking the rows, the check mark
// of the active one, a switch and a creation. Each test calls ouvrir, which puts a new view in the
// sheet held by fenetre and returns after waiting for rows; rangee then finds widgets by object
// name. A later ouvrir replaces the sheet, so pointers taken from the earlier view must be
// dropped.
class EspacesViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        // Set before connecter so that the session opens with both memberships and o1 as the
        // active one, which the first test relies on.
        membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The sheet goes before BancSession::TearDown because the view was built on *session.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    EspacesView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new EspacesView(*session);
        Tests::poserLEcran(*fenetre, vue, {720, 720});
        // An ASSERT macro needs a void function, so this method, which returns the view, can only
        // use EXPECT; after a timeout the caller goes on and rangee gives null.
        EXPECT_TRUE(Tests::attendreQue([&] { return !vue->rangees().isEmpty(); }));
        tours();
        return vue;
    }
    static void tours() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Reads the row list again at each call, so the tests don't hold a row pointer across a
    // refresh. An unknown id gives null.
    static QWidget* rangee(EspacesView* vue, const QString& id) {
        for (QWidget* r : vue->rangees())
            if (r->objectName() == u"espace:"_qs + id)
                return r;
        return nullptr;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(EspacesViewTest, lesRangeesEtLePassage) {
    auto* vue = ouvrir();
    ASSERT_NE(rangee(vue, u"o1"_qs), nullptr);
    ASSERT_NE(rangee(vue, u"o2"_qs), nullptr);
    EXPECT_EQ(rangee(vue, u"o2"_qs)->accessibleName(), u"Acme, Propriétaire"_qs);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(rangee(vue, u"o1"_qs))->isChecked());
    EXPECT_NE(rangee(vue, u"o1"_qs)->findChild<PictoVue*>(u"coche"_qs), nullptr);
    EXPECT_EQ(rangee(vue, u"o2"_qs)->findChild<PictoVue*>(u"coche"_qs), nullptr);
    Rendus::ecrire(fenetre.get(), u"reglages-espaces-clair"_qs);

    ReponseScriptee lente;
    lente.garderLaReponse = true;
    // The reply is held back for 400 ms so that the spinner can be seen before the switch ends.
    lente.delai = std::chrono::milliseconds(400);
    serveur.scripter("POST", "/api/assistant/espaces", lente);
    qobject_cast<QAbstractButton*>(rangee(vue, u"o2"_qs))->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(vue, u"o2"_qs)->findChild<Rouet*>(u"rouet"_qs); }));
    // Pendant le passage, l'actif garde sa coche.
    EXPECT_NE(rangee(vue, u"o1"_qs)->findChild<PictoVue*>(u"coche"_qs), nullptr);
    // The row is looked up and tested for null at each try, so a list in the middle of a change
    // counts as not ready.
    ASSERT_TRUE(Tests::attendreQue([&] {
        QWidget* r = rangee(vue, u"o2"_qs);
        return r && r->findChild<PictoVue*>(u"coche"_qs);
    }, 5000));
    EXPECT_EQ(rangee(vue, u"o1"_qs)->findChild<PictoVue*>(u"coche"_qs), nullptr);
    vue = ouvrir(Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"reglages-espaces-sombre"_qs);
}

TEST_F(EspacesViewTest, laCreationAuClavier) {
    auto* vue = ouvrir();
    vue->charge()->vue()->findChild<BoutonDiscret*>(u"nouvelle"_qs)->click();
    tours();
    auto* feuille = qobject_cast<FeuilleFormulaire*>(vue->creation()->dialogue());
    ASSERT_NE(feuille, nullptr);
    EXPECT_TRUE(feuille->aLaMoyenne()) << "la feuille s'ouvre à la hauteur moyenne";
    auto* saisie = feuille->findChild<SaisieDeFeuille*>(u"nom"_qs);
    ASSERT_NE(saisie, nullptr);
    auto* ligne = saisie->findChild<QLineEdit*>();
    ASSERT_NE(ligne, nullptr);
    // The spaces around the name are deliberate input: the body checked below must carry the
    // trimmed name.
    ligne->setText(u" Atelier Lumière "_qs);
    Rendus::ecrire(feuille, u"reglages-espaces-nouvelle-clair"_qs);
    Theme::imposerAspect(feuille, Aspect::sombre);
    Rendus::ecrire(feuille, u"reglages-espaces-nouvelle-sombre"_qs);
    Theme::imposerAspect(feuille, Aspect::clair);
    Tests::touche(ligne, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->creation()->dialogue(); }, 5000));
    tours();
    EXPECT_EQ(corpsDe(derniere("/api/assistant/espaces/nouveau")), nlohmann::ordered_json({{"nom", "Atelier Lumière"}}));
    // La liste rendue par la création, dès la feuille fermée.
    bool trouvee = false;
    // Only the start is compared because the accessible name goes on with the role, as in "Acme,
    // Propriétaire".
    for (QWidget* r : vue->rangees())
        trouvee = trouvee || r->accessibleName().startsWith(u"Atelier Lumière"_qs);
    EXPECT_TRUE(trouvee);
}
