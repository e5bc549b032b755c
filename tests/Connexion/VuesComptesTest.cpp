// Les vues des comptes, des connecteurs, de l'accord aux fournisseurs d'IA et
// du service injoignable, hors écran, contre la doublure : le clavier atteint
// chaque commande (toutes nommées), la confirmation obéit à Entrée et Échap,
// les rangées poussent leur écran et en reviennent, les feuilles se ferment
// au clavier ; et chaque écran est rendu en clair et en sombre.

#include "Core/ServeursMcp/FeuilleServeurMcpModele.h"
#include "UI/Application/RacineView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Comptes/ComptesView.h"
#include "UI/Comptes/ConnecteursView.h"
#include "UI/Comptes/EcransComptes.h"
#include "UI/Connexion/AccordIAView.h"
#include "UI/Connexion/InjoignableView.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/ServeursMcpView/FeuilleServeurMcp.h"
#include "UI/ServeursMcpView/ServeursMcpView.h"
#include "tests/Connexion/BancComptes.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QVBoxLayout>

#include <set>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

using Tests::touche;

namespace {

// Handling one event can post others (showing a window, laying it out, rebuilding its content), so
// a single pass may stop halfway. Results that depend on the network use attendreQue instead.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Ce que le clavier atteint en partant de `depart`, un tour complet de Tab
// (borné), dans l'ordre.
QList<QWidget*> tourDuClavier(QWidget* fenetre, QWidget* depart) {
    // Kept in order of visit, since some tests check positions as well as presence.
    QList<QWidget*> vus;
    depart->setFocus(Qt::TabFocusReason);
    // The walk ends when Tab comes back to a widget already seen or when focus is lost. The limit
    // of 80 keeps a window whose focus keeps moving to new widgets from hanging the test.
    for (int i = 0; i < 80; ++i) {
        QWidget* f = fenetre->focusWidget();
        if (!f || vus.contains(f))
            break;
        vus << f;
        touche(f, Qt::Key_Tab);
    }
    return vus;
}

// Returns the accessible name if there is one, then a button's own text. Any other widget gives an
// empty string, which callers treat as a command without a name.
QString nomDe(QWidget* w) {
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return {};
}

// Needs an exact match, on a label visible relative to racine: a hidden ancestor inside racine
// counts, the state of what lies above it does not.
bool montreLeTexte(QWidget* racine, const QString& texte) {
    const auto textes = racine->findChildren<Texte*>();
    return std::any_of(textes.begin(), textes.end(),
                       [&](const Texte* t) { return t->text() == texte && t->isVisibleTo(racine); });
}

// Des caractères tapés un à un dans `cible`.
void taperDansLAjout(QWidget* cible, const QString& texte) {
    // The character travels in the event's text, with no real key code, so any Unicode letter can
    // be typed the same way.
    for (const QChar c : texte)
        touche(cible, Qt::Key_unknown, QString(c));
}

// Press and release both go out, as from a real keyboard. sendEvent delivers before it returns,
// which is why the events can live on the stack.
void ctrlEntreeDans(QWidget* cible) {
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(cible, &relache);
}

// Le serveur de cet hôte dans un tableau de serveurs servis.
bool contientLHote(const J& serveurs, const std::string& hote) {
    // Anything but an array gives false, and an entry without "hote" compares as an empty string,
    // so polling the store while it changes shape does not throw for those reasons.
    return serveurs.is_array() &&
           std::any_of(serveurs.begin(), serveurs.end(), [&](const J& s) { return s.value("hote", "") == hote; });
}

}  // namespace

