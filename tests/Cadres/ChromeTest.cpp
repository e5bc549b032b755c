/*
 * Follows context values down the widget tree: Chrome::poser attaches one field to a widget,
 * Chrome::valeurs resolves what a widget sees from itself and its ancestors, and Chrome::suivre
 * reports changes. The sheet and stack tests build on this, since a pushed screen closes when the
 * generation posted above it differs from the one it was pushed under. Pushes and closings are
 * followed by tour() in most places, so that queued work is done before the depth is read. The
 * last tests cover plain values: tokens, thread requests and tabs.
 */
#include "Commun.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"

#include <QtCore/QSet>
#include <QtWidgets/QVBoxLayout>

using namespace Cadres;

namespace {
class ChromeFixture : public Fixture {
protected:
    // La colonne de détail, à la génération donnée, et sa pile de navigation.
    struct Colonne {
        QWidget* vue;
        PileDeNavigation* pile;
    };
    // The stack is a child of the column, so deleting the column also takes the stack and its
    // screens. Screens must be pushed after this returns to start under the given generation.
    Colonne colonneAvecSaPile(int generation) {
        auto* colonne = new QWidget(fenetre.get());
        colonne->resize(600, 400);
        auto* l = new QVBoxLayout(colonne);
        auto* pile = new PileDeNavigation(new QWidget, false, colonne);
        l->addWidget(pile);
        colonne->show();
        Chrome::poser(colonne, &Chrome::Poses::generationDetail, generation);
        return {colonne, pile};
    }
};
}  // namespace

TEST_F(ChromeFixture, sansCadreToutEstAuDefaut) {
    // A lone widget with nothing posted on it or above it: flags read false, the generation is 0,
    // and the callbacks are empty functions, which convert to false.
    QWidget seule;
    const Chrome::Valeurs v = Chrome::valeurs(&seule);
    EXPECT_FALSE(v.dansUneFeuille);
    EXPECT_FALSE(v.fermerLaFeuille);
    EXPECT_FALSE(v.estPousse);
    EXPECT_EQ(v.generationDetail, 0);
    EXPECT_FALSE(v.colonneDeDetail);
    EXPECT_FALSE(v.dansBarreDeFenetre);
    EXPECT_FALSE(v.commandeDansLaBarre);
    EXPECT_FALSE(v.ouvrirFil);
    EXPECT_FALSE(v.allerALOnglet);
    EXPECT_FALSE(v.noteCentree);
    EXPECT_FALSE(v.barre);
}

TEST_F(ChromeFixture, laPoseLaPlusProcheLEmporteEtSeRetire) {
    QWidget haut;
    auto* milieu = new QWidget(&haut);
    auto* bas = new QWidget(milieu);
    Chrome::poser(&haut, &Chrome::Poses::colonneDeDetail, true);
    Chrome::poser(&haut, &Chrome::Poses::generationDetail, 3);
    EXPECT_TRUE(Chrome::valeurs(bas).colonneDeDetail);
    // The nearer pose hides the upper one for this field alone: bas still reads generation 3 from
    // haut. It does not travel upwards either, so haut keeps its own true.
    Chrome::poser(milieu, &Chrome::Poses::colonneDeDetail, false);
    EXPECT_FALSE(Chrome::valeurs(bas).colonneDeDetail);
    EXPECT_TRUE(Chrome::valeurs(&haut).colonneDeDetail);
    EXPECT_EQ(Chrome::valeurs(bas).generationDetail, 3);
    // Removing a pose is not the same as posting false: once it is gone, the search goes on to
    // haut and finds true again.
    Chrome::retirer(milieu, &Chrome::Poses::colonneDeDetail);
    EXPECT_TRUE(Chrome::valeurs(bas).colonneDeDetail);

    // Le téléphone coupe la colonne de détail ; faux ne change rien.
    auto* enfant = new QWidget(bas);
    Chrome::enfantAuTelephone(bas, false);
    EXPECT_TRUE(Chrome::valeurs(enfant).colonneDeDetail);
    Chrome::enfantAuTelephone(bas, true);
    EXPECT_FALSE(Chrome::valeurs(enfant).colonneDeDetail);
}

TEST_F(ChromeFixture, leSuiviApprendLesPosesAuDessus) {
    QWidget haut;
    auto* bas = new QWidget(&haut);
    QList<int> vues;
    Chrome::suivre(bas, [&](const Chrome::Valeurs& v) { vues << v.generationDetail; });
    // The widget is never shown, so it is polished by hand, as a first display would do.
    bas->ensurePolished();
    Chrome::poser(&haut, &Chrome::Poses::generationDetail, 7);
    Chrome::poser(&haut, &Chrome::Poses::generationDetail, 7);  // rien ne change
    QWidget ailleurs;
    Chrome::poser(&ailleurs, &Chrome::Poses::generationDetail, 9);  // pas au-dessus
    // The two entries are the starting value 0 and the change to 7. A duplicate notification, or
    // one from the unrelated tree, would lengthen the list.
    EXPECT_EQ(vues, (QList<int>{0, 7}));
}

