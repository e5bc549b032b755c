// L'écran des serveurs MCP, hors écran, contre la doublure : les cartes (ton
// de la pastille, bouton principal, menu), le refus de l'organisation et les
// serveurs inertes, le retrait confirmé au clavier qui ferme un écran d'un
// seul serveur, les boutons tenus pendant une action ; rendus clair et sombre.

#include "Core/Apparence/Apparence.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/ServeursMcpView/MarquesMcp.h"
#include "UI/ServeursMcpView/ServeursMcpView.h"
#include "UI/Theme.h"
#include "tests/ServeursMcp/BancServeursMcp.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using Tests::touche;
namespace S = ServeursServis;

namespace {

void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Turns a menu into plain strings, so that one comparison checks the titles, their order, the
// separators and which entries are inactive.
QStringList titresDe(const ElementsMenu& e) {
    QStringList t;
    for (const ElementMenu& m : e)
        t << (m.genre == ElementMenu::Genre::separateur ? QStringLiteral("—")
                                                        : m.titre + (m.actif ? QString() : QStringLiteral(" (inactif)")));
    return t;
}

// Compares the whole text, not a part of it. Visibility is judged relative to racine, so a label
// hidden inside it does not count even though findChildren returns it.
bool montreLeTexte(QWidget* racine, const QString& texte) {
    const auto textes = racine->findChildren<Texte*>();
    return std::any_of(textes.begin(), textes.end(),
                       [&](const Texte* t) { return t->text() == texte && t->isVisibleTo(racine); });
}

// Chaque texte montré tient dans sa place et dans sa carte : ni lignes coupées
// en bas, ni rien posé hors de la carte.
::testing::AssertionResult aucunTexteCoupe(QWidget* racine) {
    // Stops at the first fault and describes it in the failure message. Hidden widgets are
    // skipped, since they may never have been given a place by a layout.
    for (QWidget* w : racine->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(racine) || !(qobject_cast<Texte*>(w) || qobject_cast<PastilleMcp*>(w)))
            continue;
        // Compares the height received with the height the text needs at its present width. A text
        // that wraps onto two lines but has room for one fails here.
        if (auto* t = qobject_cast<Texte*>(w); t && t->height() < t->heightForWidth(t->width()))
            return ::testing::AssertionFailure() << t->text().toStdString() << " : " << t->height() << " de haut pour "
                                                 << t->heightForWidth(t->width()) << " à " << t->width() << " de large";
        // Climbs to the nearest card and stops there. A text that is in no card gets the height
        // check alone.
        for (QWidget* p = w->parentWidget(); p && p != racine; p = p->parentWidget())
            if (auto* carte = qobject_cast<Carte*>(p)) {
                // Brings the widget into the card's own coordinates, where rect() starts at 0,0.
                // Its position in its direct parent would not be comparable.
                const QRect ici(w->mapTo(carte, QPoint()), w->size());
                if (!carte->rect().contains(ici))
                    return ::testing::AssertionFailure() << w->metaObject()->className() << " hors de sa carte";
                break;
            }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The window is built by ouvrir and not by SetUp, so a test can first change what is served or
// choose the aspect.
class ServeursMcpViewTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        // This setting is shared by the whole process, so TearDown puts it back for the tests that
        // follow.
        Theme::definirMouvementReduit(true);
        // Each server covers a different case: s1 must connect first and has warnings, s2 is
        // active and can reconnect, s3 offers no connection and has a message. Tests find them by
        // position, so their order matters.
        serveur.deposer("/serveursMcp/vue",
                        S::vue(J::array({
                                   S::serveur("s1", {{"nom", "Agenda"},
                                                     {"connexion", {{"libelle", "Se connecter"}, {"principal", true}}},
                                                     {"alertes", J::array({"Jeton bientôt expiré.", "Deux outils bloqués."})}}),
                                   S::serveur("s2", {{"nom", "Tickets"}, {"etat", "actif"}, {"etatLibelle", "Actif"},
                                                     {"connexion", {{"libelle", "Reconnecter"}, {"principal", false},
                                                                    {"chez", "Connecté chez tickets.example.org"}}},
                                                     {"confirmationRetrait", "Les tickets ne seront plus lus."}}),
                                   S::serveur("s3", {{"nom", "Wiki"}, {"etat", "Actif"}, {"message", "Serveur lent."}}),
                               }))
                            .dump());
    }
    void TearDown() override {
        // The view was built on the session, so the window goes before the bench. The events left
        // by its destruction are handled in between.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancServeursMcp::TearDown();
    }
    // Builds a window, pushes the screen above an empty root and returns once the list has been
    // read. Each call destroys the previous window, so views and stacks obtained earlier must not
    // be used again.
    ServeursMcpView* ouvrir(std::optional<QString> seul = std::nullopt, std::optional<QString> titre = std::nullopt,
                            Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        // Kept as a plain pointer: adding it to the layout makes the window its parent, and it is
        // destroyed with the window.
        pile = new PileDeNavigation(new QWidget);
        l->addWidget(pile, 1);
        fenetre->resize(760, 900);
        fenetre->show();
        tours();
        auto* vue = new ServeursMcpView(*session, std::move(seul), std::move(titre));
        Navigation::pousser(pile->racine(), vue);
        tours();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->ecran().modele().etat().valeur() != nullptr; }));
        tours();
        // Qt's processEvents does not deliver deferred deletions. Sending them here removes
        // widgets already replaced, which findChild and findChildren could otherwise still return.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    PileDeNavigation* pile = nullptr;
};

