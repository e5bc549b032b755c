// La feuille d'ajout et de modification d'un serveur MCP, ouverte depuis
// l'écran des serveurs contre la doublure et menée au clavier : Entrée dans
// l'adresse sonde, le mode proposé retenu, le secret masqué, la lecture des
// outils avec l'identifiant, un comportement choisi sur le brouillon,
// Ctrl+Entrée qui ajoute ; la modification confirmée ; rendus clair et sombre.

#include "Core/ServeursMcp/FeuilleServeurMcpModele.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "Core/ServeursMcp/OutilsDeServeurModele.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/ServeursMcpView/FeuilleOutilsDeServeur.h"
#include "UI/ServeursMcpView/FeuilleServeurMcp.h"
#include "UI/ServeursMcpView/OutilsMcp.h"
#include "UI/ServeursMcpView/ServeursMcpView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/ServeursMcp/BancServeursMcp.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/SansRtti.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <tuple>
#include <utility>

using J = nlohmann::ordered_json;
using Tests::touche;
namespace S = ServeursServis;

namespace {

// Three passes of the event loop let chained work settle: a pass can post a relayout or a rebuild
// that the next one handles. processEvents does not run deleteLater requests when called from
// outside a running loop, hence the explicit flush of DeferredDelete. After this call a raw
// pointer to a replaced widget is dangling, which is why the tests look widgets up again or hold
// them in a QPointer.
void toursDeFeuille() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Delivers the shortcut straight to the given widget with sendEvent, so it is handled before the
// function returns and does not depend on which widget has the focus. Both events can live on the
// stack because sendEvent, unlike postEvent, does not take ownership. The caller still has to turn
// the event loop or wait for what the shortcut sets off.
void ctrlEntree(QWidget* cible) {
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(cible, &relache);
}

// The two modes differ on purpose. "oauth" has no fields to fill in, while "cle" asks for two
// required ones, of which the first is secret and has its own phrase for when it is missing. The
// phrase and the help text are compared word for word in unAjoutMeneAuClavier, so changing them
// here breaks that test.
J modesServis() {
    return J::array({
        {{"mode", "oauth"}, {"libelle", "Connexion OAuth"}, {"aide", "Vous vous connectez chez le service."}},
        {{"mode", "cle"},
         {"libelle", "Clé d'accès"},
         {"aide", "Une clé donnée par le service."},
         {"champs", J::array({{{"cle", "secret"},
                               {"libelle", "Clé"},
                               {"secret", true},
                               {"requis", true},
                               {"manquant", "Collez la clé d'accès."}},
                              {{"cle", "compte"}, {"libelle", "Compte"}, {"requis", true}}})},
         {"lectureDesOutils", true},
         {"sansOutils", "Lisez les outils avec votre clé."}},
    });
}

// The fingerprint is derived from the name: "lire" gives "e-lire", the value the add request must
// send back unchanged. The bold tags in the description are there so that laFeuilleDesOutils can
// prove they are displayed as typed. The group defaults to "autres"; a test that needs another one
// overwrites the key afterwards.
J outilServi(const std::string& nom, bool actif, const std::string& classe) {
    return {{"nom", nom},
            {"description", "<b>Outil</b> " + nom},
            {"empreinte", "e-" + nom},
            {"actif", actif},
            {"classe", classe},
            {"groupe", "autres"},
            {"etat", "actif"},
            {"reglable", true}};
}

// Reads the selection as a screen reader would, from the accessible state and not from a property
// of the widget. A widget without an accessible interface counts as not selected.
bool accessibleSelectionne(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i && i->state().selected;
}

// La saisie de ce nom que la feuille montre ; rien sans elle.
SaisieDeFeuille* saisieVisible(QWidget* f, const QString& nom) {
    // Several fields can bear the same name for a moment, the replaced one and the new one.
    // isVisibleTo looks at the hidden flags up to the sheet, so the answer does not depend on the
    // sheet itself being on screen, which isVisible would require.
    for (auto* s : f->findChildren<SaisieDeFeuille*>(nom))
        if (s->isVisibleTo(f))
            return s;
    return nullptr;
}

// Frappe le texte touche à touche dans la saisie `nom`, focalisée : après
// chaque touche elle montre ce qu'elle montrait suivi de ce qui est tapé, et
// garde le clavier, même refaite.
void frapperDans(QWidget* f, const QString& nom, const QString& frappe) {
    // A fatal assertion leaves this helper but not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, otherwise they would carry on with a field that was not
    // found.
    ASSERT_TRUE(saisieVisible(f, nom));
    saisieVisible(f, nom)->editeur()->setFocus();
    toursDeFeuille();
    // The starting text is taken before the first key, and the checks expect typing to append to
    // it. With "Agenda" in the field and " 2" as the typed text, the expected contents are "Agenda
    // " and then "Agenda 2", so the cursor has to stand at the end when the field receives the
    // focus.
    const QString avant = saisieVisible(f, nom)->texte();
    for (qsizetype i = 0; i < frappe.size(); ++i) {
        SCOPED_TRACE(frappe.left(i + 1).toStdString());
        // The key goes to whichever widget holds the focus, not to the field that is expected to
        // hold it. If a rebuild dropped the focus, the character would land elsewhere and the text
        // check would show it at that very letter.
        QWidget* cible = QApplication::focusWidget();
        ASSERT_TRUE(cible);
        touche(cible, 0, frappe.mid(i, 1));
        toursDeFeuille();
        // Looked up again after each key, since the key may have caused the zone to be rebuilt
        // with a new field of the same name.
        SaisieDeFeuille* s = saisieVisible(f, nom);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->texte(), avant + frappe.left(i + 1));
        EXPECT_EQ(QApplication::focusWidget(), s->editeur());
    }
}

}  // namespace

// Adds a real window to the bench: the servers view inside a navigation stack, as in the
// application. The window owns the stack and the view through Qt parenting, while the session
// belongs to the bench underneath. Pointers obtained from one opening die at the next call to
// ouvrir or at TearDown.
class FeuilleServeurMcpTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        // Reduced motion is a setting of the theme and not of one window, so it is set before any
        // widget exists and switched off again in TearDown, where it would otherwise carry over
        // into the tests that follow in the same process.
        Theme::definirMouvementReduit(true);
    }
    void TearDown() override {
        // The window goes first, and its deferred deletions are flushed, while the bench is still
        // up: the view was built on *session, and the bench's own TearDown comes last. Reversing
        // the order would leave widgets alive on top of a session being taken down.
        fenetre.reset();
        toursDeFeuille();
        Theme::definirMouvementReduit(false);
        BancServeursMcp::TearDown();
    }
    // Opens the view in a fresh window and returns once the list has been loaded. The server's
    // answer has to be deposited before the call, because showing the view is what makes it load.
    // The previous window is destroyed first, so in a loop over the two appearances the widgets of
    // the first pass are gone in the second.
    ServeursMcpView* ouvrir(Aspect aspect) {
        fenetre.reset();
        toursDeFeuille();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        pile = new PileDeNavigation(new QWidget);
        l->addWidget(pile, 1);
        fenetre->resize(760, 900);
        fenetre->show();
        toursDeFeuille();
        auto* vue = new ServeursMcpView(*session);
        Navigation::pousser(pile->racine(), vue);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. On a timeout the failure is recorded and the view is returned all the
        // same.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->ecran().modele().etat().valeur() != nullptr; }));
        toursDeFeuille();
        return vue;
    }
    // La feuille d'ajout ouverte par le bouton de l'écran, et son modèle ; rien sans bouton.
    std::pair<FeuilleModale*, FeuilleServeurMcpModele*> ouvrirLAjout(ServeursMcpView* vue) {
        // The empty braces give a pair of null pointers, which the callers check before going on.
        // The model is reached through the dialogue placed in the sheet, so the sheet has to be
        // open, hence the turn of the event loop between the click and the return.
        if (!vue->boutonAjouter())
            return {};
        vue->boutonAjouter()->click();
        toursDeFeuille();
        return {vue->feuilleDAjout()->feuille(), FeuilleServeurMcp::modeleDe(vue->feuilleDAjout()->dialogue())};
    }
    // Declared as the single owner; the stack below is a plain pointer into this window and is
    // replaced at each opening.
    std::unique_ptr<Rendus::Feuille> fenetre;
    PileDeNavigation* pile = nullptr;
};

