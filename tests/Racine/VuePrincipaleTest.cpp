/*
 * Builds an AppView that is laid out but never put on screen, and checks how the main window
 * behaves in its side-by-side and compact layouts. The usual path is connecter(), then montrer(),
 * then a change made through the model, the session or a shared object, then tour() so that posted
 * updates run before anything is read. Animations are driven by moving horloge forward, not by
 * waiting. The central panel, the registered screens and the reduced-motion setting are shared
 * beyond one view, so the fixture or the test that changes them puts them back.
 */
#include "Banc.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Diagnostics/PlantagePrecedent.h"
#include "Core/Reglages/RapportDErreurModele.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/AppView.h"
#include "UI/Racine/BarreLaterale.h"
#include "UI/Racine/DetailLateral.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/ListesLaterales.h"
#include "UI/Racine/PlusView.h"
#include "Core/Projet/VoletCentral.h"
#include "UI/ProjetsView/ProjetsView.h"
#include "UI/RapportDErreurView/RapportDErreurView.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/BoutonFeuille.h"

#include <QtWidgets/QSplitter>

using D = DestinationLaterale;
using Cas = D::Cas;

namespace {

class Vue_ : public Banc::Racine {
protected:
    void SetUp() override {
        Banc::Racine::SetUp();
        // The recorder is handed over by address and belongs to the fixture, so TearDown must
        // uninstall it before the fixture is destroyed.
        Enregistreur::installer(&enregistreur);
    }
    void TearDown() override {
        // The view goes first because it was built on *session, and the base TearDown goes last.
        // Closing the panel once the view is gone means no widget of that view has to react to it.
        vue.reset();
        VoletCentral::partage().fermer();
        Enregistreur::installer(nullptr);
        Banc::Racine::TearDown();
    }
    // Handling one event can post another, so a single pass may stop halfway through an update.
    // Five passes let such short chains finish.
    static void tour() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void scripterProfil() {
        serveur.scripter("GET", "/api/assistant/me/profil",
                         {200,
                          R"({"id":"u1","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":"Zoé Martin"})",
                          {},
                          {},
                          false,
                          0});
    }
    // The first project has a color and the second has none, so the renderings cover both cases.
    void scripterProjets() {
        serveur.scripter("GET", "/api/assistant/projets",
                         {200,
                          R"({"projects":[)"
                          R"({"id":"p1","name":"Budget 2027","slug":"budget-2027","kbIds":[],"connectionIds":[],"color":"#3B82F6","createdAt":"2026-01-01T09:00:00Z","createdBy":"u1","memberCount":1},)"
                          R"({"id":"p2","name":"Salon de Lyon","slug":"salon-de-lyon","kbIds":[],"connectionIds":[],"createdAt":"2026-01-01T09:00:00Z","createdBy":"u1","memberCount":1}]})",
                          {},
                          {},
                          false,
                          0});
    }
    // c1 and c4 are unread, c2 is running and c3 is neither. The badge checks rely on this: two
    // unread threads out of four.
    void deposerLesFils() {
        deposerConversation("c1", "Préparer la revue trimestrielle", "2026-01-01T10:05:00Z",
                            {{"unreadAt", "2026-01-01T10:05:00Z"}});
        deposerConversation("c2", "Relance des fournisseurs", "2026-01-01T10:04:00Z",
                            {{"runStatus", {{"state", "running"}, {"startedAt", "2026-01-01T10:03:00Z"}}}});
        deposerConversation("c3", "Idées pour le séminaire", "2026-01-01T10:03:00Z");
        deposerConversation("c4", "Compte rendu du comité", "2026-01-01T10:02:00Z",
                            {{"unreadAt", "2026-01-01T10:02:00Z"}});
    }
    void montrer(bool compacte, Aspect aspect = Aspect::clair, QSize taille = {1100, 720}) {
        // The old view must die before the new one is built. With the assignment alone, the new
        // AppView would be constructed while the old one still existed, and both would react to
        // the same session and shared objects.
        vue.reset();
        // Window requests are recorded as "kind:value" strings instead of opening anything.
        vue = std::make_unique<AppView>(*session, [this](const QString& s, const QString& v) { fenetres << s + u':' + v; });
        Theme::imposerAspect(vue.get(), aspect);
        vue->definirCompacte(compacte);
        // With this attribute the widget is laid out and reports itself visible without a window
        // appearing on the screen, so geometry and isVisible() can be checked. It must be set
        // before show().
        vue->setAttribute(Qt::WA_DontShowOnScreen);
        vue->resize(taille);
        vue->show();
        tour();
    }
    // The sidebar is null in the compact layout, where this can only time out and return false.
    // More than n rows is also accepted.
    bool attendreLesFils(int n) {
        return Tests::attendreQue([&] {
            auto* b = vue->barreLaterale();
            return b && b->groupeDesFils() && int(b->groupeDesFils()->lignes().size()) >= n;
        });
    }

    EnregistreurDouble enregistreur;
    std::unique_ptr<AppView> vue;
    QStringList fenetres;
};

}  // namespace

