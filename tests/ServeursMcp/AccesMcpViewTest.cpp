// La page de l'accès des clients d'IA extérieurs, hors écran, contre la
// doublure : l'accès fermé, les adresses absentes, la copie (l'adresse à clé
// marquée secrète), la régénération confirmée au clavier, une lecture partie
// avant elle qui ne remontre pas la clé morte, son échec ; rendus.

#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/ServeursMcpView/AccesMcpView.h"
#include "UI/Theme.h"
#include "tests/ServeursMcp/BancServeursMcp.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

// Three rounds rather than one, because handling an event can post others that a single pass may
// leave queued. It does not wait for a delay or a reply; for those the tests use attendreQue() or
// attendre().
void tourne() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The match is on the exact, whole text. isVisibleTo(racine) ignores whether the ancestors of
// racine are shown, so a hidden label inside the page is rejected without depending on the window
// itself.
bool affiche(QWidget* racine, const QString& texte) {
    const auto textes = racine->findChildren<Texte*>();
    return std::any_of(textes.begin(), textes.end(),
                       [&](const Texte* t) { return t->text() == texte && t->isVisibleTo(racine); });
}

}  // namespace

// Each test starts from an open access with both addresses, the keyed one ending in cle_1. A test
// wanting another answer calls deposerAcces() before ouvrir(), since ouvrir() waits for the page
// to hold a loaded value.
class AccesMcpViewTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        Theme::definirMouvementReduit(true);
        // The clipboard double is a member of the fixture and is installed by address, so
        // TearDown() has to uninstall it before the fixture goes away.
        Plateforme::PressePapiers::installer(&presse);
        deposerAcces({{"enabled", true}, {"url", "https://mcp.quorel.test/u/cle_1"},
                      {"serverUrl", "https://mcp.quorel.test/mcp"}});
    }
    // Reverse order of the setup: the window is destroyed first, while the session its view was
    // built on and the clipboard are still in place, and the base teardown comes last.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Plateforme::PressePapiers::installer(nullptr);
        Theme::definirMouvementReduit(false);
        BancServeursMcp::TearDown();
    }
    void deposerAcces(const J& acces) { serveur.deposer("/serveursMcp/acces", acces.dump()); }
    // Returns a pointer into the window held by fenetre: it must not be used after the next
    // ouvrir() or after TearDown(), which both destroy that window.
    AccesMcpView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new AccesMcpView(*session);
        l->addWidget(new PileDeNavigation(vue), 1);
        fenetre->resize(760, 900);
        fenetre->show();
        tourne();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a timeout the view is still returned, with the failure recorded.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        tourne();
        // processEvents() does not by itself guarantee that deleteLater() is carried out. Without
        // this flush, widgets replaced when the value arrived could still be found by affiche().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    Plateforme::PressePapiersEnMemoire presse;
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(AccesMcpViewTest, lesAdressesPresentesOuAbsentes) {
    // The three booleans say which buttons must exist, a null accessor meaning that the button is
    // absent. The second case carries a url with enabled at false: the flag wins, and no button is
    // built.
    const struct {
        const char* nom;
        J acces;
        bool serveur, cle, regenerer;
        QString texte;
    } cas[] = {
        {"fermé", J::object(), false, false, false, "L'organisation n'a pas ouvert l'accès MCP."},
        {"fermé explicitement", {{"enabled", false}, {"url", "https://x/u/k"}}, false, false, false,
         "L'organisation n'a pas ouvert l'accès MCP."},
        {"sans adresse du serveur", {{"enabled", true}, {"url", "https://x/u/k"}}, false, true, true, "https://x/u/k"},
        {"sans adresse à clé", {{"enabled", true}, {"serverUrl", "https://x/mcp"}}, true, false, true,
         "L'URL avec clé n'a pas pu être préparée. Régénérez-la pour en obtenir une."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        deposerAcces(c.acces);
        auto* vue = ouvrir();
        EXPECT_EQ(vue->copierServeur() != nullptr, c.serveur);
        EXPECT_EQ(vue->copierCle() != nullptr, c.cle);
        EXPECT_EQ(vue->regenerer() != nullptr, c.regenerer);
        EXPECT_TRUE(affiche(vue, c.texte));
    }
}

// The plain address is copied first, so the secret flag is seen going from false to true and
// cannot be a leftover of the keyed copy.
TEST_F(AccesMcpViewTest, laCopieDeLAdresseACleEstMarqueeSecrete) {
    auto* vue = ouvrir();
    ASSERT_TRUE(vue->copierServeur());
    vue->copierServeur()->click();
    EXPECT_EQ(presse.texte(), QString("https://mcp.quorel.test/mcp"));
    EXPECT_FALSE(presse.secret());
    vue->copierCle()->click();
    EXPECT_EQ(presse.texte(), QString("https://mcp.quorel.test/u/cle_1"));
    EXPECT_TRUE(presse.secret());
}

TEST_F(AccesMcpViewTest, laRegenerationConfirmeeEtUneLectureDepassee) {
    auto* vue = ouvrir();
    // Une lecture lente rend l'ancienne clé, après la régénération.
    ReponseScriptee ancienne;
    ancienne.corps = J{{"enabled", true}, {"url", "https://mcp.quorel.test/u/cle_1"}}.dump();
    ancienne.delai = 500ms;
    serveur.scripter("GET", "/api/assistant/me/mcp", ancienne);
    auto lente = vue->modele().charger();
    // The opening read is request 1 and the slow one request 2. Waiting for it to reach the server
    // ensures that it left before the regeneration, which is the order under test.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/mcp", 2));

    vue->regenerer()->click();
    tourne();
    ASSERT_TRUE(vue->confirmation()->feuille());
    Rendus::ecrire(vue->confirmation()->feuille(), "acces-mcp-regeneration-clair");
    Tests::touche(vue->confirmation()->feuille(), Qt::Key_Return);
    // Both conditions are needed: the regeneration has ended and a value is there to be
    // dereferenced on the next line.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().regenerationEnCours() && vue->modele().etat().valeur(); }));
    const QString neuve = *vue->modele().etat().valeur()->url;
    EXPECT_NE(neuve, "https://mcp.quorel.test/u/cle_1");
    // Waiting for the slow read here makes sure that its answer, with cle_1, has come in before
    // the address is compared again.
    attendre(std::move(lente));
    EXPECT_EQ(vue->modele().etat().valeur()->url, neuve);
    tourne();
    EXPECT_TRUE(affiche(vue, neuve));
}

TEST_F(AccesMcpViewTest, uneRegenerationEchoueeDitSonMessageEtRelit) {
    auto* vue = ouvrir();
    scripter("POST", "/api/assistant/me/mcp", 500, R"({"error":"Panne."})");
    // The opening read is forgotten, so the 2 expected below are the failed POST and the read that
    // follows it. The value must survive the failure.
    serveur.oublierRequetes();
    attendre(vue->modele().regenerer());
    EXPECT_EQ(textes(), QStringList{"Panne."});
    EXPECT_EQ(nombre("/api/assistant/me/mcp"), 2);
    EXPECT_TRUE(vue->modele().etat().valeur());
    EXPECT_FALSE(vue->modele().regenerationEnCours());
}

TEST_F(AccesMcpViewTest, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // The aspect is given to the window when it is built, hence a new window for each one.
        ouvrir(aspect);
        Rendus::ecrire(fenetre.get(), "acces-mcp-" + Rendus::nomAspect(aspect));
    }
}