// Walks through the whole addition in the order the sheet imposes: the probed address reveals the
// modes, the mode its fields, the filled fields allow the tools to be read, and the name completes
// the request. Each stage uses the state left by the one before, so steps cannot be swapped or
// dropped on their own. The scenario runs once per appearance.
TEST_F(FeuilleServeurMcpTest, unAjoutMeneAuClavier) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        serveur.deposer("/serveursMcp/vue", S::vue(J::array(), {{"modes", modesServis()}}).dump());
        // The second appearance replays the same scenario against the same server. Requests and
        // toasts left from the first pass would blur the later checks, which wait for one request
        // to the add route and compare the messages with a list of exactly one.
        serveur.oublierRequetes();
        toasts.clear();
        auto* vue = ouvrir(aspect);
        ASSERT_TRUE(vue->boutonAjouter());
        vue->boutonAjouter()->click();
        toursDeFeuille();
        FeuilleModale* f = vue->feuilleDAjout()->feuille();
        ASSERT_TRUE(f);
        FeuilleServeurMcpModele* modele = FeuilleServeurMcp::modeleDe(vue->feuilleDAjout()->dialogue());
        ASSERT_TRUE(modele);
        // As long as no address has been verified, the connection group exists but stays hidden.
        EXPECT_FALSE(f->findChild<QWidget*>("groupeConnexion")->isVisible());

        // Entrée dans l'adresse sonde ; le mode proposé est retenu.
        auto* adresse = f->findChild<SaisieDeFeuille*>("adresse");
        ASSERT_TRUE(adresse);
        // The trailing space is deliberate: the body checked after the probe holds the address
        // without it, so the sheet must trim what was typed before sending it.
        adresse->definirTexte("https://tickets.example.org/mcp ");
        // The reply has to be scripted before the key press, since Enter is what sends the
        // request. It proposes "cle" although "oauth" comes first in the served list, so finding
        // "cle" selected shows that the proposal was followed and not the order. It holds no
        // tools, so no draft is expected at this point.
        scripter("POST", "/api/assistant/me/serveurs/sonde", 200,
                 J{{"hote", "tickets.example.org"},
                   {"modePropose", "cle"},
                   {"phrase", "Un serveur MCP répond."},
                   {"listeIncomplete", false},
                   {"nomPropose", ""},
                   {"alertes", J::array({"Réponse lente."})}}
                     .dump());
        touche(adresse->editeur(), Qt::Key_Return);
        ASSERT_TRUE(Tests::attendreQue([&] { return modele->verifiee() != nullptr; }));
        toursDeFeuille();
        // This first probe carries the address alone, with neither mode nor entries. The extra
        // parentheses around J are needed because the preprocessor does not treat braces as
        // grouping: without them the commas of the initializer would be read as extra macro
        // arguments.
        EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/sonde")),
                  (J{{"adresse", "https://tickets.example.org/mcp"}}));
        auto* rangeeCle = f->findChild<QAbstractButton*>("mode:cle");
        auto* rangeeOAuth = f->findChild<QAbstractButton*>("mode:oauth");
        ASSERT_TRUE(rangeeCle && rangeeOAuth);
        // focusPolicy is a set of flags, so the bit for the Tab key is tested and not equality: a
        // row that also accepts clicks still passes.
        EXPECT_TRUE(rangeeCle->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(accessibleSelectionne(rangeeCle));
        EXPECT_FALSE(accessibleSelectionne(rangeeOAuth));
        EXPECT_EQ(rangeeCle->accessibleDescription(), "Une clé donnée par le service.");

        // Le secret est masqué ; il manque encore, le bouton le dit.
        auto* secret = f->findChild<SaisieDeFeuille*>("champ:secret");
        ASSERT_TRUE(secret);
        auto* ligneSecrete = qobject_cast<QLineEdit*>(secret->editeur());
        ASSERT_TRUE(ligneSecrete);
        EXPECT_EQ(ligneSecrete->echoMode(), QLineEdit::Password);
        // Both required fields are empty here, and the footer shows the phrase of the first one,
        // the key. The same footer object is used again further down to check that the button
        // comes on, so it is expected to survive the rebuilding of the zones above it.
        auto* pied = f->findChild<PiedDeFeuille*>();
        ASSERT_TRUE(pied && pied->indication());
        EXPECT_EQ(pied->indication()->text(), "Collez la clé d'accès.");
        EXPECT_FALSE(pied->boutonConfirmer()->isEnabled());
        secret->definirTexte("k-1");
        f->findChild<SaisieDeFeuille*>("champ:compte")->definirTexte("zoe");
        toursDeFeuille();
        // La frappe garde son champ : la zone refaite lui rend le focus.
        f->findChild<SaisieDeFeuille*>("champ:compte")->editeur()->setFocus();
        // The value goes to "zoe2" and back to "zoe", two real changes that leave the text as it
        // was. The field is searched for again at each call because a change can rebuild the zone.
        // The final value matters: the next probe and the add request must both carry "zoe".
        f->findChild<SaisieDeFeuille*>("champ:compte")->definirTexte("zoe2");
        f->findChild<SaisieDeFeuille*>("champ:compte")->definirTexte("zoe");
        toursDeFeuille();

        // Les outils lus avec cet identifiant ; un comportement choisi sur le brouillon ne part pas.
        scripter("POST", "/api/assistant/me/serveurs/sonde", 200,
                 J{{"hote", "tickets.example.org"},
                   {"modePropose", "cle"},
                   {"phrase", "Un serveur MCP répond."},
                   {"listeIncomplete", false},
                   {"outils", J::array({outilServi("lire", true, "lecture"), outilServi("ecrire", true, "ecriture")})}}
                     .dump());
        auto* lire = f->findChild<BoutonFeuille*>("lireLesOutils");
        ASSERT_TRUE(lire);
        // Reading the tools needs a complete identifier: the button is expected to be enabled now
        // that both required fields are filled in.
        ASSERT_TRUE(lire->isEnabled());
        lire->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return modele->brouillon() != nullptr; }));
        toursDeFeuille();
        // The second probe goes to the same route as the first but adds the mode and the entries,
        // which is how the server can list the tools on behalf of this account.
        EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/sonde")),
                  (J{{"adresse", "https://tickets.example.org/mcp"},
                     {"mode", "cle"},
                     {"saisie", {{"compte", "zoe"}, {"secret", "k-1"}}}}));
        auto* liste = f->findChild<ListeDOutils*>("listeDOutils");
        ASSERT_TRUE(liste);
        ASSERT_TRUE(liste->ligne("ecrire"));
        SegmentMcp* bloquer = liste->ligne("ecrire")->commande()->segment("bloquer");
        ASSERT_TRUE(bloquer);
        // The probe served no behaviour for this tool, just an active one of class "ecriture". The
        // sheet is expected to show that as "demander", so "bloquer" starts unselected and the
        // click below is a real change.
        EXPECT_FALSE(accessibleSelectionne(bloquer));
        EXPECT_TRUE(accessibleSelectionne(liste->ligne("ecrire")->commande()->segment("demander")));
        // The count is taken just before the click and compared just after it. Equality proves
        // that the choice stayed in the draft and caused no further probe.
        const int sondes = nombre("/api/assistant/me/serveurs/sonde");
        bloquer->click();
        toursDeFeuille();
        // Index 1 is "ecrire", the second tool of the scripted reply. Blocking is stored in the
        // draft as an inactive tool, and that same false has to appear in the add request.
        EXPECT_FALSE(modele->brouillon()->outils[1].actif);
        // The click may have replaced the list, so the pointer found earlier is not reused to read
        // the new selection.
        liste = f->findChild<ListeDOutils*>("listeDOutils");
        EXPECT_TRUE(accessibleSelectionne(liste->ligne("ecrire")->commande()->segment("bloquer")));
        EXPECT_EQ(nombre("/api/assistant/me/serveurs/sonde"), sondes);

        auto* nom = f->findChild<SaisieDeFeuille*>("nom");
        ASSERT_TRUE(nom);
        // The probe proposed an empty name, so the test supplies one before it expects the confirm
        // button to be enabled.
        nom->definirTexte("Tickets");
        toursDeFeuille();
        EXPECT_TRUE(pied->boutonConfirmer()->isEnabled());
        f->resize(Feuilles::largeur(TailleDeFeuille::large), 900);
        toursDeFeuille();
        Rendus::ecrire(f, "serveur-mcp-ajout-" + Rendus::nomAspect(aspect));

        // Ctrl+Entrée ajoute : le corps exact, la feuille fermée, la carte montrée.
        ctrlEntree(nom->editeur());
        // Two waits, because two things happen in turn: the request reaches the server, then its
        // reply comes back and closes the sheet. Checking the sheet right after the first wait
        // would race against the reply.
        ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs", 1));
        ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDAjout()->feuille(); }));
        // Comparing the dumped text makes the order of the keys part of the check, not just their
        // values. The entries go out as "compte" then "secret", the reverse of the order in which
        // the fields are served. Of each tool the request keeps the name, fingerprint, active flag
        // and class; description and group are left out. "ecrire" leaves with active set to false,
        // the choice made on the draft.
        EXPECT_EQ(
            corpsDe(derniere("/api/assistant/me/serveurs", "POST")).dump(),
            (J{{"adresse", "https://tickets.example.org/mcp"},
               {"mode", "cle"},
               {"saisie", {{"compte", "zoe"}, {"secret", "k-1"}}},
               {"nom", "Tickets"},
               {"description", ""},
               {"outils",
                J::array({{{"nom", "lire"}, {"empreinte", "e-lire"}, {"actif", true}, {"classe", "lecture"}},
                          {{"nom", "ecrire"}, {"empreinte", "e-ecrire"}, {"actif", false}, {"classe", "ecriture"}}})}})
                .dump());
        EXPECT_EQ(textes(), QStringList{"Connecteur ajouté."});
        toursDeFeuille();
        const auto* servis = vue->ecran().modele().etat().valeur();
        // The served list is what the card is built from, so it is checked first: one server,
        // whose id then gives the name of the card to look for.
        ASSERT_TRUE(servis);
        ASSERT_EQ(servis->serveurs.size(), 1);
        EXPECT_TRUE(vue->findChild<Carte*>("serveur:" + servis->serveurs[0].id));
    }
}

// La feuille ouverte installe la fabrique de ses rangées : un widget sans RTTI,
// comme ceux du moteur web, garde l'interface de Qt.
TEST_F(FeuilleServeurMcpTest, laFabriqueDesRangeesLaisseUnWidgetSansRtti) {
    // The sheet has to be opened before the foreign widget is created and queried: accessible
    // factories are process-wide, and the point is to query a widget while the one for the rows is
    // installed.
    serveur.deposer("/serveursMcp/vue", S::vue(J::array(), {{"modes", modesServis()}}).dump());
    auto* vue = ouvrir(Aspect::clair);
    ASSERT_TRUE(ouvrirLAjout(vue).first);
    QWidget* etranger = Tests::widgetSansRtti(fenetre.get());
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(etranger);
    ASSERT_TRUE(i);
    // Client is the role Qt gives to a plain widget with no more specific interface. Another role
    // here would mean that the factory had taken the widget for one of its own rows.
    EXPECT_EQ(i->role(), QAccessible::Client);
}