TEST_F(Vue_, enLargeurReguliereLaBarreEtLaColonneCoteACote) {
    connecter();
    montrer(false);
    ASSERT_NE(vue->separation(), nullptr);
    EXPECT_TRUE(vue->onglets().isEmpty());
    auto* barre = vue->barreLaterale();
    ASSERT_NE(barre, nullptr);
    EXPECT_EQ(barre->minimumWidth(), 260);
    EXPECT_EQ(barre->maximumWidth(), 380);
    // The starting width, 300, lies inside the 260 to 380 range that the two limits above allow.
    EXPECT_EQ(barre->width(), 300);
    // La barre de la fenêtre est en haut de la colonne de détail, au-dessus du contenu.
    ASSERT_NE(vue->barreDeFenetre(), nullptr);
    ASSERT_NE(vue->detail(), nullptr);
    // The two widgets are compared in the coordinates of the view, since their own positions are
    // relative to their parents.
    const QPoint barreF = vue->barreDeFenetre()->mapTo(vue.get(), QPoint(0, 0));
    const QPoint detail = vue->detail()->mapTo(vue.get(), QPoint(0, 0));
    EXPECT_EQ(barreF.x(), detail.x());
    EXPECT_LT(barreF.y(), detail.y());
    // The sidebar takes the first 300 points, so the window bar must start at or after its right
    // edge.
    EXPECT_GE(barreF.x(), 300);
}

TEST_F(Vue_, laColonneSuitLaDestination) {
    connecter();
    montrer(false);
    vue->modele().allerA(D::de(Cas::recettes));
    tour();
    ASSERT_NE(vue->detail()->racine(), nullptr);
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::recettes));
    // The address is kept to tell a preserved screen from one rebuilt with the same destination.
    QWidget* premier = vue->detail()->racine();
    // Même destination : l'écran reste.
    vue->modele().allerA(D::de(Cas::recettes));
    tour();
    EXPECT_EQ(vue->detail()->racine(), premier);
    vue->modele().allerA(D::de(Cas::fichiers));
    tour();
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::fichiers));
    EXPECT_NE(vue->detail()->racine(), nullptr);
}

// L'image qui suit un changement de destination, saisie avant que rien ne
// soit détruit : la barre de la fenêtre ne porte que le titre du nouvel écran.
TEST_F(Vue_, unChangementDeDestinationNeMontreQuUnTitre) {
    connecter();
    montrer(false);
    auto* barre = vue->barreDeFenetre();
    // Collects each title that would show in the bar, so an outgoing title left beside the new one
    // makes the list two entries long and fails the comparison.
    const auto titresVisibles = [&] {
        QStringList titres;
        for (auto* t : barre->findChildren<TitreDeBarre*>())
            if (t->isVisibleTo(barre))
                titres << t->texteAffiche();
        return titres;
    };
    // Both directions are tried, so each of the two screens is once the one leaving and once the
    // one arriving.
    for (const auto& [depart, arrivee] : {std::pair{Cas::notes, Cas::nouvelleConversation},
                                          std::pair{Cas::nouvelleConversation, Cas::notes}}) {
        SCOPED_TRACE(D::de(arrivee).genre().toStdString());
        vue->modele().allerA(D::de(depart));
        tour();
        ASSERT_EQ(titresVisibles(), QStringList{RangeesLaterales::titre(D::de(depart))});
        vue->modele().allerA(D::de(arrivee));
        // Le tour qui montre la destination, sans les destructions qu'il laisse en attente.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ASSERT_EQ(vue->detail()->destination(), D::de(arrivee));
        EXPECT_EQ(titresVisibles(), QStringList{RangeesLaterales::titre(D::de(arrivee))});
        // This image is taken while the outgoing widgets still exist. It must equal the one taken
        // after they are destroyed, otherwise the first frame showed something that later
        // vanished.
        const QImage aussitot = barre->grab().toImage();
        // Without a running event loop, processEvents() leaves deferred deletions in the queue, so
        // tour() alone would not carry them out. They are sent explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tour();
        EXPECT_EQ(aussitot, barre->grab().toImage());
    }
}

TEST_F(Vue_, basculerLaBarreLaCacheEtLaRemet) {
    connecter();
    montrer(false);
    // Elle glisse : à mi-chemin, ni repliée ni entière ; au bout, repliée.
    IntentionsMac::partagees().demanderBasculerBarre();
    tour();
    // Half the duration must give a width strictly between 0 and AppView::largeurBarre. A toggle
    // that jumped straight to its end would fail here.
    horloge.avancer(AppView::dureeBarreMs / 2);
    tour();
    const int miChemin = vue->separation()->sizes().value(0);
    EXPECT_GT(miChemin, 0);
    EXPECT_LT(miChemin, AppView::largeurBarre);
    EXPECT_TRUE(vue->barreLaterale()->isVisible());
    // Together with the half already elapsed, this makes one and a half durations, well past the
    // end of the slide.
    horloge.avancer(AppView::dureeBarreMs);
    tour();
    EXPECT_FALSE(vue->barreLaterale()->isVisible());
    EXPECT_EQ(vue->separation()->sizes().value(0), 0);
    IntentionsMac::partagees().demanderBasculerBarre();
    tour();
    horloge.avancer(AppView::dureeBarreMs + 20);
    tour();
    EXPECT_TRUE(vue->barreLaterale()->isVisible());
    EXPECT_EQ(vue->separation()->sizes().value(0), 300);
    // The slide must leave the usual minimum width in place once the bar is back, not a limit that
    // served only during the movement.
    EXPECT_EQ(vue->barreLaterale()->minimumWidth(), AppView::largeurBarreMin);
    // Repliée par la poignée, la commande la remet.
    vue->separation()->setSizes({0, 1100});
    // QSplitter::setSizes() does not emit splitterMoved, so the signal is sent by hand, as a drag
    // of the handle would do. The model learns from it that the bar is collapsed, and the next
    // command therefore opens it instead of closing it.
    emit vue->separation()->splitterMoved(0, 1);
    EXPECT_FALSE(vue->modele().barreVisible());
    IntentionsMac::partagees().demanderBasculerBarre();
    tour();
    horloge.avancer(AppView::dureeBarreMs + 20);
    tour();
    EXPECT_EQ(vue->separation()->sizes().value(0), 300);
}

