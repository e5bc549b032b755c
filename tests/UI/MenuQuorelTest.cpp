/*
 * Drives PanneauDeMenu and its rows through synthetic key, enter and click events, then reads back
 * the selection, the row geometry, the colours and the callback counts. Elements go in as a list
 * and selection() answers with an index into that list, whereas lignes() holds just the elements
 * that became rows, so the two numberings differ once a separator or a group is present. Actions
 * and closings are observed through lambdas that write to locals of the test. Later tests put the
 * panel in real windows, to check popup heights, rendered pixels and the rebuilding of rows under
 * the pointer.
 */
#include "Rendus.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

namespace {

using G = ElementMenu::Genre;

// The default callback does nothing, so a test that looks at selection or layout can omit it and
// still have a row that can be activated.
ElementMenu action(
    const QString& titre, std::function<void()> faire = [] {}) {
    ElementMenu e{G::action, titre};
    e.action = std::move(faire);
    return e;
}

// sendEvent delivers before it returns, so an expectation may follow at once. The event goes
// straight to the widget given, whether or not it has the focus.
void touche(QWidget* w, int t) {
    QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class MenuFixture : public Rendus::AvecHorloge {};

}  // namespace

// Elements are numbered a = 0, separator = 1, inactive b = 2, c = 3. The arrows must step over 1
// and 2 and wrap round at both ends.
TEST_F(MenuFixture, clavierSansRecherche) {
    int fermetures = 0;
    QStringList faits;
    ElementMenu inactif = action("b");
    inactif.actif = false;
    PanneauDeMenu::Options o;
    // The callback stands in for whoever owns the panel: it counts the requests to close and
    // closes nothing, so the same panel can go on receiving keys.
    o.fermer = [&] { ++fermetures; };
    PanneauDeMenu menu(
        {action("a", [&] { faits << "a"; }), ElementMenu::separateur(), inactif, action("c", [&] { faits << "c"; })},
        o);
    menu.show();
    EXPECT_FALSE(menu.selection());
    touche(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.selection(), 0);
    touche(&menu, Qt::Key_Up);
    // Up from 0 wraps to the end and lands on 3, the index in the element list. The separator
    // counts there even though it can't be selected.
    EXPECT_EQ(menu.selection(), 3);
    touche(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.selection(), 0);
    // Gauche et droite ne bougent rien.
    touche(&menu, Qt::Key_Right);
    EXPECT_EQ(menu.selection(), 0);
    // Three rows for four elements: the separator makes none, while the inactive element keeps its
    // row. The assertion stops the test before the indexing below could run past the list.
    ASSERT_EQ(menu.lignes().size(), 3);
    EXPECT_TRUE(menu.lignes()[0]->retenue());
    // Return runs the action of the held row and also asks for closing, hence one entry in faits
    // and one call of fermer.
    touche(&menu, Qt::Key_Return);
    EXPECT_EQ(faits, QStringList{"a"});
    EXPECT_EQ(fermetures, 1);
    // Escape asks for closing without needing a row to be activated, which brings the count from 1
    // to 2.
    touche(&menu, Qt::Key_Escape);
    EXPECT_EQ(fermetures, 2);
}

// Help and loading elements can't be selected. With nowhere to go, the panel must leave the arrow
// unaccepted so that a parent widget may still use it.
TEST_F(MenuFixture, sansRangeeChoisissableLesFlechesPassent) {
    PanneauDeMenu::Options o;
    PanneauDeMenu menu({ElementMenu{G::aide, "Rien à choisir"}, ElementMenu{G::chargement, "Chargement…"}}, o);
    menu.show();
    // Built here instead of through touche(), because the accepted flag has to be read after
    // delivery. A key event starts out accepted, so false means that the receiver ignored it.
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&menu, &bas);
    EXPECT_FALSE(bas.isAccepted());
    EXPECT_FALSE(menu.selection());
}

