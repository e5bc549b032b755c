#include "UI/Composants/BoutonAccessible.h"
#include "UI/Composants/Lignes.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

// Une rangée cochable agit une fois, qu'on la choisisse à la souris, à la
// touche Espace ou par l'action « basculer » d'un lecteur d'écran ; l'état lu
// ensuite est celui que l'écran a retenu.
namespace {

enum class FaconDAgir { souris, espace, accessible };

void actionnerLeBouton(QAbstractButton* b, FaconDAgir f) {
    switch (f) {
        case FaconDAgir::souris:
            // Au début de la rangée : là où la case de Qt prend le clic.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
            break;
        case FaconDAgir::espace:
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Space);
            break;
        case FaconDAgir::accessible: {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
            ASSERT_TRUE(i && i->actionInterface());
            ASSERT_EQ(i->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());
            i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            break;
        }
    }
    QApplication::processEvents();
}

struct CasDeBascule {
    const char* nom;
    // Pose le contrôle dans `hote` ; `agi` compte ce que l'écran en reçoit.
    std::function<QAbstractButton*(QWidget* hote, int& agi, bool& valeur)> creer;
    bool cocheApres;
};

const CasDeBascule casDeBascule[] = {
    // L'interrupteur d'un réglage : le réglage change, la rangée le suit.
    {"LigneBascule",
     [](QWidget* hote, int& agi, bool& valeur) -> QAbstractButton* {
         return new LigneBascule(
             std::nullopt, QStringLiteral("Lancer au démarrage"), std::nullopt, false,
             [&agi, &valeur, hote](bool v) {
                 ++agi;
                 valeur = v;
                 hote->findChild<LigneBascule*>()->definirActif(v);
             },
             hote);
     },
     true},
    // Un choix non retenu : l'écran choisit, la rangée ne se coche pas seule.
    {"LigneChoix",
     [](QWidget* hote, int& agi, bool&) -> QAbstractButton* {
         return new LigneChoix(
             QStringLiteral("Juriste"), std::nullopt, false, true, [&agi] { ++agi; }, hote);
     },
     false},
    // La case de Qt écoutée au clic.
    {"QCheckBox",
     [](QWidget* hote, int& agi, bool& valeur) -> QAbstractButton* {
         auto* c = new QCheckBox(QStringLiteral("Sous-titres"), hote);
         QObject::connect(c, &QCheckBox::clicked, c, [&agi, &valeur](bool v) {
             ++agi;
             valeur = v;
         });
         return c;
     },
     true},
};

}  // namespace

TEST(BoutonAccessible, uneRangeeCochableAgitUneFoisALaSourisAuClavierEtParLActionAccessible) {
    BoutonsAccessibles::installer();
    for (const CasDeBascule& c : casDeBascule)
        for (const FaconDAgir f : {FaconDAgir::souris, FaconDAgir::espace, FaconDAgir::accessible}) {
            SCOPED_TRACE(std::string(c.nom) + " / " + std::to_string(int(f)));
            QWidget fenetre;
            auto* pile = new QVBoxLayout(&fenetre);
            int agi = 0;
            bool valeur = false;
            QAbstractButton* b = c.creer(&fenetre, agi, valeur);
            pile->addWidget(b);
            fenetre.resize(360, 120);
            fenetre.show();
            QApplication::processEvents();
            actionnerLeBouton(b, f);
            if (::testing::Test::HasFatalFailure())
                return;
            EXPECT_EQ(agi, 1);
            EXPECT_EQ(b->isChecked(), c.cocheApres);
            if (c.cocheApres) {
                EXPECT_TRUE(valeur);
            }
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
            ASSERT_TRUE(i);
            EXPECT_EQ(bool(i->state().checked), c.cocheApres);
        }
}

// Rôle, nom, état et actions se lisent comme avant : case cochable, radio
// quand le choix est exclusif, bouton sinon ; « presser » passe aussi par le clic.
TEST(BoutonAccessible, seLitCommeUnBoutonDeQtEtSePresse) {
    BoutonsAccessibles::installer();
    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    int choisi = 0;
    auto* choix = new LigneChoix(
        QStringLiteral("Juriste"), std::nullopt, true, true, [&choisi] { ++choisi; }, &fenetre);
    auto* simple =
        new LigneNavigation(std::nullopt, QStringLiteral("Mes espaces"), std::nullopt, false, true, {}, &fenetre);
    auto* radio = new QRadioButton(QStringLiteral("&Sous-titres"), &fenetre);
    for (QWidget* w : {static_cast<QWidget*>(choix), static_cast<QWidget*>(simple), static_cast<QWidget*>(radio)})
        pile->addWidget(w);
    fenetre.show();
    QApplication::processEvents();

    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(choix);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->role(), QAccessible::CheckBox);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Juriste"));
    EXPECT_TRUE(i->state().checkable);
    EXPECT_TRUE(i->state().checked);
    EXPECT_TRUE(i->state().focusable);

    QAccessibleInterface* n = QAccessible::queryAccessibleInterface(simple);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->role(), QAccessible::Button);
    EXPECT_FALSE(n->state().checkable);
    EXPECT_EQ(n->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());

    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(radio);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->role(), QAccessible::RadioButton);
    EXPECT_EQ(r->text(QAccessible::Name), QStringLiteral("Sous-titres"));
    EXPECT_FALSE(r->text(QAccessible::Accelerator).isEmpty());

    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return choisi == 1; }, 2000));
    QTest::qWait(200);
    EXPECT_EQ(choisi, 1);
    EXPECT_TRUE(choix->isChecked());
}