TEST_F(Vue_, leVoletDUnProjetParaitGlisseEtSeFermeParSonFond) {
    // This must stay equal to the duration of the panel's own animation, since the half-way and
    // end checks below are computed from it.
    constexpr int dureeMs = 180;
    connecter();
    montrer(false);
    auto* volet = vue->findChild<VoletEnSurimpression*>();
    ASSERT_NE(volet, nullptr);
    // The overlay exists as soon as the view is built, but hidden, so finding it is not enough to
    // say that a panel is open.
    EXPECT_TRUE(volet->isHidden());
    // Ouvert depuis la page du projet : animé.
    VoletCentral::partage().ouvrir(PanneauProjet::documents(), "p1", false, true);
    tour();
    ASSERT_TRUE(volet->isVisible());
    ASSERT_NE(volet->panneau(), nullptr);
    // Il entre depuis le bord de fin, le fond en fondu.
    horloge.avancer(dureeMs / 2);
    tour();
    EXPECT_GT(volet->ouverture(), 0);
    EXPECT_LT(volet->ouverture(), 1);
    // A left edge to the right of its final position means that part of the panel is still outside
    // the window.
    EXPECT_GT(volet->panneau()->x(), vue->width() - VoletEnSurimpression::largeur);
    // 90 ms have elapsed and 180 more make 270, beyond the 180 ms of the animation. The exact
    // final geometry can then be compared.
    horloge.avancer(dureeMs);
    tour();
    EXPECT_EQ(volet->ouverture(), 1);
    EXPECT_EQ(volet->panneau()->geometry(),
              QRect(vue->width() - VoletEnSurimpression::largeur, 0, VoletEnSurimpression::largeur, vue->height()));
    EXPECT_EQ(volet->fond()->accessibleName(), "Fermer le volet");
    // Kept to check at the end that closing the panel does not navigate elsewhere.
    const D avant = vue->modele().destination();
    volet->fond()->click();
    // The shared state closes at once, while the widget stays visible until it has slid out. Code
    // that asks whether a panel is open must not rely on the widget's visibility.
    EXPECT_FALSE(VoletCentral::partage().ouvert());
    // Il s'en va en 0,18 s ; les clics passent déjà.
    EXPECT_TRUE(volet->testAttribute(Qt::WA_TransparentForMouseEvents));
    horloge.avancer(dureeMs / 2);
    tour();
    EXPECT_TRUE(volet->isVisible());
    horloge.avancer(dureeMs);
    tour();
    EXPECT_TRUE(volet->isHidden());
    // The panel is dropped only at the end of the exit: it has to exist while it slides out.
    EXPECT_EQ(volet->panneau(), nullptr);
    EXPECT_EQ(vue->modele().destination(), avant);
}

TEST_F(Vue_, unChangementDEspaceRefaitLaDispositionEtRevientALAccueil) {
    connecter();
    montrer(false);
    // Starting away from the home screen matters: if the view were already there, the last check
    // would pass even if nothing had reset the destination.
    vue->modele().allerA(D::de(Cas::fichiers));
    tour();
    QWidget* avant = vue->disposition();
    session->viderContexteEspace();
    tour();
    EXPECT_NE(vue->disposition(), avant);
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::accueil));
}

TEST_F(Vue_, enCompacteCinqOngletsLibellesEtLaPastilleDesNonLues) {
    connecter();
    montrer(true);
    // Neither the splitter nor the sidebar exists in this layout, so their accessors return null
    // and callers must test them.
    EXPECT_EQ(vue->separation(), nullptr);
    EXPECT_EQ(vue->barreLaterale(), nullptr);
    const auto onglets = vue->onglets();
    ASSERT_EQ(onglets.size(), 5);
    QStringList libelles;
    for (auto* o : onglets)
        libelles << o->text();
    EXPECT_EQ(libelles, (QStringList{"Accueil", "Discussions", "Notes", "Projets", "Plus"}));
    EXPECT_EQ(onglets[1]->pastille(), 0);

    deposerLesFils();
    // The threads are loaded after the view was built, so the badge has to follow a change in the
    // session and not only its state at construction.
    Tests::attendre(session->chargerConversations(false));
    tour();
    // Only c1 and c4 carry unreadAt, which gives 2. The running thread c2 does not count.
    EXPECT_EQ(onglets[1]->pastille(), 2);
    // La conversation qu'on lit ne compte plus.
    session->definirConversationLue(QStringLiteral("c1"));
    tour();
    EXPECT_EQ(onglets[1]->pastille(), 1);

    onglets[2]->click();
    tour();
    EXPECT_EQ(vue->modele().retenu(), Onglet::notes);
    EXPECT_TRUE(onglets[2]->isChecked());
}