TEST_F(MenuFixture, rechercheEtValidation) {
    int valide = 0;
    PanneauDeMenu::Options o;
    o.recherche = true;
    o.invite = "Rechercher ou nommer…";
    o.validerRecherche = [&] { ++valide; };
    // Indices start at 0, so the panel opens on "Date" and the first Down leads to 2, "Nombre".
    o.selectionInitiale = 1;
    o.pied = QString("↑↓ choisir · ↵ insérer · Échap fermer");
    PanneauDeMenu menu({action("Texte"), action("Date"), action("Nombre")}, o);
    menu.show();
    EXPECT_EQ(menu.selection(), 1);
    // The keys are sent to the search field, not to the panel: arrows typed there must still move
    // the selection.
    touche(menu.champ(), Qt::Key_Down);
    EXPECT_EQ(menu.selection(), 2);
    menu.champ()->setText("n");
    EXPECT_EQ(menu.selection(), 1);  // retour à la sélection initiale
    // With no row held, Return in the field goes to validerRecherche instead of a row.
    menu.definirSelection(std::nullopt);
    touche(menu.champ(), Qt::Key_Return);
    EXPECT_EQ(valide, 1);
    EXPECT_EQ(menu.champ()->placeholderText(), "Rechercher ou nommer…");
}

TEST_F(MenuFixture, survolEtFermeLeMenu) {
    int fermetures = 0, actions = 0;
    ElementMenu reste = action("Épingler", [&] { ++actions; });
    // This row runs its action but leaves the menu open, which is why the click below raises
    // actions and not fermetures.
    reste.fermeLeMenu = false;
    PanneauDeMenu::Options o;
    o.fermer = [&] { ++fermetures; };
    PanneauDeMenu menu({reste, action("Renommer")}, o);
    menu.show();
    auto* ligne = menu.lignes()[0];
    // Local, window and global positions share one value: the test needs the enter event to reach
    // the row, not a real place on the screen.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(ligne, &entree);
    EXPECT_EQ(menu.selection(), 0);
    ligne->click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(fermetures, 0);
    // A selection made by the pointer goes away with it, leaving no row held.
    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(ligne, &sortie);
    EXPECT_FALSE(menu.selection());
}

// La sélection de l'appelant : le panneau ne prend ni le focus ni les touches,
// n'impose pas sa sélection initiale, et seul le pointeur y écrit.
TEST_F(MenuFixture, selectionFournieLaisseLeClavierALAppelant) {
    Rendus::Feuille f(Aspect::clair);
    auto* saisie = new QLineEdit(&f);
    PanneauDeMenu::Options o;
    o.selectionFournie = true;
    // Set on purpose: with selectionFournie the panel must disregard it, and the empty selection
    // checked below would be 1 otherwise.
    o.selectionInitiale = 1;
    auto* menu = new PanneauDeMenu({action("Titre"), action("Liste"), action("Tableau")}, o, &f);
    menu->move(0, 40);
    f.resize(300, 260);
    f.show();
    // A widget has the focus only in the active window, so the window is activated before the
    // field asks for it.
    QApplication::setActiveWindow(&f);
    saisie->setFocus();
    // Showing the panel a second time, now that the field holds the focus, would expose a panel
    // that takes the focus when it appears.
    menu->hide();
    menu->show();
    EXPECT_TRUE(saisie->hasFocus());
    EXPECT_FALSE(menu->selection());
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(menu, &bas);
    EXPECT_FALSE(bas.isAccepted());
    EXPECT_FALSE(menu->selection());
    int changements = 0;
    QObject::connect(menu, &PanneauDeMenu::selectionChangee, [&] { ++changements; });
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Hovering the third row is the one route by which the panel itself writes the selection here:
    // index 2, announced once.
    QApplication::sendEvent(menu->lignes()[2], &entree);
    EXPECT_EQ(menu->selection(), 2);
    EXPECT_EQ(changements, 1);
    // The caller writes through definirSelection, and the held mark must move with it: row 0 gains
    // it and row 2 loses it.
    menu->definirSelection(0);
    EXPECT_TRUE(menu->lignes()[0]->retenue());
    EXPECT_FALSE(menu->lignes()[2]->retenue());
}

