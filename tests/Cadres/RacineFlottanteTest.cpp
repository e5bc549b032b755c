/*
 * Checks the floating root screen: the arithmetic that turns a scroll offset into opacity or an
 * end-of-thread signal, then the widgets that react to it. The form of a screen or command is not
 * chosen by calling it directly: Chrome::poser() lays a value on a host widget, and the
 * descendants switch between the compact and the detail or bar form. The tests build a host, set
 * its size, show it and call tour() before measuring, because positions and visibility depend on
 * the layout. Hosts made on the stack leave by themselves, while two tests delete theirs by hand.
 */
#include "Commun.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Cadres;

namespace {

class RacineFixture : public Fixture {};

// Returned without a parent, so the caller must hand it to a scroll area or a screen. The minimum
// height keeps a resizable scroll area from squeezing the content to its viewport, which would
// leave nothing to scroll.
QWidget* contenuHaut(int hauteur) {
    auto* w = new QWidget;
    w->setMinimumHeight(hauteur);
    return w;
}

}  // namespace

// The opacity rises in a straight line between offsets 34 and 54: at 44 it is (44 - 34) / 20 =
// 0.5, and it stays at 0 before and 1 after. Clicks need strictly more than 0.9, so offset 52,
// which gives exactly 0.9, is still refused.
TEST_F(RacineFixture, fonduDeLaBarreCompacte) {
    const struct {
        double decalage;
        double opacite;
        bool clics;
    } cas[] = {{0, 0, false},    {34, 0, false}, {44, 0.5, false}, {52, 0.9, false},
               {53, 0.95, true}, {54, 1, true},  {200, 1, true}};
    for (const auto& k : cas) {
        EXPECT_NEAR(Defilement::compacte(k.decalage), k.opacite, 1e-9) << k.decalage;
        EXPECT_EQ(BarreCompacte::accepteLesClics(Defilement::compacte(k.decalage)), k.clics) << k.decalage;
    }
    EXPECT_FALSE(BarreCompacte::accepteLesClics(0.9));
    EXPECT_TRUE(BarreCompacte::accepteLesClics(0.91));
    // A negative offset, as when content is pulled past its top, is brought back to 0; positive
    // offsets pass unchanged.
    EXPECT_EQ(Defilement::rapporte(-12), 0);
    EXPECT_EQ(Defilement::rapporte(12), 12);

    BarreCompacte barre("Discussions", 0, fenetre.get());
    auto* action = new QPushButton("Action");
    barre.actions()->layout()->addWidget(action);
    // The button is added before the opacity is set, and the mouse attribute is read on the button
    // itself: changing the opacity has to reach the actions placed in the bar, not just the bar.
    barre.definirOpacite(0);
    EXPECT_TRUE(action->testAttribute(Qt::WA_TransparentForMouseEvents));
    barre.definirOpacite(0.91);
    EXPECT_FALSE(action->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Le titre ne passe jamais à la ligne.
    EXPECT_FALSE(barre.titre()->wordWrap());
}

TEST_F(RacineFixture, finDuFil) {
    // The end counts as visible from 40 points away: 760 + 200 = 960 reaches 1000 - 40, and 759
    // misses it by one. The anchor version uses the same margin, 240 being 200 + 40, and gives no
    // answer when the visible height is 0.
    EXPECT_TRUE(Defilement::finEnVue(760, 200, 1000));
    EXPECT_FALSE(Defilement::finEnVue(759, 200, 1000));
    EXPECT_EQ(Defilement::finEnVueParAncre(240, 200), true);
    EXPECT_EQ(Defilement::finEnVueParAncre(241, 200), false);
    EXPECT_EQ(Defilement::finEnVueParAncre(10, 0), std::nullopt);

    QScrollArea zone(fenetre.get());
    zone.setWidgetResizable(true);
    zone.setWidget(contenuHaut(1000));
    zone.resize(300, 200);
    zone.show();
    tour();
    QList<bool> rapports;
    // Declared after the scroll area and the list it writes to, so it is destroyed before them.
    // The area has already been shown and laid out, which gives the scroll bar its real maximum.
    SuivreLeBasDuFil suivi(&zone, [&](bool b) { rapports << b; });
    const int max = zone.verticalScrollBar()->maximum();
    zone.verticalScrollBar()->setValue(max - 41);
    zone.verticalScrollBar()->setValue(max - 40);
    zone.verticalScrollBar()->setValue(max);
    zone.verticalScrollBar()->setValue(0);
    // Changes are reported, not positions: one false covers the start and max - 41, true comes at
    // max - 40, moving on to max adds nothing, and the return to 0 gives the last false.
    EXPECT_EQ(rapports, (QList<bool>{false, true, false}));
}

// The root combines the signals of its descendants with a logical or, keeping the latest one from
// each: after b goes back to false, the true signalled by a is enough to hold the result.
TEST_F(RacineFixture, filOuvertAuTelephone) {
    QWidget racine;
    auto* a = new QWidget(&racine);
    auto* b = new QWidget(&racine);
    FilOuvertAuTelephone::signaler(a, false);
    EXPECT_FALSE(FilOuvertAuTelephone::combine(&racine));
    FilOuvertAuTelephone::signaler(b, true);
    EXPECT_TRUE(FilOuvertAuTelephone::combine(&racine));
    FilOuvertAuTelephone::signaler(a, true);
    FilOuvertAuTelephone::signaler(b, false);
    EXPECT_TRUE(FilOuvertAuTelephone::combine(&racine));
}

TEST_F(RacineFixture, presentationSelonLaColonne) {
    auto* hote = new QWidget(fenetre.get());
    auto* l = new QVBoxLayout(hote);
    l->setContentsMargins(0, 0, 0, 0);
    auto* bouton = new BoutonFlottant("Nouveau projet", Picto::plus, [] {});
    auto* ecran = new EcranRacineFlottant("Projets", QString("Un projet regroupe vos conversations."), nullptr, 76,
                                          nullptr, nullptr, new CommandeSeule(bouton), contenuHaut(1200));
    l->addWidget(ecran);
    hote->resize(600, 500);
    hote->show();
    tour();
    // Compacte : grand titre, barre compacte transparente, commande flottante ronde.
    EXPECT_FALSE(ecran->enDetail());
    EXPECT_EQ(ecran->entete(), nullptr);
    EXPECT_TRUE(ecran->grandTitre()->isVisible());
    EXPECT_TRUE(ecran->barreCompacte()->isVisible());
    EXPECT_EQ(ecran->barreCompacte()->opacite(), 0);
    EXPECT_FALSE(bouton->dansLaBarre());
    EXPECT_EQ(bouton->bouton()->width(), 56);
    EXPECT_EQ(ecran->titreGrand()->toolTip(), "Un projet regroupe vos conversations.");
    // La commande flotte à 40 points du bord droit et 10 du bas (fenêtre plus étroite que la colonne lisible).
    const QPoint coin = bouton->bouton()->mapTo(hote, QPoint(bouton->bouton()->width(), bouton->bouton()->height()));
    EXPECT_EQ(hote->width() - coin.x(), 40);
    EXPECT_EQ(hote->height() - coin.y(), 10);

    ecran->defilement()->verticalScrollBar()->setValue(44);
    EXPECT_NEAR(ecran->barreCompacte()->opacite(), 0.5, 1e-9);
    ecran->defilement()->verticalScrollBar()->setValue(60);
    EXPECT_TRUE(ecran->barreCompacte()->accepteLesClics());

    // Dans la colonne de détail : l'en-tête, la bande de 14 points, la commande en forme de barre.
    Chrome::poser(hote, &Chrome::Poses::colonneDeDetail, true);
    tour();
    EXPECT_TRUE(ecran->enDetail());
    // The header exists in the detail form alone: it is null before the switch and null again
    // after the return to compact, so callers must test entete() before using it.
    ASSERT_NE(ecran->entete(), nullptr);
    EXPECT_FALSE(ecran->barreCompacte()->isVisible());
    EXPECT_FALSE(ecran->grandTitre()->isVisible());
    EXPECT_TRUE(bouton->dansLaBarre());
    EXPECT_EQ(bouton->bouton()->sizeHint().height(), 28);
    // Sa largeur : 11 de marge de chaque côté, le pictogramme de 13, 5 d'espace, le titre à 13 points.
    {
        // The title width is fractional while a size hint is a whole number, so the sum is rounded
        // up to avoid cutting the text: a title of 100.3 points gives 140.3, hence 141.
        const double titre = QFontMetricsF(Typographie::texte(13, QFont::DemiBold)).horizontalAdvance(bouton->bouton()->text());
        EXPECT_EQ(bouton->bouton()->sizeHint().width(), int(std::ceil(11 + 13 + 5 + titre + 11)));
    }

    Chrome::poser(hote, &Chrome::Poses::colonneDeDetail, false);
    tour();
    EXPECT_FALSE(ecran->enDetail());
    EXPECT_EQ(ecran->entete(), nullptr);
    EXPECT_FALSE(bouton->dansLaBarre());
}

// En compacte, sans en-tête dans la barre, l'écran montré donne son titre à
// la fenêtre : à son apparition (un autre onglet choisi, un écran poussé
// retiré), et en passant de détail à compacte ; en détail, c'est l'en-tête.
TEST_F(RacineFixture, enCompacteLEcranMontreTitreLaFenetre) {
    auto* hote = new QWidget(fenetre.get());
    auto* pile = new QStackedLayout(hote);
    auto* accueil =
        new EcranRacineFlottant("Accueil", std::nullopt, nullptr, 76, nullptr, nullptr, nullptr, contenuHaut(400));
    auto* plus =
        new EcranRacineFlottant("Plus", std::nullopt, nullptr, 76, nullptr, nullptr, nullptr, contenuHaut(400));
    // A plain QWidget stands for the pushed screen. It never sets the window title, so the test
    // writes one itself before showing it.
    auto* poussee = new QWidget;
    pile->addWidget(accueil);
    pile->addWidget(plus);
    pile->addWidget(poussee);
    hote->resize(420, 600);
    hote->show();
    tour();
    ASSERT_FALSE(accueil->enDetail());
    EXPECT_EQ(fenetre->windowTitle(), "Accueil");
    // The list type is spelled out because the pointers have different classes, and a bare braced
    // list would not deduce a common one. Each entry differs from the screen shown before it, so
    // each step is a real appearance.
    for (QWidget* montre : std::initializer_list<QWidget*>{plus, poussee, accueil, plus}) {
        if (montre == poussee)
            fenetre->setWindowTitle("Personnalités");
        pile->setCurrentWidget(montre);
        tour();
        // The expected title of a root screen is read from its accessibleName(), so the accessible
        // name and the window title have to stay the same text.
        EXPECT_EQ(fenetre->windowTitle(), montre == poussee ? "Personnalités" : montre->accessibleName());
    }
    // De détail à compacte, l'écran déjà montré reprend la fenêtre.
    Chrome::poser(hote, &Chrome::Poses::colonneDeDetail, true);
    tour();
    ASSERT_TRUE(plus->enDetail());
    // A foreign title is put in place first. Otherwise "Plus" could simply be left over from
    // before the switch, and the last check would prove nothing.
    fenetre->setWindowTitle("Personnalités");
    Chrome::poser(hote, &Chrome::Poses::colonneDeDetail, false);
    tour();
    ASSERT_FALSE(plus->enDetail());
    EXPECT_EQ(fenetre->windowTitle(), "Plus");
    delete hote;
}

// En compacte, la bande du bas où flotte la commande ne prend les clics que
// sur elle : une rangée qui défile dessous, à côté du bouton (rond, ou « + »
// qui ouvre un menu), reçoit le sien.
TEST_F(RacineFixture, laRangeeSousLaBandeFlottantePrendSonClic) {
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        auto* hote = new QWidget(fenetre.get());
        auto* l = new QVBoxLayout(hote);
        l->setContentsMargins(0, 0, 0, 0);
        int flottant = 0;
        QWidget* commande = nullptr;
        // The command placed in the band and the button that receives clicks are two different
        // widgets: the first goes to the screen, the second serves for the hit checks.
        QAbstractButton* bouton = nullptr;
        if (menu) {
            auto* plus = new BoutonFlottantAMenu("Créer", [] { return ElementsMenu{}; });
            commande = plus;
            bouton = plus->menu();
        } else {
            auto* rond = new BoutonFlottant("Nouveau projet", Picto::plus, [&] { ++flottant; });
            commande = rond;
            bouton = rond->bouton();
        }
        auto* contenu = new QWidget;
        auto* rangees = new QVBoxLayout(contenu);
        QList<QPushButton*> boutons;
        // Thirty rows of 48 points make at least 1440, far more than the 600-point host, so rows
        // continue beneath the floating band.
        for (int i = 0; i < 30; ++i) {
            auto* b = new QPushButton(QStringLiteral("Rangée %1").arg(i));
            b->setFixedHeight(48);
            rangees->addWidget(b);
            boutons << b;
        }
        auto* ecran = new EcranRacineFlottant("Projets", std::nullopt, nullptr, 76, nullptr, nullptr,
                                              new CommandeSeule(commande), contenu);
        l->addWidget(ecran);
        hote->resize(420, 600);
        hote->show();
        tour();
        ASSERT_FALSE(ecran->enDetail());
        QWidget* bande = ecran->bandeFlottante();
        ASSERT_TRUE(bande->isVisible());
        // Au milieu de la bande, loin du bouton : la rangée dessous.
        const QPoint milieu(hote->width() / 2, bande->mapTo(hote, QPoint(0, bande->height() / 2)).y());
        QWidget* touche = hote->childAt(milieu);
        ASSERT_TRUE(touche);
        QPushButton* dessous = nullptr;
        // childAt() may return the row or a widget inside it, so both are accepted. If neither
        // matches, the assertion below names the class of the widget covering the row.
        for (QPushButton* b : boutons)
            if (b == touche || b->isAncestorOf(touche))
                dessous = b;
        ASSERT_TRUE(dessous) << touche->metaObject()->className();
        int clics = 0;
        QObject::connect(dessous, &QPushButton::clicked, [&] { ++clics; });
        // The click goes to the native window, not to the row, so that Qt itself decides who
        // receives it. Sent straight to the row, it would arrive even with the band in the way.
        QTest::mouseClick(hote->window()->windowHandle(), Qt::LeftButton, {}, hote->mapTo(hote->window(), milieu));
        EXPECT_EQ(clics, 1);
        // Le bouton flottant, lui, garde les siens.
        const QPoint surLeBouton = bouton->mapTo(hote, bouton->rect().center());
        EXPECT_EQ(hote->childAt(surLeBouton), bouton);
        // The click on the floating button is sent just for the round one, whose action raises the
        // counter; for the menu button, being the widget found at that point is enough.
        if (!menu) {
            QTest::mouseClick(hote->window()->windowHandle(), Qt::LeftButton, {},
                              hote->mapTo(hote->window(), surLeBouton));
            EXPECT_EQ(flottant, 1);
        }
        delete hote;
    }
}

