/*
 * Drives the desktop shell of the application with real Qt windows: which windows count as main,
 * how they are sized and titled, how note windows are registered, and what the menus, the
 * notification-area icon and the exit do. The first tests build bare widgets. The later ones go
 * through a fixture that assembles a whole application around doubles and a local HTTP server, and
 * launch it themselves. Much of the state under test is shared by the whole process (settings,
 * intentions, focused values, relaunch flags), so tests either put it back or compare with a value
 * read beforehand. Effects often arrive one event-loop turn late, hence the loop turns and bounded
 * waits between an action and its expectation. Tests named after X11 skip themselves on another
 * platform, except the one that compares the prepared surface, which runs on both.
 */
#include "Banc.h"

#include "Core/Apparence/Apparence.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Issue.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Bureau/IconeDeZone.h"
#include "Plateforme/Bureau/RaccourciDuBureau.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Application/CartoucheMiseAJour.h"
#include "UI/Application/CommandesQuorel.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Application/FeuilleLienNonSuivi.h"
#include "UI/Application/IndicateurEnregistrement.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/MenuBarreDesMenus.h"
#include "UI/Application/PremiereImage.h"
#include "UI/Application/QuorelApp.h"
#include "UI/Application/RaccourciGlobal.h"
#include "UI/Application/SignauxDesFenetres.h"
#include "UI/Composants/Texte.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/Invites/EncartReunion.h"
#include "UI/Theme.h"
#include "tests/commun/Attendre.h"

#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Racine/AppView.h"
#include "UI/Racine/BarreLaterale.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/ListesLaterales.h"
#include "UI/Racine/PastilleEnregistrement.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <QtGui/QAction>
#include <QtGui/QBackingStore>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <cmath>
#include <utility>

#include <memory>

using Tests::BancBureau;
using Tests::tourDeBoucle;

namespace {

// The window comes back hidden and without a parent, so the returned pointer is its sole owner and
// the window disappears at the end of the caller's scope. The object name matters as much as the
// flags: the code under test tells a note window from a main one by it.
std::unique_ptr<QWidget> fenetre(const QString& nom, Qt::WindowFlags drapeaux = Qt::Window) {
    auto w = std::make_unique<QWidget>(nullptr, drapeaux);
    w->setObjectName(nom);
    w->resize(300, 200);
    return w;
}

}  // namespace

// ---- La fenêtre principale vue de partout ----

TEST(FenetrePrincipale, seulesLesFenetresPrincipalesComptent) {
    // Five windows cover the ways of being refused: a name starting with "note:", the tool type,
    // and the frameless hint. The two accepted ones are an ordinary window named "principale" and
    // an ordinary window with no name at all, so a missing name is no reason for exclusion.
    auto principale = fenetre(u"principale"_qs);
    auto note = fenetre(u"note:n1"_qs);
    auto panneau = fenetre(u"panneau"_qs, Qt::Tool);
    auto sansCadre = fenetre(u"pilule"_qs, Qt::Window | Qt::FramelessWindowHint);
    auto sansNom = fenetre({});
    // None of these windows has been shown, so the list is about existing windows, not visible
    // ones. That is what lets a hidden main window be found again and brought back.
    const auto liste = FenetrePrincipale::fenetres();
    EXPECT_TRUE(liste.contains(principale.get()));
    EXPECT_TRUE(liste.contains(sansNom.get()));
    EXPECT_FALSE(liste.contains(note.get()));
    EXPECT_FALSE(liste.contains(panneau.get()));
    EXPECT_FALSE(liste.contains(sansCadre.get()));
}

// This question is wider than the list of main windows: note windows and tool panels count too,
// and a minimised window still counts as open. A frameless window of the ordinary type does not,
// whereas the same hint on a tool window changes nothing.
TEST(FenetrePrincipale, uneFenetreOuverteCompteLesFenetresDeNoteEtLesPanneaux) {
    struct Cas {
        QString nom;
        Qt::WindowFlags drapeaux;
        bool reduite;
        bool ouverte;
    };
    const Cas cas[] = {
        {u"note:n1"_qs, Qt::Window, false, true},
        {u"note:n1"_qs, Qt::Window, true, true},
        {u"principale"_qs, Qt::Window, false, true},
        {u"indicateur"_qs, Qt::Tool | Qt::FramelessWindowHint, false, true},
        {u"pilule"_qs, Qt::Window | Qt::FramelessWindowHint, false, false},
    };
    // The starting point must be false, otherwise a window left visible elsewhere would make the
    // "open" cases pass for the wrong reason.
    EXPECT_FALSE(FenetrePrincipale::uneFenetreOuverte());
    for (const Cas& c : cas) {
        // The window dies at the end of each pass, so every case is judged alone. Were one kept,
        // the last case, which expects false, would see the earlier ones.
        auto f = fenetre(c.nom, c.drapeaux);
        c.reduite ? f->showMinimized() : f->show();
        tourDeBoucle();
        EXPECT_EQ(FenetrePrincipale::uneFenetreOuverte(), c.ouverte) << c.nom.toStdString();
    }
    // A window that exists without ever having been shown is not open, unlike a minimised one.
    auto cachee = fenetre(u"note:n2"_qs);
    EXPECT_FALSE(FenetrePrincipale::uneFenetreOuverte());
}

TEST(FenetrePrincipale, montrerFaitRevenirOuRouvre) {
    // With neither a window nor a function to open one, the request fails and says so by returning
    // false. It still clears both relaunch flags, because asking for the window is enough to end
    // the discreet relaunch.
    FenetrePrincipale::ouvrir = nullptr;
    RelanceAuCalme::masqueeParLaRelance = true;
    RelanceAuCalme::fenetreAFermer = true;
    EXPECT_FALSE(FenetrePrincipale::montrer());
    EXPECT_FALSE(RelanceAuCalme::masqueeParLaRelance);
    EXPECT_FALSE(RelanceAuCalme::fenetreAFermer);

    QStringList ouvertes;
    FenetrePrincipale::ouvrir = [&](const QString& scene, const QString&) { ouvertes << scene; };
    EXPECT_TRUE(FenetrePrincipale::montrer());
    EXPECT_EQ(ouvertes, QStringList{u"principale"_qs});

    auto principale = fenetre(u"principale"_qs);
    principale->showMinimized();
    tourDeBoucle();
    ASSERT_TRUE(principale->isMinimized());
    // This time a main window exists, so it is restored from its minimised state and the opener is
    // left alone. The recorded list therefore stays at one entry, the one from the previous call.
    EXPECT_TRUE(FenetrePrincipale::montrer());
    EXPECT_FALSE(principale->isMinimized());
    EXPECT_TRUE(principale->isVisible());
    EXPECT_EQ(ouvertes.size(), 1);
    // The opener is a static that captures a local list by reference. It must be cleared before
    // the list goes out of scope, or a later request would write into a dead object.
    FenetrePrincipale::ouvrir = nullptr;
}

TEST(AjusteurFenetrePrincipale, laPremiereApparitionRemplitLEcranUneFois) {
    auto principale = fenetre(u"principale"_qs);
    // The adjuster takes the window as its parent, which then deletes it, so the raw pointer stays
    // valid as long as the window does.
    auto* ajusteur = new AjusteurFenetrePrincipale(principale.get());
    principale->show();
    tourDeBoucle();
    EXPECT_EQ(ajusteur->dejaAjustee(), principale.get());
    // The frame is compared, not the content: title bar and borders must fit in the usable area as
    // well.
    EXPECT_EQ(principale->frameGeometry(), principale->screen()->availableGeometry());
    // Hiding, resizing and showing again plays the part of a user who chose a size. The second
    // appearance must keep 400 × 300, since the adjustment belongs to the first one alone.
    principale->hide();
    principale->resize(400, 300);
    principale->show();
    tourDeBoucle();
    EXPECT_EQ(principale->size(), QSize(400, 300));

    auto pleinEcran = fenetre(u"principale"_qs);
    new AjusteurFenetrePrincipale(pleinEcran.get());
    // A window that first appears in full screen is left as it is: it covers the whole screen, not
    // merely the area left free by panels.
    pleinEcran->showFullScreen();
    tourDeBoucle();
    EXPECT_TRUE(pleinEcran->isFullScreen());
    EXPECT_EQ(pleinEcran->geometry(), pleinEcran->screen()->geometry());
}

// Une fenêtre de note garde sa taille quand elle tient dans la zone utile ;
// plus haute ou plus large, elle s'y réduit ; débordante, elle y revient.
TEST(AjusteurFenetrePrincipale, uneFenetreDeNoteTientDansLaZoneUtile) {
    // The fitting rule is a pure computation on rectangles, so it is checked with numbers before
    // any window is involved. Size is reduced first, then position. A frame at (1000, 300) of 500
    // × 600 ends at x 1500 and y 900, beyond 1280 and 720, so it moves to 780 and 120 with its
    // size unchanged. One 808 high is cut to 720 and can then only start at y 0.
    const QRect zone(0, 0, 1280, 720);
    const struct {
        QRect cadre;
        QRect attendu;
    } cas[] = {{{100, 50, 500, 600}, {100, 50, 500, 600}},
               {{100, 50, 500, 808}, {100, 0, 500, 720}},
               {{100, 0, 500, 720}, {100, 0, 500, 720}},
               {{1000, 300, 500, 600}, {780, 120, 500, 600}},
               {{-20, -5, 1400, 300}, {0, 0, 1280, 300}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cadre.y());
        EXPECT_EQ(AjusteurFenetrePrincipale::tenirDans(c.cadre, zone), c.attendu);
    }
    // A zone that does not start at the origin, as on a second screen, catches a computation that
    // forgets the offset. The height goes from 808 to 696 and y from 0 to 24, while x stays at
    // 1500 because 1500 + 500 is still short of the right edge at 2720.
    const QRect decale(1440, 24, 1280, 696);
    EXPECT_EQ(AjusteurFenetrePrincipale::tenirDans({1500, 0, 500, 808}, decale), QRect(1500, 24, 500, 696));

    // Sur l'écran de test : la fenêtre de note, plus haute que la zone, s'y réduit.
    auto note = fenetre(u"note:n_1"_qs);
    // This form keeps the requested size and reduces only what overflows, where the default form
    // fills the usable area. That is why the width is still 500 at the end while the height has
    // shrunk.
    new AjusteurFenetrePrincipale(note.get(), AjusteurFenetrePrincipale::Forme::tenir);
    const QRect utile = note->screen()->availableGeometry();
    // The excess is computed from the real screen, so the window overflows whatever the resolution
    // of the test machine.
    note->resize(500, utile.height() + 200);
    note->show();
    tourDeBoucle();
    EXPECT_LE(note->frameGeometry().height(), utile.height());
    EXPECT_TRUE(utile.contains(note->frameGeometry())) << note->frameGeometry().y();
    EXPECT_EQ(note->width(), 500);
}

TEST(TitreDeFenetre, auTourSuivantEtJamaisVide) {
    auto f = fenetre(u"principale"_qs);
    f->setWindowTitle(u"Quorel"_qs);
    auto* vue = new QWidget(f.get());
    // The title is requested from a child view and lands on the window that contains it. It is
    // applied on the next turn of the loop, so the old title must still be readable right after
    // the call.
    TitreDeFenetre::appliquer(vue, u"Notes"_qs);
    EXPECT_EQ(f->windowTitle(), u"Quorel"_qs);
    tourDeBoucle();
    EXPECT_EQ(f->windowTitle(), u"Notes"_qs);
    // An empty title is ignored, not applied: the window keeps the last useful one instead of
    // showing a blank title bar.
    TitreDeFenetre::appliquer(vue, {});
    tourDeBoucle();
    EXPECT_EQ(f->windowTitle(), u"Notes"_qs);
}

// ---- Le registre des fenêtres de note ----