TEST_F(ServeursMcpViewTest, lesCartesDisentLEtatEtOffrentLaConnexionAUnSeulEndroit) {
    auto* vue = ouvrir();
    // A reference into the model's current list, valid here because nothing in this test reads the
    // list again.
    const auto& servis = vue->ecran().modele().etat().valeur()->serveurs;
    ASSERT_EQ(servis.size(), 3);
    EXPECT_TRUE(montreLeTexte(vue, "Lu pour vous."));

    // The connection is offered in one place only. With principal true, s1 has it as its main
    // button and "Outils" moves into the menu; with principal false, s2 has it in the menu. The
    // tone depends on the exact state: "Actif" with a capital on s3 is not "actif" and stays
    // neutral.
    const struct {
        QString id;
        PastilleMcp::Ton ton;
        QString principal;
        QStringList menu;
    } cas[] = {
        {"s1", PastilleMcp::Ton::avertissement, "Se connecter",
         {"Outils", "Actualiser les outils (inactif)", "Modifier", "—", "Retirer"}},
        {"s2", PastilleMcp::Ton::succes, "Outils", {"Actualiser les outils", "Reconnecter", "Modifier", "—", "Retirer"}},
        {"s3", PastilleMcp::Ton::neutre, "Outils", {"Actualiser les outils", "Modifier", "—", "Retirer"}},
    };
    // The rows follow the served order, because the menu is taken from servis by index while the
    // card is found by id.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cas[i].id.toStdString());
        auto* carte = vue->findChild<Carte*>("serveur:" + cas[i].id);
        ASSERT_TRUE(carte);
        auto* pastille = carte->findChild<PastilleMcp*>();
        ASSERT_TRUE(pastille);
        EXPECT_EQ(pastille->ton(), cas[i].ton);
        ASSERT_TRUE(vue->boutonPrincipal(cas[i].id));
        EXPECT_EQ(vue->boutonPrincipal(cas[i].id)->text(), cas[i].principal);
        EXPECT_EQ(titresDe(vue->elementsDuMenu(servis[i])), cas[i].menu);
    }
    // Les avertissements dans l'ordre servi, la ligne « chez », le message.
    auto alertes = vue->findChild<Carte*>("serveur:s1")->findChildren<AttentionMcp*>();
    ASSERT_EQ(alertes.size(), 2);
    EXPECT_EQ(alertes[0]->texte()->text(), "Jeton bientôt expiré.");
    EXPECT_EQ(alertes[1]->texte()->text(), "Deux outils bloqués.");
    EXPECT_TRUE(montreLeTexte(vue, "Connecté chez tickets.example.org"));
    EXPECT_TRUE(montreLeTexte(vue, "Serveur lent."));
    EXPECT_TRUE(montreLeTexte(vue, "s1.example.org · OAuth"));
    ASSERT_TRUE(vue->boutonAjouter());
    EXPECT_TRUE(vue->boutonAjouter()->actif());
}

