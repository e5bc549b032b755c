/*
 * Takes loading from its state value up to the widgets that show it: Chargement carries the state,
 * ChargeDe swaps its view to match, EcranEchec runs the retry, and the skeletons and
 * AttenteCentree fill the wait. The widget tests live in the window that Fixture opens on a
 * virtual clock, so delays are crossed with horloge.avancer and queued events are drained with
 * tour(). Reduced motion is a setting of the whole theme, so the test that changes it puts it back
 * at the end.
 */
#include "Commun.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/Rouet.h"

#include <qcoro/qcorosignal.h>

#include <QtWidgets/QVBoxLayout>

using namespace Cadres;

namespace {

class ChargementFixture : public Fixture {};

// Widths come out in the order findChildren walks the tree, so the indices used below depend on
// the order in which a skeleton creates its bars.
QList<int> largeursDesBarres(const QWidget* w) {
    QList<int> l;
    for (const BarreSquelette* b : w->findChildren<BarreSquelette*>())
        l << b->width();
    return l;
}

}  // namespace

TEST_F(ChargementFixture, etatsDuChargement) {
    auto c = Chargement<int>::enCours();
    EXPECT_TRUE(c.estEnCours());
    EXPECT_EQ(c.valeur(), nullptr);

    // Un échec avant tout contenu devient l'écran d'échec, sans message passager.
    bool toast = true;
    // The flag starts at true, so reading false afterwards proves that apresEchec writes it even
    // when there is nothing to announce.
    auto e = c.apresEchec("Le service n'a pas répondu.", &toast);
    EXPECT_EQ(e.cas(), Chargement<int>::Cas::echec);
    EXPECT_EQ(*e.message(), "Le service n'a pas répondu.");
    EXPECT_FALSE(toast);

    // Sur un contenu montré, le contenu reste et l'échec passe en message passager.
    auto p = Chargement<int>::pret(4);
    EXPECT_EQ(*p.valeur(), 4);
    auto apres = p.apresEchec("Échec", &toast);
    EXPECT_TRUE(toast);
    ASSERT_NE(apres.valeur(), nullptr);
    EXPECT_EQ(*apres.valeur(), 4);
    // Recharger ne revient jamais au squelette.
    EXPECT_EQ(*p.recharge().valeur(), 4);
}

TEST_F(ChargementFixture, laVueSuitLEtat) {
    // The null second argument means no retry is offered. The builder stores the loaded string as
    // the object name, which lets the test recognise the view made from that value.
    ChargeDe<QString> charge([] { return new FantomeListe(3); }, nullptr,
                             [](const QString& s) {
                                 auto* w = new QWidget;
                                 w->setObjectName(s);
                                 return w;
                             },
                             fenetre.get());
    charge.show();
    charge.definirEtat(Chargement<QString>::enCours());
    EXPECT_TRUE(charge.montreLeSquelette());
    EXPECT_EQ(charge.vue()->accessibleName(), "Chargement");
    EXPECT_NE(charge.vue()->findChild<BalayageSquelette*>(), nullptr);
    charge.definirEtat(Chargement<QString>::pret("contenu"));
    EXPECT_FALSE(charge.montreLeSquelette());
    EXPECT_EQ(charge.vue()->objectName(), "contenu");
    charge.definirEtat(Chargement<QString>::echec("Impossible de charger vos comptes."));
    ASSERT_NE(charge.echec(), nullptr);
    // Sans nouvelle tentative, pas de bouton.
    EXPECT_EQ(charge.echec()->bouton(), nullptr);
}

TEST_F(ChargementFixture, uneSeuleTentativeALaFois) {
    // This binding is the gate that keeps an attempt open: the coroutine below stays suspended
    // until its change signal fires.
    Liaison<bool> fin;
    int tentatives = 0;
    EcranEchec echec(
        "Le service n'a pas répondu.",
        [&]() -> QCoro::Task<> {
            ++tentatives;
            co_await qCoro(&fin, &LiaisonBase::change);
        },
        fenetre.get());
    ASSERT_NE(echec.bouton(), nullptr);
    EXPECT_EQ(echec.bouton()->text(), "Réessayer");
    echec.bouton()->click();
    EXPECT_TRUE(echec.enCours());
    EXPECT_FALSE(echec.bouton()->isEnabled());
    // Calling the method directly goes around the disabled button, so a count still at 1 shows
    // that reessayer itself refuses a second attempt.
    echec.reessayer();
    EXPECT_EQ(tentatives, 1);
    fin.definir(true);
    tour();
    EXPECT_FALSE(echec.enCours());
    EXPECT_TRUE(echec.bouton()->isEnabled());
    echec.bouton()->click();
    EXPECT_EQ(tentatives, 2);
    // Releases the second attempt while the counter and the binding it refers to are still alive.
    fin.definir(false);
    tour();
}