// Follows an edit that changes the address of a server, a change the server declares to have
// consequences. The sheet must then ask before saving: the test declines once, checks that nothing
// left, then accepts and inspects the request.
TEST_F(FeuilleServeurMcpTest, uneModificationConfirmee) {
    // The "adresse" entry holds the title, sentence and button label of the confirmation. No mode
    // has consequences of its own here, so the address is the one reason for a confirmation to
    // appear.
    const J consequences = {
        {"aideAdresse", "Une nouvelle adresse demande de reconnecter."},
        {"aideIdentifiant", ""},
        {"adresse",
         {{"titre", "Changer l'adresse ?"}, {"phrase", "Il faudra le reconnecter."}, {"libelle", "Changer"}}},
        {"modes", J::object()}};
    serveur.deposer("/serveursMcp/vue", S::vue(J::array({S::serveur("s1", {{"nom", "Agenda"},
                                                                           {"mode", "cle"},
                                                                           {"description", "Mes rendez-vous."},
                                                                           {"consequences", consequences}})}),
                                               {{"modes", modesServis()}})
                                            .dump());
    auto* vue = ouvrir(Aspect::clair);
    // The sheet is driven by state: setting the target is enough to open it, and the event loop
    // has to turn before it can be found.
    vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
    toursDeFeuille();
    FeuilleModale* f = vue->modification()->feuille();
    ASSERT_TRUE(f);
    // Le nom d'abord ; l'identifiant gardé tant que l'adresse reste vide.
    auto* nom = f->findChild<SaisieDeFeuille*>("nom");
    ASSERT_TRUE(nom);
    EXPECT_EQ(nom->texte(), "Agenda");
    auto* secret = f->findChild<SaisieDeFeuille*>("champ:secret");
    ASSERT_TRUE(secret);
    // A kept secret is not shown, not even as dots: the field is empty and its placeholder says
    // that leaving it so changes nothing.
    EXPECT_EQ(qobject_cast<QLineEdit*>(secret->editeur())->placeholderText(), "Inchangé");
    EXPECT_TRUE(accessibleSelectionne(f->findChild<QAbstractButton*>("mode:cle")));
    f->resize(Feuilles::largeur(TailleDeFeuille::large), 900);
    toursDeFeuille();
    Rendus::ecrire(f, "serveur-mcp-modification-clair");

    f->findChild<SaisieDeFeuille*>("adresse")->definirTexte("https://agenda2.example.org/mcp");
    nom->definirTexte("Agenda 2");
    toursDeFeuille();
    ctrlEntree(nom->editeur());
    toursDeFeuille();
    // La confirmation de l'adresse : Échap n'envoie rien, Entrée envoie.
    auto confirmation = [&]() -> QWidget* {
        // The confirmation is a top-level window of its own, not a child to be found from the
        // sheet. The last condition rules out the edit sheet, which contains a form and remains
        // visible underneath. The lambda searches afresh at each call, so a null result also
        // serves to check that the confirmation has closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<ConfirmationQuorel*>() && !w->findChild<FeuilleFormulaire*>())
                return w;
        return nullptr;
    };
    ASSERT_TRUE(confirmation());
    touche(confirmation(), Qt::Key_Escape);
    toursDeFeuille();
    EXPECT_FALSE(confirmation());
    // The count is read after Escape has been handled and the loop has turned. A request sent in
    // spite of the refusal would show up here, before the accepted one is awaited further down.
    EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1"), 0);
    // Declining must leave the edit sheet open with its input: the same shortcut in the same name
    // field has to bring the confirmation back, with nothing retyped.
    ctrlEntree(nom->editeur());
    toursDeFeuille();
    ASSERT_TRUE(confirmation());
    touche(confirmation(), Qt::Key_Return);
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs/s1", 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modification()->feuille(); }));
    const J corps = corpsDe(derniere("/api/assistant/me/serveurs/s1", "PUT"));
    EXPECT_EQ(corps["adresse"], "https://agenda2.example.org/mcp");
    EXPECT_EQ(corps["mode"], "cle");
    // Nothing was typed in the identifier fields, so the entries go out as an empty object and not
    // as empty strings. The tools were not read in this sheet either, and their key is left out
    // altogether, where an empty list could be taken for a choice.
    EXPECT_EQ(corps["saisie"], J::object());
    EXPECT_EQ(corps["nom"], "Agenda 2");
    EXPECT_FALSE(corps.contains("outils"));
    EXPECT_EQ(textes(), QStringList{"Connecteur modifié."});
}

// Covers the tools sheet of an existing server: which rows offer an acceptance, how descriptions
// unfold, how a whole group is set at once, and what happens when the server disappears. Three
// tools are enough: one alone in the reading group with a long description, one ordinary, one
// whose definition has changed.
TEST_F(FeuilleServeurMcpTest, laFeuilleDesOutils) {
    J outils = J::array({outilServi("lire", true, "lecture"), outilServi("creer", true, "ecriture"),
                         outilServi("fermer", true, "ecriture")});
    outils[0]["groupe"] = "lecture_seule";
    std::string longue;
    // The sentence is 35 characters long, so four copies give 140 and the fifth brings the text to
    // 175. That is past the 150 characters beyond which a description gets its unfolding link.
    while (longue.size() < 151)
        longue += "Lit un ticket et ses commentaires. ";
    outils[0]["description"] = longue;
    // "fermer" is the tool with a pending definition: the fingerprint to accept, "e-fermer-2", is
    // that of the proposed text and differs from the current "e-fermer".
    outils[2]["etat"] = "modifie";
    outils[2]["etatLibelle"] = "Modifié";
    outils[2]["propose"] = {{"description", "Ferme aussi les tickets liés."}, {"empreinte", "e-fermer-2"}};
    outils[2]["aAccepter"] = {
        {"libelle", "Accepter"}, {"phrase", "La définition a changé."}, {"empreinte", "e-fermer-2"}};
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        // Deposited again at each pass, because the previous one ends with an empty list on the
        // server and with the group set to another behaviour.
        serveur.deposer(
            "/serveursMcp/vue",
            S::vue(J::array({S::serveur(
                       "s1", {{"nom", "Tickets"}, {"etat", "actif"}, {"resume", "3 outils"}, {"outils", outils}})}))
                .dump());
        toasts.clear();
        auto* vue = ouvrir(aspect);
        vue->outilsDe().definir(ServeurVise{"s1", "Tickets"});
        toursDeFeuille();
        FeuilleModale* f = vue->feuilleDesOutils()->feuille();
        ASSERT_TRUE(f);
        auto* liste = f->findChild<ListeDOutils*>("listeDOutils");
        ASSERT_TRUE(liste);
        ASSERT_TRUE(liste->ligne("fermer"));
        EXPECT_TRUE(liste->ligne("fermer")->acceptation());
        EXPECT_FALSE(liste->ligne("creer")->acceptation());
        f->resize(Feuilles::largeur(TailleDeFeuille::large), 900);
        toursDeFeuille();
        Rendus::ecrire(f, "serveur-mcp-outils-" + Rendus::nomAspect(aspect));

        // Une description dépliée le reste quand la réponse refait la liste.
        ASSERT_TRUE(liste->ligne("lire")->description() && liste->ligne("lire")->description()->lien());
        // The link exists just for the long description. The one of "creer" is 18 characters on a
        // single line, so it has none, as checked right after.
        liste->ligne("lire")->description()->lien()->click();
        EXPECT_TRUE(liste->ligne("lire")->description()->ouvert());
        EXPECT_FALSE(liste->ligne("creer")->description()->lien());
        // Une définition servie reste du texte brut.
        EXPECT_EQ(liste->ligne("creer")->description()->texte()->textFormat(), Qt::PlainText);
        EXPECT_EQ(liste->ligne("creer")->description()->texte()->text(), "<b>Outil</b> creer");

        // Le groupe « Autres outils » autorisé d'un coup : son message.
        SegmentsDeComportement* groupe = liste->commandeDuGroupe("autres");
        ASSERT_TRUE(groupe);
        // The group "autres" holds "creer" and "fermer", while "lire" was moved to the reading
        // group. The message must therefore count 2 tools and not 3, which shows that the command
        // stayed within its group. Waiting for the toast means waiting for the server's reply.
        groupe->segment("autoriser")->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return !toasts.isEmpty(); }));
        EXPECT_EQ(textes(), QStringList{"2 outils réglés sur « Autoriser »."});
        toursDeFeuille();
        // La réponse redessine la feuille : les segments suivent.
        liste = f->findChild<ListeDOutils*>("listeDOutils");
        ASSERT_TRUE(liste);
        EXPECT_TRUE(accessibleSelectionne(liste->ligne("creer")->commande()->segment("autoriser")));
        EXPECT_TRUE(liste->ligne("lire")->description()->ouvert());
        EXPECT_EQ(liste->ligne("lire")->description()->lien()->text(), "Replier");

        // Le serveur retiré ailleurs : la feuille se ferme d'elle-même.
        serveur.deposer("/serveursMcp/vue", S::vue(J::array()).dump());
        // The reload goes through the model of the screen behind the sheet, not through the sheet.
        // That the sheet then closes shows that it follows the shared list.
        attendre(vue->ecran().modele().charger(session->api()));
        ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDesOutils()->feuille(); }));
    }
}

