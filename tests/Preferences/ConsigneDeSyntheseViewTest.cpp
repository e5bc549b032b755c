// La feuille de la consigne de synthèse, hors écran, contre la doublure : la
// section sans son titre, « Enregistrer » qui suit la frappe, les blocs
// dépliables et leur valeur accessible ; rendue en clair et en sombre.

#include "Core/API/API.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>

class ConsigneDeSyntheseViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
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

TEST_F(ConsigneDeSyntheseViewTest, laSectionDansSaFeuille) {
    std::unique_ptr<FeuilleQuorel> f(FeuilleConsigneDeSynthese::creer(&session->api()));
    Theme::imposerAspect(f.get(), Aspect::clair);
    f->resize(600, 900);
    f->setAttribute(Qt::WA_DontShowOnScreen);
    f->show();
    ConsigneDeSyntheseSection* section = FeuilleConsigneDeSynthese::sectionDe(f.get());
    ASSERT_TRUE(section);
    ASSERT_TRUE(Tests::attendreQue([&] { return section->modele()->etat().valeur() != nullptr; }));
    QApplication::processEvents();
    auto* enregistrer = section->findChild<BoutonPrincipal*>(u"enregistrer"_qs);
    ASSERT_TRUE(enregistrer);
    EXPECT_FALSE(enregistrer->isEnabled() && section->modele()->modifie());
    EXPECT_FALSE(section->findChild<QWidget*>(u"retour"_qs));
    section->findChild<ChampTexte*>(u"editeur"_qs)->definirTexte(u"Trois points."_qs);
    EXPECT_TRUE(section->modele()->modifie());
    auto* regles = section->findChild<Depliable*>(u"regles"_qs);
    ASSERT_TRUE(regles);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(regles->rangee());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Value), u"Replié"_qs);
    regles->rangee()->click();
    EXPECT_EQ(a->text(QAccessible::Value), u"Déplié"_qs);
    EXPECT_TRUE(regles->texte()->isVisibleTo(f.get()));
    QApplication::processEvents();
    Rendus::ecrire(f.get(), u"compte-consigne-synthese-clair"_qs);
    Theme::imposerAspect(f.get(), Aspect::sombre);
    QApplication::processEvents();
    Rendus::ecrire(f.get(), u"compte-consigne-synthese-sombre"_qs);
}