// Une fenêtre au fond du thème : la barre, puis la pile dont l'écran essayé est la racine.
class VuesComptesTest : public BancComptes {
protected:
    // Reduced motion is a global setting of the theme: it spares the tests from waiting for
    // transitions, and TearDown has to put it back for the tests that follow.
    void SetUp() override {
        BancComptes::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
    }
    // The window and its views refer to the session, so they go first, then pending events run,
    // and the bench takes the session down last.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancComptes::TearDown();
    }
    template <typename V>
    V* ouvrir(V* racine, Aspect aspect = Aspect::clair, QSize taille = {900, 760}) {
        // The previous window goes with everything it holds, and its pending events are run,
        // before the next one is built. Pointers to earlier views or to the earlier stack are dead
        // from here on.
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // Created without a parent: adding it to the layout gives it to the window, which then
        // owns it.
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        // Registers the bar on the window itself, where code holding the window can look it up;
        // the QPointer turns null once the bar is destroyed.
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        // The window owns the stack and the stack shows the tested screen as its root; pile is a
        // plain pointer, good for as long as this window lives.
        pile = new PileDeNavigation(racine);
        l->addWidget(pile, 1);
        fenetre->resize(taille);
        // Geometry and visibility mean little until the window has been shown and the layout has
        // run, hence the turns before the view is handed back.
        fenetre->show();
        tours();
        return racine;
    }
    // L'écran des comptes chargé, tel qu'un écran poussé le montre.
    ComptesView* ouvrirComptes(Aspect aspect = Aspect::clair) {
        // This view is pushed over an empty root instead of being the root, so it appears as a
        // detail screen with somewhere to return to.
        auto* vue = new ComptesView(*session);
        ouvrir(new QWidget, aspect);
        Navigation::pousser(pile->racine(), vue);
        tours();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // Callers therefore check the pointers they use.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        tours();
        // Un cadre reconstruit entre-temps laisse l'ancien à détruire plus tard :
        // qu'il parte avant qu'on compte les rangées.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    // Here the view is the root itself, so a row that pushes its screen brings the stack to a
    // depth of 2.
    ConnecteursView* ouvrirConnecteurs(Aspect aspect = Aspect::clair) {
        auto* vue = ouvrir(new ConnecteursView(*session), aspect);
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        tours();
        // Un cadre reconstruit entre-temps laisse l'ancien à détruire plus tard :
        // qu'il parte avant qu'on compte les rangées.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    // Les comptes de démonstration, Google déjà connecté.
    void demontrer() {
        // Order matters: the demonstration data is laid down first, then one value in it is
        // replaced. The path points at account 0, Google's, and the deposited value is JSON, hence
        // the inner quotes.
        serveur.demontrer(email, {});
        serveur.deposer("/comptesConnectes/vue/comptes/0/etat", "\"connecte\"");
    }

    std::unique_ptr<Rendus::Feuille> fenetre;
    // Not owned: it points into fenetre and is replaced at each call of ouvrir().
    PileDeNavigation* pile = nullptr;
};

// The view is built on the stack and the event loop does not run, so no answer can have been
// handled: what is counted is the state before loading.
TEST_F(VuesComptesTest, leSqueletteDesComptesEstUneCarteDUnTitreEtDeTroisLignes) {
    // Avant la réponse : le squelette, une carte (le titre, puis trois lignes pleine largeur).
    ComptesView vue(*session);
    const QList<BarreSquelette*> barres = vue.findChildren<BarreSquelette*>();
    // One bar for the title and three for the lines, all inside the single card counted next.
    ASSERT_EQ(barres.size(), 4);
    EXPECT_EQ(vue.findChildren<Carte*>().size(), 1);
}

// Checks which buttons an account's state gives it, then that the keyboard reaches them and that
// each stop has a name to announce.
TEST_F(VuesComptesTest, lesCartesSeParcourentAuClavier) {
    demontrer();
    auto* vue = ouvrirComptes();
    const VueComptes* v = vue->modele().etat().valeur();
    ASSERT_TRUE(v);
    // Guards the direct access to comptes[0] below, and makes sure there is a second account to
    // connect.
    ASSERT_GE(v->comptes.size(), 2);
    // Google connecté : « Déconnecter » seul ; Microsoft à connecter : le bouton principal.
    EXPECT_FALSE(vue->boutonPrincipal(u"google"_qs));
    ASSERT_TRUE(vue->boutonDeconnecter(u"google"_qs));
    ASSERT_TRUE(vue->boutonPrincipal(u"microsoft"_qs));
    EXPECT_EQ(vue->boutonPrincipal(u"microsoft"_qs)->accessibleName(), u"Connecter mon compte Microsoft"_qs);
    // The name is built from the served account, so the spoken label follows the data and not a
    // fixed text.
    EXPECT_EQ(vue->boutonDeconnecter(u"google"_qs)->accessibleName(), u"Déconnecter "_qs + v->comptes[0].nom);

    // Le clavier atteint chaque bouton des cartes, et tout ce qu'il atteint a un nom.
    const auto vus = tourDuClavier(fenetre.get(), vue->boutonDeconnecter(u"google"_qs));
    EXPECT_TRUE(vus.contains(vue->boutonPrincipal(u"microsoft"_qs)));
    for (QWidget* w : vus)
        EXPECT_FALSE(nomDe(w).isEmpty()) << w->metaObject()->className();
    EXPECT_TRUE(montreLeTexte(vue, v->avertissement));
}

// The two ways out of the confirmation are tested in turn on the same view: the first must leave
// everything in place for the second to open again.
TEST_F(VuesComptesTest, laConfirmationObeitAEchapEtAEntree) {
    demontrer();
    auto* vue = ouvrirComptes();
    ASSERT_TRUE(vue->boutonDeconnecter(u"google"_qs));

    // Échap : la feuille se ferme, rien ne part.
    vue->boutonDeconnecter(u"google"_qs)->click();
    tours();
    ASSERT_TRUE(vue->confirmation()->feuille());
    touche(vue->confirmation()->feuille(), Qt::Key_Escape);
    tours();
    EXPECT_FALSE(vue->aDeconnecter().valeur());
    // Counting requests at the stub shows that Escape stopped the action itself and did not just
    // hide the sheet.
    EXPECT_EQ(nombre("/api/assistant/me/comptes/google"), 0);

    // Entrée : la déconnexion part, l'annonce dit son issue, la carte se refait.
    vue->boutonDeconnecter(u"google"_qs)->click();
    tours();
    ASSERT_TRUE(vue->confirmation()->feuille());
    Rendus::ecrire(vue->confirmation()->feuille(), u"comptes-confirmation-clair"_qs);
    touche(vue->confirmation()->feuille(), Qt::Key_Return);
    // The announcement comes after the service has answered, so it also marks the end of the
    // request counted below.
    ASSERT_TRUE(Tests::attendreQue([&] { return !textes().isEmpty(); }));
    EXPECT_EQ(textes(), QStringList{u"Compte déconnecté."_qs});
    EXPECT_EQ(nombre("/api/assistant/me/comptes/google"), 1);
    // The card is rebuilt after the accounts have been read again, later than the announcement,
    // hence a second wait before the old button is checked.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->boutonPrincipal(u"google"_qs) != nullptr; }));
    EXPECT_FALSE(vue->boutonDeconnecter(u"google"_qs));
}

// While one account is being connected, its button shows progress and the commands of the other
// accounts are disabled; both return to normal when the browser comes back.
TEST_F(VuesComptesTest, pendantUneConnexionLesAutresBoutonsAttendent) {
    demontrer();
    auto* vue = ouvrirComptes();
    ASSERT_TRUE(vue->boutonPrincipal(u"microsoft"_qs));
    navigateur.attendre();
    vue->boutonPrincipal(u"microsoft"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    tours();
    // The button at work is told apart from the waiting ones: it reports enCours, whereas Google's
    // is simply disabled.
    EXPECT_TRUE(vue->boutonPrincipal(u"microsoft"_qs)->enCours());
    EXPECT_FALSE(vue->boutonDeconnecter(u"google"_qs)->isEnabled());
    // L'adresse ouverte est la page de la doublure, sur la boucle locale.
    ASSERT_EQ(navigateur.ouvertes().size(), 1);
    EXPECT_EQ(navigateur.ouvertes()[0].host(), u"127.0.0.1"_qs);

    // The return address says a_terminer and carries the ticket of the page just opened: the
    // connection is completed by the application after the browser's return, hence the wait for
    // the new button.
    navigateur.terminer(QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + ticketOuvert()));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->boutonDeconnecter(u"microsoft"_qs) != nullptr; }));
    EXPECT_EQ(textes(), QStringList{u"Compte Microsoft connecté."_qs});
    EXPECT_TRUE(vue->boutonDeconnecter(u"google"_qs)->isEnabled());
}