// Pins down when a description counts as long: more than 150 perceived characters, or more than
// two lines. In the third case 149 letters plus an accented one written as two code units make 151
// units but 150 characters, so it stays short. A final line break opens a line: "un\n" counts two
// and is short, "\n\n" counts three and is long. The function is static, so no bench is needed.
TEST(DescriptionDOutil, longueDePartEtDAutreDeSesSeuils) {
    const struct {
        QString texte;
        bool longue;
    } cas[] = {
        {QString(150, u'a'), false},
        {QString(151, u'a'), true},
        {QString(149, u'a') + QString::fromUtf8("e\u0301"), false},  // 150 caractères perçus, 151 unités
        {"un\ndeux", false},
        {"un\n", false},
        {"un\ndeux\ntrois", true},
        {"\n\n", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DescriptionDOutil::longue(c.texte), c.longue) << c.texte.toStdString();
}

namespace {

// The three things that vary between the published lists; vueDesTickets fills in the rest. Plain C
// strings keep the tables in the tests short.
struct OutilDeTicket {
    const char* nom;
    const char* groupe;
    const char* comportement;
};

// Builds the list as the model would hold it after a reply, with no server or JSON involved. Two
// calls with the same arguments give equal contents, so between two publications a tool differs
// just by what the test changed in it. That is what lets the tests tell kept rows from rebuilt
// ones.
VueMesServeurs vueDesTickets(const QList<OutilDeTicket>& outils) {
    VueMesServeurs v;
    v.autorise = true;
    VueMonServeur s;
    s.id = QStringLiteral("s1");
    s.nom = QStringLiteral("Tickets");
    s.etat = QStringLiteral("actif");
    s.resume = QStringLiteral("%1 outils").arg(outils.size());
    for (const OutilDeTicket& o : outils) {
        VueOutil t;
        t.nom = QString::fromUtf8(o.nom);
        t.description = QStringLiteral("Outil ") + t.nom;
        t.empreinte = QStringLiteral("e-") + t.nom;
        t.actif = true;
        t.classe = QStringLiteral("ecriture");
        t.groupe = QString::fromUtf8(o.groupe);
        t.comportement = QString::fromUtf8(o.comportement);
        t.etat = QStringLiteral("actif");
        t.reglable = true;
        // Two names carry special behaviour: "fermer" gets a definition to accept, hence a button
        // inside its row, and "lire" gets a description long enough to unfold.
        if (t.nom == u"fermer")
            t.aAccepter = VueOutil::Acceptation{QStringLiteral("Accepter"), QStringLiteral("La définition a changé."),
                                                QStringLiteral("e-fermer-2")};
        // "Outil lire" is 10 characters and each addition is 35. After four additions the text is
        // 150 long, still under 151, so a fifth one takes it to 185 and past the threshold for the
        // link.
        if (t.nom == u"lire")
            while (t.description.size() < 151)
                t.description += QStringLiteral(" Lit un ticket et ses commentaires.");
        s.outils << t;
    }
    v.serveurs << s;
    return v;
}

// No retained segment is a legitimate answer, not a failure: it is what a group shows when its
// tools have different behaviours. The tests compare the result with nullopt for that case.
std::optional<QString> comportementRetenu(SegmentsDeComportement* c) {
    for (SegmentMcp* s : c->segments())
        if (s->retenu())
            return s->code();
    return std::nullopt;
}

}  // namespace

// Une réponse aux mêmes outils ne refait que les rangées changées ; une action
// en cours verrouille les rangées gardées ; un outil de plus ou changé de groupe refait la liste.
TEST_F(FeuilleServeurMcpTest, uneReponseGardeLesRangeesInchangees) {
    // A model local to the test, fed by publier alone, so that each change of the list is exactly
    // the one written here. It is declared before the sheet that uses it, and therefore destroyed
    // after it.
    ModeleServeursMcp serveurs;
    const QList<OutilDeTicket> depart{{"lire", "lecture_seule", "autoriser"},
                                {"creer", "autres", "demander"},
                                {"fermer", "autres", "demander"}};
    serveurs.publier(vueDesTickets(depart));
    std::unique_ptr<FeuilleQuorel> f(FeuilleOutilsDeServeur::creer(*session, serveurs, "s1", "Tickets"));
    f->resize(720, 900);
    f->show();
    toursDeFeuille();
    auto* liste = f->findChild<ListeDOutils*>("listeDOutils");
    ASSERT_TRUE(liste);
    // Gardées : une rangée refaite ne se confond pas avec l'ancienne dont elle reprendrait l'adresse.
    QPointer<LigneDOutil> lire = liste->ligne("lire");
    QPointer<LigneDOutil> creer = liste->ligne("creer");
    QPointer<LigneDOutil> fermer = liste->ligne("fermer");
    ASSERT_TRUE(lire && creer && fermer);
    ASSERT_TRUE(lire->description()->lien());
    lire->description()->lien()->click();
    // "creer" and "fermer" both ask, so the group shows "demander" as their common behaviour. This
    // is the starting point for the mixed state that follows.
    EXPECT_EQ(comportementRetenu(liste->commandeDuGroupe("autres")), "demander");

    // « creer » autorisé : sa rangée seule est refaite, le groupe mêlé n'a plus de comportement commun.
    serveurs.publier(vueDesTickets({depart[0], {"creer", "autres", "autoriser"}, depart[2]}));
    toursDeFeuille();
    // Same list object, same rows for the two untouched tools: the update is made in place.
    // Keeping the instances is what preserves focus and unfolded text, and a full rebuild would
    // pass the checks on contents while failing these.
    ASSERT_EQ(f->findChild<ListeDOutils*>("listeDOutils"), liste);
    EXPECT_EQ(liste->ligne("lire"), lire);
    EXPECT_EQ(liste->ligne("fermer"), fermer);
    ASSERT_TRUE(liste->ligne("creer"));
    EXPECT_NE(liste->ligne("creer"), creer);
    EXPECT_EQ(comportementRetenu(liste->ligne("creer")->commande()), "autoriser");
    // "creer" now allows and "fermer" still asks, so no segment of the group may remain selected,
    // not even the one that was right before.
    EXPECT_EQ(comportementRetenu(liste->commandeDuGroupe("autres")), std::nullopt);
    EXPECT_TRUE(liste->ligne("lire")->description()->ouvert());
    // Les rangées gardent leur ordre dans la carte.
    EXPECT_LT(liste->ligne("creer")->y(), fermer->y());

    // « lire » changé garde sa description dépliée ; le groupe entier autorisé se montre en tête.
    serveurs.publier(vueDesTickets(
        {{"lire", "lecture_seule", "demander"}, {"creer", "autres", "autoriser"}, {"fermer", "autres", "autoriser"}}));
    toursDeFeuille();
    ASSERT_EQ(f->findChild<ListeDOutils*>("listeDOutils"), liste);
    // Two changes at once in this publication: "lire" goes from allowed to asking, so its row is
    // replaced, and "fermer" joins "creer" in being allowed. The unfolded state has to be carried
    // over to the new row, since it is not part of what is published.
    EXPECT_NE(liste->ligne("lire"), lire);
    EXPECT_TRUE(liste->ligne("lire")->description()->ouvert());
    EXPECT_EQ(comportementRetenu(liste->commandeDuGroupe("autres")), "autoriser");
    EXPECT_EQ(comportementRetenu(liste->commandeDuGroupe("lecture_seule")), "demander");

    // Une action court : les rangées gardées se verrouillent, puis se libèrent.
    fermer = liste->ligne("fermer");
    // Fetched again just above because the previous publication changed "fermer" and so replaced
    // its row. From here on the pointer and the button inside it must hold through the locking and
    // unlocking.
    ASSERT_TRUE(fermer->acceptation());
    auto* accepter = fermer->acceptation()->findChild<BoutonFeuille*>();
    ASSERT_TRUE(accepter);
    EXPECT_TRUE(accepter->isEnabled());
    // A lambda and not a pointer, since the strip containing this button may be rebuilt between
    // two checks.
    const auto actualiser = [&] { return f->findChild<BoutonFeuille*>("actualiser"); };
    ASSERT_TRUE(actualiser());
    EXPECT_TRUE(actualiser()->isEnabled());
    // Taking the server marks an action as running on it without sending anything. It must be
    // given back with rendre, further down, or the sheet would stay locked for the rest of the
    // test.
    ASSERT_TRUE(serveurs.prendre("s1"));
    toursDeFeuille();
    ASSERT_TRUE(actualiser());
    EXPECT_FALSE(actualiser()->isEnabled());
    ASSERT_EQ(f->findChild<ListeDOutils*>("listeDOutils"), liste);
    EXPECT_EQ(liste->ligne("fermer"), fermer);
    // Locking has to reach inside the kept objects: the segments of the row, the acceptance button
    // that was found earlier, and the command of the group. They are checked on the same pointers
    // because no row is expected to be rebuilt for a lock.
    EXPECT_FALSE(fermer->commande()->isEnabled());
    EXPECT_FALSE(accepter->isEnabled());
    EXPECT_FALSE(liste->commandeDuGroupe("autres")->isEnabled());
    serveurs.rendre();
    toursDeFeuille();
    EXPECT_EQ(liste->ligne("fermer"), fermer);
    EXPECT_TRUE(fermer->commande()->isEnabled());
    EXPECT_TRUE(accepter->isEnabled());
    EXPECT_TRUE(liste->commandeDuGroupe("autres")->isEnabled());
    EXPECT_TRUE(actualiser()->isEnabled());

    // Un outil de plus, puis un outil passé dans l'autre groupe : la liste est refaite.
    serveurs.publier(vueDesTickets({{"lire", "lecture_seule", "demander"},
                                 {"creer", "autres", "autoriser"},
                                 {"fermer", "autres", "autoriser"},
                                 {"classer", "autres", "bloquer"}}));
    toursDeFeuille();
    auto* refaite = f->findChild<ListeDOutils*>("listeDOutils");
    ASSERT_TRUE(refaite);
    // A fourth tool changes the make-up of the list, which is where updating row by row stops and
    // a new list object is expected.
    EXPECT_NE(refaite, liste);
    ASSERT_TRUE(refaite->ligne("classer"));
    EXPECT_EQ(comportementRetenu(refaite->ligne("classer")->commande()), "bloquer");
    ASSERT_TRUE(f->findChild<Texte*>("resume"));
    EXPECT_EQ(f->findChild<Texte*>("resume")->text(), "4 outils");
    // "lire" was unfolded in the very first list. The state has now survived the replacement of
    // its row and then of the whole list.
    EXPECT_TRUE(refaite->ligne("lire")->description()->ouvert());
    serveurs.publier(vueDesTickets({{"lire", "lecture_seule", "demander"},
                                 {"creer", "lecture_seule", "autoriser"},
                                 {"fermer", "autres", "autoriser"},
                                 {"classer", "autres", "bloquer"}}));
    toursDeFeuille();
    liste = f->findChild<ListeDOutils*>("listeDOutils");
    ASSERT_TRUE(liste);
    EXPECT_NE(liste, refaite);
    ASSERT_TRUE(liste->ligne("creer"));
    // The number of tools is unchanged here, just the group of "creer". Comparing the names alone
    // would miss it, so the test checks that the row now sits in the box of the other group. That
    // group then mixes "demander" and "autoriser", and shows no common behaviour.
    EXPECT_TRUE(liste->findChild<QWidget*>("groupe:lecture_seule")->isAncestorOf(liste->ligne("creer")));
    EXPECT_EQ(comportementRetenu(liste->commandeDuGroupe("lecture_seule")), std::nullopt);
}

// Une rangée gardée d'une réponse à l'autre suit toujours ce qu'elle montre :
// sa description dépliée ou repliée, la largeur de la feuille ; celles du
// dessous se décalent d'autant.
TEST_F(FeuilleServeurMcpTest, uneRangeeGardeeSuitSaDescriptionEtSaLargeur) {
    ModeleServeursMcp serveurs;
    // The three tools share one group, so that "creer" sits right below "lire" and any wrong
    // height of the first shows in the position of the second.
    const QList<OutilDeTicket> depart{{"lire", "autres", "autoriser"},
                                {"creer", "autres", "demander"},
                                {"fermer", "autres", "demander"}};
    serveurs.publier(vueDesTickets(depart));
    std::unique_ptr<FeuilleQuorel> f(FeuilleOutilsDeServeur::creer(*session, serveurs, "s1", "Tickets"));
    f->resize(720, 900);
    f->show();
    toursDeFeuille();
    auto* liste = f->findChild<ListeDOutils*>("listeDOutils");
    ASSERT_TRUE(liste);
    LigneDOutil* lire = liste->ligne("lire");
    LigneDOutil* creer = liste->ligne("creer");
    ASSERT_TRUE(lire && creer && lire->description() && lire->description()->lien());
    OutilsDeServeurModele* modele = FeuilleOutilsDeServeur::modeleDe(f.get());
    ASSERT_TRUE(modele);
    // La hauteur d'une rangée neuve du même outil, à la largeur de la rangée gardée.
    const auto hauteurNeuve = [&](bool ouverte) {
        // The reference is a throwaway row built from the same data and never shown, asked what
        // height it needs at the width of the kept row. A kept row that clung to an old height
        // would differ from it, whatever the font of the machine, which a fixed number of pixels
        // could not guarantee.
        LigneDOutil temoin(vueDesTickets(depart).serveurs[0].outils[0], modele->comportements(), false, {}, {},
                           ouverte);
        return temoin.layout()->totalHeightForWidth(lire->width());
    };
    // Waits for the first layout to settle before the reference values are read: the folded height
    // and the gap between two rows, both of which must hold through all the steps.
    ASSERT_TRUE(Tests::attendreQue([&] { return lire->height() == hauteurNeuve(false); }));
    const int replie = lire->height();
    const int sousLaRangee = creer->y() - lire->y() - lire->height();

    // Chaque pas : une réponse qui ne change que « fermer », puis le geste.
    const struct {
        const char* geste;
        bool cliquer;
        int largeur;
    } pas[] = {
        {"dépliée", true, 720},
        {"dépliée, plus étroite", false, 480},
        {"repliée, plus étroite", true, 480},
        {"repliée, large", false, 720},
    };
    // These two remember the previous step. They decide whether the row's width should change this
    // time and which height it has to exceed.
    int largeurAvant = 720;
    int hauteurAvant = replie;
    int tour = 0;
    for (const auto& p : pas) {
        SCOPED_TRACE(p.geste);
        // The counter alternates the behaviour of "fermer": allowed at steps 1 and 3, asking at
        // steps 2 and 4. As it starts out asking, each publication changes that tool and no other,
        // so "lire" and "creer" must stay the same objects.
        serveurs.publier(vueDesTickets(
            {depart[0], depart[1], {"fermer", "autres", ++tour % 2 ? "autoriser" : "demander"}}));
        toursDeFeuille();
        ASSERT_EQ(liste->ligne("lire"), lire);
        ASSERT_EQ(liste->ligne("creer"), creer);
        // Read before the resize, so that the wait below can tell the new geometry from the old
        // one.
        const int largeurDeLaRangee = lire->width();
        if (p.cliquer)
            lire->description()->lien()->click();
        f->resize(p.largeur, 900);
        const bool ouverte = lire->description()->ouvert();
        const bool autreLargeur = p.largeur != largeurAvant;
        // The width condition keeps the wait from succeeding on stale geometry. Going from 720 to
        // 480 the row must first have changed width, while from 480 to 480 it must not have. Then
        // the height has to match that of a new row, and the row below must keep the same gap.
        EXPECT_TRUE(Tests::attendreQue([&] {
            return (lire->width() != largeurDeLaRangee) == autreLargeur && lire->height() == hauteurNeuve(ouverte) &&
                   creer->y() - lire->y() - lire->height() == sousLaRangee;
        })) << lire->height() << " contre " << hauteurNeuve(ouverte);
        // Repliée, deux lignes au plus à toute largeur ; dépliée, plus haute, et plus encore quand elle rétrécit.
        if (!ouverte)
            EXPECT_EQ(lire->height(), replie);
        else
            EXPECT_GT(lire->height(), p.largeur < largeurAvant ? hauteurAvant : replie);
        // Updated at the end of the step. At step 2, unfolded and narrowed from 720 to 480, the
        // height was thus compared with that of step 1; at step 1, where the width had not shrunk,
        // it was compared with the folded height.
        largeurAvant = p.largeur;
        hauteurAvant = lire->height();
    }
}

TEST_F(FeuilleServeurMcpTest, uneFeuilleQuiEnregistreNeSeFermePasAEchap) {
    serveur.deposer("/serveursMcp/vue",
                    S::vue(J::array({S::serveur("s1", {{"nom", "Agenda"}, {"mode", "cle"}, {"description", "Rendez-vous."}})}),
                           {{"modes", modesServis()}})
                        .dump());
    auto* vue = ouvrir(Aspect::clair);
    vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
    toursDeFeuille();
    FeuilleModale* f = vue->modification()->feuille();
    ASSERT_TRUE(f);
    auto* nom = f->findChild<SaisieDeFeuille*>("nom");
    ASSERT_TRUE(nom);
    nom->definirTexte("Agenda 2");
    toursDeFeuille();
    // L'enregistrement tarde : pendant qu'il court, Échap ne ferme rien.
    ReponseScriptee lente;
    // The reply is held back 1.5 seconds, which leaves time to press Escape while the save is
    // pending. The wait for the sheet to close allows 5 seconds, well beyond this delay. The
    // script has to be in place before the shortcut sends the request.
    lente.delai = std::chrono::milliseconds(1500);
    lente.garderLaReponse = true;
    serveur.scripter("PUT", "/api/assistant/me/serveurs/s1", lente);
    ctrlEntree(nom->editeur());
    // Escape is pressed once the request has reached the server and not before. Otherwise it could
    // be handled ahead of the save, and the test would be checking an ordinary closing.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs/s1", 1));
    touche(f, Qt::Key_Escape);
    toursDeFeuille();
    EXPECT_TRUE(vue->modification()->feuille()) << "fermée pendant l'enregistrement";
    // Enregistré : la feuille se ferme d'elle-même.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modification()->feuille(); }, 5000));
    EXPECT_EQ(textes(), QStringList{"Connecteur modifié."});
}

// Le résumé reste à côté de « Actualiser les outils », et le titre d'un groupe à côté
// de ses segments, chacun sur une ligne, dans une feuille de largeur ordinaire.
TEST_F(FeuilleServeurMcpTest, leResumeEtLesTitresDeGroupeTiennentSurUneLigne) {
    ModeleServeursMcp serveurs;
    VueMesServeurs vue = vueDesTickets({{"lire", "lecture_seule", "autoriser"}, {"creer", "autres", "demander"}});
    // Replaces the "2 outils" that vueDesTickets writes with a longer summary, closer to what the
    // strip has to hold beside its button.
    vue.serveurs[0].resume = QStringLiteral("4 outils, 1 à accepter");
    serveurs.publier(vue);
    std::unique_ptr<FeuilleQuorel> f(FeuilleOutilsDeServeur::creer(*session, serveurs, "s1", "Tickets"));
    f->resize(720, 900);
    f->show();
    toursDeFeuille();
    auto* resume = f->findChild<Texte*>("resume");
    auto* actualiser = f->findChild<QWidget*>("actualiser");
    ASSERT_TRUE(resume && actualiser);
    // The strip is reached through the parent of the text, so this cast also checks the structure:
    // the summary must sit directly in an adaptive line. The same holds for the segments of the
    // group below.
    auto* bandeDuResume = qobject_cast<LigneAdaptative*>(resume->parentWidget());
    ASSERT_TRUE(bandeDuResume);
    Texte* titre = nullptr;
    // The title is searched for by its text among the labels of the sheet.
    for (Texte* t : f->findChildren<Texte*>())
        if (t->text() == u"Lecture seule, selon le serveur")
            titre = t;
    ASSERT_TRUE(titre);
    auto* liste = f->findChild<ListeDOutils*>("listeDOutils");
    ASSERT_TRUE(liste);
    SegmentsDeComportement* segments = liste->commandeDuGroupe("lecture_seule");
    ASSERT_TRUE(segments);
    auto* bandeDuGroupe = qobject_cast<LigneAdaptative*>(segments->parentWidget());
    ASSERT_TRUE(bandeDuGroupe);
    // Wide enough for the whole text and less than one and a half lines high. With a font height
    // of 17 the limit is 25, so one line with a little padding passes while two lines, at 34, do
    // not.
    const auto surUneLigne = [](const Texte* t) {
        const QFontMetrics m(t->font());
        return t->width() >= m.horizontalAdvance(t->text()) && t->height() < m.height() * 3 / 2;
    };
    EXPECT_TRUE(Tests::attendreQue([&] {
        return !bandeDuResume->enColonne() && !bandeDuGroupe->enColonne() && surUneLigne(resume) && surUneLigne(titre);
    })) << resume->width() << "×" << resume->height() << ", " << titre->width() << "×" << titre->height();
}

// Un titre de groupe trop long pour sa bande passe au-dessus des segments et s'y
// replie sur plusieurs lignes, entier et sans recouvrir les segments ; large, il
// reste sur une ligne à côté d'eux.
TEST_F(FeuilleServeurMcpTest, leTitreDUnGroupeSeReplieQuandLaBandeEstEtroite) {
    // Long enough that the text cannot stay on one line next to the segments at 320 pixels, and
    // short enough to do so at 1400. The two widths below cover one case each.
    const QString long_ = QStringLiteral("Outils de lecture des tickets, des commentaires et des pièces jointes");
    VueOutil o;
    o.nom = QStringLiteral("lire");
    o.groupe = QStringLiteral("lecture_seule");
    o.comportement = QStringLiteral("autoriser");
    o.reglable = true;
    o.etat = QStringLiteral("actif");
    const QList<VueComportement> comportements{
        {"autoriser", "Autoriser", ""}, {"demander", "Demander", ""}, {"bloquer", "Bloquer", ""}};
    for (const int largeur : {320, 1400}) {
        SCOPED_TRACE(largeur);
        // Built directly, without a sheet or a model, so that the width under test is that of the
        // list itself. It is destroyed at the end of each turn, and the second width starts from a
        // new layout.
        ListeDOutils liste({o}, comportements, {{"lecture_seule", long_}}, false, {}, {});
        liste.resize(largeur, 600);
        liste.show();
        toursDeFeuille();
        Texte* titre = nullptr;
        for (Texte* t : liste.findChildren<Texte*>())
            if (t->text() == long_)
                titre = t;
        ASSERT_TRUE(titre);
        SegmentsDeComportement* segments = liste.commandeDuGroupe("lecture_seule");
        ASSERT_TRUE(segments);
        auto* bande = qobject_cast<LigneAdaptative*>(segments->parentWidget());
        ASSERT_TRUE(bande);
        const QFontMetrics m(titre->font());
        // The title is nested in a header and is not a direct child of the strip. Its rectangle is
        // therefore brought into the strip's coordinates before being compared with that of the
        // segments.
        const QRect cadre(titre->mapTo(bande, QPoint()), titre->size());
        EXPECT_EQ(titre->parentWidget()->accessibleDescription(), u"En-tête") << "titre et compte, un en-tête";
        if (largeur < 400) {
            for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
                Rendus::Feuille f(aspect);
                auto* rendue =
                    new ListeDOutils({o}, comportements, {{"lecture_seule", long_}}, false, {}, {}, nullptr, &f);
                // The rendered copy has a 12-pixel margin on each side: 320 minus 24 leaves 296.
                // Its height is the one it asks for at that width, and the background adds the
                // same 24. The checks below still bear on the list created at the top of the loop.
                const int interieur = largeur - 24;
                rendue->setGeometry(12, 12, interieur, rendue->heightForWidth(interieur));
                f.resize(largeur, rendue->height() + 24);
                f.show();
                toursDeFeuille();
                Rendus::ecrire(&f, "outils-mcp-titre-replie-" + Rendus::nomAspect(aspect));
            }
            // Narrow: the title sits above the segments, on at least two full lines, inside the
            // strip and ending before the segments begin. The last check makes sure that the strip
            // grew enough to hold them too.
            EXPECT_TRUE(bande->enColonne());
            EXPECT_LE(cadre.right(), bande->width());
            EXPECT_GE(titre->height(), 2 * m.height()) << "replié";
            EXPECT_LE(cadre.bottom(), segments->geometry().top()) << "au-dessus des segments";
            EXPECT_LE(segments->geometry().bottom(), bande->height());
        } else {
            EXPECT_FALSE(bande->enColonne());
            // Wide: the same title gets its full length on a single line beside the segments.
            EXPECT_GE(titre->width(), m.horizontalAdvance(long_));
            EXPECT_LT(titre->height(), m.height() * 3 / 2);
        }
    }
}