TEST_F(RacineFixture, pileFlottanteSelonSaForme) {
    // Declared outside the loop, the binding outlives both piles, and the text typed into their
    // fields must arrive in it.
    Liaison<QString> recherche;
    for (bool barre : {true, false}) {
        QWidget hote(fenetre.get());
        Chrome::poser(&hote, &Chrome::Poses::commandeDansLaBarre, barre);
        auto* l = new QHBoxLayout(&hote);
        auto* pile = new PileFlottante(recherche, "Rechercher par titre",
                                       new BoutonFlottant("Nouvelle discussion", Picto::plus, [] {}));
        l->addWidget(pile);
        hote.resize(1200, 80);
        hote.show();
        tour();
        EXPECT_EQ(pile->dansLaBarre(), barre);
        const int w = pile->champ()->width();
        if (barre) {
            EXPECT_GE(w, 240);
            EXPECT_LE(w, 300);
        } else {
            EXPECT_LE(w, 420);
            // La commande reste au bout.
            EXPECT_EQ(pile->action()->geometry().right(), pile->width() - 20 - 1);
        }
        pile->champ()->definirTexte("budget");
    }
    EXPECT_EQ(recherche.valeur(), "budget");
}

TEST_F(RacineFixture, boutonAMenuTourne) {
    BoutonFlottantAMenu menu(
        "Créer",
        [] {
            ElementMenu e;
            e.titre = "Nouvelle note";
            e.action = [] {};
            return ElementsMenu{e};
        },
        fenetre.get());
    menu.show();
    EXPECT_EQ(menu.angle(), 0);
    menu.menu()->ouvrir();
    tour();
    // The rotation follows the test clock, so advancing it by hand brings the angle to its end
    // value of 45 without waiting. Closing works the same way and must bring the angle back to
    // exactly 0.
    horloge.avancer(200);
    EXPECT_TRUE(menu.ouvert());
    EXPECT_DOUBLE_EQ(menu.angle(), 45);
    menu.menu()->fermer();
    tour();
    horloge.avancer(500);
    tour();
    EXPECT_FALSE(menu.ouvert());
    EXPECT_DOUBLE_EQ(menu.angle(), 0);
}