TEST(FenetresDeNote, chaqueTemoinDeclareSaFenetre) {
    // The registry is shared by the process, so what it holds depends on witnesses being destroyed
    // with their windows. The spy counts notifications, which lets the test tell one change from
    // two, not just the final state.
    auto& registre = FenetresDeNote::partage();
    QSignalSpy changements(&registre, &FenetresDeNote::changement);
    auto principale = fenetre(u"principale"_qs);
    // A raw pointer is needed here: with this attribute the window deletes itself when closed, and
    // a smart pointer would delete it a second time.
    auto* aPart = new QWidget(nullptr, Qt::Window);
    aPart->setObjectName(u"note:n1"_qs);
    aPart->setAttribute(Qt::WA_DeleteOnClose);
    new TemoinDeFenetreDeNote(u"n1"_qs, false, principale.get());
    new TemoinDeFenetreDeNote(u"n1"_qs, true, aPart);
    EXPECT_EQ(changements.size(), 2);
    // The second argument narrows the search. With false, both windows that declare the note come
    // back; with true, only the one whose witness was created with true.
    EXPECT_EQ(registre.fenetres(u"n1"_qs, false).size(), 2);
    EXPECT_EQ(registre.fenetres(u"n1"_qs, true), QList<QWidget*>{aPart});
    // La fenêtre et sa page déclarent chacune la note : la fenêtre n'est comptée qu'une fois.
    auto* deLaPage = new TemoinDeFenetreDeNote(u"n1"_qs, true, aPart);
    EXPECT_EQ(registre.fenetres(u"n1"_qs, true), QList<QWidget*>{aPart});
    delete deLaPage;
    changements.clear();

    // Fermer la fenêtre de note retire sa déclaration, une fois.
    changements.clear();
    aPart->show();
    aPart->close();
    tourDeBoucle();
    // A deferred deletion is not necessarily carried out by simply processing events at the level
    // where it was requested. Sending these events explicitly makes the window and its witness
    // really disappear before the counts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(changements.size(), 1);
    EXPECT_EQ(registre.fenetres(u"n1"_qs, false), QList<QWidget*>{principale.get()});
    EXPECT_TRUE(registre.fenetres(u"n1"_qs, true).isEmpty());

    // Une autre note : la déclaration est remplacée, un seul changement.
    auto* temoin = principale->findChild<TemoinDeFenetreDeNote*>();
    changements.clear();
    // Changing the key replaces the declaration in one step: listeners get one notification, not a
    // removal followed by an addition. The same call repeated with identical values finds nothing
    // to change and stays silent.
    temoin->mettreAJour(u"n2"_qs, false);
    EXPECT_EQ(changements.size(), 1);
    EXPECT_TRUE(registre.fenetres(u"n1"_qs, false).isEmpty());
    EXPECT_EQ(registre.fenetres(u"n2"_qs, false), QList<QWidget*>{principale.get()});
    temoin->mettreAJour(u"n2"_qs, false);
    EXPECT_EQ(changements.size(), 1);

    // Redéclarer sans rien changer prévient quand même ; retirer l'absent, non.
    auto* page = new QWidget(principale.get());
    // The new parent lives in the same window, so the list of windows does not change, yet the
    // move counts as a new declaration and brings the total from 1 to 2.
    temoin->setParent(page);
    EXPECT_EQ(changements.size(), 2);
    changements.clear();
    // This witness has no parent and dies at once. Neither its birth nor its death may notify
    // anyone, otherwise listeners would refresh for a note that no window shows.
    delete new TemoinDeFenetreDeNote(u"n3"_qs, false);
    EXPECT_EQ(changements.size(), 0);
}

TEST(FenetresDeNote, unePagePoseeDansUneFenetreApresCoupEstDeclaree) {
    auto& registre = FenetresDeNote::partage();
    auto aPart = fenetre(u"note:n7"_qs);
    // La page et son conteneur naissent hors de toute fenêtre, puis y entrent.
    auto* conteneur = new QWidget;
    auto* page = new QWidget(conteneur);
    new TemoinDeFenetreDeNote(u"n7"_qs, true, page);
    QSignalSpy changements(&registre, &FenetresDeNote::changement);
    // Only the container changes parent, and the witness sits two levels below it. It therefore
    // has to follow the moves of its ancestors, not just its own. The number of notifications is
    // left open (at least one) because only the resulting window matters.
    conteneur->setParent(aPart.get());
    EXPECT_GE(changements.size(), 1);
    EXPECT_EQ(registre.fenetres(u"n7"_qs, true), QList<QWidget*>{aPart.get()});
    // Déplacée dans une autre fenêtre : la déclaration suit.
    auto autre = fenetre(u"principale"_qs);
    // The page now leaves the container directly. The previous window must vanish from the answer,
    // since a page can be in only one window at a time.
    page->setParent(autre.get());
    EXPECT_EQ(registre.fenetres(u"n7"_qs, true), QList<QWidget*>{autre.get()});
    // Le conteneur quitté ne déclare plus rien.
    conteneur->setParent(nullptr);
    // The container the page has left goes back out of the first window. That move must not erase
    // or rewrite the declaration, which now depends on the other window alone.
    EXPECT_EQ(registre.fenetres(u"n7"_qs, true), QList<QWidget*>{autre.get()});
    // Detached from any parent, the container no longer has an owner and must be deleted by hand.
    delete conteneur;
}

TEST(FenetresDeNote, lesClicsTraversentLeTemoin) {
    QWidget page;
    page.resize(200, 200);
    auto* temoin = new TemoinDeFenetreDeNote(u"n1"_qs, false, &page);
    temoin->setGeometry(page.rect());
    EXPECT_NE(page.childAt(50, 50), temoin);
}

// ---- Une fenêtre principale devient active ----

TEST(SignauxDesFenetres, uneFenetrePrincipaleQuiDevientActiveEstSignalee) {
    auto& signaux = SignauxDesFenetres::partage();
    QList<QWidget*> activees;
    const auto lien = QObject::connect(&signaux, &SignauxDesFenetres::principaleActivee,
                                       [&](QWidget* f) { activees.append(f); });
    // Chaque fenêtre porte un enfant : l'activation qui lui descend ne compte pas.
    struct Cas {
        QString nom;
        Qt::WindowFlags drapeaux;
        bool signalee;
    };
    const Cas cas[] = {
        {u"principale"_qs, Qt::Window, true},
        {u"note:n1"_qs, Qt::Window, false},
        {u"panneau"_qs, Qt::Tool, false},
        {u"principale-2"_qs, Qt::Window, true},
    };
    std::vector<std::unique_ptr<QWidget>> gardees;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        auto f = fenetre(c.nom, c.drapeaux);
        new QWidget(f.get());
        activees.clear();
        f->show();
        f->activateWindow();
        // Activation is granted by the platform and may come later than the request, so the test
        // waits for it before counting.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        tourDeBoucle();
        EXPECT_EQ(activees.size(), c.signalee ? 1 : 0);
        // On an empty list, value(0) gives a null pointer instead of failing, so the same line
        // serves the cases where a signal is expected and those where none is.
        EXPECT_EQ(activees.value(0), c.signalee ? f.get() : nullptr);
        // The windows are kept alive beyond their pass because the first one is activated again
        // after the loop, which needs another window to have taken the activation in the meantime.
        gardees.push_back(std::move(f));
    }
    // Revenir à la première : signalée de nouveau.
    activees.clear();
    gardees.front()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gardees.front().get()));
    tourDeBoucle();
    EXPECT_EQ(activees, QList<QWidget*>{gardees.front().get()});
    // The signal source outlives the test while the connected function refers to a local list.
    // Without this disconnection the next activation would write into freed memory.
    QObject::disconnect(lien);
}

// ---- La feuille des liens refusés ----

TEST(FeuilleLienNonSuivi, unLienRefuseMontreLaFeuilleQuEchapFerme) {
    auto f = fenetre(u"principale"_qs);
    f->resize(900, 600);
    f->show();
    PolitiqueDeLiens politique;
    // The sheet refers to both the window and the policy. Declared last, it is destroyed first,
    // while the other two are still there.
    FeuilleLienNonSuivi feuille(f.get(), politique);
    politique.suivre(u"mailto:a@b.fr"_qs);
    tourDeBoucle();
    ASSERT_TRUE(feuille.feuille());
    EXPECT_TRUE(feuille.feuille()->isVisible());
    // Pas de pied : la feuille informe seulement.
    ASSERT_TRUE(feuille.dialogue());
    EXPECT_FALSE(feuille.dialogue()->pied());
    // Closing with the keyboard must also reset the policy, not just hide the sheet. The second
    // refused link proves it: were the policy still in its "shown" state, there would be no change
    // to make the sheet appear again.
    QTest::keyClick(feuille.feuille(), Qt::Key_Escape);
    tourDeBoucle();
    EXPECT_FALSE(politique.montre());
    politique.suivre(u"file:///tmp"_qs);
    tourDeBoucle();
    ASSERT_TRUE(feuille.feuille());
    EXPECT_TRUE(feuille.feuille()->isVisible());
}

// ---- L'application : scènes, menus, sortie ----

namespace {

// A recording layer over the provisional screens: each request is noted, then handed on unchanged.
// The tests can thus read which states and which notes the application asked for, and in what
// order, while still getting real widgets.
class Fabrique final : public FabriqueDEcrans {
public:
    QWidget* ecran(const Session::Etat& etat, Session& session, QWidget* parent) override {
        etats << nom(etat);
        return provisoires.ecran(etat, session, parent);
    }
    QWidget* fenetreDeNote(const QString& cle, Session& session, QWidget* parent) override {
        cles << cle;
        return provisoires.fenetreDeNote(cle, session, parent);
    }
    QStringList etats;
    QStringList cles;
    EcransProvisoires provisoires;
};

// Common ground of the application tests: a complete application whose server, icon, shortcut and
// exit are replaced or observed. It is built here but not launched, so that each test can first
// set flags, settings or meetings that the launch will read.
class BancApplication : public BancBureau {
protected:
    void SetUp() override {
        BancBureau::SetUp();
        // The cookie store is shared by the process. A cookie left by an earlier test would hand
        // the new application a kept session, and states expected before signing in would be
        // wrong.
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        Apparence::reinitialiser();
        // The share box is moved into the test's own folder, so deposits never touch the real one.
        // TearDown puts the usual root back.
        BoitePartage::installerRacine(dossier.filePath(u"boite"_qs));
        serveur.ajouterCompte({"zoe@example.org", "correct cheval", "Zoé", false});
        serveur.demarrer();
        RaccourciGlobal::oublier();
        RaccourciGlobal::utiliser(std::make_unique<Plateforme::RaccourciDouble>());
        QuorelApp::Options options;
        options.fabrique = &fabrique;
        options.icone = &icone;
        // Ending the program is reduced to a counter: a test can ask to quit and then check how
        // many times it happened, without stopping the test run.
        options.finir = [this] { ++fins; };
        // The session does not start by itself, so the application stays in its starting state
        // until a test signs in. The test on the kept session leaves this option out precisely to
        // get the normal start.
        options.demarrerLaSession = false;
        options.base = QUrl(QString::fromStdString(serveur.base()));
        EtatBarreDesMenus::oublier();
        // The meetings are read from the fixture's member when the menu asks for them, so a test
        // fills that list before launching. The time zone is fixed, otherwise the split between
        // today and tomorrow would follow the machine's settings.
        EtatBarreDesMenus::utiliser(
            {[this](const QDateTime&, const QDateTime&) { return reunions; }, []() -> QCoro::Task<> { co_return; }},
            QTimeZone(QByteArrayLiteral("Europe/Paris")));
        app = std::make_unique<QuorelApp>(options);
    }
    void TearDown() override {
        // The application goes first because it was given the addresses of the screen factory and
        // of the icon. The menu state is dropped next, since its loading function holds this
        // fixture. The loop turn then lets pending work finish while the server still answers.
        app.reset();
        IndicateurEnregistrement::partage().oublier();
        EtatBarreDesMenus::oublier();
        tourDeBoucle();
        serveur.arreter();
        RaccourciGlobal::oublier();
        BoitePartage::remettre();
        BancBureau::TearDown();
    }
    // An ASSERT in a helper leaves the helper, not the test that called it. If signing in fails,
    // the test goes on and its own expectations will fail too, so the first failure reported is
    // the one to read.
    void connecter() {
        Tests::attendre(app->session().connexion(u"zoe@example.org"_qs, u"correct cheval"_qs));
        ASSERT_TRUE(app->session().etat().est(Session::Etat::Genre::pret));
    }
    // Commands are found by their visible label, so changing a label breaks these lookups. The
    // main window must exist, which means calling this after the launch.
    QAction* commande(const QString& texte) const { return app->principale()->commandes()->commande(texte); }
    // Here the search is by object name. Fixed entries carry their label as name; the recording
    // line, whose label changes with the elapsed time, has a name of its own and is looked up
    // separately.
    QAction* entree(const QString& texte) const { return app->menuDeLIcone()->findChild<QAction*>(texte); }

    // Le texte des entrées visibles du menu de l'icône, "—" pour un séparateur.
    QStringList menu() const {
        tourDeBoucle();
        QStringList textes;
        // Day headings are separators that carry a text. They are returned with that text, and
        // only a bare separator becomes a dash, which lets tests locate "Aujourd'hui" and "Demain"
        // in the list.
        for (QAction* a : app->menuDeLIcone()->actions())
            if (a->isVisible())
                textes << (a->isSeparator() && a->text().isEmpty() ? u"—"_qs : a->text());
        return textes;
    }