TEST_F(MenuFixture, hauteursEtCouleurs) {
    ElementsMenu quarante;
    for (int i = 0; i < 40; ++i)
        quarante.push_back(action(QString("Rangée %1").arg(i)));
    PanneauDeMenu::Options o;
    o.recherche = true;
    o.pied = QString("Pied");
    PanneauDeMenu grand(quarante, o);
    // Forty rows of 32 would need 1280, so the bound applies. With a search field it is 420 - 36 -
    // 12 = 372, as in tenirDansLaPlaceDeLEcran, and the foot takes 30 more, leaving 342.
    EXPECT_EQ(grand.hauteurVoulue(), 342);
    EXPECT_EQ(grand.defilement()->height(), 342);
    PanneauDeMenu petit({action("a"), action("b"), action("c")}, o);
    // Under the bound, the height is that of the rows alone: 3 × 32 = 96.
    EXPECT_EQ(petit.hauteurVoulue(), 96);

    ElementMenu sous = action("Rapport");
    sous.sousTitre = QString("Partagé avec l'équipe");
    ElementMenu vide = action("Sans");
    vide.sousTitre = QString("");
    ElementMenu detruit = action("Supprimer");
    // Destructive and inactive together, to settle which flag sets the title colour. The one
    // expected below is a near-neutral grey, so inactive wins.
    detruit.destructif = true;
    detruit.actif = false;
    detruit.picto = Picto::corbeille;
    Rendus::Feuille f(Aspect::clair);
    // Declared after the sheet, the rows are destroyed before it and detach themselves, so the
    // sheet doesn't try to delete objects that live on the stack.
    LigneDeMenu l1(sous, &f), l2(vide, &f), l3(detruit, &f);
    // A subtitle with text raises the row from 32 to 38.
    EXPECT_EQ(l1.sizeHint().height(), 38);
    EXPECT_EQ(l2.sizeHint().height(), 32);
    EXPECT_EQ(l3.couleurTitre(), QColor(0x95, 0x90, 0x8C));
}

// Surgissant, le panneau tient dans la place de l'écran : ses rangées entières
// tant qu'elles y tiennent, défilant au-delà ; la borne d'un panneau à recherche reste.
TEST_F(MenuFixture, tenirDansLaPlaceDeLEcran) {
    ElementsMenu dixSept;
    for (int i = 0; i < 17; ++i)
        dixSept.push_back(action(QString("Rangée %1").arg(i)));
    struct Cas {
        double place;
        bool recherche;
        int zone;
    };
    // Seventeen rows take 544, plus 12 of padding. A place of 556 fits them exactly, and 555
    // leaves 543, one short, so the panel scrolls. With a search field, a place of 868 changes
    // nothing: the zone stays at 372.
    for (const Cas& c : {Cas{868, false, 17 * 32}, Cas{17 * 32 + 12, false, 17 * 32},
                         Cas{17 * 32 + 11, false, 17 * 32 - 1}, Cas{868, true, 420 - 36 - 12}}) {
        SCOPED_TRACE(c.place);
        PanneauDeMenu::Options o;
        o.recherche = c.recherche;
        PanneauDeMenu panneau(dixSept, o);
        // Before tenirDans the usual bound still holds: 408 without a search field, 372 with one.
        // The call then lifts it for the panel without search.
        EXPECT_EQ(panneau.defilement()->height(), c.recherche ? 420 - 36 - 12 : 420 - 12);
        panneau.tenirDans(c.place);
        EXPECT_EQ(panneau.hauteurVoulue(), c.zone);
        EXPECT_EQ(panneau.defilement()->height(), c.zone);
    }
}