TEST_F(Vue_, passerEnCompacteEtRevenir) {
    connecter();
    montrer(false);
    vue->definirCompacte(true);
    tour();
    EXPECT_EQ(vue->onglets().size(), 5);
    EXPECT_EQ(vue->barreLaterale(), nullptr);
    vue->definirCompacte(false);
    tour();
    EXPECT_TRUE(vue->onglets().isEmpty());
    ASSERT_NE(vue->barreLaterale(), nullptr);
}

// D'une disposition à l'autre, l'écran de la destination passe tel qu'il est :
// de la colonne à la racine de son onglet (choisi), ou poussé sur celui des
// discussions ; de l'onglet à la colonne. Un autre onglet choisi entre-temps
// donne sa destination à la colonne.
TEST_F(Vue_, lEcranMontrePasseDUneDispositionALAutre) {
    for (Cas c : {Cas::notes, Cas::conversation, Cas::discussions})
        EcransDeDestination::brancher(c, [](const DestinationLaterale& d, Session&, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(u"branche:"_qs + d.genre() + d.id);
            return w;
        });
    connecter();
    montrer(false);
    // Notes have a tab of their own, so their screen becomes its root. A thread has none, so its
    // screen is pushed onto the discussions tab.
    const struct {
        D destination;
        Onglet onglet;
        bool racineDeLOnglet;
    } cas[] = {{D::de(Cas::notes), Onglet::notes, true}, {D::conversation(u"c1"_qs), Onglet::discussions, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.destination.genre().toStdString());
        vue->definirCompacte(false);
        vue->modele().allerA(c.destination);
        tour();
        // A QPointer turns null when its widget is destroyed. That is how the checks after each
        // switch tell a screen that was moved from one that was destroyed and rebuilt.
        QPointer<QWidget> ecran = vue->detail()->racine();
        ASSERT_TRUE(ecran);
        EXPECT_EQ(ecran->objectName(), u"branche:"_qs + c.destination.genre() + c.destination.id);

        vue->definirCompacte(true);
        tour();
        ASSERT_TRUE(ecran) << "l'écran a été défait";
        EXPECT_EQ(vue->modele().retenu(), c.onglet);
        auto* pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(c.onglet));
        ASSERT_TRUE(pile && pile->pile());
        if (c.racineDeLOnglet) {
            EXPECT_EQ(pile->contenu(), ecran.data());
        } else {
            // Depth 2 is the tab's root plus the thread pushed above it, so going back leads to
            // the list of discussions.
            EXPECT_EQ(pile->pile()->profondeur(), 2);
            EXPECT_EQ(pile->pile()->sommet(), ecran.data());
        }
        EXPECT_TRUE(ecran->isVisible());

        vue->definirCompacte(false);
        tour();
        EXPECT_EQ(vue->modele().destination(), c.destination);
        // On the way back, only a tab's root screen must be the very same widget. For a pushed
        // thread, the check is on the name, so a rebuilt screen for c1 is accepted.
        if (c.racineDeLOnglet) {
            ASSERT_TRUE(ecran);
            EXPECT_EQ(vue->detail()->racine(), ecran.data());
            EXPECT_TRUE(ecran->isVisible());
        } else {
            ASSERT_TRUE(vue->detail()->racine());
            EXPECT_EQ(vue->detail()->racine()->objectName(), u"branche:conversationc1"_qs);
        }
    }
    // Aux onglets, celui des discussions choisi : la colonne montre les discussions.
    vue->modele().allerA(D::de(Cas::notes));
    vue->definirCompacte(true);
    tour();
    vue->onglets()[1]->click();
    // No turn of the event loop separates the click from this switch, so the tab just chosen must
    // already count when the column picks its destination.
    vue->definirCompacte(false);
    tour();
    EXPECT_EQ(vue->modele().destination(), D::de(Cas::discussions));
    ASSERT_TRUE(vue->detail()->racine());
    EXPECT_EQ(vue->detail()->racine()->objectName(), u"branche:discussions"_qs);
    // An empty function removes the registration. The registry outlives the view, and other tests
    // expect the provisional screens.
    for (Cas c : {Cas::notes, Cas::conversation, Cas::discussions})
        EcransDeDestination::brancher(c, {});
}

// En compacte, les écrans des onglets s'arrêtent 8 points au-dessus de la
// carte d'annonce, qui ne couvre rien ; sans carte, ils vont jusqu'aux onglets.
TEST_F(Vue_, enCompacteLesEcransLaissentSaPlaceALaCarte) {
    connecter();
    montrer(true, Aspect::clair, {420, 820});
    QWidget* ecran = vue->ecranDOnglet(Onglet::accueil);
    ASSERT_TRUE(ecran);
    // Gives the bottom edge of the screen in the coordinates of the view. ecran is captured by
    // reference, so the lambda follows the variable when it is reassigned further down.
    const auto bas = [&] { return ecran->mapTo(vue.get(), QPoint(0, ecran->height())).y(); };
    EXPECT_EQ(bas(), vue->height() - AppView::hauteurDesOnglets);
    // 78 + 290 makes 368. In a view 820 high, the screen must then end at 820 - 368 - 8 = 444.
    const int place = 78 + 290;
    vue->reserverPourLaCarte(place);
    tour();
    EXPECT_EQ(bas(), vue->height() - place - 8);
    vue->reserverPourLaCarte(0);
    tour();
    EXPECT_EQ(bas(), vue->height() - AppView::hauteurDesOnglets);
    // Elle tient d'une disposition à l'autre ; côte à côte, rien n'est réservé.
    vue->reserverPourLaCarte(place);
    vue->definirCompacte(false);
    tour();
    // The reserved height is remembered although its widget is gone: the return to the compact
    // layout applies it again without a new call.
    EXPECT_EQ(vue->reserveDeLaCarte(), nullptr);
    vue->definirCompacte(true);
    tour();
    // Changing layout may have replaced the tab's screen, so the pointer is fetched again before
    // bas() uses it.
    ecran = vue->ecranDOnglet(Onglet::accueil);
    EXPECT_EQ(bas(), vue->height() - place - 8);
}