    ServeurLocal serveur;
    QList<Agenda::Reunion> reunions;
    Fabrique fabrique;
    Plateforme::IconeDeZoneDouble icone;
    int fins = 0;
    // Declared last and therefore destroyed first: should the fixture be torn down with the
    // application still present, the factory, icon and server it uses would still exist.
    std::unique_ptr<QuorelApp> app;
};

}  // namespace

// Les dessins de la fenêtre principale, comptés dès sa naissance.
struct DessinsDeLaPrincipale : QObject {
    // Counts paint events, not images: each widget of the window that repaints adds one, so a
    // single image can add many. Only comparison with zero has a meaning.
    int n = 0;
    // Installed on the application object, the filter sees events for windows that do not exist
    // yet. That is necessary here, since the main window is created during the launch.
    DessinsDeLaPrincipale() { qApp->installEventFilter(this); }
    ~DessinsDeLaPrincipale() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The cast is valid only because the widget check comes before it: an application-wide
        // filter also receives events meant for objects that are not widgets.
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window()->objectName() == FenetrePrincipale::identifiant)
            ++n;
        return false;
    }
};

// Ce qui se branche après le lancement attend la première image de la
// fenêtre principale ; une fenêtre cachée par la relance ne le retient pas.
TEST_F(BancApplication, lesReunionsSeBranchentApresLaPremiereImage) {
    for (const bool masquee : {false, true}) {
        // The options are read at construction, so the application made by the fixture is dropped
        // and another is built with the callback. Dropping it before setting the flag also keeps
        // the old instance from reacting to the new value.
        app.reset();
        RelanceAuCalme::masqueeParLaRelance = masquee;
        QuorelApp::Options options;
        options.fabrique = &fabrique;
        options.icone = &icone;
        options.finir = [this] { ++fins; };
        options.demarrerLaSession = false;
        options.base = QUrl(QString::fromStdString(serveur.base()));
        std::vector<int> imagesAuBranchement;
        std::vector<bool> iconeAuBranchement;
        DessinsDeLaPrincipale images;
        options.apresLaPremiereImage = [&] {
            imagesAuBranchement.push_back(images.n);
            iconeAuBranchement.push_back(icone.visible());
        };
        // The previous pass left the icon visible. Hiding it first means that finding it visible
        // later can only come from this launch.
        icone.cacher();
        app = std::make_unique<QuorelApp>(options);
        app->lancer();
        EXPECT_TRUE(imagesAuBranchement.empty()) << "pendant le lancement";
        // L'icône de la zone de notification aussi, posée avant ce qui se branche.
        EXPECT_FALSE(icone.visible()) << "pendant le lancement";
        // The wait is bounded to 50 steps of 10 ms, about half a second, and stops as soon as the
        // callback has run.
        for (int i = 0; i < 50 && imagesAuBranchement.empty(); ++i)
            QTest::qWait(10);
        // A fatal check, because the lines below read the first element of both lists.
        ASSERT_EQ(imagesAuBranchement.size(), 1u) << masquee;
        EXPECT_TRUE(iconeAuBranchement[0]) << masquee;
        // When the relaunch hides the window, no paint is required before the callback. Only the
        // visible case can demand at least one.
        if (!masquee) {
            EXPECT_GT(imagesAuBranchement[0], 0);
        }
        tourDeBoucle();
        EXPECT_EQ(imagesAuBranchement.size(), 1u);
    }
    RelanceAuCalme::masqueeParLaRelance = false;
}

// Sous X11, la fenêtre ne peint qu'une fois exposée par l'écran : une demande
// de dessin qui la devance ne fait pas d'image, et ce qui se branche l'attend.
TEST_F(BancApplication, sousX11LesReunionsAttendentLaFenetrePeinteALEcran) {
    // Exposure depends on a real display server. On another platform the test is reported as
    // skipped, not as passed.
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    app.reset();
    QuorelApp::Options options;
    options.fabrique = &fabrique;
    options.icone = &icone;
    options.finir = [this] { ++fins; };
    options.demarrerLaSession = false;
    options.base = QUrl(QString::fromStdString(serveur.base()));
    struct Branchement {
        int images;
        bool exposee;
    };
    std::vector<Branchement> auBranchement;
    DessinsDeLaPrincipale images;
    options.apresLaPremiereImage = [&] {
        // Both the window and its native handle may still be missing when this runs. Either
        // absence is recorded as "not exposed", which fails the expectation cleanly instead of
        // crashing inside the callback.
        QWindow* fenetre = app->principale() ? app->principale()->windowHandle() : nullptr;
        auBranchement.push_back({images.n, fenetre && fenetre->isExposed()});
    };
    app = std::make_unique<QuorelApp>(options);
    app->lancer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !auBranchement.empty(); }));
    EXPECT_TRUE(auBranchement[0].exposee);
    EXPECT_GT(auBranchement[0].images, 0);
    tourDeBoucle();
    EXPECT_EQ(auBranchement.size(), 1u);
}

// La surface de la principale est faite à sa taille dès qu'elle se montre, ses
// pages engagées d'avance : la première peinture se fait dans celle-là, sans
// en refaire une (sur l'écran X comme hors écran).
TEST_F(BancApplication, sousX11CommeHorsEcranLaPremierePeintureSeFaitDansLaSurfacePreparee) {
    app.reset();
    QuorelApp::Options options;
    options.fabrique = &fabrique;
    options.icone = &icone;
    options.finir = [this] { ++fins; };
    options.demarrerLaSession = false;
    options.base = QUrl(QString::fromStdString(serveur.base()));
    // This address is only compared, never read through. Two equal addresses mean that the first
    // paint went into the buffer prepared at launch.
    const uchar* aLImage = nullptr;
    bool image = false;
    // Lues à la première image : le gestionnaire de fenêtres peut la retailler ensuite.
    QSize surfaceALImage, fenetreALImage;
    options.apresLaPremiereImage = [&] {
        // The surface gives access to its pixels only when it is a memory image. With any other
        // kind the cast gives null, the address stays null, and the comparison below fails. The
        // const accessor is deliberate: the writable one could detach the image and return another
        // address.
        const auto* surface = dynamic_cast<const QImage*>(app->principale()->backingStore()->paintDevice());
        aLImage = surface ? surface->constBits() : nullptr;
        surfaceALImage = app->principale()->backingStore()->size();
        fenetreALImage = app->principale()->size();
        image = true;
    };
    app = std::make_unique<QuorelApp>(options);
    app->lancer();
    QWidget* principale = app->principale();
    ASSERT_TRUE(principale && principale->backingStore());
    // Read straight after the launch, before the loop has turned: the surface must already have
    // the size of the window at this point, not after a first paint has resized it.
    EXPECT_EQ(principale->backingStore()->size(), principale->size());
    const auto* surface = dynamic_cast<const QImage*>(principale->backingStore()->paintDevice());
    ASSERT_TRUE(surface);
    const uchar* preparee = surface->constBits();
    ASSERT_TRUE(Tests::attendreQue([&] { return image; }));
    EXPECT_EQ(aLImage, preparee);
    EXPECT_EQ(surfaceALImage, fenetreALImage);
}

// Exposée, la fenêtre donne l'action à sa première image ; qu'aucun écran
// n'expose jamais, elle ne la retient pas au-delà de la patience.
TEST(PremiereImage, lActionPartALImageOuApresLaPatience) {
    for (const bool montreeALEcran : {true, false}) {
        QWidget fenetre;
        fenetre.resize(240, 120);
        // With this attribute Qt considers the window shown, but no screen ever displays it, so it
        // never becomes exposed. It is a simple way to force the path where only the patience
        // delay releases the action.
        fenetre.setAttribute(Qt::WA_DontShowOnScreen, !montreeALEcran);
        fenetre.show();
        QElapsedTimer montre;
        // The clock starts before the watcher is created, so the measured time includes the whole
        // patience delay and cannot fall short of it through the order of these lines.
        montre.start();
        int parties = 0;
        bool exposee = false;
        new PremiereImage(&fenetre, {}, [&] {
            ++parties;
            exposee = fenetre.windowHandle() && fenetre.windowHandle()->isExposed();
        });
        // The limit is three times the patience, which leaves room for a slow machine while still
        // ending if the action never comes.
        ASSERT_TRUE(Tests::attendreQue([&] { return parties > 0; }, 3 * PremiereImage::patienceMs)) << montreeALEcran;
        EXPECT_EQ(exposee, montreeALEcran);
        if (!montreeALEcran) {
            EXPECT_GE(montre.elapsed(), PremiereImage::patienceMs);
        }
        // Another turn gives a second call the chance to appear. The action must run once, even if
        // an image and the end of the delay both occur.
        tourDeBoucle();
        EXPECT_EQ(parties, 1);
    }
}

// Ce qui entre dans la file pendant que la fenêtre peint (une réponse du
// service) passe avant l'action, sauf quand l'image est guettée devant la file.
TEST(PremiereImage, devantLaFileLActionDevanceCeQuiAttendaitDansLaFile) {
    // Imitates a reply that arrives during painting: at the first update request it posts a call
    // to the queue. The function is emptied before being called, so a second update request, or
    // the same one seen on the other object, posts nothing more.
    struct PosteAuDessin : QObject {
        std::function<void()> poster;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest && poster)
                std::exchange(poster, nullptr)();
            return false;
        }
    };
    for (const bool devant : {false, true}) {
        QWidget fenetre;
        fenetre.resize(240, 120);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        tourDeBoucle();
        QStringList ordre;
        // The last argument decides who goes first. With true the action runs ahead of calls
        // already queued; with false it takes its place behind them.
        new PremiereImage(&fenetre, {}, [&] { ordre << u"action"_qs; }, devant);
        // Posé après l'image guettée, ce filtre voit la demande de dessin avant elle.
        PosteAuDessin filtre;
        filtre.poster = [&] {
            // A queued call is not executed on the spot but placed in the event queue. This is
            // what makes it compete with the action for order.
            QMetaObject::invokeMethod(&fenetre, [&] { ordre << u"attente"_qs; }, Qt::QueuedConnection);
        };
        // The update request may be delivered to the widget or to its native window, so the filter
        // watches both.
        fenetre.installEventFilter(&filtre);
        fenetre.windowHandle()->installEventFilter(&filtre);
        fenetre.update();
        ASSERT_TRUE(Tests::attendreQue([&] { return ordre.size() == 2; }, 3 * PremiereImage::patienceMs))
            << devant;
        EXPECT_EQ(ordre, devant ? (QStringList{u"action"_qs, u"attente"_qs}) : (QStringList{u"attente"_qs, u"action"_qs}))
            << ordre.join(u' ').toStdString();
    }
}

