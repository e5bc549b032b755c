// Le rail du sommaire : largeur des traits selon la profondeur, trait
// courant, carte ouverte au survol et refermée 0,18 s après, rangée choisie
// qui ferme la carte avant d'aller au titre ; rendus.

#include "Plateforme/Horloge.h"
#include "UI/Composants/Cartes.h"
#include "UI/Editeur/RailSommaire.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <QtGui/QAccessible>

#include <gtest/gtest.h>

namespace {

// Builds one outline entry per given level. The text counts from 1 but rang counts from 0, so
// titres({1, 2}) yields "Section 1" with rang 0 and "Section 2" with rang 1. The click tests below
// compare against rang.
QList<EntreeSommaire> titres(const QList<qint64>& niveaux) {
    QList<EntreeSommaire> r;
    qint64 rang = 0;
    for (const qint64 n : niveaux) {
        EntreeSommaire e;
        e.genre = QStringLiteral("titre");
        e.niveau = n;
        e.texte = QStringLiteral("Section %1").arg(rang + 1);
        e.rang = rang++;
        r.append(e);
    }
    return r;
}

class RailSommaireTest : public ::testing::Test {
protected:
    // With the virtual clock installed, the rail's time moves when a test calls horloge.avancer,
    // which allows bounds exact to the millisecond. TearDown puts null back before the member
    // horloge is destroyed, so the installed pointer never outlives it.
    void SetUp() override { Plateforme::Horloge::installer(&horloge); }
    void TearDown() override { Plateforme::Horloge::installer(nullptr); }
    Plateforme::HorlogeVirtuelle horloge;
};

}  // namespace

TEST_F(RailSommaireTest, laLargeurDesTraitsSuitLaProfondeur) {
    struct Cas {
        QList<qint64> niveaux;
        QList<double> largeurs;
    };
    // The width follows the depth within this outline, not the raw level: in {2, 3, 2} level 2
    // already gets 16, while in {1, 3} level 3 is two levels down and gets 6. Level 4 in the last
    // case stays at 6, so the width stops shrinking there.
    const Cas cas[] = {
        {{2, 3, 2}, {16, 10, 16}},
        {{1, 3}, {16, 6}},
        {{1, 2, 3, 4}, {16, 10, 6, 6}},
    };
    for (const auto& c : cas) {
        RailSommaire rail(titres(c.niveaux), 0, {});
        QList<double> largeurs;
        for (const auto& b : rail.barres())
            largeurs.append(RailSommaire::largeurDuTrait(b.profondeur));
        EXPECT_EQ(largeurs, c.largeurs);
    }
    // An empty outline has no trait to measure, yet the rail still asks for 24 by 32.
    RailSommaire vide({}, 0, {});
    EXPECT_EQ(vide.sizeHint(), QSize(24, 32));
}

TEST_F(RailSommaireTest, leTraitCourant) {
    // The position is clamped to the outline: -1 comes before rang 0 and selects trait 0, while 40
    // lies past the last rang, 2, and selects trait 2.
    RailSommaire rail(titres({1, 2, 2}), -1, {});
    EXPECT_EQ(rail.barreCourante(), 0) << "avant tout titre : le premier";
    rail.poser(titres({1, 2, 2}), 1);
    EXPECT_EQ(rail.barreCourante(), 1);
    rail.poser(titres({1, 2, 2}), 40);
    EXPECT_EQ(rail.barreCourante(), 2) << "après tout titre : le dernier";
}