// Les segments d'un comportement restent côte à côte tant qu'ils tiennent, et passent
// les uns sous les autres, sans se chevaucher, quand la largeur manque.
TEST_F(FeuilleServeurMcpTest, lesSegmentsPassentEnColonneQuandIlsNeTiennentPas) {
    const QList<VueComportement> comportements{
        {"autoriser", "Autoriser", ""}, {"demander", "Demander", ""}, {"bloquer", "Bloquer", ""}};
    for (const bool etroit : {true, false}) {
        SCOPED_TRACE(etroit ? "étroit" : "large");
        QWidget hote;
        auto* l = new QVBoxLayout(&hote);
        auto* segments = new SegmentsDeComportement(comportements, QString("demander"), "Comportement", {}, &hote);
        l->addWidget(segments);
        l->addStretch(1);
        // The thresholds come from the command's own preferred width and not from a fixed number,
        // so the test holds with any font. If it asks for 300, the host is 150 wide in the narrow
        // case and 400 in the wide one.
        const int naturel = segments->sizeHint().width();
        hote.resize(etroit ? naturel / 2 : naturel + 100, 400);
        hote.show();
        toursDeFeuille();
        const QList<SegmentMcp*> s = segments->segments();
        ASSERT_EQ(s.size(), 3);
        // A null rectangle stands for "no previous segment", so the first one is checked just for
        // staying inside the command.
        QRect avant;
        for (SegmentMcp* x : s) {
            const QRect r(x->mapTo(&hote, QPoint()), x->size());
            EXPECT_LE(r.bottom(), segments->geometry().bottom()) << "dans la commande";
            if (!avant.isNull()) {
                // Not overlapping is required in both layouts. The comparison of the tops then
                // tells them apart: strictly lower than the previous one in a column, at the same
                // height in a row.
                EXPECT_FALSE(r.intersects(avant));
                if (etroit)
                    EXPECT_GT(r.top(), avant.top());
                else
                    EXPECT_EQ(r.top(), avant.top());
            }
            avant = r;
        }
    }
}