// Une session gardée dont le service tarde à répondre : l'écran d'attente
// peint ne branche rien ; la vue connectée peinte, tout se branche une fois.
TEST_F(BancApplication, lesReunionsAttendentLEcranDeLaSessionGardee) {
    // Signing in leaves a session cookie in the shared store, and that store is not cleared when
    // the application is destroyed. The next instance therefore finds a session to resume.
    connecter();
    app.reset();
    // The reply is held for 400 ms, long enough for the waiting screen to be painted and observed
    // before the session becomes ready.
    serveur.scripter("GET", "/api/assistant/bootstrap",
                     {.delai = std::chrono::milliseconds(400), .garderLaReponse = true});
    QuorelApp::Options options;
    options.fabrique = &fabrique;
    options.icone = &icone;
    options.finir = [this] { ++fins; };
    options.base = QUrl(QString::fromStdString(serveur.base()));
    std::vector<Session::Etat::Genre> etatsAuBranchement;
    DessinsDeLaPrincipale images;
    options.apresLaPremiereImage = [&] { etatsAuBranchement.push_back(app->session().etat().genre); };
    app = std::make_unique<QuorelApp>(options);
    app->lancer();
    // The loop ends at the first paint. The 50 ms that follow would let a premature callback show
    // itself, while staying well below the 400 ms of the delayed reply, so the session is still
    // starting when the checks are made.
    for (int i = 0; i < 100 && images.n == 0; ++i)
        QTest::qWait(5);
    QTest::qWait(50);
    ASSERT_GT(images.n, 0);
    ASSERT_TRUE(app->session().etat().est(Session::Etat::Genre::demarrage));
    EXPECT_TRUE(etatsAuBranchement.empty()) << "sur l'écran d'attente";
    // Up to three seconds this time, since both the delayed reply and the painting of the
    // connected view have to come.
    for (int i = 0; i < 300 && etatsAuBranchement.empty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(etatsAuBranchement.size(), 1u);
    EXPECT_EQ(etatsAuBranchement[0], Session::Etat::Genre::pret);
    tourDeBoucle();
    EXPECT_EQ(etatsAuBranchement.size(), 1u);
}

TEST_F(BancApplication, laFenetrePrincipaleEtLesFenetresDeNote) {
    app->lancer();
    auto* principale = app->principale();
    ASSERT_TRUE(principale);
    EXPECT_TRUE(principale->isVisible());
    EXPECT_EQ(principale->objectName(), u"principale"_qs);
    EXPECT_EQ(principale->windowTitle(), u"Quorel"_qs);
    EXPECT_EQ(principale->minimumSize(), QSize(AppView::largeurMin, 600));
    // A single screen has been requested: with the session not started, nothing makes the root
    // change state during the launch.
    EXPECT_EQ(fabrique.etats, QStringList{u"demarrage"_qs});
    // Un second lancement : la même fenêtre revient.
    app->rouvrir(u"jeton"_qs);
    EXPECT_EQ(app->principale(), principale);

    // The same note is opened twice on purpose. One window and one request to the factory show
    // that the second call reuses the existing window.
    app->ouvrir(u"note"_qs, u"n1"_qs);
    app->ouvrir(u"note"_qs, u"n1"_qs);
    ASSERT_EQ(app->fenetresDeNote().size(), 1);
    auto* note = app->fenetresDeNote().first();
    EXPECT_EQ(note->size(), QSize(500, 780));
    EXPECT_EQ(note->windowTitle(), u"Note"_qs);
    EXPECT_EQ(fabrique.cles, QStringList{u"n1"_qs});
    // Les fenêtres de note ne sont pas des fenêtres principales.
    EXPECT_FALSE(FenetrePrincipale::fenetres().contains(note));
}

TEST_F(BancApplication, laRacineSuitLEtatDeLaSessionEtLesMenusAussi) {
    app->lancer();
    // Before signing in, whatever needs an account is greyed out. A new conversation stays
    // possible, both in the menu bar and in the icon's menu.
    EXPECT_FALSE(commande(u"Enregistrer une réunion…"_qs)->isEnabled());
    EXPECT_FALSE(commande(u"Rechercher…"_qs)->isEnabled());
    EXPECT_TRUE(commande(u"Nouvelle conversation"_qs)->isEnabled());
    EXPECT_FALSE(commande(u"Imprimer…"_qs)->isEnabled());
    EXPECT_FALSE(commande(u"Redémarrer pour mettre à jour"_qs)->isVisible());
    EXPECT_EQ(commande(u"Quitter Quorel"_qs)->shortcut(), QKeySequence(u"Ctrl+Q"_qs));
    EXPECT_EQ(commande(u"Nouvelle conversation"_qs)->shortcut(), QKeySequence(u"Ctrl+N"_qs));
    EXPECT_EQ(commande(u"Rechercher…"_qs)->shortcut(), QKeySequence(u"Ctrl+K"_qs));
    EXPECT_FALSE(entree(u"Nouvelle note"_qs)->isEnabled());
    EXPECT_TRUE(entree(u"Nouvelle conversation"_qs)->isEnabled());

    connecter();
    // The last state is compared, not the whole list, because signing in may go through others on
    // the way.
    EXPECT_EQ(fabrique.etats.last(), u"pret"_qs);
    EXPECT_EQ(app->principale()->racine()->ecran()->objectName(), u"principale"_qs);
    EXPECT_TRUE(commande(u"Enregistrer une réunion…"_qs)->isEnabled());
    EXPECT_TRUE(commande(u"Rechercher…"_qs)->isEnabled());
    EXPECT_TRUE(entree(u"Nouvelle note"_qs)->isEnabled());

    // « Rechercher… » demande la recherche et montre la fenêtre.
    const int avant = IntentionsMac::partagees().rechercheDemandee();
    commande(u"Rechercher…"_qs)->trigger();
    // The request is a counter that other tests may already have raised, so only the difference of
    // one is meaningful.
    EXPECT_EQ(IntentionsMac::partagees().rechercheDemandee(), avant + 1);
    // « Enregistrer une réunion… » ouvre une fenêtre de réunion qui démarre.
    commande(u"Enregistrer une réunion…"_qs)->trigger();
    ASSERT_EQ(fabrique.cles.size(), 1);
    EXPECT_TRUE(fabrique.cles.first().startsWith(IntentionsMac::prefixeReunion));
    EXPECT_TRUE(IntentionsMac::partagees().avecDemarrage.contains(fabrique.cles.first()));

    // Une mise à jour prête fait paraître « Redémarrer… », inactif une fois choisi.
    moteur->annoncerPrete(u"2.5.0"_qs);
    tourDeBoucle();
    EXPECT_TRUE(commande(u"Redémarrer pour mettre à jour"_qs)->isVisible());
    EXPECT_TRUE(entree(u"Redémarrer pour mettre à jour"_qs)->isVisible());
    commande(u"Redémarrer pour mettre à jour"_qs)->trigger();
    entree(u"Redémarrer pour mettre à jour"_qs)->trigger();
    // The command was triggered from the menu bar and then from the icon's menu. Choosing either
    // one disables both, and a disabled action ignores a trigger, so a single installation starts.
    EXPECT_EQ(moteur->installations, 1);
    EXPECT_FALSE(commande(u"Redémarrer pour mettre à jour"_qs)->isEnabled());
}

TEST_F(BancApplication, lesValeursDeLaFenetreActiveCommandentLesMenus) {
    app->lancer();
    app->ouvrir(u"note"_qs, u"n1"_qs);
    auto* note = app->fenetresDeNote().first();
    int impressions = 0;
    // Only printing is published for this window. The transcription command has no value behind it
    // and must therefore stay greyed out: a command is enabled by the presence of its value.
    ValeursFocalisees::partagees().publier(note, ValeursFocalisees::Cle::imprimerNote, [&] { ++impressions; });
    QApplication::setActiveWindow(note);
    tourDeBoucle();
    auto* commandes = note->findChild<CommandesQuorel*>();
    ASSERT_TRUE(commandes);
    commandes->actualiser();
    EXPECT_TRUE(commandes->commande(u"Imprimer…"_qs)->isEnabled());
    EXPECT_FALSE(commandes->commande(u"Transcription"_qs)->isEnabled());
    commandes->commande(u"Imprimer…"_qs)->trigger();
    EXPECT_EQ(impressions, 1);

    // Au premier plan, deux fois : retour au niveau normal.
    auto* garder = commandes->commande(u"Garder au premier plan"_qs);
    garder->trigger();
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // In Qt, changing the flags of a shown window hides it and can cost it the activation. It is
    // made active again so that the second trigger acts on the same window.
    QApplication::setActiveWindow(note);
    garder->trigger();
    EXPECT_FALSE(note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QApplication::setActiveWindow(app->principale());
    tourDeBoucle();
    // These commands belong to the note window's own menu, yet printing turns grey once the main
    // window is active: they follow the active window, not the one that carries them.
    commandes->actualiser();
    EXPECT_FALSE(commandes->commande(u"Imprimer…"_qs)->isEnabled());
}

// Ctrl+P imprime ; dans une fenêtre dont la page enregistre sa note, il y met
// en pause : « Imprimer… » ne le porte plus et ne le dispute plus à la pause.
TEST_F(BancApplication, ctrlPEstAffichePresDeCeQuIlFaitDansLaFenetreActive) {
    app->lancer();
    app->ouvrir(u"note"_qs, u"n1"_qs);
    auto* note = app->fenetresDeNote().first();
    auto* commandes = note->findChild<CommandesQuorel*>();
    ASSERT_TRUE(commandes);
    // La page de la fenêtre : sa pause sur Ctrl+P, active pendant qu'elle enregistre sa note.
    auto* page = new QWidget(note->centralWidget());
    page->setFocusPolicy(Qt::StrongFocus);
    page->show();
    auto* pause = new QAction(page);
    pause->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With this context the shortcut reacts only while the focus is in the page. If the printing
    // command kept the same keys at that moment, Qt would call the shortcut ambiguous and trigger
    // neither action.
    pause->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(pause);
    int pauses = 0;
    int impressions = 0;
    QObject::connect(pause, &QAction::triggered, [&] { ++pauses; });
    auto& valeurs = ValeursFocalisees::partagees();
    valeurs.publier(page, ValeursFocalisees::Cle::imprimerNote, [&] { ++impressions; });
    note->show();
    QApplication::setActiveWindow(note);
    page->setFocus(Qt::OtherFocusReason);
    tourDeBoucle();
    auto* imprimer = commandes->commande(u"Imprimer…"_qs);
    const QKeySequence ctrlP(Qt::CTRL | Qt::Key_P);
    struct Etat {
        const char* nom;
        bool enregistre;
        QKeySequence raccourci;
        int pauses;
        int impressions;
    };
    // The counts add up from one state to the next. The first key press prints (0 pauses, 1
    // print), the second pauses (1, 1), the third prints again (1, 2), which shows that the
    // shortcut comes back after the recording.
    for (const Etat& e :
         {Etat{"sans enregistrement", false, ctrlP, 0, 1}, Etat{"pendant l'enregistrement", true, {}, 1, 1},
          Etat{"après l'enregistrement", false, ctrlP, 1, 2}}) {
        pause->setEnabled(e.enregistre);
        // Publishing an empty function withdraws the value, while a function that does nothing
        // still counts as present. It is the presence of the value that tells the menu a recording
        // is under way.
        valeurs.publier(page, ValeursFocalisees::Cle::pauseEnregistrement,
                        e.enregistre ? std::function<void()>([] {}) : std::function<void()>());
        tourDeBoucle();
        EXPECT_EQ(imprimer->shortcut(), e.raccourci) << e.nom;
        // Printing stays available from the menu throughout: only its keyboard shortcut is given
        // up during the recording.
        EXPECT_TRUE(imprimer->isEnabled()) << e.nom;
        QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
        tourDeBoucle();
        EXPECT_EQ(pauses, e.pauses) << e.nom;
        EXPECT_EQ(impressions, e.impressions) << e.nom;
    }
    // La fenêtre principale, active, n'a pas de page qui enregistre : son Ctrl+P reste à l'impression.
    valeurs.publier(page, ValeursFocalisees::Cle::pauseEnregistrement, [] {});
    QApplication::setActiveWindow(app->principale());
    tourDeBoucle();
    // The pause is published again, but by a page of the note window. With the main window active,
    // that value must not take the shortcut away.
    app->principale()->commandes()->actualiser();
    EXPECT_EQ(commande(u"Imprimer…"_qs)->shortcut(), ctrlP);
}

// Ctrl+. arrête l'enregistrement depuis toute la fenêtre, comme le bouton
// d'arrêt : rien sans enregistrement ni pendant le dépôt, confirmé sous cinq
// secondes ; la page montrée qui enregistre sa note reçoit la demande.
TEST_F(BancApplication, ctrlPointArreteDepuisToutLaFenetreCommeLeBoutonDArret) {
    app->lancer();
    QMainWindow* principale = app->principale();
    principale->show();
    QApplication::setActiveWindow(principale);
    // The focus is placed in a text field, the least favourable spot for a window-wide shortcut,
    // since an editor handles key presses first.
    auto* champ = new QLineEdit(principale->centralWidget());
    champ->show();
    champ->setFocus(Qt::OtherFocusReason);
    tourDeBoucle();
    const auto confirmation = [&](QWidget* fenetre = nullptr) -> ConfirmationQuorel* {
        // Only visible sheets are considered: one that has just been closed may remain a child of
        // the window until it is deleted, and would otherwise pass for an open confirmation.
        for (auto* f : (fenetre ? fenetre : principale)->findChildren<FeuilleModale*>())
            if (f->isVisible())
                if (auto* c = f->findChild<ConfirmationQuorel*>())
                    return c;
        return nullptr;
    };
    const auto ctrlPoint = [&](QWidget* ou) {
        QTest::keyClick(ou, Qt::Key_Period, Qt::ControlModifier);
        tourDeBoucle();
    };
    struct Cas {
        const char* nom;
        bool enregistre;
        double duree;
        bool enDepot;
        bool confirme;
        bool depose;
    };
    // The limit is strict: 4.9 seconds asks for confirmation, 5.0 deposits at once. The last case
    // has a duration well above the limit but a deposit already running, so the key press must
    // neither ask nor deposit again.
    for (const Cas& c : {Cas{"sans enregistrement", false, 0, false, false, false},
                         Cas{"sous cinq secondes", true, 4.9, false, true, false},
                         Cas{"à cinq secondes", true, 5.0, false, false, true},
                         Cas{"pendant le dépôt", true, 12, true, false, false}}) {
        SCOPED_TRACE(c.nom);
        // Two of the cases end with a deposit still running. It is completed here so the next case
        // starts from a recorder at rest.
        if (enregistreur.depotEnCours())
            enregistreur.terminerDepot(true);
        if (c.enregistre)
            enregistreur.commencer(u"n1"_qs, u"Point"_qs);
        // The duration is set directly on the gauge, so the five-second limit is reached without
        // waiting for real time to pass.
        enregistreur.jauge().definirDuree(c.duree);
        if (c.enDepot) {
            // The recorder is passed as a parameter, not captured. The lambda is a temporary that
            // dies at the end of this statement while the coroutine is still suspended; parameters
            // live in the coroutine's frame, captures do not.
            lancerEnFond([](EnregistreurDouble& e) -> QCoro::Task<> { co_await e.arreterEtOuvrir(); }(enregistreur));
            ASSERT_TRUE(enregistreur.depotEnCours());
        }
        QApplication::setActiveWindow(principale);
        champ->setFocus(Qt::OtherFocusReason);
        // Read after the possible deposit started above, so that only what the key press causes is
        // counted.
        const int avant = enregistreur.depots();
        ctrlPoint(champ);
        EXPECT_EQ(enregistreur.depots() - avant, c.depose ? 1 : 0);
        ConfirmationQuorel* feuille = confirmation();
        ASSERT_EQ(feuille != nullptr, c.confirme);
        if (!feuille)
            continue;
        ASSERT_TRUE(feuille->pied() && feuille->entete());
        EXPECT_EQ(feuille->entete()->titre()->text(), u"Arrêter l'enregistrement ?"_qs);
        // « Continuer » : l'enregistrement continue ; « Arrêter » le dépose.
        feuille->pied()->boutonAnnuler()->click();
        // Waiting for the sheet to go matters for what follows: the second press must open a new
        // confirmation, not find the old one still visible.
        ASSERT_TRUE(Tests::attendreQue([&] { return !confirmation(); }));
        EXPECT_EQ(enregistreur.depots(), avant);
        QApplication::setActiveWindow(principale);
        champ->setFocus(Qt::OtherFocusReason);
        ctrlPoint(champ);
        ASSERT_TRUE(Tests::attendreQue([&] { return confirmation() != nullptr; }));
        confirmation()->pied()->boutonConfirmer()->click();
        EXPECT_TRUE(Tests::attendreQue([&] { return enregistreur.depots() == avant + 1; }));
    }
    if (enregistreur.depotEnCours())
        enregistreur.terminerDepot(true);
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);

    // La page montrée qui enregistre sa note reçoit la demande, dans sa fenêtre.
    app->ouvrir(u"note"_qs, u"n2"_qs);
    FenetreDeNote* note = nullptr;
    // The window is found by its key because earlier deposits may have opened others, so its
    // position in the list says nothing.
    for (FenetreDeNote* f : app->fenetresDeNote())
        if (f->cle() == u"n2"_qs)
            note = f;
    ASSERT_TRUE(note);
    auto* page = new QWidget(note->centralWidget());
    page->setFocusPolicy(Qt::StrongFocus);
    page->show();
    int demandes = 0;
    ValeursFocalisees::partagees().publier(page, ValeursFocalisees::Cle::arretEnregistrement, [&] { ++demandes; });
    note->show();
    // With 30 seconds on the gauge, no confirmation would be asked. If the request missed the page
    // and followed the general path, a deposit would start at once and the unchanged count below
    // would reveal it.
    enregistreur.jauge().definirDuree(30);
    const int avant = enregistreur.depots();
    // Le dépôt d'avant a ramené la principale devant, un tour plus tard.
    tourDeBoucle();
    QApplication::setActiveWindow(note);
    page->setFocus(Qt::OtherFocusReason);
    // Checked as fatal because the routing depends on the active window. If another one held the
    // activation, the results that follow would say nothing about the page.
    ASSERT_EQ(QApplication::activeWindow(), note);
    ctrlPoint(page);
    EXPECT_FALSE(confirmation(note));
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(enregistreur.depots(), avant);
}

// Tant que la fenêtre principale n'a pas d'écran des notes, une note qu'on lui
// demande (après un arrêt, depuis un encart, par « Ouvrir en grand ») se montre
// dans sa fenêtre de note : celle qui la montre reste ouverte.
TEST_F(BancApplication, uneNoteDemandeeALaPrincipaleSansEcranDesNotesResteDansSaFenetre) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Bonjour","version":1})");
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"Chiffres","version":1})");
    // L'écran des notes que le programme branche, débranché le temps du repli.
    using Cas = DestinationLaterale::Cas;
    // Connecting an empty function removes the notes screen, which is the condition for the
    // fallback: with nowhere to show the note, the main window must decline it.
    EcransDeDestination::brancher(Cas::notes, {});
    app->lancer();
    connecter();
    app->ouvrir(u"note"_qs, u"n1"_qs);
    ASSERT_EQ(app->fenetresDeNote().size(), 1);
    // A guarded pointer becomes null when the window is destroyed. The test can thus tell a window
    // that survives from one that has closed without touching freed memory.
    QPointer<FenetreDeNote> n1 = app->fenetresDeNote().first();
    ASSERT_TRUE(Tests::attendreQue([&] { return n1->contenu()->modele().note().has_value(); }));
    auto& intentions = IntentionsMac::partagees();
    // The shared intentions may still carry a request from another test. The earlier value is kept
    // and compared, since the point is that the fallback leaves it unchanged.
    const auto demandeAvant = intentions.noteDansLaPrincipale();
    const QString ecranAvant = app->principale()->racine()->ecran()->objectName();

    intentions.ouvrirDansLaPrincipale(u"n1"_qs);
    // The condition is never true: this simply runs the loop for 200 ms. When nothing is supposed
    // to happen there is no event to wait for, so a wrong closure is given time to occur.
    Tests::attendreQue([] { return false; }, 200);
    ASSERT_TRUE(n1);
    EXPECT_TRUE(n1->isVisible());
    EXPECT_EQ(app->fenetresDeNote().size(), 1);
    EXPECT_EQ(intentions.noteDansLaPrincipale(), demandeAvant);
    // Une note sans fenêtre en reçoit une.
    intentions.ouvrirDansLaPrincipale(u"n2"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return app->fenetresDeNote().size() == 2; }));
    QStringList cles;
    for (FenetreDeNote* f : app->fenetresDeNote())
        cles << f->cle();
    // The keys are sorted because the order of the windows is not part of what is promised.
    cles.sort();
    EXPECT_EQ(cles, (QStringList{u"n1"_qs, u"n2"_qs}));
    EXPECT_EQ(intentions.noteDansLaPrincipale(), demandeAvant);
    EXPECT_EQ(app->principale()->racine()->ecran()->objectName(), ecranAvant);

    // Un écran des notes branché : la demande va à la principale, la fenêtre de la note se ferme.
    EcransDeDestination::brancher(Cas::notes, [](const DestinationLaterale&, Session&, QWidget* parent) {
        // The screen is created as a child of the given parent, which takes care of deleting it.
        // Its content has no importance here: having a screen connected is enough to change the
        // route.
        auto* ecran = new QWidget(parent);
        ecran->setObjectName(u"ecranDesNotes"_qs);
        return ecran;
    });
    intentions.ouvrirDansLaPrincipale(u"n1"_qs);
    Tests::attendreQue([&] { return static_cast<bool>(intentions.noteDansLaPrincipale()) && !n1; });
    // Removed before the fatal checks: they leave the test when they fail, and the substitute
    // screen would then remain connected for the tests that follow.
    EcransDeDestination::brancher(Cas::notes, {});
    ASSERT_TRUE(intentions.noteDansLaPrincipale());
    EXPECT_EQ(intentions.noteDansLaPrincipale()->id, u"n1"_qs);
    EXPECT_FALSE(n1);
}