TEST_F(ChromeFixture, feuilleEnPileFermeeDepuisTroisNiveaux) {
    auto* racine = new QWidget;
    auto* feuille = new FeuilleEnPile(TailleDeFeuille::moyenne, racine);
    // The sheet may be destroyed when it closes, so it is held by a QPointer; ouverte() counts
    // both a null pointer and a hidden sheet as closed.
    QPointer<FeuilleModale> f = feuille->presenterSur(fenetre.get());
    tour();
    const Chrome::Valeurs v = Chrome::valeurs(racine);
    EXPECT_TRUE(v.dansUneFeuille);
    ASSERT_TRUE(v.fermerLaFeuille);
    EXPECT_FALSE(v.estPousse);

    QWidget* depuis = racine;
    QWidget* dernier = nullptr;
    for (int i = 0; i < 3; ++i) {
        dernier = new QWidget;
        // Each screen is pushed from the one before it, not from the root, so the stack has to be
        // found from any level. The root plus three pushes give a depth of 4.
        Navigation::pousser(depuis, dernier);
        depuis = dernier;
    }
    tour();
    EXPECT_EQ(feuille->pile()->profondeur(), 4);
    const Chrome::Valeurs p = Chrome::valeurs(dernier);
    EXPECT_TRUE(p.estPousse);
    // A pushed screen no longer counts as being directly in a sheet, yet it still inherits the
    // closing function, which is how the whole sheet can be dismissed from the fourth level.
    EXPECT_FALSE(p.dansUneFeuille);
    ASSERT_TRUE(p.fermerLaFeuille);
    p.fermerLaFeuille();
    tour();
    EXPECT_FALSE(ouverte(f));
}

TEST_F(ChromeFixture, lEcranPousseSeFermeQuandLaGenerationChange) {
    const auto [colonne, pile] = colonneAvecSaPile(7);

    auto* a = new QWidget;
    Navigation::pousser(pile->racine(), a);
    tour();
    ASSERT_EQ(pile->profondeur(), 2);
    auto* b = new QWidget;
    Navigation::pousser(a, b);
    tour();
    // Aller et venir sans toucher la barre ne ferme rien.
    pile->revenir();
    tour();
    EXPECT_EQ(pile->profondeur(), 2);
    // Posting the same generation again must be harmless: the screen was pushed under 7 and still
    // sees 7.
    Chrome::poser(colonne, &Chrome::Poses::generationDetail, 7);
    EXPECT_EQ(pile->profondeur(), 2);

    // Moving from 7 to 8 makes the remaining pushed screen out of date, so the depth falls from 2
    // to 1 while the root stays.
    Chrome::poser(colonne, &Chrome::Poses::generationDetail, 8);
    tour();
    EXPECT_EQ(pile->profondeur(), 1);
    // Poussé après le changement : il reste.
    auto* c = new QWidget;
    Navigation::pousser(pile->racine(), c);
    tour();
    Chrome::poser(colonne, &Chrome::Poses::generationDetail, 8);
    tour();
    EXPECT_EQ(pile->profondeur(), 2);
    EXPECT_TRUE(FermerQuandLaBarreChange::doitFermer(7, 8));
    EXPECT_FALSE(FermerQuandLaBarreChange::doitFermer(8, 8));
    // With no generation recorded there is nothing to compare with, so the answer is to stay open.
    EXPECT_FALSE(FermerQuandLaBarreChange::doitFermer(std::nullopt, 8));
}

// La barre latérale vide la pile de la colonne avant de changer de génération :
// les écrans retirés, qui attendent leur destruction, apprennent encore la
// nouvelle génération. Ni eux ni un écran poussé par-dessus ne ferment la fenêtre.
TEST_F(ChromeFixture, unEcranDejaRetireNeFermeJamaisSaFenetre) {
    enum class Avant { pileVidee, deuxPoussesSansVider, fermerUnRetire };
    // The three turns cover a stack emptied before the change, two pushed screens that both learn
    // of the change while still stacked, and a close request sent to a screen that has already
    // been popped.
    for (const Avant avant : {Avant::pileVidee, Avant::deuxPoussesSansVider, Avant::fermerUnRetire}) {
        const auto [colonne, pile] = colonneAvecSaPile(1);
        auto* a = new QWidget;
        Navigation::pousser(pile->racine(), a);
        tour();
        auto* b = new QWidget;
        Navigation::pousser(a, b);
        tour();
        ASSERT_EQ(pile->profondeur(), 3);
        QPointer<QWidget> retire = b;
        if (avant == Avant::pileVidee) {
            pile->revenirALaRacine();
            Chrome::poser(colonne, &Chrome::Poses::generationDetail, 2);
        } else if (avant == Avant::deuxPoussesSansVider) {
            Chrome::poser(colonne, &Chrome::Poses::generationDetail, 2);
        } else {
            pile->revenir();
            // b has left the stack but is not destroyed yet. Closing it must neither pop a in its
            // place nor climb up to the window.
            Navigation::fermer(b);
        }
        EXPECT_TRUE(fenetre->isVisible()) << int(avant);
        // Three levels minus the one popped by hand leave 2 in the last case; the other two cases
        // go back to the root alone, hence 1.
        EXPECT_EQ(pile->profondeur(), avant == Avant::fermerUnRetire ? 2 : 1) << int(avant);
        // Les écrans retirés partent au tour suivant.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Outside a running event loop, processEvents() leaves deferred deletions pending, so this
        // pointer becomes null only thanks to the explicit flush just above.
        EXPECT_FALSE(retire) << int(avant);
        EXPECT_TRUE(fenetre->isVisible()) << int(avant);
        delete colonne;
        fenetre->show();
    }
}