// Un libellé de segment trop large pour sa place se réduit, jusqu'à 85 % de sa
// taille et pas au-delà ; à sa largeur, il garde la sienne.
TEST_F(FeuilleServeurMcpTest, leLibelleDUnSegmentSeReduitJusquAQuatreVingtCinqPourCent) {
    SegmentMcp s({"autoriser", "Autoriser toujours sans demander", ""}, false);
    const int naturelle = s.sizeHint().width();
    const QFont police = s.font();
    // A font set in points reports a pixel size of -1, so the lambda falls back on points in that
    // case. Both sizes compared come from the same base font, so the unit is the same on each
    // side.
    const auto taille = [](const QFont& f) { return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF(); };
    EXPECT_EQ(taille(s.policeA(naturelle)), taille(police));
    // 24 is the share of the width that the test does not count as text. With a natural width of
    // 224 the label has 200: the next step offers it 180, nine tenths, through a total of 204.
    const int texte = naturelle - 24;
    const double a90 = taille(s.policeA(24 + texte * 9 / 10));
    EXPECT_LT(a90, taille(police));
    // One unit of tolerance absorbs rounding to a whole size. For a 20-pixel font the floor is 17,
    // and 16 is still accepted.
    EXPECT_GE(a90, taille(police) * 0.85 - 1);
    // Half the width would call for half the size, far below the limit, so this is where the floor
    // of 85 % is really put to the test.
    EXPECT_GE(taille(s.policeA(24 + texte / 2)), taille(police) * 0.85 - 1) << "pas sous 85 %";
    // The minimum has to be narrower than the natural width, or a layout would not squeeze the
    // segment and the reduced font would have no occasion to serve.
    EXPECT_LT(s.minimumSizeHint().width(), naturelle);
}

// Chaque mode servi a sa rangée, avec ou sans aide : aucune n'est écrasée sous une autre.
TEST_F(FeuilleServeurMcpTest, lesRangeesDesModesSansAideGardentLeurHauteur) {
    J modes = modesServis();
    // A third mode without help is added and the first one loses its help. The described row thus
    // stands between two that have none, and a height computed for one kind and applied to the
    // other would show as an overlap.
    modes.push_back({{"mode", "aucun"}, {"libelle", "Sans identification"}});
    modes[0].erase("aide");
    serveur.deposer("/serveursMcp/vue",
                    S::vue(J::array({S::serveur("s1", {{"nom", "Agenda"}, {"mode", "cle"}})}), {{"modes", modes}})
                        .dump());
    auto* vue = ouvrir(Aspect::clair);
    vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
    toursDeFeuille();
    FeuilleModale* f = vue->modification()->feuille();
    ASSERT_TRUE(f);
    f->resize(Feuilles::largeur(TailleDeFeuille::large), 900);
    toursDeFeuille();
    // Sans aide, avec, sans aide.
    const char* const modesVus[] = {"oauth", "cle", "aucun"};
    // Starts at -1 so that a first row placed at 0 would still count as lower than what precedes
    // it.
    int basPrecedent = -1;
    for (const char* mode : modesVus) {
        SCOPED_TRACE(mode);
        auto* rangee = f->findChild<QAbstractButton*>(QStringLiteral("mode:") + mode);
        ASSERT_TRUE(rangee);
        // Waits for the layout, then requires at least the height the row itself asks for at its
        // width. Both figures are printed on failure.
        EXPECT_TRUE(Tests::attendreQue([&] {
            return rangee->height() > 0 && rangee->height() >= rangee->heightForWidth(rangee->width());
        })) << rangee->height() << " contre " << rangee->heightForWidth(rangee->width());
        const int haut = rangee->mapTo(f, QPoint(0, 0)).y();
        EXPECT_GT(haut, basPrecedent);
        // The last line of pixels the row covers: a row at 100 that is 40 high ends at 139, so the
        // next one has to start at 140 or lower down the sheet.
        basPrecedent = haut + rangee->height() - 1;
        // Un lecteur d'écran la presse d'abord, et peut lui donner le focus.
        QAccessibleInterface* acces = QAccessible::queryAccessibleInterface(rangee);
        ASSERT_TRUE(acces && acces->actionInterface());
        const QStringList actions = acces->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.first(), QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(actions.contains(QAccessibleActionInterface::setFocusAction()));
        // The focus is requested through the accessible interface and not with setFocus, which
        // shows that the action offered to a screen reader really works and is not merely listed.
        acces->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        EXPECT_TRUE(rangee->hasFocus());
    }
}

