#include "UI/Composants/ZoneDefilanteAccessible.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

// Un lecteur d'écran compte les enfants d'une zone défilante, parcourt le
// premier, puis demande le suivant : la barre cachée entre-temps, la demande
// ne lit pas hors de la liste des enfants.
TEST(ZoneDefilanteAccessible, unEnfantDemandeDApresUnCompteDepasseNeLitRienHorsDeLaListe) {
    ZonesDefilantesAccessibles::installer();
    QWidget fenetre;
    fenetre.resize(300, 200);
    auto* zone = new QScrollArea(&fenetre);
    zone->setGeometry(0, 0, 300, 200);
    auto* contenu = new QWidget;
    contenu->setMinimumSize(250, 2000);
    zone->setWidget(contenu);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fenetre.show();
    QApplication::processEvents();

    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(zone);
    ASSERT_TRUE(interface);
    EXPECT_EQ(interface->role(), QAccessible::Client);
    // La vue, puis le cadre de la barre verticale.
    ASSERT_EQ(interface->childCount(), 2);
    QAccessibleInterface* vue = interface->child(0);
    ASSERT_TRUE(vue);
    EXPECT_EQ(vue->object(), zone->viewport());
    EXPECT_EQ(interface->indexOfChild(vue), 0);
    QAccessibleInterface* barre = interface->child(1);
    ASSERT_TRUE(barre);
    EXPECT_EQ(barre->object(), zone->verticalScrollBar()->parentWidget());
    EXPECT_EQ(interface->indexOfChild(barre), 1);
    EXPECT_EQ(vue->parent(), interface);

    // La barre se cache : le second enfant n'est plus.
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(interface->childCount(), 1);
    for (int rang : {1, 2, 7, -1})
        EXPECT_EQ(interface->child(rang), nullptr) << rang;
    EXPECT_EQ(interface->child(0), vue);
    EXPECT_EQ(interface->indexOfChild(barre), -1);
    EXPECT_EQ(interface->indexOfChild(nullptr), -1);
}