// En compacte, l'onglet des projets montre l'écran branché de la destination,
// dans la pile de l'onglet ; débranché, son cadre provisoire.
TEST_F(Vue_, enCompacteLOngletDesProjetsMontreLEcranBranche) {
    EcransDeDestination::brancher(Cas::projets, [](const DestinationLaterale&, Session& s, QWidget* parent) {
        return new ProjetsView(s, {}, parent);
    });
    connecter();
    montrer(true, Aspect::clair, {420, 820});
    auto* pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(Onglet::projets));
    ASSERT_TRUE(pile);
    EXPECT_TRUE(qobject_cast<ProjetsView*>(pile->contenu()));
    // Removing the registration is followed by a new montrer(): the provisional frame is expected
    // of a view built afterwards, not of the one already shown.
    EcransDeDestination::brancher(Cas::projets, {});
    montrer(true, Aspect::clair, {420, 820});
    pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(Onglet::projets));
    ASSERT_TRUE(pile);
    EXPECT_EQ(pile->contenu()->objectName(), u"destination:projets"_qs);
}

// En compacte, les onglets de l'accueil, des discussions et des notes montrent
// eux aussi l'écran branché de leur destination ; débranchés, leur cadre provisoire.
TEST_F(Vue_, enCompacteChaqueOngletMontreLEcranDeSaDestination) {
    const struct {
        Onglet onglet;
        Cas cas;
        QString provisoire;
    } cas[] = {
        {Onglet::accueil, Cas::accueil, u"destination:accueil"_qs},
        {Onglet::discussions, Cas::discussions, u"destination:discussions"_qs},
        {Onglet::notes, Cas::notes, u"destination:notes"_qs},
    };
    // One function serves the three tabs and takes the name from the destination it receives, so a
    // tab given another tab's destination is caught by the name check.
    for (const auto& c : cas)
        EcransDeDestination::brancher(c.cas, [](const DestinationLaterale& d, Session&, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(u"branche:"_qs + d.genre());
            return w;
        });
    connecter();
    montrer(true, Aspect::clair, {420, 820});
    for (const auto& c : cas) {
        auto* pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(c.onglet));
        ASSERT_TRUE(pile) << c.provisoire.toStdString();
        EXPECT_EQ(pile->contenu()->objectName(), u"branche:"_qs + DestinationLaterale::de(c.cas).genre());
    }
    // The registrations are removed before the second view is built, which has to fall back on the
    // provisional frames. This also leaves the registry as it was for the tests that follow.
    for (const auto& c : cas)
        EcransDeDestination::brancher(c.cas, {});
    montrer(true, Aspect::clair, {420, 820});
    for (const auto& c : cas) {
        auto* pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(c.onglet));
        ASSERT_TRUE(pile) << c.provisoire.toStdString();
        EXPECT_EQ(pile->contenu()->objectName(), c.provisoire);
    }
}