TEST_F(BancApplication, lIconeSuitLeReglageEtLHote) {
    app->lancer();
    // The fixture supplies no first-image callback, and the icon is then present as soon as the
    // launch returns. Tests that supply one see it appear later, just before the callback.
    EXPECT_TRUE(icone.visible());
    ASSERT_TRUE(icone.menu);
    QStringList textes;
    for (QAction* a : icone.menu->actions())
        if (a->isVisible())
            textes << (a->isSeparator() ? u"—"_qs : a->text());
    EXPECT_EQ(textes, (QStringList{u"Nouvelle conversation"_qs, u"Nouvelle note"_qs, u"Enregistrer une réunion"_qs,
                                   u"—"_qs, u"Ouvrir Quorel"_qs, u"Réglages…"_qs, u"—"_qs, u"Quitter Quorel"_qs}));
    // The setting acts on a running application, without a restart. Further down, it is turned on
    // again with the host absent, and the icon stays hidden: both conditions are required.
    ReglageBarreDesMenus::partage().definir(false);
    EXPECT_FALSE(icone.visible());
    icone.hote = false;
    ReglageBarreDesMenus::partage().definir(true);
    EXPECT_FALSE(icone.visible());
}

TEST_F(BancApplication, fermerLaPrincipaleSansIconeQuitteSelonLaRegle) {
    // The setting is turned off before the launch. Without an icon there would be no way back to a
    // closed window, so closing the main one means leaving.
    ReglageBarreDesMenus::partage().definir(false);
    app->lancer();
    EXPECT_FALSE(icone.visible());
    enregistreur.commencer(u"n1"_qs);
    app->principale()->close();
    // A recording is under way, so the exit waits for its deposit: the end counter stays at zero
    // and the state says "waiting" until the recorder reports that it is done.
    EXPECT_EQ(fins, 0);
    EXPECT_EQ(app->sortie().etat(), SortieDuProgramme::Etat::enAttente);
    // Ctrl+Q pendant l'attente : aucun second dépôt.
    commande(u"Quitter Quorel"_qs)->trigger();
    // Asking to quit again while waiting joins the exit already in progress. A second deposit
    // would send the same recording twice.
    EXPECT_EQ(enregistreur.depots(), 1);
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_EQ(fins, 1);
    // The setting is shared by the process and is put back so that later tests find the icon
    // enabled.
    ReglageBarreDesMenus::partage().definir(true);
}

TEST_F(BancApplication, avecLIconeFermerNeQuittePasEtLIconeRouvre) {
    app->lancer();
    ASSERT_TRUE(icone.visible());
    // The window is only hidden, not destroyed, which is why it can still be queried on the next
    // lines and shown again by a click on the icon.
    app->principale()->close();
    EXPECT_EQ(fins, 0);
    EXPECT_FALSE(app->principale()->isVisible());
    icone.cliquer();
    EXPECT_TRUE(app->principale()->isVisible());
    entree(u"Quitter Quorel"_qs)->trigger();
    EXPECT_EQ(fins, 1);
}

TEST_F(BancApplication, uneAdresseQuorelPartageReleveLePartage) {
    app->lancer();
    // The address alone is not enough: with an empty box there is nothing to pick up, and no share
    // is announced.
    app->recevoirAdresse(QUrl(u"quorel-partage:"_qs));
    EXPECT_FALSE(app->session().partageEnAttente());
    const QString fichier = dossier.filePath(u"a.txt"_qs);
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_EQ(BoitePartage::deposer({fichier}), 1);
    // The box now holds a file, but the scheme is another one. The share must wait for the right
    // address, which shows that the scheme is examined and not just the content of the box.
    app->recevoirAdresse(QUrl(u"autre:"_qs));
    EXPECT_FALSE(app->session().partageEnAttente());
    app->recevoirAdresse(QUrl(u"quorel-partage:"_qs));
    EXPECT_TRUE(app->session().partageEnAttente());
}