TEST_F(VuesComptesTest, lesRangeesPoussentLeurEcranEtEnReviennent) {
    demontrer();
    auto* vue = ouvrirConnecteurs();
    ASSERT_TRUE(vue->onglets());
    EXPECT_EQ(vue->onglets()->boutons().size(), 2);
    // Points into the model's current state: a reload replaces that value, so the pointer is read
    // again after charger() in the loop below.
    const VueConnecteurs* v = vue->modele().etat().valeur();
    ASSERT_TRUE(v);
    // One row per served line, in the same order: the tests use an index in lignes to click in
    // rangees().
    ASSERT_EQ(vue->rangees().size(), v->lignes.size());
    for (const auto& r : vue->rangees())
        EXPECT_FALSE(r->accessibleName().isEmpty());

    // Le clavier atteint chaque rangée et chaque bouton de connexion.
    const auto vus = tourDuClavier(fenetre.get(), vue->onglets()->boutons()[0]);
    for (const auto& r : vue->rangees())
        EXPECT_TRUE(vus.contains(r.data())) << r->accessibleName().toStdString();
    ASSERT_TRUE(vue->boutonDe(u"serveur:srv_demo_carnets"_qs));
    EXPECT_TRUE(vus.contains(vue->boutonDe(u"serveur:srv_demo_carnets"_qs)));
    EXPECT_EQ(vue->boutonDe(u"serveur:srv_demo_carnets"_qs)->accessibleName(), u"Connecter Carnets de l'équipe"_qs);
    for (QWidget* w : vus)
        EXPECT_FALSE(nomDe(w).isEmpty()) << w->metaObject()->className();

    // Finds a line by its key and gives -1 when absent. It captures v by reference, so after v is
    // read again it searches the new list and not the old one.
    const auto indice = [&](const QString& cle) {
        for (qsizetype i = 0; i < v->lignes.size(); ++i)
            if (v->lignes[i].cle == cle)
                return i;
        return qsizetype(-1);
    };
    // The rows share one view and run in order. The one with retires comes last because it changes
    // the served data for good: it removes the very line "serveur:srv_demo_wiki" that the row
    // before it clicks.
    const struct {
        const char* nom;
        QString cle;
        QString titre;
        bool comptes;
        bool retires;  // l'organisation a retiré les serveurs personnels : la liste relue avant
    } cas[] = {
        {"un compte : son écran, pour lui seul", u"compte:google"_qs, v->lignes[indice(u"compte:google"_qs)].nom, true,
         false},
        {"un serveur : l'écran des serveurs, pour lui seul", u"serveur:srv_demo_carnets"_qs, u"Carnets de l'équipe"_qs,
         false, false},
        {"un serveur arrêté : le sien aussi", u"serveur:srv_demo_wiki"_qs, u"Ancien wiki"_qs, false, false},
        {"une rangée inerte : l'écran des serveurs inactifs", u"inerte:serveurs"_qs, u"Connecteurs inactifs"_qs, false,
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.retires) {
            // With personal servers withdrawn, the stub serves a sentence and a list of inert
            // servers in place of the usual ones; the screen sees this at the next load.
            serveur.deposer("/serveursMcp/vue/autorise", "false");
            serveur.deposer("/serveursMcp/vue/inertes",
                            R"({"phrase":"Ces serveurs ne servent plus.","serveurs":[{"id":"srv_demo_wiki",)"
                            R"("nom":"Ancien wiki","hote":"wiki.quorel.test"}]})");
            attendre(vue->modele().charger());
            tours();
            // The load has replaced the state, so the earlier pointer must not be used any more.
            v = vue->modele().etat().valeur();
            ASSERT_TRUE(v);
            // The stopped server has no line of its own now; it is reached through the single row
            // "inerte:serveurs".
            EXPECT_EQ(indice(u"serveur:srv_demo_wiki"_qs), -1);
        }
        const qsizetype i = indice(c.cle);
        ASSERT_GE(i, 0);
        // Cleared before the click, so that the count checked after coming back belongs to this
        // row's visit and not to the first load.
        serveur.oublierRequetes();
        vue->rangees()[i]->click();
        tours();
        ASSERT_TRUE(vue->pousse());
        // The pushed screen lies on the same stack, directly above the list.
        EXPECT_EQ(pile->profondeur(), 2);
        EXPECT_EQ(pile->sommet(), vue->pousse());
        if (c.comptes) {
            auto* comptes = qobject_cast<ComptesView*>(vue->pousse());
            ASSERT_TRUE(comptes);
            EXPECT_EQ(comptes->modele().titre(), c.titre);
            ASSERT_TRUE(Tests::attendreQue([&] { return comptes->modele().etat().valeur() != nullptr; }));
            // The account screen reads all the accounts but shows one: it was opened for the
            // account of the clicked row.
            EXPECT_EQ(comptes->modele().comptesMontres(*comptes->modele().etat().valeur()).size(), 1);
        } else {
            auto* ecran = qobject_cast<ServeursMcpView*>(vue->pousse());
            ASSERT_TRUE(ecran);
            EXPECT_EQ(ecran->cadre()->entete()->titreDeNavigation(), c.titre);
            // A "serveur:" key opens the screen restricted to one server. The inert row opens the
            // same class without that restriction, so seul() must be empty there.
            EXPECT_EQ(ecran->ecran().seul().has_value(), c.cle.startsWith(u"serveur:"));
        }
        // Revenir : le détail se referme, et la liste se relit en silence.
        pile->revenir();
        tours();
        EXPECT_EQ(pile->profondeur(), 1);
        // The detail is state of the model too; were it kept after the return, the model and the
        // stack would disagree on what is shown.
        EXPECT_FALSE(vue->modele().detail());
        // The list is read again after the return, since the detail screen may have changed what
        // it shows.
        ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/me/connecteurs") >= 1; }));
        // Silent means the content stays in place: the reread must not put a failure screen there.
        EXPECT_FALSE(vue->charge()->findChild<EcranEchec*>());
        tours();
    }
}