// En compacte, chaque onglet tient sa pile ; l'onglet « Plus » : ses sept
// rangées dans l'ordre, séparées ; chacune pousse son écran sur la pile de
// l'onglet, en écran racine qui n'en ouvre pas une seconde ; le retour la
// rend ; « Nouvelle discussion » pousse un fil et le signale.
TEST_F(Vue_, enCompacteLOngletPlusPousseSesEcransSurSaPile) {
    connecter();
    montrer(true, Aspect::clair, {420, 820});
    for (Onglet o : {Onglet::accueil, Onglet::discussions, Onglet::notes, Onglet::projets}) {
        auto* pile = qobject_cast<PileRacine*>(vue->ecranDOnglet(o));
        ASSERT_TRUE(pile) << Onglets::brut(o).toStdString();
        // A nested stack would push screens somewhere other than the tab's own stack, so each tab
        // must hold a stack that is not inside another one.
        EXPECT_FALSE(pile->imbriquee());
    }
    vue->onglets()[4]->click();
    tour();
    auto* plus = qobject_cast<PlusView*>(vue->ecranDOnglet(Onglet::plus));
    ASSERT_TRUE(plus);
    ASSERT_TRUE(plus->isVisible());
    ASSERT_TRUE(plus->pile()->pile());
    EXPECT_FALSE(plus->pile()->imbriquee());
    EXPECT_FALSE(plus->ecran()->enDetail());
    EXPECT_EQ(plus->ecran()->titreGrand()->text(), u"Plus"_qs);

    QStringList titres;
    for (auto* r : plus->rangees())
        titres << r->findChild<Texte*>(u"titre"_qs)->text();
    EXPECT_EQ(titres, (QStringList{"Rechercher", "Anonymiser un document", "Recettes", "Mes fichiers", "Académie",
                                   "Connecteurs", "Réglages"}));
    auto* carte = plus->rangees()[0]->parentWidget();
    // Seven rows need six separators. One more would mean a line before the first row or after the
    // last.
    EXPECT_EQ(carte->findChildren<Separateur*>().size(), 6);
    // Rien au-dessus de la première rangée.
    const auto enfants = carte->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Direct children come in the order they were added, so the first one being the first row
    // shows that no separator precedes it.
    EXPECT_EQ(enfants.value(0), plus->rangees()[0]);

    PileDeNavigation* pile = plus->pile()->pile();
    const struct {
        Plus::Ligne ligne;
        const char* nom;
    } cas[] = {{Plus::Ligne::recherche, "destination:recherche"}, {Plus::Ligne::anonymiser, "destination:anonymiser"},
               {Plus::Ligne::recettes, "destination:recettes"},   {Plus::Ligne::fichiers, "destination:fichiers"},
               {Plus::Ligne::academie, "destination:academie"},   {Plus::Ligne::connecteurs, "destination:connecteurs"},
               {Plus::Ligne::reglages, "destination:reglages"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The enum value is used as an index into the rows, so the order of Plus::Ligne must stay
        // the same as the order on screen.
        plus->rangees()[int(c.ligne)]->click();
        tour();
        // Depth 2 is the tab's root plus one screen. Each pass returns to depth 1 below, so a row
        // that pushed twice, or a return that failed, shows up at once.
        ASSERT_EQ(pile->profondeur(), 2);
        QWidget* pousse = pile->sommet();
        ASSERT_EQ(pousse, plus->pousse());
        EXPECT_EQ(pousse->objectName(), QString::fromLatin1(c.nom));
        EXPECT_EQ(plus->destination(), c.ligne);
        const Chrome::Valeurs v = Chrome::valeurs(pousse);
        EXPECT_TRUE(v.colonneDeDetail);
        EXPECT_TRUE(v.estPousse);
        EXPECT_FALSE(v.dansUneFeuille);
        // Un écran racine poussé prend la présentation de la colonne (son en-tête).
        if (auto* racine = qobject_cast<EcranRacineFlottant*>(pousse)) {
            EXPECT_TRUE(racine->enDetail());
        }
        // On est resté dans l'onglet.
        EXPECT_EQ(vue->modele().retenu(), Onglet::plus);
        pile->revenir();
        tour();
        EXPECT_EQ(pile->profondeur(), 1);
        // The remembered destination must empty on return, otherwise the tab would still claim to
        // show a screen that has left the stack.
        EXPECT_FALSE(plus->destination());
    }

    auto* commande = qobject_cast<CommandeSeule*>(plus->ecran()->flottant());
    ASSERT_TRUE(commande);
    auto* bouton = qobject_cast<BoutonFlottant*>(commande->contenu());
    ASSERT_TRUE(bouton);
    // The flag that a thread is open must be false beforehand, even after seven screens were
    // pushed and popped: only the new discussion raises it.
    EXPECT_FALSE(FilOuvertAuTelephone::combine(plus));
    bouton->bouton()->click();
    tour();
    ASSERT_EQ(pile->profondeur(), 2);
    EXPECT_TRUE(plus->nouvelle());
    EXPECT_EQ(pile->sommet()->objectName(), u"destination:"_qs + D::de(Cas::nouvelleConversation).genre());
    // Unlike the seven rows, a thread is not pushed with the detail column presentation.
    EXPECT_FALSE(Chrome::valeurs(pile->sommet()).colonneDeDetail);
    EXPECT_TRUE(FilOuvertAuTelephone::combine(plus));
    EXPECT_EQ(vue->modele().retenu(), Onglet::plus);
    pile->revenir();
    tour();
    EXPECT_FALSE(plus->nouvelle());
    EXPECT_FALSE(FilOuvertAuTelephone::combine(plus));
}

// Les réglages ou les connecteurs qu'une communication demande : servis par
// l'onglet « Plus » dès qu'il se montre, une seule fois ; toute autre demande reste.
TEST_F(Vue_, enCompacteLOngletPlusSertLaDemandeDesReglages) {
    connecter();
    montrer(true, Aspect::clair, {420, 820});
    auto* plus = qobject_cast<PlusView*>(vue->ecranDOnglet(Onglet::plus));
    ASSERT_TRUE(plus);
    PileDeNavigation* pile = plus->pile()->pile();
    // The request is made while the home tab is showing, to check that the hidden tab does not
    // consume it.
    session->definirReglageDemande(DestinationDeCommunication::connecteurs);
    tour();
    // Un autre onglet est montré : la demande attend.
    EXPECT_EQ(session->reglageDemande(), DestinationDeCommunication::connecteurs);
    EXPECT_EQ(pile->profondeur(), 1);
    vue->modele().allerALOnglet(Onglet::plus);
    tour();
    // Serving the request clears it in the session, which is what keeps it from being served again
    // at the next display.
    EXPECT_FALSE(session->reglageDemande());
    ASSERT_EQ(pile->profondeur(), 2);
    EXPECT_EQ(pile->sommet()->objectName(), u"destination:connecteurs"_qs);
    QWidget* pousse = pile->sommet();
    // Montré une seconde fois : rien de plus.
    vue->modele().allerALOnglet(Onglet::accueil);
    tour();
    vue->modele().allerALOnglet(Onglet::plus);
    tour();
    // Same depth and same widget after leaving and coming back: the pushed screen stayed, and no
    // second copy was stacked on it.
    EXPECT_EQ(pile->profondeur(), 2);
    EXPECT_EQ(pile->sommet(), pousse);

    // Une autre destination n'est pas la sienne : elle reste.
    pile->revenir();
    tour();
    session->definirReglageDemande(DestinationDeCommunication::notes);
    tour();
    EXPECT_EQ(session->reglageDemande(), DestinationDeCommunication::notes);
    EXPECT_EQ(pile->profondeur(), 1);
    // Les réglages, l'onglet à l'écran : poussés aussitôt.
    session->definirReglageDemande(DestinationDeCommunication::reglages);
    tour();
    EXPECT_FALSE(session->reglageDemande());
    ASSERT_EQ(pile->profondeur(), 2);
    EXPECT_EQ(pile->sommet()->objectName(), u"destination:reglages"_qs);
    EXPECT_TRUE(Chrome::valeurs(pile->sommet()).colonneDeDetail);
    // L'écran sait qu'il vient de l'onglet : ses pages sortiront de la colonne de détail.
    EXPECT_TRUE(pile->sommet()->property("depuisPlus").toBool());
}

TEST_F(Vue_, unMessagePassagerSeMontreDansLeBandeau) {
    connecter();
    montrer(false);
    Toasts::Message m;
    m.texte = QStringLiteral("Suppression impossible");
    Toasts::partage().poser(m);
    tour();
    // The check on the pointer must stop the test, since the next line dereferences it.
    ASSERT_NE(vue->bandeau(), nullptr);
    EXPECT_TRUE(vue->bandeau()->isVisible());
}

TEST_F(Vue_, unSondageMetLesRangeesAJourSurPlace) {
    connecter();
    deposerLesFils();
    montrer(false);
    ASSERT_TRUE(attendreLesFils(4));
    auto* groupe = vue->barreLaterale()->groupeDesFils();
    // The row's address is kept: finding the same one after the update shows that the row was
    // reused and not recreated.
    LigneDeFil* avant = groupe->ligne(QStringLiteral("c3"));
    ASSERT_NE(avant, nullptr);
    // auto makes a copy, so the title changes in the session only through definirConversations().
    // The ids stay the same, and c3 still leads to its existing row.
    auto liste = session->conversations();
    for (auto& c : liste)
        if (c.id == u"c3")
            c.title = QStringLiteral("Idées retenues");
    session->definirConversations(liste);
    tour();
    EXPECT_EQ(groupe->ligne(QStringLiteral("c3")), avant);
    EXPECT_EQ(avant->conversation().title.value_or(QString()), "Idées retenues");
}

TEST_F(Vue_, rendus) {
    connecter();
    // The profile and project replies are scripted before the view is built, so its first requests
    // already find them.
    scripterProfil();
    scripterProjets();
    deposerLesFils();
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        // Assez haute pour montrer les deux groupes entiers.
        montrer(false, a, {1100, 1040});
        ASSERT_TRUE(attendreLesFils(4));
        // Threads and projects arrive through separate requests, so both are awaited. Otherwise an
        // image could be written with a half-filled sidebar.
        ASSERT_TRUE(Tests::attendreQue([&] { return session->projets().size() == 2; }));
        tour();
        Rendus::ecrire(vue.get(), "racine-principale-" + Rendus::nomAspect(a));
        Rendus::ecrire(vue->barreLaterale(), "racine-barre-listes-" + Rendus::nomAspect(a));
        montrer(true, a, {420, 820});
        // value(1) gives null when the list is too short, so the condition stays false instead of
        // reading out of range. Waiting for the badge to reach 2 makes the image show the unread
        // threads.
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->onglets().value(1) && vue->onglets()[1]->pastille() == 2; }));
        Rendus::ecrire(vue.get(), "racine-principale-compacte-" + Rendus::nomAspect(a));
        vue->modele().allerALOnglet(Onglet::plus);
        tour();
        Rendus::ecrire(vue.get(), "racine-onglet-plus-" + Rendus::nomAspect(a));
        auto* plus = qobject_cast<PlusView*>(vue->ecranDOnglet(Onglet::plus));
        ASSERT_TRUE(plus);
        plus->ouvrir(Plus::Ligne::reglages);
        tour();
        Rendus::ecrire(vue.get(), "racine-onglet-plus-reglages-" + Rendus::nomAspect(a));
        Rendus::Feuille fond(a);
        fond.resize(720, 480);
        auto* cadre = EcransDeDestination::provisoire(D::de(Cas::fichiers));
        // The frame is created without a parent. Giving it to fond sets its owner, and it is
        // destroyed with fond at the end of each pass.
        cadre->setParent(&fond);
        cadre->setGeometry(fond.rect());
        Rendus::ecrire(&fond, "racine-cadre-generique-" + Rendus::nomAspect(a));
    }
}