TEST_F(BancApplication, rendusDeLaFenetrePrincipaleEnClairEtEnSombre) {
    app->lancer();
    connecter();
    auto* principale = app->principale();
    principale->resize(1200, 760);
    tourDeBoucle();
    // Le fond de la barre des menus, à droite de ses titres.
    const auto fondDesMenus = [principale] {
        // The colour is read from a real drawing, not from the palette, because a style may paint
        // something else. The position is computed in image pixels, 4 from the right edge at
        // mid-height, so it holds at any screen scale.
        QMenuBar* barre = principale->menuBar();
        const QImage image = barre->grab().toImage();
        return image.pixelColor(image.width() - 4, image.height() / 2);
    };
    // La barre et chacun de ses menus, dessinés : les fonds que le style y lit
    // (le relief d'un article grisé compris) et les encres, de l'aspect voulu,
    // dans chaque état de la fenêtre.
    const auto palettesSuivent = [principale](bool sombre) {
        QList<QWidget*> vues{principale->menuBar()};
        for (QMenu* m : principale->menuBar()->findChildren<QMenu*>())
            vues << m;
        for (QWidget* v : vues) {
            // Drawing comes before the palette is read, even for menus that have never been
            // opened: the colours examined are then those in force when the widget is painted.
            v->grab();
            const QPalette p = v->palette();
            for (const auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                for (const auto role :
                     {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Light, QPalette::Midlight}) {
                    const int l = p.color(groupe, role).lightness();
                    // Lightness runs from 0 to 255. Dark backgrounds must stay below 80 and light
                    // ones above 160; the wide gap between them rejects a mid grey left over from
                    // the other appearance.
                    EXPECT_TRUE(sombre ? l < 80 : l > 160)
                        << v->metaObject()->className() << " « " << qPrintable(v->windowTitle()) << " » "
                        << qPrintable(v->objectName()) << " "
                        << (v->parent() ? v->parent()->metaObject()->className() : "") << " groupe " << groupe
                        << " rôle " << role << " : " << qPrintable(p.color(groupe, role).name());
                }
                // L'encre d'un article grisé est la tertiaire, entre les deux.
                const int encre = p.color(groupe, QPalette::WindowText).lightness();
                // Disabled text is left out, as its ink is an intermediate tone that would satisfy
                // neither limit.
                if (groupe != QPalette::Disabled) {
                    EXPECT_TRUE(sombre ? encre > 160 : encre < 80)
                        << v->metaObject()->className() << " groupe " << groupe;
                }
            }
        }
    };
    Tests::attendre(app->session().choisirMode(ModeChoisi::clair));
    Rendus::saisir(principale, u"application-clair.png"_qs);
    EXPECT_EQ(Theme::aspect(principale->racine()), Aspect::clair);
    EXPECT_GT(fondDesMenus().lightness(), 160) << fondDesMenus().name().toStdString();
    palettesSuivent(false);
    Tests::attendre(app->session().choisirMode(ModeChoisi::sombre));
    // The menu bar may take its new colours a turn after the mode is chosen, so the loop turns
    // before the drawings are compared.
    tourDeBoucle();
    EXPECT_EQ(Theme::aspect(principale->racine()), Aspect::sombre);
    Rendus::saisir(principale, u"application-sombre.png"_qs);
    // La barre des menus suit l'aspect de sa fenêtre, même choisi contre celui du bureau.
    EXPECT_LT(fondDesMenus().lightness(), 80) << fondDesMenus().name().toStdString();
    palettesSuivent(true);
}

TEST_F(BancBureau, laCartoucheAnnonceLaMiseAJourPrete) {
    auto& pilote = MisesAJour::partagee();
    QWidget barre;
    barre.resize(260, 200);
    // The card is tested alone in a bare widget, without the application. It gets its two sources
    // directly: the updates decide when it appears, the recorder when it must withdraw.
    auto* carte = new CartoucheMiseAJour(pilote, enregistreur, &barre);
    carte->setGeometry(0, 0, 260, 140);
    barre.show();
    // Its parent has been shown, so it is hidden of its own accord, for lack of a ready update.
    EXPECT_FALSE(carte->isVisible());
    moteur->annoncerPrete({});
    tourDeBoucle();
    EXPECT_TRUE(carte->isVisible());
    // Announced without a version number, the update gets a general sentence instead of one with a
    // gap in it.
    EXPECT_EQ(carte->detail()->text(), u"Une nouvelle version s'installe au redémarrage."_qs);
    Rendus::saisir(carte, u"application-cartouche.png"_qs);
    // Une version au long nom : trois lignes au plus, espacées de 4 points.
    moteur->annoncerPrete(
        u"2027.1 préversion du canal des essayeurs, avec un nom qui ne finit plus et qui déborde de la carte"_qs);
    tourDeBoucle();
    // The number of lines depends on the width, so the text is measured at the width it really has
    // in the card. Three lines together with a cut show that the limit applied, not that the text
    // happened to fit.
    const int largeur = carte->detail()->width();
    EXPECT_EQ(carte->detail()->lignesPosees(largeur), 3);
    EXPECT_TRUE(carte->detail()->coupeA(largeur));
    EXPECT_EQ(carte->detail()->interligne(), 4);
    carte->bouton()->click();
    carte->bouton()->click();
    // The second click finds the button disabled by the first, so the installation is started
    // once.
    EXPECT_EQ(moteur->installations, 1);
    EXPECT_FALSE(carte->bouton()->isEnabled());
    EXPECT_EQ(carte->bouton()->text(), u"Redémarrage…"_qs);
    // Pendant un enregistrement, la carte s'efface.
    enregistreur.commencer(u"n1"_qs);
    EXPECT_FALSE(carte->isVisible());
}

// L'issue d'une vérification des mises à jour : la fenêtre principale revient
// et porte une petite feuille qui la dit, sans pied ; Échap la ferme. Tant
// qu'elle est ouverte, l'issue suivante s'y lit, sans seconde feuille.
TEST_F(BancApplication, lIssueDUneVerificationSeLitDansUneFeuille) {
    app->lancer();
    connecter();
    auto* principale = app->principale();
    principale->resize(1000, 700);
    const auto feuilles = [principale] {
        QList<FeuilleModale*> l;
        for (auto* f : principale->findChildren<FeuilleModale*>())
            if (f->isVisible())
                l << f;
        return l;
    };
    const struct {
        ModeChoisi mode;
        const char* nom;
    } aspects[] = {{ModeChoisi::clair, "clair"}, {ModeChoisi::sombre, "sombre"}};
    for (const auto& a : aspects) {
        SCOPED_TRACE(a.nom);
        Tests::attendre(app->session().choisirMode(a.mode));
        // Fenêtre cachée : l'issue la ramène.
        principale->hide();
        // The window is really hidden before the message is emitted, so finding it visible
        // afterwards is due to the message.
        tourDeBoucle();
        emit moteur->issue(
            u"La version 2.5.0 est disponible. Installez-la avec le gestionnaire de paquets du système."_qs);
        tourDeBoucle();
        EXPECT_TRUE(principale->isVisible());
        const auto montrees = feuilles();
        // Fatal, because the only sheet is used through its index from here on.
        ASSERT_EQ(montrees.size(), 1);
        auto* dialogue = montrees[0]->findChild<ConfirmationQuorel*>();
        ASSERT_TRUE(dialogue);
        EXPECT_FALSE(dialogue->pied());
        ASSERT_TRUE(dialogue->entete());
        EXPECT_EQ(dialogue->entete()->titre()->text(), u"Mises à jour"_qs);
        // All the texts of the dialogue are gathered: the message has to be readable somewhere in
        // it, whatever the element that carries it.
        QStringList textes;
        for (auto* t : dialogue->findChildren<Texte*>())
            textes << t->text();
        EXPECT_TRUE(textes.contains(
            u"La version 2.5.0 est disponible. Installez-la avec le gestionnaire de paquets du système."_qs));
        Rendus::saisir(montrees[0], u"application-mise-a-jour-"_qs + QString::fromLatin1(a.nom) + u".png"_qs);
        // Une seconde issue tant que la feuille est ouverte : la même feuille la dit.
        emit moteur->issue(u"Quorel est à jour."_qs);
        tourDeBoucle();
        // The pointers are compared, not just the number of sheets: closing the first and opening
        // another would also leave a single one, but would make it blink.
        ASSERT_EQ(feuilles(), montrees);
        ASSERT_TRUE(dialogue->entete()->sousTitre());
        EXPECT_EQ(dialogue->entete()->sousTitre()->text(), u"Quorel est à jour."_qs);
        // Closing the sheet also prepares the second pass, which expects to find exactly one.
        QTest::keyClick(montrees[0], Qt::Key_Escape);
        tourDeBoucle();
        EXPECT_TRUE(feuilles().isEmpty());
    }
}

// F5 au clavier sur la vraie fenêtre principale (sous X11, l'écran de test) :
// l'écran des connecteurs se relit, sans repasser par le squelette.
TEST_F(BancApplication, sousX11F5RafraichitLEcranDeLaFenetrePrincipale) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    const auto lectures = [this] {
        int n = 0;
        // The server keeps every request it has received, so this total only grows. The test
        // follows it with an expected value raised by one per key press.
        for (const auto& r : serveur.requetes())
            if (r.methode == "GET" && r.chemin == "/api/assistant/me/connecteurs")
                ++n;
        return n;
    };
    app->lancer();
    connecter();
    auto* principale = app->principale();
    principale->resize(1100, 720);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(principale));
    auto* vue = principale->findChild<AppView*>();
    ASSERT_TRUE(vue);
    vue->modele().allerA(DestinationLaterale::de(DestinationLaterale::Cas::connecteurs));
    // Entering the screen causes the first read. Waiting for it fixes the starting point,
    // otherwise it could be mistaken for the effect of the key.
    ASSERT_TRUE(Tests::attendreQue([&] { return lectures() == 1; }));
    tourDeBoucle();
    principale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principale));
    // La touche va là où est le focus, comme au clavier : nulle part, puis sur
    // une rangée de la barre latérale, hors de l'écran qui se rafraîchit.
    QAbstractButton* rangee = nullptr;
    // Keeps the first visible row that accepts focus by the Tab key, since hidden or unfocusable
    // buttons could not receive the key press.
    for (auto* b : vue->barreLaterale()->findChildren<QAbstractButton*>())
        if (!rangee && b->isVisible() && (b->focusPolicy() & Qt::TabFocus))
            rangee = b;
    ASSERT_TRUE(rangee);
    const struct {
        const char* nom;
        QWidget* focus;
    } cas[] = {{"sans focus", nullptr}, {"focus dans la barre latérale", rangee}};
    int attendues = 1;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.focus)
            c.focus->setFocus(Qt::TabFocusReason);
        else if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        tourDeBoucle();
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        // As with a real keyboard, the key goes to the focused widget and, failing that, to the
        // window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : principale, Qt::Key_F5);
        ++attendues;
        EXPECT_TRUE(Tests::attendreQue([&] { return lectures() == attendues; })) << lectures();
        // Un rafraîchissement à la fois : on attend que celui-ci soit fini.
        EXPECT_TRUE(Tests::attendreQue([&] {
            const auto tirages = principale->findChildren<TirerPourRafraichir*>();
            return std::none_of(tirages.begin(), tirages.end(), [](auto* t) { return t->enCours(); });
        }));
    }
}

// ---- La fenêtre principale sous le gestionnaire de fenêtres de l'écran de test ----

namespace {

// La principale, connectée, à l'écran de test, son décor posé par le gestionnaire.
class BancPrincipaleX11 : public BancApplication {
protected:
    // The skip comes before the base set-up, so no application is built on another platform. In
    // googletest, a skip during set-up also prevents the body of the test from running.
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
        BancApplication::SetUp();
        app->lancer();
        connecter();
        principale = app->principale();
        ASSERT_TRUE(principale);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principale));
        // Without decoration the two rectangles are identical. A difference shows that the window
        // manager has placed its title bar and borders, which the size calculations in these tests
        // depend on.
        ASSERT_TRUE(Tests::attendreQue([&] { return principale->frameGeometry() != principale->geometry(); }))
            << "aucun décor posé par le gestionnaire de fenêtres";
        tourDeBoucle();
        vue = principale->findChild<AppView*>();
        ASSERT_TRUE(vue);
    }
    // Une taille demandée au gestionnaire, comme le ferait la souris sur un bord.
    void redimensionner(int largeur, int hauteur) {
        // The request goes through the window manager from outside, not through Qt, so the limits
        // it applies and the notifications it sends are the real ones.
        ProgrammeReel::xdotool({u"windowsize"_qs, u"--sync"_qs, QString::number(principale->winId()),
                                QString::number(largeur), QString::number(hauteur)});
        // The result is not examined here: if the size is refused, the wait runs out and the
        // caller's own checks on the width report it.
        Tests::attendreQue([&] { return principale->size() == QSize(largeur, hauteur); });
        tourDeBoucle();
    }
    QPoint centreALEcran(QWidget* w) const { return w->mapToGlobal(w->rect().center()); }

    // Both pointers belong to the application and are valid only between the end of the set-up and
    // its destruction in TearDown.
    FenetreQuorel* principale = nullptr;
    AppView* vue = nullptr;
};

}  // namespace