// La feuille de modification : chaque libellé de champ commence au même bord,
// celui de la boîte visible des saisies, et « Vérifier » s'arrête à leur bord droit.
TEST_F(FeuilleServeurMcpTest, lesLibellesDeLaModificationSAlignentSurLesSaisies) {
    // Deposited once for both appearances: the sheet is closed with Escape and nothing is saved,
    // so the served list does not change between the two passes.
    serveur.deposer("/serveursMcp/vue", S::vue(J::array({S::serveur("s1", {{"nom", "Agenda"},
                                                                           {"mode", "cle"},
                                                                           {"description", "Mes rendez-vous."}})}),
                                               {{"modes", modesServis()}})
                                            .dump());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        auto* vue = ouvrir(aspect);
        vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
        toursDeFeuille();
        FeuilleModale* f = vue->modification()->feuille();
        ASSERT_TRUE(f);
        f->resize(Feuilles::largeur(TailleDeFeuille::large), 1400);
        toursDeFeuille();
        auto* contenu = f->findChild<QWidget*>("contenuServeurMcp");
        ASSERT_TRUE(contenu);
        // Left edge of each visible field label, keyed by its text. The labels are recognised by
        // the accessible description they carry as headings, so a new field is covered without
        // being added here.
        QMap<QString, int> bords;
        for (Texte* t : contenu->findChildren<Texte*>())
            if (t->accessibleDescription() == u"En-tête" && t->isVisibleTo(contenu))
                bords.insert(t->text(), t->mapTo(contenu, QPoint(0, 0)).x());
        // Makes sure the expected labels were found at all: the comparison of edges further down
        // would pass without checking anything on an empty map.
        for (const char* libelle : {"Nom", "Description", "Adresse", "Clé", "Compte"})
            EXPECT_TRUE(bords.contains(libelle)) << libelle;
        auto* nom = f->findChild<SaisieDeFeuille*>("nom");
        ASSERT_TRUE(nom);
        // La boîte visible d'une saisie : 4 points en deçà de ses bords.
        const int gauche = nom->mapTo(contenu, QPoint(0, 0)).x() + 4;
        // Mapping the point at x = width gives the edge just past the last pixel. The right side
        // of the check button is computed the same way further down, so the two can be compared
        // without a one-pixel correction.
        const int droite = nom->mapTo(contenu, QPoint(nom->width(), 0)).x() - 4;
        for (auto it = bords.cbegin(); it != bords.cend(); ++it)
            EXPECT_EQ(it.value(), gauche) << it.key().toStdString();
        auto* adresse = f->findChild<SaisieDeFeuille*>("adresse");
        auto* verifier = f->findChild<QWidget*>("verifier");
        ASSERT_TRUE(adresse && verifier);
        EXPECT_EQ(adresse->mapTo(contenu, QPoint(0, 0)).x() + 4, gauche);
        EXPECT_EQ(verifier->mapTo(contenu, QPoint(verifier->width(), 0)).x(), droite);
        // Le bouton reste centré sur la saisie.
        EXPECT_EQ(verifier->mapTo(contenu, QPoint(0, verifier->height() / 2)).y(),
                  adresse->mapTo(contenu, QPoint(0, adresse->height() / 2)).y());
        Rendus::ecrire(f, "serveur-mcp-modification-alignee-" + Rendus::nomAspect(aspect));
        touche(f, Qt::Key_Escape);
        toursDeFeuille();
    }
}

// Une définition proposée : les deux boîtes côte à côte, alignées en haut,
// 8 points entre elles, chacune la moitié de la colonne du texte, que l'un
// des deux textes soit court ou long, à toute largeur.
TEST_F(FeuilleServeurMcpTest, lesDeuxDefinitionsPartagentLaColonneEnDeux) {
    const QString courte = QStringLiteral("Ferme un ticket.");
    // The sentence is 43 characters long: three copies make 129, so the loop stops at four, with
    // 172. That is long enough to wrap in a half column, against 16 characters for the short text.
    QString longue;
    while (longue.size() < 140)
        longue += QStringLiteral("Ferme le ticket et ceux qui lui sont liés. ");
    const QList<VueComportement> comportements{{"autoriser", "Autoriser", ""},
                                               {"demander", "Demander", ""},
                                               {"bloquer", "Bloquer", ""}};
    // The long text is tried on either side and at two widths, because a layout that shared the
    // space according to the contents would give more room to the longer box. The third case puts
    // two short texts of different lengths in the narrow row.
    const struct {
        const char* cas;
        QString acceptee;
        QString nouvelle;
        int largeur;
    } cas[] = {
        {"nouvelle longue", courte, longue, 720},
        {"acceptée longue", longue, courte, 720},
        {"deux courtes, étroite", courte, courte + QStringLiteral(" Et ses pièces."), 460},
        {"nouvelle longue, étroite", courte, longue, 460},
    };
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.cas) + " " + Rendus::nomAspect(aspect).toStdString());
            VueOutil o;
            o.nom = QStringLiteral("fermer_ticket");
            o.description = c.acceptee;
            o.comportement = QStringLiteral("demander");
            o.etat = QStringLiteral("modifie");
            o.etatLibelle = QStringLiteral("Modifié");
            o.reglable = true;
            // The proposal is what makes the row show two boxes instead of one description. No
            // acceptance is set, so the row has no accept button here and the boxes are measured
            // alone.
            o.propose = VueOutil::Proposition{c.nouvelle, QStringLiteral("e-2")};
            Rendus::Feuille fond(aspect);
            auto* l = new QVBoxLayout(&fond);
            l->setContentsMargins(0, 0, 0, 0);
            auto* ligne = new LigneDOutil(o, comportements, false, {}, {});
            l->addWidget(ligne);
            // The stretch takes up the spare height, so the row keeps its own instead of being
            // spread over the 500 pixels of the background.
            l->addStretch(1);
            fond.resize(c.largeur, 500);
            fond.show();
            toursDeFeuille();
            auto* acceptee = ligne->findChild<QWidget*>("definitionAcceptee");
            auto* nouvelle = ligne->findChild<QWidget*>("nouvelleDefinition");
            ASSERT_TRUE(acceptee && nouvelle && ligne->commande());
            // The boxes and the command are all brought into the row's coordinates, since they sit
            // at different depths in its layouts.
            const QRect a(acceptee->mapTo(ligne, QPoint(0, 0)), acceptee->size());
            const QRect n(nouvelle->mapTo(ligne, QPoint(0, 0)), nouvelle->size());
            const int commande = ligne->commande()->mapTo(ligne, QPoint(0, 0)).x();
            // La colonne du texte : de la marge de la rangée à 14 points de la commande.
            EXPECT_EQ(a.left(), 14);
            // QRect::right() is the last pixel covered, not the edge after it, hence the
            // corrections by one. A box at 14 that is 200 wide ends at 213; the next one at 222
            // leaves 222 - 213 - 1 = 8.
            EXPECT_EQ(n.left() - a.right() - 1, 8);
            EXPECT_EQ(n.right() + 1, commande - 14);
            // An odd width cannot be halved exactly, so a difference of one pixel is accepted.
            EXPECT_LE(std::abs(a.width() - n.width()), 1) << a.width() << " contre " << n.width();
            EXPECT_EQ(a.top(), n.top());
            // Chaque boîte est assez haute pour son texte.
            EXPECT_GE(a.height(), acceptee->layout()->totalHeightForWidth(a.width()));
            EXPECT_GE(n.height(), nouvelle->layout()->totalHeightForWidth(n.width()));
            if (c.largeur == 720 && c.nouvelle == longue)
                Rendus::ecrire(&fond, "outil-mcp-definitions-" + Rendus::nomAspect(aspect));
        }
}

// Frappée touche à touche, l'adresse garde le clavier : la zone refaite à la
// première lettre (« Vérifier » s'allume) rend le focus au champ neuf, curseur compris.
TEST_F(FeuilleServeurMcpTest, laFrappeDeLAdresseGardeLeClavier) {
    serveur.deposer("/serveursMcp/vue", S::vue(J::array(), {{"modes", modesServis()}}).dump());
    auto* vue = ouvrir(Aspect::clair);
    ASSERT_TRUE(vue->boutonAjouter());
    vue->boutonAjouter()->click();
    toursDeFeuille();
    FeuilleModale* f = vue->feuilleDAjout()->feuille();
    ASSERT_TRUE(f);
    // Qt reports a focus widget just for the active window. Without this call the sheet might have
    // the focus internally while QApplication::focusWidget() returned null.
    f->activateWindow();
    ASSERT_NO_FATAL_FAILURE(frapperDans(f, QStringLiteral("adresse"), QStringLiteral("https://a.b/mcp")));
    EXPECT_TRUE(f->findChild<QWidget*>("verifier")->isEnabled());
}

// Une erreur posée sur la description refait sa zone pendant qu'on l'écrit :
// la zone neuve reprend le focus, le curseur et la sélection de l'ancienne, et
// la lettre suivante remplace la sélection, là où elle était.
TEST_F(FeuilleServeurMcpTest, laDescriptionRefaiteGardeSonCurseur) {
    const J servi = S::serveur("s1", {{"nom", "Agenda"}, {"description", "Mes rendez-vous"}});
    serveur.deposer("/serveursMcp/vue", S::vue(J::array({servi}), {{"modes", modesServis()}}).dump());
    auto* vue = ouvrir(Aspect::clair);
    vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
    toursDeFeuille();
    FeuilleModale* f = vue->modification()->feuille();
    FeuilleServeurMcpModele* modele = FeuilleServeurMcp::modeleDe(vue->modification()->dialogue());
    ASSERT_TRUE(f && modele);
    f->activateWindow();
    // Held in a QPointer because the refusal below replaces this field: the pointer then becomes
    // null instead of dangling, and the later check accepts both a destroyed field and one merely
    // hidden.
    QPointer<SaisieDeFeuille> avant = saisieVisible(f, QStringLiteral("description"));
    ASSERT_TRUE(avant && avant->zone());
    ASSERT_EQ(avant->texte(), "Mes rendez-vous");
    avant->zone()->setFocus();
    toursDeFeuille();
    // textCursor() returns a copy, so the selection takes effect just when it is set back on the
    // editor. In "Mes rendez-vous" positions 4 to 7 select "ren", with the anchor on the left and
    // the cursor on the right.
    QTextCursor c = avant->zone()->textCursor();
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    avant->zone()->setTextCursor(c);
    // The refusal is put straight into the model, as if a save had just been rejected on this
    // field. No request is needed, and the rebuild happens at a moment the test controls.
    modele->poserRefus(RefusDeServeur{"Trop vague.", QString("description"), std::nullopt, 422}, {}, std::nullopt);
    toursDeFeuille();
    SaisieDeFeuille* neuve = saisieVisible(f, QStringLiteral("description"));
    ASSERT_TRUE(neuve && neuve->zone());
    EXPECT_TRUE(avant.isNull() || !avant->isVisibleTo(f));
    EXPECT_EQ(QApplication::focusWidget(), neuve->zone());
    // Anchor and position are checked separately: swapped, they would cover the same letters but
    // the selection would extend from the wrong end.
    EXPECT_EQ(neuve->zone()->textCursor().anchor(), 4);
    EXPECT_EQ(neuve->zone()->textCursor().position(), 7);
    // Typing replaces "ren" with "X", which gives "Mes Xdez-vous". A restored focus with a lost
    // selection would insert the letter somewhere and keep the three others.
    touche(neuve->zone(), 0, QStringLiteral("X"));
    toursDeFeuille();
    EXPECT_EQ(saisieVisible(f, QStringLiteral("description"))->texte(), "Mes Xdez-vous");
}

