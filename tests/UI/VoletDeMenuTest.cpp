/*
 * Checks menus that open from a button: when they close, when the chosen action runs, on which
 * side they open and how a row reveals its button on hover. A click on an entry either runs its
 * action at once and leaves the menu open, or closes the menu and runs the action after a delay
 * counted by the fixture's clock. Time moves only when a test advances it, which lets the delay be
 * checked to the millisecond.
 */
#include "Rendus.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtGui/QEnterEvent>

namespace {

using VoletFixture = Rendus::AvecHorloge;

// Leaves the closing behaviour at its default, which the first test relies on for "Renommer".
ElementMenu actionDuVolet(const QString& titre, std::function<void()> faire) {
    ElementMenu e{ElementMenu::Genre::action, titre};
    e.action = std::move(faire);
    return e;
}

}  // namespace

TEST_F(VoletFixture, unChoixFermeTout_DeSuiteEtLActionSuit) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(300, 200);
    QList<bool> ouvertures;
    int renommer = 0, epingler = 0;
    auto* bouton = new BoutonPlusDActions(
        "Actions", 28, false, [&](bool o) { ouvertures << o; }, false, false,
        [&] {
            ElementMenu reste = actionDuVolet("Épingler", [&] { ++epingler; });
            // Clears the flag on this entry only, so that both behaviours can be compared in one
            // menu.
            reste.fermeLeMenu = false;
            return ElementsMenu{actionDuVolet("Renommer", [&] { ++renommer; }), reste};
        },
        &f);
    bouton->move(20, 20);
    f.show();
    // The callback reports changes only: building the button calls nothing, then opening adds true
    // and closing adds false.
    EXPECT_TRUE(ouvertures.isEmpty());
    EXPECT_EQ(bouton->accessibleName(), "Actions");
    bouton->click();
    ASSERT_TRUE(bouton->ouvert());
    EXPECT_EQ(ouvertures, QList<bool>{true});
    auto* panneau = bouton->volet()->findChild<PanneauDeMenu*>();
    ASSERT_NE(panneau, nullptr);
    // « Épingler » ne ferme pas : l'action tourne tout de suite.
    panneau->lignes()[1]->click();
    EXPECT_EQ(epingler, 1);
    EXPECT_TRUE(bouton->ouvert());
    // « Renommer » ferme aussitôt ; son action vient 0,25 s plus tard.
    panneau->lignes()[0]->click();
    EXPECT_FALSE(bouton->ouvert());
    EXPECT_EQ(ouvertures, (QList<bool>{true, false}));
    EXPECT_EQ(renommer, 0);
    horloge.avancer(249);
    EXPECT_EQ(renommer, 0);
    horloge.avancer(1);
    EXPECT_EQ(renommer, 1);
}

TEST_F(VoletFixture, dessusOuvreAuDessus) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(400, 600);
    auto etiquette = [](QPainter&, const QRectF&, bool) {};
    auto* haut = MenuQuorel::creer(
        std::nullopt, QString("Menu"), nullptr, false, true, etiquette, QSize(40, 24),
        [] { return ElementsMenu{actionDuVolet("Un", [] {})}; }, &f);
    auto* bas = MenuQuorel::creer(
        std::nullopt, QString("Menu"), nullptr, true, false, etiquette, QSize(40, 24),
        [] { return ElementsMenu{actionDuVolet("Un", [] {})}; }, &f);
    // One button has 400 pixels of sheet above it and the other has room below, so each can open
    // on its expected side.
    haut->move(100, 400);
    bas->move(200, 100);
    f.show();
    haut->ouvrir();
    bas->ouvrir();
    EXPECT_LE(haut->volet()->geometry().bottom(), haut->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_GE(bas->volet()->geometry().top(), bas->mapToGlobal(QPoint(0, bas->height())).y());
    haut->fermer();
    bas->fermer();
}

TEST_F(VoletFixture, actionsAuSurvol) {
    Rendus::Feuille f(Aspect::clair);
    auto* rangee = new QWidget(&f);
    rangee->setGeometry(0, 0, 300, 36);
    f.resize(300, 36);
    auto* actions =
        new ActionsAuSurvol(rangee, "Actions de la note", 8, [] { return ElementsMenu{actionDuVolet("Un", [] {})}; });
    f.show();
    BoutonPlusDActions* b = actions->bouton();
    EXPECT_FALSE(actions->visible());
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    // QRect::right() is one less than the true edge, hence the + 1; the button ends 8 before the
    // end of the row.
    EXPECT_EQ(b->geometry().right() + 1, 300 - 8);
    QEvent entree(QEvent::HoverEnter);
    QApplication::sendEvent(rangee, &entree);
    EXPECT_TRUE(actions->visible());
    // While invisible, the button lets the mouse through to the row; it takes clicks only once
    // revealed.
    EXPECT_FALSE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    b->ouvrir();
    QEvent sortie(QEvent::HoverLeave);
    QApplication::sendEvent(rangee, &sortie);
    EXPECT_TRUE(actions->visible());  // le menu ouvert le garde
    b->fermer();
    // The pointer had already left, so closing the menu is what hides the button.
    EXPECT_FALSE(actions->visible());
}

TEST_F(VoletFixture, boutonDesactive) {
    Rendus::Feuille f(Aspect::sombre);
    BoutonPlusDActions b(
        "Actions", 28, true, nullptr, true, false, [] { return ElementsMenu{}; }, &f);
    EXPECT_EQ(b.couleurPicto(), couleurHex(Apparence::melangeHex("#FBF8EE", "#AC97B4", 0.52)));
    // The colour is read right after the change, so it must follow the enabled state without
    // waiting for a repaint.
    b.setEnabled(false);
    EXPECT_EQ(b.couleurPicto(), QColor(0x85, 0x71, 0x8D));
}
