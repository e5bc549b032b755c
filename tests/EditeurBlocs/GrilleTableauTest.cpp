#include "Banc.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/EditeurBlocs/GrilleTableau.h"

#include <QtWidgets/QLineEdit>

namespace {

struct Grille : Rendus::AvecHorloge {
    Rendus::Feuille feuille{Aspect::clair};
    Liaison<BlocNote> bloc;
    Liaison<bool> focus;
    Liaison<MiseEnPageNote> mep;
    GrilleTableau* grille = nullptr;
    int ecritures = 0;

    GrilleTableau* creer(const QString& texte) {
        BlocNote b;
        b.nature = NatureBloc::tableau;
        b.texte = texte;
        bloc.definir(b);
        QObject::connect(&bloc, &LiaisonBase::change, &feuille, [this] { ++ecritures; });
        grille = new GrilleTableau(&bloc, &focus, 2, &mep, &feuille);
        feuille.resize(600, 300);
        grille->setGeometry(0, 0, 600, grille->sizeHint().height());
        feuille.show();
        QApplication::processEvents();
        return grille;
    }
    QStringList titres() {
        QStringList t;
        for (const ElementMenu& e : grille->elements())
            if (e.genre == ElementMenu::Genre::action)
                t << e.titre;
        return t;
    }
};

const QString troisLignes = u"| A | B |\n| --- | --- |\n| a1 | b1 |\n| a2 | b2 |\n"_qs;

}  // namespace

TEST_F(Grille, montrerNEcritRien) {
    // Une forme qui n'est pas celle du sérialiseur reste telle quelle tant qu'on ne modifie rien.
    const QString brut = u"|A|B|\n|-|-|\n|1|\n"_qs;
    creer(brut);
    EXPECT_EQ(bloc.valeur().texte, brut);
    EXPECT_EQ(ecritures, 0);
    ASSERT_EQ(grille->cellules().size(), 2);
    EXPECT_EQ(grille->cellules()[1].size(), 1);
    EXPECT_TRUE(grille->cellules()[0][0]->entete());
    EXPECT_FALSE(grille->cellules()[1][0]->entete());
    // Seule la première ligne a des poignées.
    EXPECT_NE(grille->cellules()[0][1]->poignee(), nullptr);
    EXPECT_EQ(grille->cellules()[1][0]->poignee(), nullptr);
}

TEST_F(Grille, uneFrappeRecritLeTableauEnFormeNormale) {
    creer(u"|A|B|\n|-|-|\n|1|\n"_qs);
    auto* champ = grille->cellules()[1][0]->champ();
    QTest::mouseClick(champ, Qt::LeftButton);
    champ->setFocus();
    QTest::keyClicks(champ, "x");
    EXPECT_EQ(grille->cellule(), (CelluleCourante{1, 0}));
    EXPECT_EQ(ecritures, 1);
    EXPECT_EQ(bloc.valeur().texte, serialiserTableau({{"A", "B"}, {"1x", ""}}));
    // La saisie reprend dans la cellule qui remplace l'ancienne.
    EXPECT_EQ(grille->cellules()[1][0]->champ()->text(), "1x");
    // Une cellule hors du tableau : rien.
    grille->ecrire("z", 5, 0);
    EXPECT_EQ(ecritures, 1);
}

TEST_F(Grille, lesEntreesDuMenuSelonLaCellule) {
    creer(u"| A |\n| --- |\n"_qs);
    // Une seule ligne, une seule colonne : l'en-tête seulement.
    EXPECT_EQ(titres(), QStringList{"Ligne d'en-tête"});
    creer(troisLignes);
    EXPECT_EQ(titres(), (QStringList{"Déplacer la colonne à droite", "Supprimer cette colonne", "Ligne d'en-tête"}));
    grille->choisir(1, 1);
    EXPECT_EQ(titres(), (QStringList{"Descendre la ligne", "Déplacer la colonne à gauche", "Supprimer cette ligne",
                                     "Supprimer cette colonne", "Ligne d'en-tête"}));
    grille->choisir(2, 0);
    EXPECT_EQ(titres().first(), "Monter la ligne");
    // Après nettoyage, un menu sans déplacement s'ouvre sur la suppression.
    grille->choisir(0, 0);
    PanneauDeMenu panneau(grille->elements(), {});
    EXPECT_EQ(panneau.nettoyes().first().titre, "Déplacer la colonne à droite");
}