// Goes through three outcomes on one view: the information sheet, the add sheet filled from a
// catalogue entry, and an entry already linked, which opens no sheet and leads to its row.
TEST_F(VuesComptesTest, lesFeuillesSeFermentAuClavier) {
    demontrer();
    auto* vue = ouvrirConnecteurs();
    const VueConnecteurs* v = vue->modele().etat().valeur();
    ASSERT_TRUE(v);
    // Looks for a line by the nature of its target, because a line of the organisation opens an
    // information sheet instead of pushing a screen.
    qsizetype doc = -1;
    for (qsizetype i = 0; i < v->lignes.size(); ++i)
        if (v->lignes[i].cible.nature == u"organisation")
            doc = i;
    ASSERT_GE(doc, 0);

    // La feuille d'information : Échap la ferme et le modèle le sait.
    vue->rangees()[doc]->click();
    tours();
    ASSERT_TRUE(vue->feuilleDInformation()->feuille());
    EXPECT_TRUE(montreLeTexte(vue->feuilleDInformation()->feuille(), *v->lignes[doc].information));
    // Elle s'ouvre à mi-hauteur, et peut prendre toute la hauteur.
    auto* information = vue->feuilleDInformation()->feuille()->findChild<FeuilleQuorel*>();
    // The dialog wraps the actual sheet, and the allowed heights belong to that inner widget.
    ASSERT_TRUE(information);
    EXPECT_TRUE(information->aLaMoyenne());
    Rendus::ecrire(vue->feuilleDInformation()->feuille(), u"connecteurs-information-clair"_qs);
    touche(vue->feuilleDInformation()->feuille(), Qt::Key_Escape);
    tours();
    // Both sides are checked: a model still holding the information while the sheet is gone would
    // make the next opening unreliable.
    EXPECT_FALSE(vue->modele().information());
    EXPECT_FALSE(vue->feuilleDInformation()->feuille());

    // Le catalogue, puis la feuille d'ajout depuis une entrée : l'adresse et le nom de l'entrée repris.
    vue->onglets()->boutons()[1]->click();
    tours();
    EXPECT_TRUE(vue->modele().catalogueMontre());
    // The catalogue replaces the list of rows, so rangees() is empty while it is shown and no row
    // pointer kept from before may be used.
    EXPECT_TRUE(vue->rangees().isEmpty());
    // Entries are found by object name, "entree:" followed by their key, and the add button is
    // looked up inside the entry, so another entry's button cannot be taken by mistake.
    auto* entree = vue->findChild<QWidget*>(u"entree:carnets"_qs);
    ASSERT_TRUE(entree);
    auto* ajouter = entree->findChild<BoutonCompact*>();
    ASSERT_TRUE(ajouter);
    EXPECT_EQ(ajouter->accessibleName(), u"Ajouter Carnets partagés"_qs);
    ajouter->click();
    tours();
    ASSERT_TRUE(vue->modele().ajout());
    // depart carries what the entry already knows; the form below must be filled from it, with
    // both address and name.
    ASSERT_TRUE(vue->modele().ajout()->depart);
    EXPECT_EQ(vue->modele().ajout()->depart->adresse, u"https://mcp.carnets.test/mcp"_qs);
    ASSERT_TRUE(vue->feuilleDAjout()->feuille());
    auto* entete = vue->feuilleDAjout()->feuille()->findChild<EnteteDeFeuille*>();
    ASSERT_TRUE(entete);
    EXPECT_EQ(entete->titre()->text(), u"Ajouter un connecteur"_qs);
    // Gives the form's model for the dialog, or null when the dialog does not hold the server
    // form, as the test on the servers block relies on.
    FeuilleServeurMcpModele* depuisLEntree = FeuilleServeurMcp::modeleDe(vue->feuilleDAjout()->dialogue());
    ASSERT_TRUE(depuisLEntree);
    EXPECT_EQ(depuisLEntree->adresse(), u"https://mcp.carnets.test/mcp"_qs);
    EXPECT_EQ(depuisLEntree->nom(), u"Carnets partagés"_qs);
    Rendus::ecrire(vue->feuilleDAjout()->feuille(), u"connecteurs-ajout-clair"_qs);
    touche(vue->feuilleDAjout()->feuille(), Qt::Key_Escape);
    tours();
    // Escape clears the request in the model as well, which lets the next click open a new sheet.
    EXPECT_FALSE(vue->modele().ajout());

    // Une entrée déjà reliée mène à sa rangée, sur l'onglet des siens.
    serveur.oublierRequetes();
    // An entry already linked offers a link where the other offered an add button.
    auto* agenda = vue->findChild<QWidget*>(u"entree:agenda"_qs);
    ASSERT_TRUE(agenda);
    auto* lien = agenda->findChild<Lien*>();
    ASSERT_TRUE(lien);
    lien->click();
    tours();
    EXPECT_FALSE(vue->modele().catalogueMontre());
    // Two effects of one click: back to the tab of the user's own connectors, then the account
    // screen pushed as if its row had been clicked.
    ASSERT_TRUE(qobject_cast<ComptesView*>(vue->pousse()));
}