// La première taille prend la zone utile de l'écran, décor compris : la barre
// de titre reste à l'écran. Étroite, la fenêtre passe en disposition compacte ;
// la largeur régulière commence à `AppView::largeurReguliere`.
TEST_F(BancPrincipaleX11, sousX11LaPremiereTailleTientDansLEcranEtSeRetrecitEnCompacte) {
    const QRect zone = principale->screen()->availableGeometry();
    // The manager may place and resize the window in several steps, so the frame is awaited, not
    // read once.
    ASSERT_TRUE(Tests::attendreQue([&] { return principale->frameGeometry() == zone; }))
        << "cadre " << principale->frameGeometry().x() << "," << principale->frameGeometry().y() << " "
        << principale->frameGeometry().width() << "×" << principale->frameGeometry().height();
    // The content begins below the top of the usable area. The space between them is the title
    // bar, which is therefore on the screen.
    EXPECT_GT(principale->geometry().top(), zone.top());
    ASSERT_TRUE(vue->barreLaterale());

    // The limit is tested on both sides, the exact width and one pixel less. The return to 1000
    // after the narrow widths shows that the side bar comes back, not just that it can disappear.
    const struct {
        int largeur;
        bool reguliere;
    } cas[] = {{AppView::largeurReguliere, true},
               {AppView::largeurReguliere - 1, false},
               {AppView::largeurMin, false},
               {700, false},
               {1000, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.largeur);
        redimensionner(c.largeur, 720);
        EXPECT_EQ(principale->width(), c.largeur);
        // The side bar does not exist in the compact layout, so it is asked for again at each
        // width: a pointer kept from an earlier pass could be dead.
        EXPECT_EQ(vue->barreLaterale() != nullptr, c.reguliere);
        EXPECT_EQ(vue->onglets().size(), c.reguliere ? 0 : 5);
        if (c.largeur == AppView::largeurMin)
            for (Aspect a : {Aspect::clair, Aspect::sombre}) {
                Theme::imposerAspect(principale, a);
                tourDeBoucle();
                Rendus::ecrire(principale, "principale-etroite-" + Rendus::nomAspect(a));
            }
    }
}

// Pendant un enregistrement, la cartouche d'une mise à jour prête s'efface
// sans laisser de place, ses marges comprises, et la pastille prend la sienne
// sous l'en-tête. À la hauteur que demandent ces places, la barre montre
// toutes ses rangées jusqu'à « Voir toutes les discussions », sans défiler.
TEST_F(BancPrincipaleX11, sousX11PendantUnEnregistrementLaBarreLateraleMontreToutesSesRangees) {
    BarreLaterale* barre = vue->barreLaterale();
    ASSERT_TRUE(barre);
    // The rows of conversations take part in the height calculated below. Measured before they
    // arrive, the list would grow afterwards and the result would be too small.
    ASSERT_TRUE(Tests::attendreQue([&] { return app->session().conversationsChargees(); }));
    auto* pied = barre->findChild<QWidget*>(u"pied"_qs);
    auto* carte = barre->findChild<CartoucheMiseAJour*>();
    auto* pastille = barre->findChild<PastilleEnregistrement*>();
    ASSERT_TRUE(pied && carte && pastille);
    moteur->annoncerPrete(u"2.5.0"_qs);
    tourDeBoucle();
    ASSERT_TRUE(carte->isVisible());
    // The height with the card is noted before recording begins, as the card gives up its place as
    // soon as it does.
    const int piedAvecCarte = pied->height();

    enregistreur.commencer(u"n1"_qs, u"Point d'équipe"_qs);
    tourDeBoucle();
    EXPECT_FALSE(carte->isVisible());
    ASSERT_TRUE(pastille->isVisible());
    // Le pied : le filet, 4, trois rangées de 32 séparées de 4, 4, le compte (48), 8 dessous.
    const int hauteurDuPied = 1 + 4 + 3 * 32 + 2 * 4 + 4 + 48 + 8;
    // The parts add up to 1 + 4 + 96 + 8 + 4 + 48 + 8 = 169. An exact match shows that the hidden
    // card leaves nothing behind, not even its margins.
    EXPECT_EQ(pied->height(), hauteurDuPied);
    // The difference must exceed the height of the card alone, which proves that its margins were
    // counted before and have gone with it.
    EXPECT_GT(piedAvecCarte, hauteurDuPied + carte->height());
    // La pastille sous l'en-tête (8 au-dessus, 48, 4 dessous), 8 sous elle jusqu'aux destinations.
    QWidget* contenu = barre->defilement()->widget();
    // Positions are taken in the scrolled content, not in the window, so they do not depend on the
    // scroll position. The pill therefore starts at 8 across and 60 down.
    EXPECT_EQ(pastille->mapTo(contenu, QPoint(0, 0)), QPoint(8, 8 + 48 + 4));
    RangeeDeNavigation* nouvelle = barre->rangee(u"Nouvelle conversation"_qs);
    ASSERT_TRUE(nouvelle);
    EXPECT_EQ(nouvelle->mapTo(contenu, QPoint(0, 0)).y(), 8 + 48 + 4 + pastille->height() + 8 + 8);

    // Juste assez haute : le bas de « Voir toutes les discussions », 8 sous son groupe, 8 sous la liste, le pied.
    RangeeDeNavigation* toutes = barre->groupeDesFils()->toutes();
    const int hauteur = toutes->mapTo(contenu, QPoint(0, toutes->height())).y() + 8 + 8 + hauteurDuPied;
    // The rest of the window (its menu bar, for example) keeps its height, so the window is given
    // the difference. With a window of 900, a bar of 860 and 700 wanted, it asks for 900 − 860 +
    // 700 = 740, and the bar gets 700.
    redimensionner(principale->width(), principale->height() - barre->height() + hauteur);
    ASSERT_EQ(barre->height(), hauteur);
    EXPECT_FALSE(barre->defilement()->verticalScrollBar()->isVisible());
    const QRect visible = barre->defilement()->viewport()->rect();
    // The row is placed in the coordinates of the visible area and must lie in it entirely. A row
    // cut at the bottom would fail even with the scroll bar hidden.
    const QRect rangee(toutes->mapTo(barre->defilement()->viewport(), QPoint(0, 0)), toutes->size());
    EXPECT_TRUE(visible.contains(rangee)) << "rangée en " << rangee.y() << "+" << rangee.height() << ", vue de "
                                       << visible.height();
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(principale, a);
        tourDeBoucle();
        Rendus::ecrire(barre, "barre-laterale-enregistrement-" + Rendus::nomAspect(a));
    }
}

// La recherche ouverte par son bouton prend le clavier : ce qu'on tape va au champ.
TEST_F(BancPrincipaleX11, sousX11LaRechercheDesConversationsOuverteParSonBoutonPrendLeClavier) {
    GroupeDesFils* fils = vue->barreLaterale()->groupeDesFils();
    QAbstractButton* bouton = fils->boutonDAction();
    ASSERT_TRUE(bouton);
    // The button's accessible name changes with its state: it announces the search when closed and
    // its closing when open. It serves here to check the state before and after the click.
    ASSERT_EQ(bouton->accessibleName(), u"Rechercher une conversation"_qs);
    principale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principale));
    // The click is made at screen coordinates by an external tool, so it takes the same path as a
    // mouse and gives the focus only if the application really does.
    const QPoint p = centreALEcran(bouton);
    ProgrammeReel::cliquer(p.x(), p.y());
    ASSERT_TRUE(Tests::attendreQue([&] { return fils->champ()->isVisible(); }));
    EXPECT_EQ(bouton->accessibleName(), u"Fermer la recherche"_qs);
    // Nothing has clicked in the field itself: the text can reach it only if opening the search
    // moved the keyboard focus there.
    ProgrammeReel::taper(u"revue"_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return fils->champ()->texte() == u"revue"_qs; }))
        << fils->champ()->texte().toStdString();
    // The text must also reach the search value of the lists, not stay in the field.
    EXPECT_EQ(vue->barreLaterale()->listes().recherche().valeur(), u"revue"_qs);
}

// ---- Le menu et l'image de l'icône de la zone de notification ----

TEST_F(BancApplication, leMenuDeLIconeSuitLEnregistrementEtLaSession) {
    app->lancer();
    // Avant la connexion, seule la conversation reste possible.
    tourDeBoucle();
    EXPECT_TRUE(entree(u"Nouvelle conversation"_qs)->isEnabled());
    EXPECT_FALSE(entree(u"Nouvelle note"_qs)->isEnabled());
    EXPECT_FALSE(entree(u"Enregistrer une réunion"_qs)->isEnabled());
    connecter();
    tourDeBoucle();
    EXPECT_TRUE(entree(u"Nouvelle note"_qs)->isEnabled());
    EXPECT_TRUE(entree(u"Enregistrer une réunion"_qs)->isEnabled());
    EXPECT_EQ(icone.infobulle, u"Quorel"_qs);

    enregistreur.commencer(u"n1"_qs, u"Point budget"_qs);
    tourDeBoucle();
    // The line appears at the top of the menu with its own separator. Below a minute the duration
    // is written in words, so the text does not depend on the seconds elapsed.
    EXPECT_EQ(menu().mid(0, 3), (QStringList{u"Enregistrement en cours · moins d'une minute — Point budget"_qs,
                                             u"Arrêter l'enregistrement"_qs, u"—"_qs}));
    EXPECT_FALSE(entree(u"Enregistrer une réunion"_qs)->isEnabled());
    EXPECT_EQ(icone.infobulle, u"Quorel, enregistrement en cours"_qs);
    // La ligne ouvre la fenêtre de la note.
    app->menuDeLIcone()->findChild<QAction*>(u"enregistrement"_qs)->trigger();
    ASSERT_EQ(app->fenetresDeNote().size(), 1);
    EXPECT_EQ(app->fenetresDeNote().first()->cle(), u"n1"_qs);

    // Arrêter : le dépôt part, la ligne dit « Enregistrement… » et l'arrêt se désactive.
    entree(u"Arrêter l'enregistrement"_qs)->trigger();
    tourDeBoucle();
    EXPECT_EQ(menu().first(), u"Enregistrement… — Point budget"_qs);
    EXPECT_FALSE(entree(u"Arrêter l'enregistrement"_qs)->isEnabled());
    // Each request carries a rank, and a missing one counts as 0. Comparing ranks recognises a new
    // request even if an earlier test had already asked for the same note.
    const int rangAvant =
        IntentionsMac::partagees().noteDansLaPrincipale() ? IntentionsMac::partagees().noteDansLaPrincipale()->rang : 0;
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    // Déposé : la note se montre dans l'écran des notes de la principale, et sa fenêtre se ferme.
    const int rangApres =
        IntentionsMac::partagees().noteDansLaPrincipale() ? IntentionsMac::partagees().noteDansLaPrincipale()->rang : 0;
    EXPECT_EQ(rangApres, rangAvant + 1);
    EXPECT_EQ(IntentionsMac::partagees().noteDansLaPrincipale()->id, u"n1"_qs);
    // The window closes after the request has been sent, not during it, hence the wait instead of
    // an immediate check.
    EXPECT_TRUE(Tests::attendreQue([&] { return app->fenetresDeNote().isEmpty(); }));
    EXPECT_EQ(menu(), (QStringList{u"Nouvelle conversation"_qs, u"Nouvelle note"_qs, u"Enregistrer une réunion"_qs,
                                   u"—"_qs, u"Ouvrir Quorel"_qs, u"Réglages…"_qs, u"—"_qs, u"Quitter Quorel"_qs}));
    EXPECT_EQ(icone.infobulle, u"Quorel"_qs);
}