TEST_F(RailSommaireTest, laCarteSOuvreAuSurvolEtSeFermeApresLeDelai) {
    QWidget hote;
    hote.resize(320, 240);
    // The host on the stack owns the rail and deletes it when the test body ends, before TearDown
    // removes the clock.
    auto* rail = new RailSommaire(titres({1, 2, 2, 1}), 1, {}, &hote);
    rail->move(320 - 24, 0);
    rail->survolerLeRail(true);
    ASSERT_TRUE(rail->ouvert());
    // Fatal on purpose: the next line indexes the rows.
    ASSERT_EQ(rail->lignes().size(), 4);
    EXPECT_TRUE(rail->lignes()[1]->courante());

    // Du rail à la carte en moins de 0,18 s : la carte reste.
    rail->survolerLeRail(false);
    // 100 ms is inside the 180 ms delay, so entering the card cancels the closing. The next 200 ms
    // bring the total to 300 ms, past the old deadline, which shows that it was dropped and not
    // just postponed a little.
    horloge.avancer(100);
    rail->survolerLaCarte(true);
    horloge.avancer(200);
    EXPECT_TRUE(rail->ouvert());
    rail->survolerLaCarte(false);
    // Leaving the card starts a full new delay: still open at 179 ms, closed at 180 ms.
    horloge.avancer(179);
    EXPECT_TRUE(rail->ouvert());
    horloge.avancer(1);
    EXPECT_FALSE(rail->ouvert());
}

TEST_F(RailSommaireTest, laCarteParaitEtSEffaceEnFondu) {
    QWidget hote;
    hote.resize(320, 240);
    auto* rail = new RailSommaire(titres({1, 2}), 0, {}, &hote);
    rail->move(320 - 24, 0);
    // The host has to be shown, because a child widget reports isVisible() as true only when its
    // ancestors are visible.
    hote.show();
    rail->survolerLeRail(true);
    ASSERT_TRUE(rail->carte()->isVisible());
    // No virtual time has passed since the opening, so the fade is still at its very start.
    EXPECT_EQ(rail->opaciteDeLaCarte(), 0);
    horloge.avancer(64);
    const double aMiChemin = rail->opaciteDeLaCarte();
    EXPECT_GT(aMiChemin, 0.5) << "la courbe ralentit à la fin";
    EXPECT_LT(aMiChemin, 1);
    horloge.avancer(64);
    EXPECT_EQ(rail->opaciteDeLaCarte(), 1);

    // Fermée : elle s'efface en 0,12 s, puis se retire.
    rail->survolerLeRail(false);
    horloge.avancer(RailSommaire::delaiDeFermetureMs);
    // ouvert() turns false as soon as the delay ends, whereas the card widget remains visible
    // until its fade is over; the two states must not be confused.
    ASSERT_FALSE(rail->ouvert());
    EXPECT_TRUE(rail->carte()->isVisible());
    horloge.avancer(RailSommaire::dureeDuFonduMs + 16);
    EXPECT_FALSE(rail->carte()->isVisible());
}

TEST_F(RailSommaireTest, choisirUneRangeeFermeLaCarteAvantDAller) {
    QWidget hote;
    hote.resize(320, 240);
    QList<qint64> allees;
    // The optional separates "callback never ran" from "ran with the card closed": an empty
    // optional does not equal false, so the last check fails in the first case.
    std::optional<bool> ouverteAuSaut;
    // Declared before the construction because the callback captures this variable by reference
    // and reads it at click time, once it holds the rail.
    RailSommaire* rail = nullptr;
    rail = new RailSommaire(
        titres({1, 2, 2, 1}), 1,
        [&](qint64 rang) {
            allees.append(rang);
            ouverteAuSaut = rail->ouvert();
        },
        &hote);
    rail->move(320 - 24, 0);
    // Both hover states stay on and the clock is not advanced, so the closing seen by the callback
    // can come from the click alone, not from the delay.
    rail->survolerLeRail(true);
    rail->survolerLaCarte(true);
    rail->lignes()[3]->click();
    EXPECT_EQ(allees, QList<qint64>{3});
    EXPECT_EQ(ouverteAuSaut, false) << "le pointeur est encore sur la carte";
}