TEST_F(Vue_, unPlantagePrecedentOffreLeFormulaireServiQueIgnorerEfface) {
    connecter();
    montrer(false);
    PlantageRapportable p;
    p.reference = u"evt-7"_qs;
    PlantagePrecedent::partage().setPlantage(p);
    FeuilleFormulaire* f = nullptr;
    // The sheet existing is not enough: the wait lasts until its model holds a value, because the
    // row checks below need the loaded form. The lambda also leaves the sheet it found in f.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto* w : QApplication::topLevelWidgets())
            if ((f = w->findChild<FeuilleFormulaire*>(u"rapportDErreurSheet"_qs)))
                return RapportDErreurSheet::modeleDe(f)->vue().has_value();
        return false;
    }));
    tour();
    EXPECT_TRUE(f->findChild<LigneDeRapport*>());
    // Exactly one request: showing the form must not load it twice.
    EXPECT_EQ(nombre("GET", "/api/assistant/rapports-erreur"), 1);
    ASSERT_TRUE(f->pied() && f->pied()->boutonAnnuler());
    f->pied()->boutonAnnuler()->click();
    tour();
    // The cancel button does more than close the sheet: it also clears the remembered crash, so
    // there is nothing left to offer again.
    EXPECT_FALSE(PlantagePrecedent::partage().plantage());
    // The window may outlive its closing until its deferred deletion, so the loop looks for a
    // visible sheet and not just an existing one.
    EXPECT_TRUE(Tests::attendreQue([&] {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<FeuilleFormulaire*>(u"rapportDErreurSheet"_qs))
                return false;
        return true;
    }));
}