TEST_F(BancApplication, lesReunionsDuMenuEtLeurDemarrage) {
    const QDateTime maintenant = horloge.maintenant();
    // Times are given in seconds relative to the virtual clock, negative in the past. The title
    // repeats the identifier.
    auto r = [&](const QString& id, qint64 debut, qint64 fin) {
        Agenda::Reunion x;
        x.identifiant = id;
        x.titre = id;
        x.debut = maintenant.addSecs(debut);
        x.fin = maintenant.addSecs(fin);
        return x;
    };
    // Le départ virtuel est minuit à Paris plus une heure : demain commence dans 23 h.
    reunions = {r(u"dans45s"_qs, 45, 1800), r(u"dans60s"_qs, 60, 1800), r(u"enCours"_qs, -600, 600),
                r(u"demain"_qs, 30 * 3600, 31 * 3600)};
    // The meetings are in place before the launch because the loading function reads them when the
    // menu asks. At 1 a.m. virtual time, an offset of 30 hours falls at 7 a.m. the next day, under
    // "Demain".
    app->lancer();
    connecter();
    const QStringList textes = menu();
    const qsizetype aujourdhui = textes.indexOf(u"Aujourd'hui"_qs);
    const qsizetype demain = textes.indexOf(u"Demain"_qs);
    // A missing heading would give −1. These checks are fatal because the following lines read the
    // neighbours of both positions, including the one just before.
    ASSERT_GT(aujourdhui, 0);
    ASSERT_GT(demain, aujourdhui);
    EXPECT_EQ(textes[aujourdhui - 1], u"—"_qs);
    EXPECT_EQ(textes[demain - 1], u"—"_qs);
    // "Demain" holds a single meeting, at the next position, so the separator that closes the
    // group comes two places after the heading.
    EXPECT_EQ(textes[demain + 2], u"—"_qs);
    EXPECT_EQ(textes[demain + 3], u"Ouvrir Quorel"_qs);

    struct Cas {
        QString id;
        bool enregistrement;
        bool demarre;
    };
    // Recording starts with the window if the meeting is under way or begins in less than a
    // minute: 45 seconds is enough, 60 is not. A recording already running prevents it, even at 45
    // seconds. That case comes last because the recording it starts is not ended.
    const Cas cas[] = {{u"dans45s"_qs, false, true},
                       {u"dans60s"_qs, false, false},
                       {u"enCours"_qs, false, true},
                       {u"dans45s"_qs, true, false}};
    auto& intentions = IntentionsMac::partagees();
    for (const Cas& c : cas) {
        if (c.enregistrement)
            enregistreur.commencer(u"autre"_qs);
        tourDeBoucle();
        const auto meme = std::find_if(reunions.begin(), reunions.end(),
                                       [&](const Agenda::Reunion& x) { return x.identifiant == c.id; });
        // The menu names each meeting's entry by this key, so building the same key finds the
        // entry without relying on its label.
        const QString cle = EtatBarreDesMenus::ReunionAffichee{*meme, {}}.cle();
        QAction* a = app->menuDeLIcone()->findChild<QAction*>(cle);
        ASSERT_TRUE(a) << c.id.toStdString();
        // Each choice opens another window while the earlier ones stay. Comparing with the keys
        // noted beforehand isolates the new one.
        QSet<QString> avant;
        for (FenetreDeNote* f : app->fenetresDeNote())
            avant.insert(f->cle());
        a->trigger();
        QStringList nouvelles;
        for (FenetreDeNote* f : app->fenetresDeNote())
            if (!avant.contains(f->cle()))
                nouvelles.append(f->cle());
        ASSERT_EQ(nouvelles.size(), 1) << c.id.toStdString();
        const QString fenetre = nouvelles.first();
        EXPECT_TRUE(fenetre.startsWith(IntentionsMac::prefixeReunion));
        EXPECT_EQ(intentions.avecDemarrage.contains(fenetre), c.demarre) << c.id.toStdString();
        EXPECT_EQ(intentions.reunionsParFenetre.value(fenetre).identifiant, c.id);
    }
    // Une réunion finie ne démarre pas.
    EXPECT_FALSE(MenuBarreDesMenus::demarrerALOuverture(r(u"finie"_qs, -3600, -1), maintenant, false));
    // At 59 seconds the meeting is still within the minute, while a meeting that ended one second
    // ago is refused although its start has long passed.
    EXPECT_TRUE(MenuBarreDesMenus::demarrerALOuverture(r(u"bord"_qs, 59, 3600), maintenant, false));
}

TEST_F(BancApplication, redemarrerDepuisLeMenuNInstalleQuUneFois) {
    app->lancer();
    moteur->annoncerPrete(u"2.5.0"_qs);
    tourDeBoucle();
    ASSERT_TRUE(menu().contains(u"Redémarrer pour mettre à jour"_qs));
    entree(u"Redémarrer pour mettre à jour"_qs)->trigger();
    tourDeBoucle();
    EXPECT_FALSE(entree(u"Redémarrer pour mettre à jour"_qs)->isEnabled());
    // The entry has been disabled by the first choice, so this trigger has no effect and the
    // installation count stays at one.
    entree(u"Redémarrer pour mettre à jour"_qs)->trigger();
    EXPECT_EQ(moteur->installations, 1);
}

TEST(IconeBarreDesMenus, lImageDeLaMarqueEtDuPoint) {
    using P = IconeBarreDesMenus::Point;
    const QImage seule = IconeBarreDesMenus::image(std::nullopt, 1);
    // The mark alone is square. With a dot the image gains 5 points in width and keeps its height,
    // which leaves the mark the same size in both.
    EXPECT_EQ(seule.size(), QSize(16, 16));
    const QImage enCours = IconeBarreDesMenus::image(P::enCours, 1);
    const QImage pause = IconeBarreDesMenus::image(P::pause, 1);
    EXPECT_EQ(enCours.size(), QSize(21, 16));
    // Le point en bas à droite : rouge en cours, gris en pause ; l'anneau autour est vide.
    const QColor rouge = enCours.pixelColor(17, 12);
    EXPECT_GT(rouge.red(), 200);
    EXPECT_LT(rouge.green(), 100);
    const QColor gris = pause.pixelColor(17, 12);
    // Grey means close red and blue components; the tolerance of 12 allows for edge smoothing or a
    // slightly tinted grey.
    EXPECT_NEAR(gris.red(), gris.blue(), 12);
    // L'anneau autour du point est découpé dans la marque : là où la marque
    // seule a de l'encre, l'image au point n'en a plus.
    bool anneauVu = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Measures from the centre of the pixel to the centre of the dot at (17.5, 12.5).
            // Pixel (13, 12) has its centre at (13.5, 12.5), at a distance of 4, so it lies in the
            // ring examined between 3.9 and 4.6.
            const double d = std::hypot(x + 0.5 - 17.5, y + 0.5 - 12.5);
            // Pixels where the mark has little ink are passed over: they would be empty with or
            // without the ring and would prove nothing.
            if (d < 3.9 || d > 4.6 || seule.pixelColor(x, y).alpha() < 200)
                continue;
            anneauVu = true;
            EXPECT_EQ(enCours.pixelColor(x, y).alpha(), 0) << x << "," << y;
        }
    // Without this check the loop could skip every pixel and still succeed.
    EXPECT_TRUE(anneauVu);
    // Loin du point, la marque garde son encre.
    EXPECT_EQ(enCours.pixelColor(2, 8).alpha(), seule.pixelColor(2, 8).alpha());
    // Pendant l'enregistrement, la marque prend la couleur du texte du bureau : claire
    // sur un panneau sombre, sombre sur un clair.
    const QPalette avant = QGuiApplication::palette();
    for (const QColor encre : {QColor(Qt::white), QColor(0x20, 0x20, 0x20)}) {
        QPalette palette = avant;
        palette.setColor(QPalette::WindowText, encre);
        QGuiApplication::setPalette(palette);
        const QColor vue = IconeBarreDesMenus::image(P::enCours, 1).pixelColor(2, 8);
        // On a nearly transparent pixel the colour components mean little, so the opacity is
        // verified before the comparison with the text colour.
        ASSERT_GT(vue.alpha(), 200);
        EXPECT_NEAR(vue.red(), encre.red(), 8) << encre.name().toStdString();
    }
    // The palette belongs to the whole application, so the one saved beforehand is put back before
    // anything else is drawn.
    QGuiApplication::setPalette(avant);
    // Sans la marque, l'onde de remplacement plutôt qu'une image vide.
    for (const auto p : {std::optional<P>(), std::optional<P>(P::enCours)}) {
        // The path given leads to no resource. The substitute stays 16 × 16 even when a dot is
        // requested, so it does not take the wider format of the mark.
        const QImage onde = IconeBarreDesMenus::image(p, 1, u":/absente.svg"_qs);
        EXPECT_EQ(onde.size(), QSize(16, 16));
        int encre = 0;
        // Each opaque pixel adds one. More than 20 of the 256 is enough to tell a drawing from a
        // blank image without fixing its exact shape.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                encre += onde.pixelColor(x, y).alpha() > 200;
        EXPECT_GT(encre, 20);
    }
    // The folder is created first, because saving an image does not create the folders on its
    // path.
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    const QString dossier = QStringLiteral(QUOREL_RENDUS);
    IconeBarreDesMenus::image(std::nullopt, 4).save(QDir(dossier).filePath(u"application-icone.png"_qs));
    IconeBarreDesMenus::image(P::enCours, 4).save(QDir(dossier).filePath(u"application-icone-en-cours.png"_qs));
    IconeBarreDesMenus::image(P::pause, 4).save(QDir(dossier).filePath(u"application-icone-pause.png"_qs));
}

// ---- La relance au calme dans l'application ----

TEST_F(BancApplication, apresUneRelanceSansIconeLaPrincipaleSeCacheSansQuitter) {
    ReglageBarreDesMenus::partage().definir(false);
    // The flags are set before the launch, which reads them to decide whether the window should
    // stay hidden.
    RelanceAuCalme::masqueeParLaRelance = true;
    RelanceAuCalme::fenetreAFermer = true;
    app->lancer();
    tourDeBoucle();
    EXPECT_FALSE(app->principale()->isVisible());
    EXPECT_EQ(fins, 0);
    // Without an icon, a main window that closes normally leads to the exit. After a discreet
    // relaunch this must not happen, or the program would stop right after restarting.
    EXPECT_EQ(app->sortie().etat(), SortieDuProgramme::Etat::enMarche);
    EXPECT_TRUE(app->masquee());
    // La principale demandée : elle reste, et l'application a reparu.
    FenetrePrincipale::montrer();
    tourDeBoucle();
    EXPECT_TRUE(app->principale()->isVisible());
    EXPECT_FALSE(app->masquee());
    // Showing the window clears the flag as well, so a later closing follows the ordinary rule
    // again.
    EXPECT_FALSE(RelanceAuCalme::masqueeParLaRelance);
    ReglageBarreDesMenus::partage().definir(true);
}

TEST_F(BancApplication, lesEncartsRestentQuandLApplicationSeCache) {
    PropositionDeVeille p;
    p.cle = u"micro#1"_qs;
    p.titre = u"Visio utilise votre micro"_qs;
    p.duMicro = true;
    // The prompt is offered before the launch, so it already exists when the application hides and
    // could be carried away with it.
    EncartReunion::proposer(p);
    ASSERT_EQ(EncartReunion::pile().size(), 1u);
    ReglageBarreDesMenus::partage().definir(false);
    RelanceAuCalme::masqueeParLaRelance = true;
    RelanceAuCalme::fenetreAFermer = true;
    app->lancer();
    tourDeBoucle();
    EXPECT_TRUE(app->masquee());
    EXPECT_FALSE(app->principale()->isVisible());
    // Hiding concerns the application's own window. The prompt must remain visible, since it
    // announces something the user may want to act on now.
    EXPECT_TRUE(EncartReunion::pile().front()->isVisible());
    // The stack of prompts is shared by the process and would otherwise be found by the next
    // tests. Showing the main window afterwards clears the relaunch flags for the same reason.
    EncartReunion::toutFermer();
    FenetrePrincipale::montrer();
    tourDeBoucle();
    ReglageBarreDesMenus::partage().definir(true);
}

TEST_F(BancApplication, chaqueFenetreQuiSeFermeDonneUneTentative) {
    app->lancer();
    // Ouverte tant qu'une fenêtre de note est visible ; seule sa fermeture peut déclencher.
    RelanceAuCalme::definirBureau({[] { return false; }, [] { return false; },
                                   [this] {
                                       // Answers whether a note window is still visible. The two
                                       // other conditions answer false, so this one alone decides
                                       // whether a restart can take place.
                                       for (FenetreDeNote* f : app->fenetresDeNote())
                                           if (f->isVisible())
                                               return true;
                                       return false;
                                   }});
    app->ouvrir(u"note"_qs, u"n1"_qs);
    moteur->annoncerPrete(u"2.5.0"_qs);
    tourDeBoucle();
    // The update is ready but the note window is visible, so the attempt made at its announcement
    // does not go through.
    EXPECT_EQ(moteur->installations, 0);
    // Une fenêtre de note qui se ferme, pas la dernière : une tentative.
    app->fenetresDeNote().first()->close();
    // Nothing else has changed since the announcement: it is the closing that triggers a new
    // attempt, and this time no note window is visible to prevent it.
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 1);
}