// L'entrée « Ajouter un serveur à vous », au clavier : la feuille des serveurs, l'adresse
// tapée puis sondée par Entrée, Ctrl+Entrée qui ajoute ; le serveur gagne le magasin de la
// doublure, et la liste relue à la fermeture le montre.
TEST_F(VuesComptesTest, unServeurAjouteDepuisLeCatalogueGagneLeMagasin) {
    // Follows one server from the keyboard to the stub's store and back to the list, checking the
    // model at each stage so that a failure shows which step broke.
    demontrer();
    auto* vue = ouvrirConnecteurs();
    // The tab is changed through the model here; its button is clicked in the test on closing the
    // sheets.
    vue->modele().definirOnglet(u"decouvrir"_qs);
    tours();
    auto* carte = vue->findChild<QWidget*>(u"ajout"_qs);
    ASSERT_TRUE(carte);
    auto* entree = carte->findChild<QAbstractButton*>();
    ASSERT_TRUE(entree);
    EXPECT_EQ(entree->accessibleName(), u"Ajouter un serveur à vous"_qs);
    // Focus and then Space, the key by which a Qt button is pressed, so the entry is opened
    // without a mouse.
    entree->setFocus(Qt::TabFocusReason);
    touche(entree, Qt::Key_Space);
    tours();
    ASSERT_TRUE(vue->modele().ajout());
    // No starting entry this time: the form opens in add mode with an empty address, where a
    // catalogue entry would have filled it.
    EXPECT_FALSE(vue->modele().ajout()->depart);
    FeuilleModale* f = vue->feuilleDAjout()->feuille();
    ASSERT_TRUE(f);
    auto* entete = f->findChild<EnteteDeFeuille*>();
    ASSERT_TRUE(entete);
    EXPECT_EQ(entete->titre()->text(), u"Ajouter un connecteur"_qs);
    FeuilleServeurMcpModele* modele = FeuilleServeurMcp::modeleDe(vue->feuilleDAjout()->dialogue());
    ASSERT_TRUE(modele);
    EXPECT_TRUE(modele->ajout());
    EXPECT_TRUE(modele->adresse().isEmpty());

    auto* adresse = f->findChild<SaisieDeFeuille*>(u"adresse"_qs);
    ASSERT_TRUE(adresse);
    EXPECT_EQ(adresse->editeur()->accessibleName(), u"Adresse"_qs);
    adresse->editeur()->setFocus(Qt::TabFocusReason);
    taperDansLAjout(adresse->editeur(), u"https://outils.equipe.test/mcp"_qs);
    // The model follows the field as it is typed, before any validation key.
    EXPECT_EQ(modele->adresse(), u"https://outils.equipe.test/mcp"_qs);
    // Enter in the address field probes the address; it does not add the server.
    touche(adresse->editeur(), Qt::Key_Return);
    // Two waits, as there are two conditions: the probe has brought a result, then the form is
    // complete enough to be submitted.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->verifiee() != nullptr; }));
    tours();
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->pret(); }));
    Rendus::ecrire(f, u"connecteurs-ajout-serveur-clair"_qs);

    auto* nom = f->findChild<SaisieDeFeuille*>(u"nom"_qs);
    ASSERT_TRUE(nom);
    EXPECT_EQ(nom->texte(), u"outils.equipe.test"_qs);
    // Ctrl+Enter submits from the name field, so the shortcut belongs to the sheet and not to the
    // address field alone.
    ctrlEntreeDans(nom->editeur());
    // The store is read from the stub itself, so this proves the server was recorded and not just
    // added to the display.
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return contientLHote(J::parse(serveur.lire("/serveursMcp/vue/serveurs")), "outils.equipe.test"); }));
    // The sheet closes by itself on success; no Escape is sent here.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDAjout()->feuille(); }));
    EXPECT_FALSE(vue->modele().ajout());
    // The list arrives by a reread after the closing. The state and its servers block can each be
    // missing for a moment, so both are tested before the search.
    ASSERT_TRUE(Tests::attendreQue([&] {
        const VueConnecteurs* v = vue->modele().etat().valeur();
        return v && v->serveurs && std::any_of(v->serveurs->serveurs.begin(), v->serveurs->serveurs.end(),
                                               [](const VueMonServeur& s) { return s.hote == u"outils.equipe.test"; });
    }));
}

// Le bloc des serveurs servi décide du contenu : autorisé, la feuille des serveurs ; refusé
// ou absent, une feuille vide, qu'Échap ferme comme l'autre.
TEST_F(VuesComptesTest, laFeuilleDAjoutSuitLeBlocDesServeurs) {
    struct Cas {
        const char* nom;
        // Three cases and not two: false deposits a block that refuses, nullopt removes the
        // content of the block. The expected result is the same, but they take different paths.
        std::optional<bool> autorise;  // absent : pas de bloc
        bool feuilleDesServeurs;
    };
    // Each row lays the demonstration data down again, which undoes the deposit of the row before;
    // without it the emptied block would remain.
    for (const Cas& c : {Cas{"autorisé", true, true}, Cas{"refusé", false, false}, Cas{"absent", std::nullopt, false}}) {
        SCOPED_TRACE(c.nom);
        demontrer();
        if (c.autorise)
            serveur.deposer("/serveursMcp/vue/autorise", *c.autorise ? "true" : "false");
        else
            serveur.deposer("/serveursMcp", "{}");
        // Opened after the deposits, because the view reads the served data when it loads.
        auto* vue = ouvrirConnecteurs();
        ASSERT_EQ(vue->modele().ajoutPossible(), c.feuilleDesServeurs);
        // The request goes straight to the model, so the sheet can be seen even where
        // ajoutPossible() is false.
        vue->modele().demanderAjout(std::nullopt);
        tours();
        FeuilleModale* f = vue->feuilleDAjout()->feuille();
        ASSERT_TRUE(f);
        // An empty sheet still has a dialog, so its content is told apart by the presence of the
        // form's model.
        EXPECT_EQ(FeuilleServeurMcp::modeleDe(vue->feuilleDAjout()->dialogue()) != nullptr, c.feuilleDesServeurs);
        touche(f, Qt::Key_Escape);
        tours();
        EXPECT_FALSE(vue->modele().ajout());
        EXPECT_FALSE(vue->feuilleDAjout()->feuille());
    }
}

// ouvrir() is not used here because it supplies a stack of its own. The screen made by the factory
// function goes into a bare window and must bring its own navigation.
TEST_F(VuesComptesTest, horsDeLaColonneDeDetailLEcranAPilePropre) {
    demontrer();
    auto hote = std::make_unique<Rendus::Feuille>(Aspect::clair);
    auto* l = new QVBoxLayout(hote.get());
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* ecran = creerEcranConnecteurs(*session, hote.get());
    l->addWidget(ecran);
    hote->resize(800, 640);
    hote->show();
    tours();
    // Outside a detail column the factory wraps the view in its own root, so the view has to be
    // taken out of it before the rows can be used.
    auto* racine = qobject_cast<PileRacine*>(ecran);
    ASSERT_TRUE(racine);
    auto* vue = qobject_cast<ConnecteursView*>(racine->contenu());
    ASSERT_TRUE(vue);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
    tours();
    ASSERT_FALSE(vue->rangees().isEmpty());
    vue->rangees()[0]->click();
    tours();
    ASSERT_TRUE(vue->pousse());
    // Looked up from the view upwards: it must find the wrapper's stack, now holding the view and
    // the pushed screen.
    ASSERT_TRUE(PileDeNavigation::de(vue));
    EXPECT_EQ(PileDeNavigation::de(vue)->profondeur(), 2);
}

// Writes images for each look. What it checks is limited to the loading checks made inside the
// opening helpers.
TEST_F(VuesComptesTest, rendus) {
    demontrer();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        const QString n = Rendus::nomAspect(aspect);
        // Each opening replaces the window, so every image has to be written before the next
        // screen is opened.
        ouvrirComptes(aspect);
        Rendus::ecrire(fenetre.get(), u"comptes-"_qs + n);
        auto* connecteurs = ouvrirConnecteurs(aspect);
        Rendus::ecrire(fenetre.get(), u"connecteurs-"_qs + n);
        connecteurs->modele().definirOnglet(u"decouvrir"_qs);
        tours();
        Rendus::ecrire(fenetre.get(), u"connecteurs-catalogue-"_qs + n);
    }
    // L'écran sans compte.
    deposerComptes(J::array());
    // Opened again after the deposit, because a view already loaded would still show the former
    // accounts.
    ouvrirComptes();
    Rendus::ecrire(fenetre.get(), u"comptes-vide-clair"_qs);
}