TEST_F(ChargementFixture, squelettes) {
    // Un compte nul retire l'élément répété.
    EXPECT_TRUE(FantomeRangees(0).findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(FantomePassages(0).findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(FantomeParagraphes(0).findChildren<QWidget*>().isEmpty());
    FantomeListe vide(0);
    // Only the repeated rows disappear at zero: the card around them stays, as does the single
    // fixed bar of FantomeChiffres below.
    EXPECT_EQ(vide.findChildren<Carte*>().size(), 1);
    EXPECT_TRUE(vide.findChildren<BarreSquelette*>().isEmpty());
    FantomeChiffres chiffres(0);
    EXPECT_EQ(chiffres.findChildren<BarreSquelette*>().size(), 1);

    EXPECT_EQ(FantomeListe(1).findChildren<Separateur*>().size(), 0);
    // Separators sit between rows, so n rows give n - 1: three rows give two, one row gives none.
    EXPECT_EQ(FantomeListe(3).findChildren<Separateur*>().size(), 2);
    EXPECT_EQ(FantomeRangees::largeur(0), 220);
    EXPECT_EQ(FantomeRangees::largeur(6), 220);
    EXPECT_EQ(FantomeRangees::largeur(3), 140);
    EXPECT_EQ(FantomePassages::largeurTitre(0), 170);
    EXPECT_EQ(FantomePassages::largeurTitre(1), 210);

    auto* paragraphes = new FantomeParagraphes(2, fenetre.get());
    paragraphes->setGeometry(0, 0, 400, paragraphes->heightForWidth(400));
    paragraphes->show();
    EXPECT_EQ(largeursDesBarres(paragraphes), (QList<int>{400, 368, 332, 200, 400, 368, 332, 200}));

    auto* rangees = new FantomeRangees(7, fenetre.get());
    rangees->resize(500, rangees->sizeHint().height());
    rangees->show();
    tour();
    const QList<int> l = largeursDesBarres(rangees);
    ASSERT_EQ(l.size(), 14);
    // Seven rows give 14 bars, two per row, so row i starts at index 2 * i. Index 12 is therefore
    // row 6, whose width is back to that of row 0, and index 1 is the second bar of row 0.
    EXPECT_EQ(l[0], 220);
    EXPECT_EQ(l[12], 220);
    EXPECT_EQ(l[1], 82);
}

TEST_F(ChargementFixture, leMouvementReduitTientLesSquelettesImmobiles) {
    for (bool reduit : {false, true}) {
        // Set before the widget is built, so the sweep meets the preference from its first
        // display.
        Theme::definirMouvementReduit(reduit);
        Charge charge(2, nullptr, fenetre.get());
        charge.montrerEnCours();
        charge.show();
        tour();
        auto* b = charge.vue()->findChild<BalayageSquelette*>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tourne(), !reduit);
    }
    Theme::definirMouvementReduit(false);
}

TEST_F(ChargementFixture, attenteCentree) {
    auto* courte = new AttenteCentree("Chargement de la note", true, fenetre.get());
    courte->show();
    horloge.avancer(149);
    EXPECT_FALSE(courte->visible());
    // Destroyed one millisecond before the 150 ms threshold; moving the clock on to 159 checks
    // that the pending delay does not reach the dead widget.
    delete courte;
    horloge.avancer(10);

    auto* attente = new AttenteCentree("Chargement de la note", false, fenetre.get());
    attente->show();
    horloge.avancer(149);
    EXPECT_FALSE(attente->visible());
    horloge.avancer(1);
    EXPECT_TRUE(attente->visible());
    horloge.avancer(250);
    EXPECT_DOUBLE_EQ(attente->opaciteRouet(), 1);
    EXPECT_EQ(attente->accessibleName(), "Chargement de la note");
    EXPECT_EQ(attente->rouet()->sizeHint().width(), 22);
    delete attente;
}
