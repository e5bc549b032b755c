// La feuille des filtres contre la doublure : les deux groupes, la facette
// déployée une à la fois, un choix coché, « Tout effacer (N) » qui vide et
// relance, la recherche demandée à la fermeture ; rendue en clair et en sombre.

#include "Core/Recherche/FiltresDeRecherche.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/RechercheView/FiltresSheet.h"
#include "tests/Recherche/BancRecherche.h"
#include "tests/UI/Rendus.h"

namespace {

class FiltresSheetTest : public Tests::BancRecherche {
protected:
    void SetUp() override {
        BancRecherche::SetUp();
        deposerFacettes();
    }
    // Les événements, puis le contenu remplacé vraiment détruit.
    static void traiter() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T = QWidget>
    T* trouver(QWidget* dans, const QString& nom) {
        return dans->findChild<T*>(nom);
    }
};

}  // namespace

TEST_F(FiltresSheetTest, DeploiementChoixEtFermeture) {
    FiltresDeRecherche filtres(api.get());
    int recherches = 0;
    Rendus::Feuille hote(Aspect::clair);
    auto* feuille = new FiltresSheet(
        &filtres, [&] { ++recherches; }, &hote);
    feuille->resize(600, 700);
    hote.show();
    // L'ouverture lit les facettes qui manquent.
    ASSERT_TRUE(Tests::attendreQue([&] { return trouver(feuille, u"nature"_qs) != nullptr; }));
    EXPECT_TRUE(trouver(feuille, FiltresDeRecherche::partagees));
    EXPECT_TRUE(trouver(feuille, FiltresDeRecherche::specifiques));
    EXPECT_FALSE(feuille->boutonAction()->isVisibleTo(feuille));
    // Une facette déployée à la fois.
    trouver<QAbstractButton>(feuille, u"nature"_qs)->click();
    traiter();
    EXPECT_TRUE(trouver(feuille, u"nature=Rapport"_qs));
    trouver<QAbstractButton>(feuille, u"annee"_qs)->click();
    traiter();
    EXPECT_FALSE(trouver(feuille, u"nature=Rapport"_qs));
    ASSERT_TRUE(trouver(feuille, u"annee=2023"_qs));
    trouver<QAbstractButton>(feuille, u"annee=2023"_qs)->click();
    traiter();
    EXPECT_EQ(filtres.filtres(), (QList<ChoixFacette>{{u"annee"_qs, u"2023"_qs}}));
    EXPECT_TRUE(feuille->boutonAction()->isVisibleTo(feuille));
    EXPECT_EQ(feuille->boutonAction()->text(), u"Tout effacer (1)"_qs);
    // Choisir ne lance rien ; « Tout effacer » vide et relance une fois.
    EXPECT_EQ(recherches, 0);
    feuille->boutonAction()->click();
    EXPECT_TRUE(filtres.filtres().isEmpty());
    EXPECT_EQ(recherches, 1);
    EXPECT_FALSE(feuille->boutonAction()->isVisibleTo(feuille));
    // La fermeture relance une fois ; la réouverture part repliée.
    feuille->hide();
    EXPECT_EQ(recherches, 2);
    feuille->show();
    traiter();
    EXPECT_FALSE(filtres.deployee());
    EXPECT_FALSE(trouver(feuille, u"annee=2023"_qs));
    EXPECT_EQ(recherches, 2);
}

TEST_F(FiltresSheetTest, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        FiltresDeRecherche filtres(api.get());
        Tests::attendre(filtres.charger());
        filtres.basculer(u"nature"_qs, u"Contrat"_qs);
        Rendus::Feuille hote(aspect);
        auto* feuille = new FiltresSheet(&filtres, {}, &hote);
        feuille->resize(600, 520);
        hote.resize(feuille->size());
        hote.show();
        filtres.deployer(u"nature"_qs);
        for (int i = 0; i < 3; ++i)
            traiter();
        Rendus::ecrire(feuille, u"recherche-filtres-"_qs + Rendus::nomAspect(aspect));
    }
}