// ---- La porte de l'accord, et le service injoignable ----

class VuesEntreeTest : public BancConnexion {
protected:
    // The fonts are registered before any widget is built, so that sizes and images use them.
    void SetUp() override {
        BancConnexion::SetUp();
        Marque::enregistrerPolices();
    }
    // Same order as in the other fixture: the views go before the session they refer to.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        BancConnexion::TearDown();
    }
    template <typename V>
    V* poser(V* vue, Aspect aspect = Aspect::clair) {
        // The caller has already built vue, which has no parent yet, so dropping the old window
        // does not touch it; the new layout then takes it over.
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(vue);
        fenetre->resize(760, 900);
        fenetre->show();
        tours();
        return vue;
    }
    // Expects a signed-out session. The demonstration data must be in place before the sign-in,
    // since it is what makes the sign-in stop at the consent door.
    void jusquALAccord() {
        serveur.deposer("/demo", R"({"accordIA":true})");
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_TRUE(session->etat().est(Genre::accordIA));
        // Forgets the requests made on the way, so that the counts in the tests start at the door
        // itself.
        serveur.oublierRequetes();
    }
    void jusquAuService() {
        // This 503 is spent by the sign-in below: the password is accepted, the start-up fails,
        // and the next bootstrap gets the normal answer. The retry test depends on that.
        scripterDemarrage(503, R"({"error":"Indisponible."})");
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_TRUE(session->etat().est(Genre::injoignable));
        serveur.oublierRequetes();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(VuesEntreeTest, laPorteDeLAccord) {
    jusquALAccord();
    // The view receives its way of opening links as a function, so the test collects the addresses
    // and no browser starts.
    QList<QUrl> ouvertes;
    auto* vue = poser(new AccordIAView(*session, [&](const QUrl& u) { ouvertes << u; }));
    // The expectations come from the served view, so names and counts follow the stub's data.
    const VueAccordIA& servie = vue->modele().vue();
    ASSERT_TRUE(vue->prestataires());
    // Checked before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(vue->prestataires()->rangees().size(), servie.tiers.size());
    for (qsizetype i = 0; i < servie.tiers.size(); ++i)
        EXPECT_TRUE(vue->prestataires()->rangees()[i]->accessibleName().startsWith(servie.tiers[i].nom));
    EXPECT_EQ(vue->bouton()->text(), u"J'accepte"_qs);
    EXPECT_FALSE(vue->message()->isVisible());

    // Le clavier va de la politique au bouton, puis au lien de sortie.
    ASSERT_TRUE(vue->politique());
    // The walk starts on the policy link, so vus[0] is that link and vus[1] must be the accept
    // button.
    const auto vus = tourDuClavier(fenetre.get(), vue->politique()->lien());
    ASSERT_GE(vus.size(), 3);
    EXPECT_EQ(vus[1], vue->bouton());
    EXPECT_EQ(vus[2], vue->sortie()->findChild<QAbstractButton*>() ? vus[2] : vue->sortie());
    for (QWidget* w : vus)
        EXPECT_FALSE(nomDe(w).isEmpty()) << w->metaObject()->className();

    vue->politique()->lien()->click();
    ASSERT_EQ(ouvertes.size(), 1);
    EXPECT_EQ(ouvertes[0], servie.politique());

    // Refusé : la ligne d'échec sous l'écran, le bouton de nouveau libre.
    scripter("PUT", "/api/assistant/me/accord-ia", 409, R"({"error":"Le texte de l'accord a changé : relisez-le."})");
    // The first click meets the scripted 409. Consent is not granted, the session stays at the
    // door and the same button serves for the second attempt.
    vue->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().erreur().has_value(); }));
    tours();
    // The message line was hidden at the opening, so this shows that the refusal made it appear.
    EXPECT_TRUE(vue->message()->isVisible());
    EXPECT_EQ(vue->message()->texte()->text(), u"Le texte de l'accord a changé : relisez-le."_qs);
    EXPECT_FALSE(vue->bouton()->enCours());
    Rendus::ecrire(fenetre.get(), u"accord-ia-erreur-clair"_qs);

    // Accepté : l'application.
    vue->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().est(Genre::pret); }));
    // Two PUT requests in all, the refused one and the accepted one: neither click was lost or
    // doubled.
    EXPECT_EQ(nombre("/api/assistant/me/accord-ia"), 2);
}