// Surgissant, au point d'un clic droit ou sous un bouton, un menu n'a que la
// hauteur de ses rangées et de son retrait, même d'une seule rangée (la taille
// « ajustée » d'une fenêtre la porterait à 100 points, la rangée au milieu).
TEST_F(MenuFixture, unMenuSurgissantALaHauteurDeSesRangees) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(400, 300);
    f.show();
    // One and two rows need 44 and 76 before margins, below the 100 points of an adjusted window,
    // while six need 204. Both sides of that floor are thus covered.
    for (int n : {1, 2, 6}) {
        SCOPED_TRACE(n);
        ElementsMenu e;
        for (int i = 0; i < n; ++i)
            e.push_back(action(QString("Entrée %1").arg(i)));
        // A QPointer becomes null if the window is destroyed, so both the assertion and the
        // closing at the end of the round can test it.
        QPointer<QWidget> auPoint =
            Surgissants::menuAuPoint(&f, "Menu", f.mapToGlobal(QPoint(20, 20)), {}, [&](const auto&) { return e; });
        auto* bouton = MenuQuorel::creer(
            std::nullopt, QString("Plus"), nullptr, false, false, [](QPainter&, const QRectF&, bool) {}, QSize(24, 24),
            [&] { return e; }, &f);
        // The button's popup is read through volet() after opening, then goes through the same
        // checks as the menu opened at a point.
        bouton->ouvrir();
        for (QWidget* fenetre : {auPoint.data(), bouton->volet()}) {
            ASSERT_TRUE(fenetre);
            auto* panneau = fenetre->findChild<PanneauDeMenu*>();
            ASSERT_TRUE(panneau);
            // margesDe returns a callable, and the second pair of parentheses asks it for the
            // margins. They are added to the expected height instead of being written as numbers.
            const QMargins m = Surgissants::margesDe(panneau)();
            EXPECT_EQ(fenetre->height(), n * 32 + 12 + m.top() + m.bottom());
            // The first row starts 6 below the margin, half of the 12 of padding. A window taller
            // than its content would push the row down and fail here even with few rows.
            EXPECT_EQ(panneau->lignes().value(0)->mapTo(fenetre, QPoint(0, 0)).y(), m.top() + 6);
        }
        bouton->fermer();
        if (auPoint)
            auPoint->close();
        // The sheet outlives the round, so the button is deleted by hand rather than left to pile
        // up as a child of the sheet.
        delete bouton;
    }
}

// Le filet de la recherche se pose sur le bord bas de sa rangée de 32 points,
// les filets des séparateurs ont un point de haut, dans chaque aspect.
TEST_F(MenuFixture, filetsDeLaRechercheEtDesSeparateurs) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille f(aspect);
        PanneauDeMenu::Options o;
        o.recherche = true;
        auto* menu = new PanneauDeMenu({action("Renommer"), ElementMenu::separateur(), action("Supprimer")}, o, &f);
        f.resize(300, 200);
        f.show();
        QWidget* rangee = menu->champ()->parentWidget();
        EXPECT_EQ(rangee->height(), 32);
        const QImage image = rangee->grab().toImage();
        const QColor filet = Theme::couleur(&Palette::separateur, menu);
        // The last line of pixels, taken at mid-width: a rule drawn one line higher, or left out,
        // would show another colour.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 1), filet);
        ASSERT_EQ(menu->lignes().size(), 2);
        const int ecart = menu->lignes()[1]->y() - (menu->lignes()[0]->y() + menu->lignes()[0]->height());
        // From the bottom of one row to the top of the next: 4 of space, 1 of rule, 4 of space.
        // The separator isn't among the rows, so these two are neighbours in lignes().
        EXPECT_EQ(ecart, 4 + 1 + 4);
    }
}