// La rangée courante se dit sélectionnée, les autres non ; presser une rangée y va.
TEST_F(RailSommaireTest, laRangeeCouranteEstSelectionneePourLesLecteursDEcran) {
    QWidget hote;
    hote.resize(320, 240);
    QList<qint64> allees;
    auto* rail = new RailSommaire(
        titres({1, 2, 2, 1}), 1, [&](qint64 rang) { allees.append(rang); }, &hote);
    rail->move(320 - 24, 0);
    rail->survolerLeRail(true);
    const auto lignes = rail->lignes();
    ASSERT_EQ(lignes.size(), 4);
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(lignes[k]);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->state().selectable);
        // The rail was built with position 1, so row 1 must be the selected one among the four.
        EXPECT_EQ(bool(a->state().selected), k == 1) << k;
        EXPECT_EQ(a->text(QAccessible::Name), lignes[k]->text());
    }
    QAccessible::queryAccessibleInterface(lignes[2])->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // Le clic d'un lecteur d'écran s'anime avant de partir.
    QElapsedTimer t;
    t.start();
    while (allees.isEmpty() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(allees, QList<qint64>{2});
}

TEST_F(RailSommaireTest, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        QWidget hote;
        hote.resize(300, 200);
        // The aspect is imposed before the colour is read, because Theme::couleur resolves it for
        // this host.
        Theme::imposerAspect(&hote, aspect);
        hote.setAutoFillBackground(true);
        QPalette pal = hote.palette();
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::fond, &hote));
        hote.setPalette(pal);
        auto* rail = new RailSommaire(titres({1, 2, 2, 3, 1, 2}), 3, {}, &hote);
        rail->resize(rail->sizeHint());
        rail->move(300 - rail->width() - 8, 12);
        rail->survolerLeRail(true);
        // Runs the opening fade for its whole duration before the capture, so that the image does
        // not catch the card half transparent.
        horloge.avancer(RailSommaire::dureeDuFonduMs);
        hote.show();
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString nom = aspect == Aspect::sombre ? QStringLiteral("rail-sommaire-sombre.png")
                                                     : QStringLiteral("rail-sommaire-clair.png");
        // Checks that the image could be written, not what its pixels contain; mkpath above
        // creates the folder that save needs.
        EXPECT_TRUE(hote.grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom)));
    }
}

// Le bouton « Plus d'actions » qui tombe sous la carte reste à la souris : la carte s'ouvre
// dessous, toujours alignée sur le bord du rail ; sans bouton, elle reste au coin du rail.
TEST_F(RailSommaireTest, laCarteNeCouvreJamaisPlusDActions) {
    for (const bool avecBouton : {false, true}) {
        QWidget hote;
        hote.resize(400, 600);
        auto* rail = new RailSommaire(titres({1, 2, 2, 1}), 1, {}, &hote);
        rail->setGeometry(400 - 24, 40, 24, 48);
        BoutonPlusDActions* plus = nullptr;
        if (avecBouton) {
            plus = new BoutonPlusDActions(QStringLiteral("Plus d'actions"), 26, true, nullptr, false, true,
                                          [] { return ElementsMenu{}; }, &hote);
            // The button covers y 60 to 85 and overlaps the rail's column, so a card opened at the
            // rail's top, y 40, would run over it.
            plus->setGeometry(400 - 30, 60, 26, 26);
        }
        hote.show();
        QApplication::processEvents();
        rail->survolerLeRail(true);
        ASSERT_TRUE(rail->ouvert());
        // The card's geometry includes the margin for its shadow; that is removed so that the
        // visible edges are compared.
        const QMargins ombre = FondDeMenu::margesOmbre(FondDeMenu::Ombre::sommaire);
        const QRect carte = rail->carte()->geometry().marginsRemoved(ombre);
        EXPECT_EQ(carte.right(), rail->geometry().right()) << avecBouton;
        if (plus) {
            EXPECT_FALSE(carte.intersects(plus->geometry())) << carte.y();
            // QRect::bottom() is inclusive, 60 + 26 - 1 = 85, so the card has to start at 86 or
            // lower.
            EXPECT_GT(carte.top(), plus->geometry().bottom());
        } else {
            EXPECT_EQ(carte.top(), rail->geometry().top());
        }
    }
}
