// « Mes préférences », hors écran, contre la doublure : « Enregistrer » tant
// que le champ diffère, « Enregistré » après un enregistrement, les rangées
// des personnalités et de la charte, la section de synthèse titrée ; rendu
// en clair et en sombre.

#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/PreferencesView/PreferencesView.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

// Nothing is placed on the double here, so the view opens with the account's initial instructions,
// and the field and the saved text start out equal.
class PreferencesViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        // The view refers to *session, so the window is destroyed, and pending events handled,
        // before the bench is taken down.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(PreferencesViewTest, lesConsignesLesRangeesEtLaSection) {
    fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
    auto* l = new QVBoxLayout(fenetre.get());
    l->setContentsMargins(0, 0, 0, 0);
    auto* barre = new BarreDeFenetre;
    l->addWidget(barre);
    Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    auto* vue = new PreferencesView(*session);
    l->addWidget(vue, 1);
    fenetre->resize(760, 1500);
    // isVisible() is true only when the ancestors are shown too, so the visibility checks below
    // depend on this call.
    fenetre->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur() != nullptr; }));
    auto* section = vue->findChild<ConsigneDeSyntheseSection*>();
    ASSERT_TRUE(section);
    // The summary section loads through its own model, apart from that of the view, so each needs
    // its own wait before anything is rendered.
    ASSERT_TRUE(Tests::attendreQue([&] { return section->modele()->etat().valeur() != nullptr; }));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    auto* enregistrer = vue->findChild<QWidget*>(u"enregistrer"_qs);
    auto* enregistre = vue->findChild<QWidget*>(u"enregistre"_qs);
    ASSERT_TRUE(enregistrer && enregistre);
    // Nothing typed and nothing saved yet: neither the button nor the confirmation shows. Both
    // widgets exist from the start and are only hidden.
    EXPECT_FALSE(enregistrer->isVisible());
    EXPECT_FALSE(enregistre->isVisible());
    EXPECT_TRUE(vue->findChild<QAbstractButton*>(u"mesPersonnalites"_qs));
    EXPECT_TRUE(vue->findChild<QAbstractButton*>(u"charteDesLivrables"_qs));
    vue->findChild<ChampTexte*>(u"consignes"_qs)->definirTexte(u"Réponds en trois phrases."_qs);
    // Checked before the event loop runs again: the button must appear as soon as the text differs
    // from the saved one.
    EXPECT_TRUE(enregistrer->isVisible());
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    Rendus::ecrire(fenetre.get(), u"compte-preferences-clair"_qs);
    // The widget was fetched as a plain QWidget for the visibility checks; clicking needs the
    // button type.
    qobject_cast<QAbstractButton*>(enregistrer)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele()->enregistre(); }));
    // The model reports the save first; this pass lets the view finish handling it before the two
    // widgets are checked for having swapped.
    QApplication::processEvents();
    EXPECT_FALSE(enregistrer->isVisible());
    EXPECT_TRUE(enregistre->isVisible());
    Theme::imposerAspect(fenetre.get(), Aspect::sombre);
    QApplication::processEvents();
    Rendus::ecrire(fenetre.get(), u"compte-preferences-sombre"_qs);
}