TEST_F(ServeursMcpViewTest, leRetraitConfirmeFermeLEcranDUnSeulServeur) {
    auto* vue = ouvrir(QString("s2"), QString("Tickets"));
    // The empty root and this screen. A return to 1 is how the test later sees that the screen has
    // closed.
    EXPECT_EQ(pile->profondeur(), 2);
    EXPECT_FALSE(vue->boutonAjouter());
    // One card is shown, but the model still holds the full list, which is why s2 is read at index
    // 1 on the next line.
    EXPECT_EQ(vue->findChildren<Carte*>().size(), 1);
    // A copy, since the removal replaces the list in the model.
    const VueMonServeur s2 = vue->ecran().modele().etat().valeur()->serveurs[1];

    // Échap : rien ne part.
    ElementsMenu menu = vue->elementsDuMenu(s2);
    // "Retirer" is the last entry of the menu. Its action only opens the confirmation by filling
    // aRetirer; the request waits for the answer to the dialog.
    menu.last().action();
    tours();
    ASSERT_TRUE(vue->aRetirer().valeur());
    QWidget* dialogue = vue->confirmation()->feuille();
    ASSERT_TRUE(dialogue);
    Rendus::ecrire(dialogue, "serveurs-mcp-retrait-clair");
    touche(dialogue, Qt::Key_Escape);
    tours();
    EXPECT_FALSE(vue->aRetirer().valeur());
    // Escape both clears the pending choice and sends nothing. The same menu entry can then be
    // used again below.
    EXPECT_EQ(nombre("/api/assistant/me/serveurs/s2"), 0);

    // Entrée : retiré, puis l'écran se ferme de lui-même.
    QPointer<ServeursMcpView> garde(vue);
    menu.last().action();
    tours();
    // Fetched again, because this is a new opening; the pointer from the cancelled dialog must not
    // be reused.
    dialogue = vue->confirmation()->feuille();
    ASSERT_TRUE(dialogue);
    // The sentence is the confirmationRetrait served for s2, not a general text.
    EXPECT_TRUE(montreLeTexte(dialogue, "Les tickets ne seront plus lus."));
    touche(dialogue, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return pile->profondeur() == 1; }));
    EXPECT_EQ(textes(), QStringList{"Connecteur retiré."});
    EXPECT_EQ(serveur.lire("/serveursMcp/vue/serveurs/1/id"), "\"s3\"");
}

TEST_F(ServeursMcpViewTest, uneActionTientTousLesBoutons) {
    auto* vue = ouvrir();
    ReponseScriptee lent;
    // Leaves time to look at the buttons while the refresh is still pending.
    lent.delai = 600ms;
    lent.garderLaReponse = true;
    serveur.scripter("POST", "/api/assistant/me/serveurs/s2/outils", lent);
    vue->ecran().actualiser(vue->ecran().modele().etat().valeur()->serveurs[1]);
    tours();
    // Every server's buttons are held, not just those of s2, because the model takes one action at
    // a time. Only s2 shows progress, which tells the user where the action is running.
    for (const QString id : {"s1", "s2", "s3"}) {
        EXPECT_FALSE(vue->boutonPrincipal(id)->actif()) << id.toStdString();
        EXPECT_EQ(vue->boutonPrincipal(id)->enCours(), id == "s2") << id.toStdString();
        EXPECT_FALSE(vue->boutonActions(id)->isEnabled()) << id.toStdString();
    }
    EXPECT_FALSE(vue->boutonAjouter()->actif());
    // The model becomes free first; the event passes after it let the buttons catch up before they
    // are checked.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ecran().libre(); }));
    tours();
    EXPECT_TRUE(vue->boutonAjouter()->actif());
    EXPECT_TRUE(vue->boutonPrincipal("s1")->actif());
    EXPECT_EQ(textes(), QStringList{"Outils actualisés."});
}