// Une feuille hérite de la vue qui l'a présentée ; détruite avant elle (l'espace
// changé défait les écrans), la feuille hérite de sa fenêtre, sans lire la vue morte.
TEST_F(ChromeFixture, laFeuilleSurvitALaVueQuiLaPresentee) {
    auto* vue = new QWidget(fenetre.get());
    Chrome::poser(fenetre.get(), &Chrome::Poses::generationDetail, 4);
    // The window and the presenting view carry different generations, 4 and 5, so the value read
    // in the sheet tells which of the two it inherits from.
    Chrome::poser(vue, &Chrome::Poses::generationDetail, 5);
    auto* contenu = new QWidget;
    auto* feuille = new FeuilleQuorel("Espaces", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                                      std::nullopt, TailleDeFeuille::etroite, false, {Detente::grande()}, contenu);
    QPointer<FeuilleModale> f = feuille->presenter(vue);
    tour();
    ASSERT_TRUE(f);
    QList<int> vues;
    Chrome::suivre(contenu, [&](const Chrome::Valeurs& v) { vues << v.generationDetail; });
    contenu->ensurePolished();
    EXPECT_EQ(Chrome::audessus(f), vue);
    EXPECT_EQ(Chrome::valeurs(contenu).generationDetail, 5);

    delete vue;
    EXPECT_EQ(Chrome::audessus(f), fenetre.get());
    // A new value, 6, is posted after the view has died: the follower receiving it shows that the
    // sheet is really attached to the window and not holding on to an old reading.
    Chrome::poser(fenetre.get(), &Chrome::Poses::generationDetail, 6);
    EXPECT_EQ(Chrome::valeurs(contenu).generationDetail, 6);
    EXPECT_EQ(vues.last(), 6);

    // Retenue par le cadre aussi, la vue détruite ne retient plus rien.
    auto* autre = new QWidget(fenetre.get());
    Chrome::retenirPresentateur(f, autre);
    EXPECT_EQ(Chrome::audessus(f), autre);
    delete autre;
    EXPECT_EQ(Chrome::audessus(f), fenetre.get());
    // The sheet is destroyed here, before vues leaves scope, because the follower writes into that
    // local list.
    delete f.data();
}

TEST_F(ChromeFixture, sansGenerationPoseeRienNeSeFerme) {
    auto* pile = new PileDeNavigation(new QWidget, false, fenetre.get());
    pile->resize(400, 300);
    pile->show();
    auto* a = new QWidget;
    Navigation::pousser(pile->racine(), a);
    tour();
    // Forces a notification although no generation was ever posted; the pushed screen must not
    // take it for a change.
    Chrome::changement(fenetre.get());
    tour();
    EXPECT_EQ(pile->profondeur(), 2);
}

TEST_F(ChromeFixture, jetonsEtDemandesDeFil) {
    const Pousse<DepuisLAccueil> a{"c1"}, b{"c1"}, c{"c2"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(qHash(a), qHash(b));
    // a and b are equal and share a hash, so the set keeps one of them: three insertions, two
    // elements.
    QSet<Pousse<DepuisLAccueil>> ensemble{a, b, c};
    EXPECT_EQ(ensemble.size(), 2);

    // A missing value and a present one are different requests and must not be merged.
    EXPECT_NE(FilAOuvrir::nouveau(std::nullopt), FilAOuvrir::nouveau(QString("")));
    EXPECT_EQ(FilAOuvrir::nouveau(QString("p")), FilAOuvrir::nouveau(QString("p")));
    EXPECT_NE(FilAOuvrir::existant("x"), FilAOuvrir::nouveau(std::nullopt));
}

TEST_F(ChromeFixture, onglets) {
    EXPECT_EQ(Onglets::tous().size(), 5);
    EXPECT_EQ(Onglets::depuisBrut("accueil"), Onglet::accueil);
    EXPECT_EQ(Onglets::depuisBrut("plus"), Onglet::plus);
    // Raw names are matched with their exact case; an unknown one gives nullopt and not a default
    // tab.
    EXPECT_EQ(Onglets::depuisBrut("Accueil"), std::nullopt);
    EXPECT_EQ(Onglets::libelle(Onglet::notes), "Notes");
    // Round trip over the whole list: a tab whose raw name could not be read back would fail here.
    for (Onglet o : Onglets::tous())
        EXPECT_EQ(Onglets::depuisBrut(Onglets::brut(o)), o);
}
