// La rangée de la bêta à l'écran, hors écran, contre la doublure : rien avant
// la première vue ; allumer ouvre la feuille d'accord (« Annuler » n'envoie
// rien, « Activer la bêta » envoie et la ferme) ; l'effacement confirmé ôte
// sa rangée ; rendus.

#include "Core/Apparence/Toasts.h"
#include "Core/QuiParle/EtatBeta.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/ReglageBetaVue/ReglageBetaVue.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

// Beta offered but off, with two records kept for 30 days. These two numbers come back in the
// state line once the beta is on.
const char* const proposeeDeuxReleves =
    R"({"beta":false,"proposee":true,"niveau":"aucun","releves":{"nombre":2,"conservationJours":30}})";

// Shows the beta row inside a card, as a page of an offscreen window, and counts the requests it
// causes.
class ReglageBetaVueTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        // The beta state is shared by the process. Forgetting it before and after each test makes
        // the row start with no view and wait for the one served.
        EtatBeta::partage().oublier();
        Toasts::partage().fermer();
        connecter();
    }
    void TearDown() override {
        // The row is destroyed before the shared states are reset and the session closed, since it
        // was built on that session.
        fenetre.reset();
        QApplication::processEvents();
        EtatBeta::partage().oublier();
        Toasts::partage().fermer();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Destroys the previous window, so any row obtained from an earlier call must be replaced by
    // the returned one.
    ReglageBetaVue* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(16, 16, 16, 16);
        auto* carte = new Carte(std::nullopt, false, page);
        auto* vue = new ReglageBetaVue(*session, carte);
        carte->contenu()->addWidget(vue);
        // An empty alignment lets the content take the full width of the card, which the row's
        // wrapped text depends on.
        carte->contenu()->setAlignment(Qt::Alignment());
        l->addWidget(carte);
        // The stretch absorbs the spare height, so the row keeps its own height and the height
        // checks mean something.
        l->addStretch();
        Tests::poserLEcran(*fenetre, page, {640, 420});
        return vue;
    }
    // Path and method must both match; each matching request adds 1, any other adds 0.
    int requetes(const std::string& chemin, const std::string& methode) const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.chemin == chemin && r.methode == methode;
        return n;
    }
    int puts() const { return requetes("/api/assistant/me/beta", "PUT"); }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(ReglageBetaVueTest, allumerParLaFeuilleDAccord) {
    // Rien servi encore : la rangée ne montre rien, pas même un séparateur.
    serveur.scripter("GET", "/api/assistant/me/beta", ReponseScriptee{.statut = 503});
    auto* vue = ouvrir();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/beta", 1));
    // A request seen by the double does not mean its answer has been handled. Without these turns,
    // the checks for absence would pass before the 503 had any effect.
    laisserTourner();
    EXPECT_EQ(vue->findChild<Separateur*>(), nullptr);
    EXPECT_EQ(vue->bascule(), nullptr);
    EXPECT_EQ(vue->effacement(), nullptr);
    // Zero height means the empty row leaves no gap in the card.
    EXPECT_EQ(vue->height(), 0);

    serveur.deposer("/quiParle/beta", proposeeDeuxReleves);
    vue = ouvrir();
    // The switch exists only once a view has been received, so its appearance marks the end of the
    // read.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->bascule() != nullptr; }));
    QApplication::processEvents();
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());
    // The state line is tied to an active beta, while erasing is offered as soon as there are
    // records, even with the beta off.
    EXPECT_EQ(vue->ligneDEtat(), nullptr);
    ASSERT_NE(vue->effacement(), nullptr);
    // La note passe à la ligne : la rangée grandit avec elle.
    EXPECT_EQ(vue->bascule()->height(), vue->bascule()->heightForWidth(vue->bascule()->width()));
    Rendus::ecrire(fenetre.get(), u"reglages-beta-clair"_qs);

    // Allumer : la feuille d'accord, rien ne part ; « Annuler » laisse l'interrupteur éteint.
    vue->bascule()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->consentement() != nullptr; }));
    auto* feuille = qobject_cast<FeuilleQuorel*>(vue->consentement());
    ASSERT_NE(feuille, nullptr);
    // A lower bound, so the agreement can gain paragraphs without breaking the test.
    EXPECT_GE(feuille->findChildren<Texte*>().size(), 5);
    EXPECT_TRUE(feuille->aLaMoyenne()) << "la feuille s'ouvre à la hauteur moyenne";
    Rendus::ecrire(feuille, u"reglages-beta-accord-clair"_qs);
    // The dark aspect is imposed on the sheet alone for one rendering, then put back before the
    // test goes on.
    Theme::imposerAspect(feuille, Aspect::sombre);
    Rendus::ecrire(feuille, u"reglages-beta-accord-sombre"_qs);
    Theme::imposerAspect(feuille, Aspect::clair);
    feuille->pied()->boutonAnnuler()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->consentement() == nullptr; }));
    // Checked after the sheet has closed, so a request sent on closing would be counted too.
    EXPECT_EQ(puts(), 0);
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());

    // « Activer la bêta » : la feuille se ferme, l'interrupteur suit la vue servie.
    vue->bascule()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->consentement() != nullptr; }));
    qobject_cast<FeuilleQuorel*>(vue->consentement())->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->consentement() == nullptr; }));
    // The sheet closing and the new view arriving are two separate events, each with its own wait.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ligneDEtat() != nullptr; }));
    QApplication::processEvents();
    // Exactly one over both openings: the cancelled one contributed nothing and the confirmed one
    // was not sent twice.
    EXPECT_EQ(puts(), 1);
    EXPECT_TRUE(vue->bascule()->interrupteur()->actif());
    // With the served values 2 and 30, the sentence reads "2 relevés" and "30 derniers jours". The
    // accessor returns a more general type, hence the cast.
    EXPECT_EQ(static_cast<Texte*>(vue->ligneDEtat())->text(),
              u"Bêta active. 2 relevés conservés au cours des 30 derniers jours."_qs);
    // A successful activation is told by the row itself, without a toast.
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(ReglageBetaVueTest, effacerApresConfirmation) {
    serveur.deposer("/quiParle/beta", proposeeDeuxReleves);
    auto* vue = ouvrir(Aspect::sombre);
    // The erase row appears because the served view counts two records; the beta itself is off.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->effacement() != nullptr; }));
    QApplication::processEvents();
    Rendus::ecrire(fenetre.get(), u"reglages-beta-sombre"_qs);

    vue->effacement()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->confirmationDEffacement() != nullptr; }));
    auto* confirmation = qobject_cast<FeuilleDeDialogue*>(vue->confirmationDEffacement());
    ASSERT_NE(confirmation, nullptr);
    // The confirm button must look destructive, since it erases the records.
    EXPECT_EQ(confirmation->pied()->boutonConfirmer()->allure(), AllureBoutonFeuille::destructif);
    confirmation->pied()->boutonConfirmer()->click();
    // The row disappears once nothing is left to erase, which shows that the view followed the
    // deletion.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->effacement() == nullptr; }));
    EXPECT_EQ(requetes("/api/assistant/qui-parle/releves", "DELETE"), 1);
    // L'inscription reste comme le service la rend.
    ASSERT_NE(vue->bascule(), nullptr);
    // Erasing records leaves the enrolment alone: it was off in the served view and stays off.
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());
}
