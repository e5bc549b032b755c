// L'écran « Charte », hors écran, contre la doublure : le squelette sans
// charte puis les champs quand elle arrive, l'invite grise de l'héritée,
// l'aperçu nommé qui suit la frappe, la confirmation du retour au défaut ;
// rendu en clair et en sombre.

#include "Core/API/API.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/PreferencesView/CharteView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {
// Drives the charter screen in an offscreen window, from its skeleton to the confirmation of a
// reset, and writes a light and a dark render. ouvrir() builds the window, and the test then acts
// on the view's model or on widgets found by name. Between steps, tours() runs the event loop
// three times, so events posted while handling others are dealt with too.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
}  // namespace

class CharteViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        // A process-wide setting, which TearDown has to put back for the tests that follow.
        Theme::definirMouvementReduit(true);
        connecter();
    }
    // The view refers to the session, so the window goes first and the base class, called last,
    // can then end the session.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Without a charter the view shows its skeleton. The returned view belongs to the window and
    // is valid until fenetre is reset.
    CharteView* ouvrir(Aspect aspect, std::optional<CharteLivrables> charte) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        auto* vue = new CharteView(*session, std::move(charte), {});
        l->addWidget(vue, 1);
        fenetre->resize(720, 760);
        fenetre->show();
        tours();
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(CharteViewTest, leSqueletteLesChampsEtLaConfirmation) {
    CharteView* vue = ouvrir(Aspect::clair, std::nullopt);
    EXPECT_TRUE(vue->findChild<Squelette*>());
    // The save button does not exist yet, as opposed to being disabled.
    EXPECT_FALSE(vue->findChild<QWidget*>(u"enregistrer"_qs));

    // Hands the charter straight to the model, as a late arrival would; the view must replace its
    // skeleton by itself.
    vue->modele()->definirCharte(attendre(session->api().charteLivrables(&proprietaire)));
    tours();
    auto* primaire = vue->findChild<ChampHerite*>(u"primaire"_qs);
    ASSERT_TRUE(primaire);
    EXPECT_EQ(primaire->champ()->ligne()->placeholderText(), vue->modele()->heritePrimaire());
    ASSERT_TRUE(primaire->apercu());
    EXPECT_EQ(primaire->apercu()->accessibleName(), u"Aperçu de Couleur principale"_qs);
    // The footer is text, so it has no colour preview.
    EXPECT_FALSE(vue->findChild<ChampHerite*>(u"pied"_qs)->apercu());
    // Typed through the widget, so both the model and the effective colour must follow.
    vue->findChild<ChampHerite*>(u"accent"_qs)->champ()->definirTexte(u"#E07A2E"_qs);
    EXPECT_EQ(vue->modele()->accent(), u"#E07A2E"_qs);
    EXPECT_EQ(vue->findChild<ChampHerite*>(u"accent"_qs)->effective(), u"#E07A2E"_qs);
    tours();
    Rendus::ecrire(fenetre.get(), u"compte-charte-clair"_qs);
    // Changes the aspect of the same window, so the dark render shows the same typed accent.
    Theme::imposerAspect(fenetre.get(), Aspect::sombre);
    tours();
    Rendus::ecrire(fenetre.get(), u"compte-charte-sombre"_qs);

    vue->findChild<QAbstractButton*>(u"retour"_qs)->click();
    tours();
    ASSERT_TRUE(vue->confirmation()->feuille());
    // Turns the confirmation down, so the reset is not confirmed.
    vue->confirmation()->feuille()->reject();
}