TEST_F(Grille, deplacerEtRetirer) {
    creer(troisLignes);
    grille->choisir(1, 0);
    grille->deplacerLigne(-1);  // la ligne d'en-tête ne se déplace pas
    EXPECT_EQ(bloc.valeur().texte, troisLignes);
    EXPECT_EQ(grille->cellule(), (CelluleCourante{1, 0}));
    grille->deplacerLigne(1);
    EXPECT_EQ(grille->lignes(), (LignesDeTableau{{"A", "B"}, {"a2", "b2"}, {"a1", "b1"}}));
    EXPECT_EQ(grille->cellule(), (CelluleCourante{2, 0}));
    grille->deplacerColonne(1);
    EXPECT_EQ(grille->lignes()[0], (QStringList{"B", "A"}));
    EXPECT_EQ(grille->cellule(), (CelluleCourante{2, 1}));
    grille->retirerLigne();
    EXPECT_EQ(grille->lignes().size(), 2);
    EXPECT_EQ(grille->cellule(), (CelluleCourante{1, 1}));
    grille->retirerColonne();
    EXPECT_EQ(grille->lignes(), (LignesDeTableau{{"B"}, {"b2"}}));
    EXPECT_EQ(grille->cellule(), (CelluleCourante{1, 0}));
    // La dernière colonne et la ligne d'en-tête restent.
    grille->retirerColonne();
    grille->choisir(0, 0);
    grille->retirerLigne();
    EXPECT_EQ(grille->lignes(), (LignesDeTableau{{"B"}, {"b2"}}));
    grille->ajouterLigne();
    grille->ajouterColonne();
    EXPECT_EQ(grille->lignes(), (LignesDeTableau{{"B", ""}, {"b2", ""}, {"", ""}}));
}

TEST_F(Grille, largeursDesColonnes) {
    creer(troisLignes);
    EXPECT_EQ(grille->largeur(0), 120);
    grille->tirer(0, 10.5, false);
    EXPECT_EQ(grille->largeur(0), 131);
    // Le glissement part toujours de la largeur prise au début.
    grille->tirer(0, -100, false);
    EXPECT_EQ(grille->largeur(0), 48);
    grille->tirer(0, 2000, true);
    EXPECT_EQ(grille->largeur(0), 960);
    EXPECT_EQ(mep.valeur().largeurs(2, 2), (QList<double>{960, 0}));
    EXPECT_EQ(grille->largeur(1), 120);
    EXPECT_EQ(grille->cellules()[2][0]->largeur(), 960);
    // Un nouveau glissement repart de 960.
    grille->tirer(0, -10, true);
    EXPECT_EQ(grille->largeur(0), 950);
    // Une colonne de plus : les largeurs gardées ne valent plus.
    grille->ajouterColonne();
    EXPECT_EQ(grille->largeur(0), 120);
    grille->tirer(2, 30, true);
    EXPECT_EQ(mep.valeur().largeurs(2, 3), (QList<double>{0, 0, 150}));
    EXPECT_EQ(grille->largeur(0), 120);
    // Le tableau garde son texte : les largeurs vivent dans la mise en page.
    EXPECT_EQ(grille->lignes().size(), 3);
}

TEST_F(Grille, ligneDEnTeteEtMenuAuClavier) {
    creer(troisLignes);
    grille->choisir(1, 0);
    auto* menu = grille->menu();
    EXPECT_EQ(menu->accessibleName(), "Actions de la ligne et de la colonne");
    menu->setFocus();
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(menu->ouvert());
    auto* panneau = menu->volet()->findChild<PanneauDeMenu*>();
    ASSERT_NE(panneau, nullptr);
    // « Descendre la ligne » vient en premier.
    panneau->definirSelection(std::nullopt);
    QTest::keyClick(panneau, Qt::Key_Down);
    QTest::keyClick(panneau, Qt::Key_Return);
    horloge.avancer(250);
    EXPECT_EQ(grille->lignes()[2], (QStringList{"a1", "b1"}));
    // « Ligne d'en-tête », la dernière entrée, ne touche pas au texte.
    const QString avant = bloc.valeur().texte;
    QTest::keyClick(menu, Qt::Key_Return);
    panneau = menu->volet()->findChild<PanneauDeMenu*>();
    panneau->definirSelection(std::nullopt);
    QTest::keyClick(panneau, Qt::Key_Up);
    QTest::keyClick(panneau, Qt::Key_Return);
    horloge.avancer(250);
    EXPECT_TRUE(bloc.valeur().sansEntete);
    EXPECT_EQ(bloc.valeur().texte, avant);
    EXPECT_FALSE(grille->cellules()[0][0]->entete());
    // Les boutons de la barre.
    grille->boutonLigne()->click();
    EXPECT_EQ(grille->lignes().size(), 4);
}