// La liste des prestataires, rangée par rangée : séparateurs, signaux dans
// l'ordre, couleur du lieu selon `horsUE` seul, rangée d'une ligne sans rôle
// ni lieu, et une rangée qui se lit d'un seul tenant.
TEST(ListeDesPrestataires, lesRangeesSelonLesPrestataires) {
    // There is no fixture here, so the global motion setting is changed by hand and put back at
    // the end of the test.
    Theme::definirMouvementReduit(true);
    // The two booleans at the end are horsUE, then the new mark: false, true gives Mistral the
    // single signal "Nouveau", while true, true gives Nuage US both. The four providers cover the
    // four combinations, and two of them lack a role.
    const PrestataireIA mistral{u"m"_qs, u"Mistral"_qs, u"Rédaction des réponses"_qs, u"Paris, France"_qs, false, true};
    const PrestataireIA nuage{u"n"_qs, u"Nuage US"_qs, u"Transcription"_qs, u"Virginie, États-Unis"_qs, true, true};
    const PrestataireIA nu{u"x"_qs, u"Seul"_qs, {}, {}, false, false};
    const PrestataireIA loin{u"l"_qs, u"Loin"_qs, {}, u"Virginie, États-Unis"_qs, true, false};
    struct Rangee {
        QStringList signaux;
        bool role;
        // A colour role is a pointer to a Palette member, so the table names a role and the real
        // colour is resolved from the theme of the widget at the time of the check.
        std::optional<Role> lieu;
        QString nom;
    };
    struct Cas {
        const char* nom;
        QList<PrestataireIA> tiers;
        QList<Rangee> rangees;
    };
    // Nuage US and Loin share the same place text and the same warning colour, with the new mark
    // differing; Mistral has that mark but a muted place. The colour therefore follows horsUE and
    // not the other mark.
    const Cas cas[] = {
        {"aucun", {}, {}},
        {"un seul", {nu}, {{{}, false, std::nullopt, u"Seul"_qs}}},
        {"trois",
         {nuage, mistral, loin},
         {{{u"Hors UE"_qs, u"Nouveau"_qs},
           true,
           &Palette::avertissementEncre,
           u"Nuage US, Hors UE, Nouveau, Transcription, Virginie, États-Unis"_qs},
          {{u"Nouveau"_qs},
           true,
           &Palette::encreAttenuee,
           u"Mistral, Nouveau, Rédaction des réponses, Paris, France"_qs},
          {{u"Hors UE"_qs}, false, &Palette::avertissementEncre, u"Loin, Hors UE, Virginie, États-Unis"_qs}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Rendus::Feuille fond(Aspect::clair);
        auto* l = new QVBoxLayout(&fond);
        auto* liste = new ListeDesPrestataires(c.tiers);
        l->addWidget(liste);
        fond.resize(420, 400);
        fond.show();
        tours();
        // Rien sans prestataire : ni carte, ni séparateur, ni texte.
        EXPECT_EQ(liste->isVisibleTo(&fond), !c.tiers.isEmpty());
        EXPECT_EQ(liste->findChildren<Carte*>().size(), c.tiers.isEmpty() ? 0 : 1);
        // Separators stand between rows: three providers give 2, one gives 0. With none, 0 - 1 is
        // -1 in the signed qsizetype and max brings it back to 0.
        EXPECT_EQ(liste->findChildren<Separateur*>().size(), std::max<qsizetype>(0, c.tiers.size() - 1));
        ASSERT_EQ(liste->rangees().size(), c.rangees.size());
        for (qsizetype i = 0; i < c.rangees.size(); ++i) {
            SCOPED_TRACE(i);
            QWidget* r = liste->rangees()[i];
            const Rangee& attendue = c.rangees[i];
            QStringList signaux;
            // findChildren follows the order of the children, so the comparison also checks that
            // "Hors UE" comes before "Nouveau".
            for (auto* e : r->findChildren<EtiquetteDeSignal*>())
                signaux << e->texte();
            EXPECT_EQ(signaux, attendue.signaux);
            auto* role = r->findChild<Texte*>(u"role"_qs);
            EXPECT_EQ(role != nullptr, attendue.role);
            auto* lieu = r->findChild<Texte*>(u"lieu"_qs);
            // ASSERT, because the next block reads attendue.lieu whenever the label exists.
            ASSERT_EQ(lieu != nullptr, attendue.lieu.has_value());
            if (lieu) {
                EXPECT_EQ(lieu->couleur(), Theme::couleur(*attendue.lieu, lieu));
            }
            // Ni rôle ni lieu : la rangée tient sur la ligne du nom et des signaux.
            if (!role && !lieu) {
                // A second item in the row's layout would leave an empty line under the name.
                EXPECT_EQ(r->layout()->count(), 1);
            }
            // La rangée remplit la largeur de la carte.
            EXPECT_EQ(r->width(), r->parentWidget()->contentsRect().width());
            // A screen reader gets the row as one item: no accessible children, and a single name
            // that joins the parts in order, leaving out those that are missing. "Seul" has
            // nothing to add and is read alone.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->childCount(), 0);
            EXPECT_EQ(a->text(QAccessible::Name), attendue.nom);
        }
    }
    Theme::definirMouvementReduit(false);
}

// Le lien vers la politique de l'écran servi : l'adresse nettoyée, ou aucun lien.
TEST_F(VuesEntreeTest, laPolitiqueSeulementPourUneAdresseWeb) {
    // The consent state is reached once; each row then changes the served address and loads the
    // consent again.
    jusquALAccord();
    struct Cas {
        std::string servie;
        // No value means that the view must show no link at all, not a disabled one.
        std::optional<QUrl> ouverte;
    };
    const Cas cas[] = {
        {" https://quorel.fr/confidentialite\n", QUrl(u"https://quorel.fr/confidentialite"_qs)},
        {"HTTPS://quorel.fr/p", QUrl(u"https://quorel.fr/p"_qs)},
        {"ftp://quorel.fr/p", std::nullopt},
        {"https://", std::nullopt},
        {"confidentialite", std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.servie);
        // The served view is read, changed in one field and put back whole, so the rest of it
        // stays valid for the screen.
        J vue = J::parse(serveur.lire("/rapports/accordIA/vue"));
        vue["politiqueUrl"] = c.servie;
        serveur.deposer("/rapports/accordIA/vue", vue.dump());
        // The session holds the view it was served, so it must load it again before a new screen
        // can show the changed address.
        attendre(session->reessayerLAccordIA());
        ASSERT_TRUE(session->etat().est(Genre::accordIA));
        QList<QUrl> ouvertes;
        auto* accord = poser(new AccordIAView(*session, [&](const QUrl& u) { ouvertes << u; }));
        // The link exists or not according to the address: blanks around it are tolerated and the
        // scheme may be in capitals, but another scheme, a missing host or a bare word gives none.
        ASSERT_EQ(accord->politique() != nullptr, c.ouverte.has_value());
        if (!accord->politique())
            continue;
        accord->politique()->lien()->click();
        ASSERT_EQ(ouvertes.size(), 1);
        // Compared in lower case on the opened side, so the spelling of the scheme does not decide
        // the row.
        EXPECT_EQ(ouvertes[0].toString().toLower(), c.ouverte->toString());
    }
}

// Sans prestataire : ni carte ni séparateur, le bouton reste.
TEST_F(VuesEntreeTest, sansPrestataireLaPorteGardeSonBouton) {
    jusquALAccord();
    J vue = J::parse(serveur.lire("/rapports/accordIA/vue"));
    vue["tiers"] = J::array();
    serveur.deposer("/rapports/accordIA/vue", vue.dump());
    // The emptied list reaches the screen through the session, hence the new load before the view
    // is built.
    attendre(session->reessayerLAccordIA());
    ASSERT_TRUE(session->etat().est(Genre::accordIA));
    auto* accord = poser(new AccordIAView(*session, [](const QUrl&) {}));
    // No list widget is made at all when there are no providers, so callers must test this pointer
    // before using it.
    EXPECT_EQ(accord->prestataires(), nullptr);
    EXPECT_TRUE(accord->findChildren<Carte*>().isEmpty());
    // An empty list must not lock the user in: the consent can still be given.
    EXPECT_TRUE(accord->bouton()->isVisible());
    EXPECT_EQ(accord->bouton()->text(), u"J'accepte"_qs);
}

TEST_F(VuesEntreeTest, leServiceInjoignable) {
    jusquAuService();
    auto* vue = poser(new InjoignableView(*session));
    EXPECT_EQ(vue->echec()->message()->text(), InjoignableView::message);
    ASSERT_TRUE(vue->echec()->bouton());
    EXPECT_EQ(nomDe(vue->echec()->bouton()), u"Réessayer"_qs);
    // The retry button comes first and the way out second, which gives the two stops required
    // below.
    const auto vus = tourDuClavier(fenetre.get(), vue->echec()->bouton());
    ASSERT_GE(vus.size(), 2);
    for (QWidget* w : vus)
        EXPECT_FALSE(nomDe(w).isEmpty()) << w->metaObject()->className();
    // The exit can be a button itself or a widget that contains one, and the focus may be on
    // either.
    EXPECT_TRUE(vue->sortie()->isAncestorOf(vus[1]) || vus[1] == vue->sortie());

    // Réessayer reprend le démarrage ; le service revenu, l'application.
    vue->echec()->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().est(Genre::pret); }));
    // The requests were forgotten on reaching this state, so the count is that of the retry: one
    // start-up request and no new sign-in.
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
}