TEST_F(MenuFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        ElementMenu renommer = action("Renommer");
        renommer.picto = Picto::crayon;
        renommer.raccourci = QString("Ctrl+R");
        ElementMenu dupliquer = action("Dupliquer");
        dupliquer.picto = Picto::copier;
        dupliquer.sousTitre = QString("Une copie dans le même dossier");
        ElementMenu epingle = action("Épinglée");
        epingle.picto = Picto::epingle;
        epingle.coche = true;
        ElementMenu supprimer = action("Supprimer");
        supprimer.picto = Picto::corbeille;
        supprimer.destructif = true;
        PanneauDeMenu::Options o;
        o.recherche = true;
        o.invite = "Rechercher…";
        o.pied = QString("↑↓ choisir · ↵ ouvrir · Échap fermer");
        auto* menu =
            new PanneauDeMenu({ElementMenu::groupe("Note"), renommer, dupliquer, epingle, ElementMenu::separateur(),
                               ElementMenu{G::chargement, "Chargement des dossiers…"},
                               ElementMenu{G::aide, "Les notes supprimées restent 30 jours dans la corbeille."},
                               ElementMenu::separateur(), supprimer},
                              o, &f);
        menu->move(16, 8);
        // Index 0 is the group heading, so 1 holds "Renommer", and the picture shows a held row.
        menu->definirSelection(1);
        // The panel sits at (16, 8), so the added 32 and 24 leave 16 on the right and 16 below.
        f.resize(menu->width() + 32, menu->sizeHint().height() + 24);
        Rendus::ecrire(&f, "menu-" + Rendus::nomAspect(aspect));
        EXPECT_GE(menu->width(), 224);
    }
}

// Rebâtir les rangées sous le pointeur : la rangée qui reçoit l'entrée quand
// une autre part ne touche plus aux rangées déjà détruites.
TEST_F(MenuFixture, rebatirSousLePointeur) {
    int fermetures = 0;
    PanneauDeMenu::Options o;
    o.fermer = [&] { ++fermetures; };
    QWidget fenetre;
    auto* menu = new PanneauDeMenu({action("Un"), action("Deux"), action("Trois")}, o, &fenetre);
    fenetre.resize(menu->sizeHint().expandedTo(QSize(240, 160)));
    menu->resize(fenetre.size());
    fenetre.show();
    // The pointer moves below rely on windowHandle() and on enter events sent by the platform, so
    // the window has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    // A copy of the list, so the old rows can still be named once the panel has replaced its own.
    // After definirElements these pointers must not be followed.
    const auto lignes = menu->lignes();
    ASSERT_EQ(lignes.size(), 3);
    const QPoint surLaDeuxieme = lignes[1]->mapTo(&fenetre, lignes[1]->rect().center());
    const QPoint surLaTroisieme = lignes[2]->mapTo(&fenetre, lignes[2]->rect().center());
    // La deuxième rangée reçoit la souris en dernier, le pointeur sur la troisième : quand la
    // deuxième part, la troisième reçoit l'entrée alors que la première n'est plus.
    QCursor::setPos(fenetre.mapToGlobal(surLaTroisieme));
    QApplication::processEvents();
    QTest::mouseMove(fenetre.windowHandle(), surLaDeuxieme);
    QApplication::processEvents();
    int entrees = 0;
    // Connected after the pointer moves, so earlier hovers don't count. The flag is added as a
    // number: 1 for an entry, 0 for a departure.
    QObject::connect(lignes[2], &LigneDeMenu::survolee, [&](bool d) { entrees += d; });
    menu->definirElements({action("Quatre"), action("Cinq")});
    QApplication::processEvents();
    EXPECT_EQ(entrees, 1);
    EXPECT_EQ(menu->lignes().size(), 2);
    // No selection is fine, and so is 0 or 1. An index of 2 would still refer to the old list of
    // three.
    EXPECT_FALSE(menu->selection().has_value() && *menu->selection() >= 2);
}