// Flottants, le bouton rond et le bouton à menu portent leur ombre sous eux :
// elle se voit sur le fond, juste sous le cercle ; dans une barre, plus d'ombre.
TEST_F(RacineFixture, lesBoutonsFlottantsPortentLeurOmbre) {
    const auto aMenu = [] { return new BoutonFlottantAMenu("Créer", [] { return ElementsMenu{}; }); };
    for (const bool avecMenu : {false, true}) {
        SCOPED_TRACE(avecMenu);
        QWidget hote(fenetre.get());
        // The host paints a plain white background so that the grey measured under the button has
        // a known, even base to be compared with.
        hote.setAutoFillBackground(true);
        QPalette pal = hote.palette();
        pal.setColor(QPalette::Window, Qt::white);
        hote.setPalette(pal);
        auto* l = new QVBoxLayout(&hote);
        l->setContentsMargins(0, 0, 0, 0);
        // The two button classes have no common pointer type, so one branch is cast to QWidget*
        // and the other converts to it.
        QWidget* bouton =
            avecMenu ? static_cast<QWidget*>(aMenu()) : new BoutonFlottant("Nouveau projet", Picto::plus, [] {});
        l->addWidget(new CommandeSeule(bouton), 0, Qt::AlignBottom);
        hote.resize(200, 120);
        hote.show();
        tour();
        const QImage image = hote.grab().toImage();
        // The grabbed image is in device pixels: on a screen with a ratio of 2, the 200-point host
        // gives 400 pixels, and the coordinate 100 has to be read at 200.
        const double echelle = image.width() / double(hote.width());
        const QRect r(bouton->mapTo(&hote, QPoint(0, 0)), bouton->size());
        const auto gris = [&](int x, int y) { return qGray(image.pixel(int(x * echelle), int(y * echelle))); };
        // Compares a point just below the button with one near the top left corner, far from it.
        // The margin of 5 grey levels demands a visible shadow: on a white of 255, the point must
        // be below 250.
        EXPECT_LT(gris(r.center().x(), r.bottom() + 2), gris(5, 5) - 5);
    }
    // Dans une barre, le bouton est une capsule, sans ombre.
    QWidget barre(fenetre.get());
    Chrome::poser(&barre, &Chrome::Poses::commandeDansLaBarre, true);
    auto* l = new QHBoxLayout(&barre);
    auto* bouton = new BoutonFlottant("Nouveau projet", Picto::plus, [] {});
    l->addWidget(bouton);
    barre.show();
    tour();
    EXPECT_EQ(bouton->graphicsEffect(), nullptr);
}