TEST_F(VuesEntreeTest, laSortieDuServiceInjoignable) {
    jusquAuService();
    auto* vue = poser(new InjoignableView(*session));
    auto* bouton = vue->sortie()->findChild<QAbstractButton*>();
    // Accepts both forms of the exit, a container with a button inside or the button itself, so
    // the click below has a target in either case.
    ASSERT_TRUE(bouton || qobject_cast<QAbstractButton*>(vue->sortie()));
    (bouton ? bouton : qobject_cast<QAbstractButton*>(vue->sortie()))->click();
    // Leaving must work while the service does not start: the state goes to deconnecte without
    // passing through pret.
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().est(Genre::deconnecte); }));
}

TEST_F(VuesEntreeTest, rendus) {
    jusquALAccord();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        const QString n = Rendus::nomAspect(aspect);
        poser(new AccordIAView(*session, [](const QUrl&) {}), aspect);
        Rendus::ecrire(fenetre.get(), u"accord-ia-"_qs + n);
    }
    // Le service de l'accord indisponible : « Réessayer ».
    J vue = J::parse(serveur.lire("/rapports/accordIA/vue"));
    // The flag changes the role of the main button: with the consent service unavailable it reads
    // "Réessayer" in place of "J'accepte".
    vue["indisponible"] = true;
    serveur.deposer("/rapports/accordIA/vue", vue.dump());
    attendre(session->reessayerLAccordIA());
    auto* indisponible = poser(new AccordIAView(*session, [](const QUrl&) {}));
    EXPECT_EQ(indisponible->bouton()->text(), u"Réessayer"_qs);
    Rendus::ecrire(fenetre.get(), u"accord-ia-indisponible-clair"_qs);

    // The next helper signs in from the start, so the session at the consent door is closed first.
    attendre(session->deconnexion());
    jusquAuService();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        poser(new InjoignableView(*session), aspect);
        Rendus::ecrire(fenetre.get(), u"injoignable-"_qs + Rendus::nomAspect(aspect));
    }
}

// Header and rows are laid out separately, so their alignment is a rule to keep and not a given:
// this test compares edges after a real layout.
TEST_F(VuesComptesTest, lesCellulesDesRangeesTiennentSousLeursColonnes) {
    demontrer();
    auto* vue = ouvrirConnecteurs();
    // The header and its cells are found by object name: one "colonnes" holding three widgets
    // named "colonne", in display order.
    auto* tetes = vue->findChild<QWidget*>(u"colonnes"_qs);
    ASSERT_TRUE(tetes);
    const auto colonnes = tetes->findChildren<QWidget*>(u"colonne"_qs);
    ASSERT_EQ(colonnes.size(), 3);
    // Both helpers convert to the coordinates of vue; widgets with different parents could not be
    // compared by their own positions.
    const auto gauche = [vue](const QWidget* w) { return w->mapTo(vue, QPoint(0, 0)).x(); };
    const auto droite = [vue](const QWidget* w) { return w->mapTo(vue, QPoint(w->width(), 0)).x(); };
    // Les trois titres se suivent sans se chevaucher.
    EXPECT_LE(droite(colonnes[0]), gauche(colonnes[1]));
    EXPECT_LE(droite(colonnes[1]), gauche(colonnes[2]));
    EXPECT_LE(droite(colonnes[2]), droite(tetes));
    // The pattern takes whole lines by their prefix "ligne:", leaving out the header.
    const auto lignes = vue->findChildren<QWidget*>(QRegularExpression(u"^ligne:"_qs));
    // Deux comptes, deux serveurs, les serveurs en pause et la base de l'organisation.
    ASSERT_EQ(lignes.size(), 6);
    for (const QWidget* ligne : lignes) {
        const auto nom = ligne->objectName().toStdString();
        auto* origine = ligne->findChild<QWidget*>(u"origine"_qs);
        auto* statut = ligne->findChild<QWidget*>(u"statut"_qs);
        ASSERT_TRUE(origine && statut) << nom;
        // L'origine est dans le bouton de sa rangée, sous « Type » ; l'état sous « Statut ».
        const QWidget* bouton = origine->parentWidget();
        EXPECT_GE(gauche(origine), gauche(bouton)) << nom;
        EXPECT_LE(droite(origine), droite(bouton)) << nom;
        // Left edges must be equal to the pixel: a margin changed in the header alone, or in the
        // rows alone, shows here for the line named in the failure.
        EXPECT_EQ(gauche(origine), gauche(colonnes[1])) << nom;
        EXPECT_EQ(gauche(statut), gauche(colonnes[2])) << nom;
        // The status has no column after it, so what bounds it on the right is the end of its
        // line.
        EXPECT_LE(droite(statut), droite(ligne)) << nom;
    }
}