// Ouvert depuis la page du projet, le volet glisse depuis le bord de fin et son
// fond se fond en 0,18 s ; fermé par le fond, il repart de même, sans plus rien
// prendre des clics. Tout autre changement s'applique d'un coup.
TEST_F(Vue_, leVoletGlisseEtSonFondSeFondSeulementQuandCestDemande) {
    connecter();
    // The overlay is used here without an AppView around it, so the positions depend only on the
    // 1200 by 800 size given below.
    VoletEnSurimpression volet(*session, [](const QString&) {});
    volet.resize(1200, 800);
    // Returns -1 when there is no panel, a value that none of the expected positions can match.
    const auto bordDuVolet = [&] { return volet.panneau() ? volet.panneau()->x() : -1; };
    const int ouvert = 1200 - VoletEnSurimpression::largeur;

    VoletCentral::partage().ouvrir(PanneauProjet::documents(), "p1", false, true);
    tour();
    ASSERT_TRUE(volet.isVisible());
    EXPECT_EQ(bordDuVolet(), 1200) << "hors de la fenêtre au départ";
    // Right after opening, the panel is already visible but sits at x = 1200, just past the right
    // edge, with the background fully faded out.
    EXPECT_EQ(volet.ouverture(), 0);
    // 96 ms falls inside the 180 ms of the animation, and 96 + 100 = 196 falls past its end. No
    // tour() is needed: moving the clock is enough to move the panel.
    horloge.avancer(96);
    EXPECT_GT(bordDuVolet(), ouvert);
    EXPECT_LT(bordDuVolet(), 1200);
    EXPECT_GT(volet.ouverture(), 0);
    EXPECT_LT(volet.ouverture(), 1);
    horloge.avancer(100);
    EXPECT_EQ(bordDuVolet(), ouvert);
    EXPECT_EQ(volet.ouverture(), 1);

    volet.fond()->click();
    EXPECT_FALSE(VoletCentral::partage().ouvert());
    EXPECT_TRUE(volet.isVisible()) << "il repart en glissant";
    EXPECT_TRUE(volet.testAttribute(Qt::WA_TransparentForMouseEvents));
    horloge.avancer(96);
    EXPECT_GT(bordDuVolet(), ouvert);
    // The closing takes as long as the opening, so 196 ms in all again reach the end, where the
    // overlay hides and drops its panel.
    horloge.avancer(100);
    EXPECT_FALSE(volet.isVisible());
    EXPECT_EQ(volet.panneau(), nullptr);

    // Sans animation : en place d'un coup, et parti d'un coup.
    VoletCentral::partage().ouvrir(PanneauProjet::documents(), "p1", false);
    tour();
    EXPECT_EQ(bordDuVolet(), ouvert);
    EXPECT_EQ(volet.ouverture(), 1);
    // The previous closing had made the overlay transparent to clicks. Opening must undo that, or
    // the background could no longer be clicked to close the panel.
    EXPECT_FALSE(volet.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Stacking a second panel on an open one changes the content without any slide: the edge is
    // already in place, with no turn of the event loop.
    VoletCentral::partage().empiler(PanneauProjet::memoire());
    EXPECT_EQ(bordDuVolet(), ouvert);
    VoletCentral::partage().fermer();
    EXPECT_FALSE(volet.isVisible());
    EXPECT_EQ(volet.panneau(), nullptr);

    // Le bureau réduit les animations : même demandé, le volet est en place d'un coup.
    Theme::definirMouvementReduit(true);
    VoletCentral::partage().ouvrir(PanneauProjet::documents(), "p1", false, true);
    tour();
    EXPECT_EQ(bordDuVolet(), ouvert);
    // The closing follows the setting too: the overlay is hidden right after the click, without
    // moving the clock.
    volet.fond()->click();
    EXPECT_FALSE(volet.isVisible());
    // The setting belongs to Theme and not to this overlay, so it is restored for the tests that
    // expect animations.
    Theme::definirMouvementReduit(false);
}