TEST_F(ServeursMcpViewTest, leRefusDeLOrganisationEtLesServeursInertes) {
    // Replaces the three servers of SetUp. s1 is still served here on purpose: with autorise false
    // its card must not appear.
    serveur.deposer("/serveursMcp/vue",
                    S::vue(J::array({S::serveur("s1")}),
                           {{"autorise", false},
                            {"inertes",
                             {{"phrase", "Ces connecteurs ne servent plus."},
                              {"serveurs", J::array({{{"id", "i1"}, {"nom", "Ancien"}, {"hote", "ancien.example.org"},
                                                      {"etatLibelle", ""}},
                                                     {{"id", "i2"}, {"nom", "Vieux"}, {"hote", "vieux.example.org"},
                                                      {"etatLibelle", "Suspendu"}}})}}}})
                        .dump());
    // ouvrir runs again for each aspect, so both the checks and the image come from a window built
    // in that aspect.
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* vue = ouvrir(std::nullopt, std::nullopt, aspect);
        EXPECT_TRUE(montreLeTexte(vue, "Votre organisation n'autorise pas l'ajout de connecteurs personnels."));
        EXPECT_TRUE(montreLeTexte(vue, "Ces connecteurs ne servent plus."));
        EXPECT_FALSE(vue->findChild<Carte*>("serveur:s1"));
        EXPECT_FALSE(vue->boutonAjouter());
        // An empty etatLibelle gives no pill at all, where an empty one would be a blank shape;
        // "Suspendu" gives one.
        EXPECT_FALSE(vue->findChild<Carte*>("inerte:i1")->findChild<PastilleMcp*>());
        EXPECT_TRUE(vue->findChild<Carte*>("inerte:i2")->findChild<PastilleMcp*>());
        EXPECT_TRUE(aucunTexteCoupe(vue));
        Rendus::ecrire(fenetre.get(), "serveurs-mcp-refus-" + Rendus::nomAspect(aspect));
    }
}

// L'écran d'un seul serveur, renommé par sa feuille de modification : la
// barre de la fenêtre et le titre de la fenêtre prennent aussitôt le nouveau nom.
TEST_F(ServeursMcpViewTest, leServeurRenommeChangeLaBarreEtLaFenetre) {
    // Assembled by hand because ouvrir has no window bar. The bar is registered with Chrome before
    // the screen is pushed, so it is in place when the screen sets its title.
    fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
    auto* l = new QVBoxLayout(fenetre.get());
    l->setContentsMargins(0, 0, 0, 0);
    auto* barre = new BarreDeFenetre;
    l->addWidget(barre);
    Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    pile = new PileDeNavigation(new QWidget);
    l->addWidget(pile, 1);
    fenetre->resize(760, 900);
    fenetre->show();
    tours();
    auto* vue = new ServeursMcpView(*session, QString("s2"), QString("Tickets"));
    Navigation::pousser(pile->racine(), vue);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ecran().modele().etat().valeur() != nullptr; }));
    tours();
    // Reads the bar afresh at each call and gives an empty string while the bar has no elements.
    auto titreDeLaBarre = [&] { return barre->elements() ? barre->elements()->titre : QString(); };
    EXPECT_EQ(titreDeLaBarre(), "Tickets");
    EXPECT_EQ(fenetre->windowTitle(), "Tickets");

    // Filling aModifier is what opens the edit sheet, with the server's id and its current name.
    vue->aModifier().definir(ServeurVise{"s2", "Tickets"});
    tours();
    FeuilleModale* f = vue->modification()->feuille();
    ASSERT_TRUE(f);
    auto* nom = f->findChild<SaisieDeFeuille*>("nom");
    ASSERT_TRUE(nom);
    nom->definirTexte("Tickets du support");
    tours();
    // The sheet is submitted with Control and Return, sent straight to the inner editor. sendEvent
    // is synchronous and does not take ownership, so the event can live on the stack.
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(nom->editeur(), &appui);
    // First the request must arrive, then the sheet must close. Checking the titles any earlier
    // could read the old name.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs/s2", 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modification()->feuille(); }));
    tours();
    // The screen was opened with the title "Tickets", so the new name has to replace the one given
    // to the constructor. The bar, its navigation title and the window must then all agree with
    // it.
    EXPECT_EQ(vue->ecran().titre(), "Tickets du support");
    EXPECT_EQ(titreDeLaBarre(), "Tickets du support");
    EXPECT_EQ(barre->titreDeNavigation(), "Tickets du support");
    EXPECT_EQ(fenetre->windowTitle(), "Tickets du support");
}

// Checks the layout before each image is written, with the full list in both aspects and then with
// an empty list.
TEST_F(ServeursMcpViewTest, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        EXPECT_TRUE(aucunTexteCoupe(ouvrir(std::nullopt, std::nullopt, aspect)));
        Rendus::ecrire(fenetre.get(), "serveurs-mcp-" + Rendus::nomAspect(aspect));
    }
    // With no servers the screen has another content, so it gets its own check and image, in the
    // default light aspect.
    serveur.deposer("/serveursMcp/vue", S::vue(J::array()).dump());
    EXPECT_TRUE(aucunTexteCoupe(ouvrir()));
    Rendus::ecrire(fenetre.get(), "serveurs-mcp-vide-clair");
}
