// La feuille « Fichiers de la discussion » hors écran, contre la doublure :
// les rangées servies (nature, taille, pictogramme), « Partager » qui ouvre
// la feuille de partage sur la copie téléchargée, « Retirer » qui fait partir
// la rangée quand la liste relue arrive, la liste vide ; rendus.

#include "Core/Apparence/Format.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Partage/PartageSheet.h"
#include "UI/UsageView/EspaceTravailView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

using J = nlohmann::ordered_json;

namespace {

class EspaceTravailViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        deposerConversation("c1", "Budget");
        serveur.deposer("/espaceDeTravail/c1",
                        J::array({{{"name", "budget.csv"}, {"kind", "attachment"}, {"origin", "user"},
                                   {"bytes", 2048}, {"updatedAt", "2026-01-01T10:00:00Z"}, {"contenu", "a;b"}},
                                  {{"name", "synthese.md"}, {"kind", "file"}, {"origin", "model"}, {"bytes", 0},
                                   {"updatedAt", "2026-01-01T10:01:00Z"}, {"contenu", "# Bilan"}}})
                            .dump());
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    EspaceTravailView* ouvrir(Aspect aspect) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new EspaceTravailView(*session, u"c1"_qs);
        Tests::poserLEcran(*fenetre, vue, {480, 360});
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur() != nullptr; }));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return vue;
    }
    static QString texte(QWidget* rangee, const QString& nom) {
        auto* l = rangee ? rangee->findChild<QLabel*>(nom) : nullptr;
        return l ? l->text() : QString();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(EspaceTravailViewTest, lesRangeesPartagerPuisRetirer) {
    for (const Aspect aspect : {Aspect::sombre, Aspect::clair}) {
        auto* vue = ouvrir(aspect);
        auto* joint = vue->findChild<QWidget*>(u"fichier:budget.csv"_qs);
        auto* produit = vue->findChild<QWidget*>(u"fichier:synthese.md"_qs);
        ASSERT_NE(joint, nullptr);
        ASSERT_NE(produit, nullptr);
        EXPECT_EQ(texte(joint, u"description"_qs), u"Pièce jointe · "_qs + Format::octets(2048));
        // Sans octet, la nature seule ; un fichier produit sans vignette garde le pictogramme du document.
        EXPECT_EQ(texte(produit, u"description"_qs), u"Fichier produit · écrit par l'assistant"_qs);
        EXPECT_NE(joint->findChild<VignettePicto*>(u"trombone"_qs), nullptr);
        EXPECT_NE(produit->findChild<VignettePicto*>(u"document"_qs), nullptr);
        EXPECT_EQ(produit->findChild<QAbstractButton*>(u"partager"_qs)->accessibleName(), u"Partager synthese.md"_qs);
        EXPECT_EQ(joint->findChild<QAbstractButton*>(u"retirer"_qs)->accessibleName(), u"Retirer budget.csv"_qs);
        Rendus::ecrire(fenetre.get(), u"reglages-fichiers-"_qs + Rendus::nomAspect(aspect));
    }
    auto* vue = fenetre->findChild<EspaceTravailView*>();
    // Partager : la copie téléchargée, puis la feuille de partage sur elle.
    vue->findChild<QWidget*>(u"fichier:synthese.md"_qs)->findChild<QAbstractButton*>(u"partager"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->partageOuvert() != nullptr; }));
    auto* partage = vue->partageOuvert()->findChild<PartageSheet*>();
    ASSERT_NE(partage, nullptr);
    EXPECT_EQ(partage->url(), vue->modele()->partage());
    vue->partageOuvert()->close();
    // Retirer : la rangée part avec la liste relue.
    vue->findChild<QWidget*>(u"fichier:budget.csv"_qs)->findChild<QAbstractButton*>(u"retirer"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<QWidget*>(u"fichier:budget.csv"_qs) == nullptr; }));
    EXPECT_NE(vue->findChild<QWidget*>(u"fichier:synthese.md"_qs), nullptr);
    // Le dernier retiré : l'état vide, pas une carte vide.
    vue->findChild<QWidget*>(u"fichier:synthese.md"_qs)->findChild<QAbstractButton*>(u"retirer"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<QWidget*>(u"fichiers"_qs) == nullptr; }));
    EXPECT_NE(vue->findChild<EtatVide*>(), nullptr);
}
