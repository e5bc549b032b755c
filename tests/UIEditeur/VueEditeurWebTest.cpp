// La vue de la page de l'éditeur dans une colonne qui défile, sans moteur :
// les rapports (un par tour de boucle), la molette passée à la colonne ou
// gardée, la plage demandée montrée (défilement doux d'un titre sur
// l'horloge du programme) et remontrée après un changement de taille
// pendant une seconde seulement.

#include "Plateforme/Horloge.h"
#include "UI/Editeur/VueEditeurWeb.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class VueEditeurWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        Plateforme::Horloge::installer(&horloge);
        zone.resize(400, 400);
        zone.setFrameShape(QFrame::NoFrame);
        auto* colonne = new QWidget;
        auto* pile = new QVBoxLayout(colonne);
        pile->setContentsMargins(0, 100, 0, 0);
        pile->setSpacing(0);
        vue = new VueEditeurWeb;
        vue->setFixedHeight(2000);
        pile->addWidget(vue);
        zone.setWidget(colonne);
        zone.setWidgetResizable(true);
        vue->surVisible = [this](double haut, double bas) { bandes.append({haut, bas}); };
        vue->surZone = [this](double y, bool defilee, bool enBas) { zones.append({y, defilee, enBas}); };
        zone.show();
        QCoreApplication::processEvents();
        bandes.clear();
        zones.clear();
    }
    void TearDown() override { Plateforme::Horloge::installer(nullptr); }

    int defile() const { return zone.verticalScrollBar()->value(); }
    void molette(QPoint delta) {
        const QPointF ici(10, 10);
        QWheelEvent e(ici, vue->mapToGlobal(ici), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(vue, &e);
    }

    struct Zone {
        double y;
        bool defilee, enBas;
        bool operator==(const Zone&) const = default;
    };
    Plateforme::HorlogeVirtuelle horloge;
    QScrollArea zone;
    VueEditeurWeb* vue = nullptr;
    QList<QPair<double, double>> bandes;
    QList<Zone> zones;
};

}  // namespace

TEST_F(VueEditeurWebTest, unRapportParTourQuelQueSoitLeDefilement) {
    EXPECT_EQ(vue->decoupe(), &zone);
    for (int v : {100, 200, 300, 600})
        zone.verticalScrollBar()->setValue(v);
    EXPECT_TRUE(bandes.isEmpty());
    QCoreApplication::processEvents();
    // L'en-tête de 100 points au-dessus : la page vue de 500 à 900.
    EXPECT_EQ(bandes, (QList<QPair<double, double>>{{500, 900}}));
    EXPECT_EQ(zones, (QList<Zone>{{500, true, false}}));

    zone.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bandes.last(), (QPair<double, double>(0, 300)));
    EXPECT_EQ(zones.last(), (Zone{-100, false, false}));
    zone.verticalScrollBar()->setValue(zone.verticalScrollBar()->maximum() - 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zones.last().enBas);
    zone.verticalScrollBar()->setValue(zone.verticalScrollBar()->maximum() - 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(zones.last().enBas);

    // Sans rappel de la bande, rien n'est prévu.
    vue->surVisible = {};
    zone.verticalScrollBar()->setValue(10);
    EXPECT_FALSE(vue->rapportPrevu());
}

TEST_F(VueEditeurWebTest, laMoletteVerticaleVaALaColonneSaufMenuOuvertOuGesteHorizontal) {
    const struct {
        const char* nom;
        QPoint delta;
        bool menu;
        bool branchee;
        bool passe;
    } cas[] = {
        {"verticale", {0, -120}, false, true, true},
        {"diagonale surtout verticale", {60, -120}, false, true, true},
        {"surtout horizontale", {-120, 60}, false, true, false},
        {"menu de la page ouvert", {0, -120}, true, true, false},
        {"vue débranchée", {0, -120}, false, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        zone.verticalScrollBar()->setValue(0);
        vue->menuOuvert = c.menu;
        if (!c.branchee)
            vue->surVisible = {};
        molette(c.delta);
        EXPECT_EQ(defile() > 0, c.passe);
        vue->surVisible = [this](double haut, double bas) { bandes.append({haut, bas}); };
    }
}

TEST_F(VueEditeurWebTest, unTitreDemandeArriveEnHautEnDouceur) {
    vue->montrer(800, 820, true);
    // Le haut du titre moins 16 points, dans la colonne : 100 + 784.
    EXPECT_EQ(defile(), 0);
    horloge.avancer(150);
    EXPECT_GT(defile(), 0);
    EXPECT_LT(defile(), 884);
    horloge.avancer(150);
    EXPECT_EQ(defile(), 884);
    // Plus bas que la colonne ne descend : au plus loin.
    vue->montrer(1990, 1995, true);
    horloge.avancer(300);
    EXPECT_EQ(defile(), zone.verticalScrollBar()->maximum());
}

TEST_F(VueEditeurWebTest, unePlageDemandeeEstRemontreePendantUneSeconde) {
    vue->montrer(1500, 1520, false);
    EXPECT_EQ(defile(), 1316);
    // Déjà en vue : rien ne bouge.
    vue->montrer(1400, 1410, false);
    EXPECT_EQ(defile(), 1316);

    vue->montrer(1500, 1520, false);
    zone.verticalScrollBar()->setValue(0);
    horloge.avancer(500);
    vue->setFixedHeight(2100);
    QCoreApplication::processEvents();
    EXPECT_EQ(defile(), 1316);

    zone.verticalScrollBar()->setValue(0);
    horloge.avancer(1500);
    vue->setFixedHeight(2200);
    QCoreApplication::processEvents();
    EXPECT_EQ(defile(), 0);
    // Un changement de taille prévoit toujours un rapport.
    EXPECT_FALSE(bandes.isEmpty());
}