// Chaque champ de la feuille, frappé touche à touche, garde le clavier et ce
// qui est tapé : l'adresse vérifiée (sa première lettre retire la
// vérification), l'en-tête et sa valeur secrète, le nom, la description ; en
// modification, la première lettre de l'adresse rend les identifiants requis.
// Le mode choisi à la barre d'espace garde le focus sur sa rangée, d'où la
// tabulation suit l'ordre de la feuille.
TEST_F(FeuilleServeurMcpTest, chaqueChampFrappeGardeLeClavierEtSonTexte) {
    const J servi = S::serveur("s1", {{"nom", "Agenda"}, {"mode", "entete"}, {"etat", "actif"}});
    struct Frappe {
        const char* champ;
        const char* texte;
    };
    // One scenario: the fields Tab should reach in order after the mode row, then the texts to
    // type. Typing appends to what the field already holds, so " 2" turns "Agenda" into "Agenda
    // 2".
    struct Cas {
        const char* nom;
        bool ajout;
        std::vector<const char*> tabulation;
        std::vector<Frappe> frappes;
    };
    // The address comes last in both lists because typing in it changes the state of the rest of
    // the sheet. The Tab order of the modification stops after the identifier fields, as the name
    // and description are not expected after them there.
    const Cas cas[] = {
        {"ajout",
         true,
         {"champ:entete", "champ:valeur", "nom", "description"},
         {{"champ:entete", "X-Api-Key"},
          {"champ:valeur", "Bearer k1"},
          {"nom", "Agenda"},
          {"description", "Mes rendez-vous"},
          {"adresse", "/v2"}}},
        {"modification",
         false,
         {"champ:entete", "champ:valeur"},
         {{"nom", " 2"},
          {"description", "Lu"},
          {"champ:entete", "X-Cle"},
          {"champ:valeur", "k2"},
          {"adresse", "https://b.example/mcp"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Les modes de la doublure, dont l'en-tête personnalisé.
        const J modes =
            J::array({{{"mode", "oauth"}, {"libelle", "Connexion OAuth"}}, J::parse(ServeurLocal::modeDEnTeteMcp())});
        serveur.deposer("/serveursMcp/vue",
                        S::vue(c.ajout ? J::array() : J::array({servi}), {{"modes", modes}}).dump());
        auto* vue = ouvrir(Aspect::clair);
        FeuilleModale* f = nullptr;
        FeuilleServeurMcpModele* modele = nullptr;
        if (c.ajout) {
            std::tie(f, modele) = ouvrirLAjout(vue);
        } else {
            vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
            toursDeFeuille();
            f = vue->modification()->feuille();
            modele = FeuilleServeurMcp::modeleDe(vue->modification()->dialogue());
        }
        ASSERT_TRUE(f && modele);
        f->activateWindow();
        // Both lambdas search again at each call and skip hidden widgets, because nearly every
        // step of this test may replace a zone and leave its old widgets around for a while.
        const auto champ = [&](const char* nom) { return saisieVisible(f, QString::fromUtf8(nom)); };
        const auto bouton = [&](const char* nom) {
            for (auto* b : f->findChildren<QAbstractButton*>(nom))
                if (b->isVisibleTo(f))
                    return b;
            return static_cast<QAbstractButton*>(nullptr);
        };
        // When adding, the modes are hidden until an address has been verified. When editing they
        // are there from the start, so this step is skipped.
        if (c.ajout) {
            champ("adresse")->definirTexte("https://a.example/mcp");
            toursDeFeuille();
            ASSERT_TRUE(bouton("verifier"));
            bouton("verifier")->click();
            ASSERT_TRUE(Tests::attendreQue([&] { return modele->verifiee() != nullptr; }));
            toursDeFeuille();
        }
        // Le mode choisi au clavier : sa rangée refaite garde le focus.
        ASSERT_TRUE(bouton("mode:entete"));
        bouton("mode:entete")->setFocus();
        touche(bouton("mode:entete"), Qt::Key_Space, QStringLiteral(" "));
        toursDeFeuille();
        EXPECT_EQ(modele->mode(), QStringLiteral("entete"));
        EXPECT_EQ(QApplication::focusWidget(), bouton("mode:entete"));
        // La tabulation suit l'ordre de la feuille, d'une zone refaite à la suivante.
        for (const char* suivant : c.tabulation) {
            // Tab goes to the widget that really has the focus, so the walk follows the chain as a
            // user would. One broken link makes the next comparison fail at the name where it
            // happened.
            touche(QApplication::focusWidget(), Qt::Key_Tab);
            toursDeFeuille();
            // Each name is looked up as a field first and, failing that, as a button, so the lists
            // can mix the two.
            QWidget* attendu = champ(suivant) ? champ(suivant)->editeur() : bouton(suivant);
            ASSERT_TRUE(attendu) << suivant;
            EXPECT_EQ(QApplication::focusWidget(), attendu) << suivant;
        }
        for (const Frappe& fr : c.frappes) {
            SCOPED_TRACE(fr.champ);
            ASSERT_NO_FATAL_FAILURE(frapperDans(f, QString::fromUtf8(fr.champ), QString::fromUtf8(fr.texte)));
        }
    }
}

// Le mode de la doublure par un en-tête personnalisé : le nom de l'en-tête en
// clair, sa valeur masquée ; tant que la valeur manque, le bouton est grisé et
// dit pourquoi, une lettre suffit à l'allumer. Rendus clair et sombre.
TEST_F(FeuilleServeurMcpTest, unEnTetePersonnaliseSeSaisitMasque) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        serveur.deposer("/serveursMcp/vue",
                        S::vue(J::array(), {{"modes", J::array({{{"mode", "oauth"}, {"libelle", "Connexion OAuth"}},
                                                                J::parse(ServeurLocal::modeDEnTeteMcp())})}})
                            .dump());
        FeuilleModale* f = nullptr;
        FeuilleServeurMcpModele* modele = nullptr;
        std::tie(f, modele) = ouvrirLAjout(ouvrir(aspect));
        ASSERT_TRUE(f && modele);
        f->findChild<SaisieDeFeuille*>("adresse")->definirTexte("https://outils.example.test/mcp");
        // Verification and choice of mode go through the model here, since other tests already
        // cover the keyboard path. This one is about the fields that the mode brings.
        modele->verifier();
        ASSERT_TRUE(Tests::attendreQue([&] { return modele->verifiee() != nullptr; }));
        modele->changerMode("entete");
        toursDeFeuille();
        auto* nom = f->findChild<SaisieDeFeuille*>("champ:entete");
        auto* valeur = f->findChild<SaisieDeFeuille*>("champ:valeur");
        ASSERT_TRUE(nom && valeur);
        EXPECT_EQ(qobject_cast<QLineEdit*>(nom->editeur())->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(qobject_cast<QLineEdit*>(valeur->editeur())->echoMode(), QLineEdit::Password);
        nom->definirTexte("Authorization");
        toursDeFeuille();
        auto* pied = f->findChild<PiedDeFeuille*>();
        ASSERT_TRUE(pied && pied->indication());
        // The header's name has just been filled in, so the phrase shown belongs to the value, the
        // one required field still empty.
        EXPECT_EQ(pied->indication()->text(), "Collez la valeur de l'en-tête.");
        EXPECT_FALSE(pied->boutonConfirmer()->isEnabled());
        valeur->definirTexte("B");
        toursDeFeuille();
        EXPECT_TRUE(pied->boutonConfirmer()->isEnabled());
        // Replaces the single letter with a longer demonstration value, so that the rendered image
        // shows a realistic masked field.
        valeur->definirTexte("Bearer jeton-de-demonstration");
        toursDeFeuille();
        f->resize(Feuilles::largeur(TailleDeFeuille::large), 1000);
        toursDeFeuille();
        Rendus::ecrire(f, "serveur-mcp-entete-" + Rendus::nomAspect(aspect));
    }
}

// Une feuille de modification dont le serveur n'est pas (ou plus) dans la liste
// se montre vide, et se rouvre après sa fermeture ; ouverte, elle perd son
// contenu quand une relecture retire son serveur.
TEST_F(FeuilleServeurMcpTest, uneModificationSansSonServeurSeMontreVide) {
    serveur.deposer("/serveursMcp/vue",
                    S::vue(J::array({S::serveur("s1", {{"nom", "Agenda"}}), S::serveur("s2", {{"nom", "Notes"}})}),
                           {{"modes", modesServis()}})
                        .dump());
    auto* vue = ouvrir(Aspect::clair);
    // The open sheet can keep its frame and change its contents, so emptiness is judged by the
    // type of the dialogue it currently holds and read again at each call.
    const auto vide = [&] { return qobject_cast<FeuilleSansContenu*>(vue->modification()->dialogue()) != nullptr; };
    // The second turn sets exactly the same target as the first. It can open the sheet again
    // because closing it has cleared the target, which the last check of the loop confirms.
    for (int fois = 0; fois < 2; ++fois) {
        vue->aModifier().definir(ServeurVise{"absent", "Absent"});
        toursDeFeuille();
        ASSERT_TRUE(vue->modification()->feuille()) << fois;
        EXPECT_TRUE(vide()) << fois;
        vue->modification()->feuille()->reject();
        toursDeFeuille();
        EXPECT_FALSE(vue->aModifier().valeur()) << fois;
    }

    vue->aModifier().definir(ServeurVise{"s1", "Agenda"});
    toursDeFeuille();
    ASSERT_TRUE(vue->modification()->feuille());
    EXPECT_FALSE(vide());
    // Une autre liste qui garde s1 ne touche pas à la feuille ; une qui le retire la vide.
    VueMesServeurs sans = *vue->ecran().modele().etat().valeur();
    sans.serveurs.removeIf([](const VueMonServeur& s) { return s.id == u"s2"_qs; });
    vue->ecran().modele().publier(sans);
    toursDeFeuille();
    EXPECT_FALSE(vide());
    sans.serveurs.clear();
    vue->ecran().modele().publier(sans);
    toursDeFeuille();
    // The sheet stays open and merely loses its contents, unlike the tools sheet, which closes by
    // itself when its server is withdrawn.
    ASSERT_TRUE(vue->modification()->feuille());
    EXPECT_TRUE(vide());
}
