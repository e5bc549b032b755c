// La page « Mesure d'usage » à l'écran, hors écran, contre la doublure :
// l'interrupteur suit la réponse du service, éteint pendant l'envoi ; un refus
// montre le texte fixe sous la carte ; une politique illisible ne donne pas de
// lien ; rendus.

#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/MesureDUsageView/MesureDUsageView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

// Checks that the usage measurement page shows what the service answers and not what the user
// clicked. Each test scripts replies on the server double, opens the view through ouvrir and
// compares the switch, the error text and the link with the model's state. The model changes first
// and the widgets are read after events have run, so the waits on the model are followed by
// processEvents.
class MesureDUsageViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        // The view was built on *session, so it's destroyed with its sheet before the session
        // bench is taken down.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    MesureDUsageView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new MesureDUsageView(*session);
        Tests::poserLEcran(*fenetre, vue, {720, 640});
        // The switch row is null until a setting has been loaded, so its presence marks the end of
        // the first read.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->bascule() != nullptr; }));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(MesureDUsageViewTest, linterrupteurSuitLeService) {
    auto* vue = ouvrir();
    EXPECT_TRUE(vue->bascule()->interrupteur()->actif());
    EXPECT_NE(vue->charge()->vue()->findChild<Lien*>(u"politique"_qs), nullptr);
    Rendus::ecrire(fenetre.get(), u"reglages-mesure-clair"_qs);
    // Un envoi lent : la rangée est éteinte pendant qu'il part.
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    // The 400 ms delay keeps the request in flight long enough to see the row disabled; the wait
    // below allows 3000 ms for it to end.
    lente.delai = std::chrono::milliseconds(400);
    serveur.scripter("PUT", "/api/assistant/me/mesure", lente);
    vue->bascule()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().enCours(); }));
    QApplication::processEvents();
    EXPECT_FALSE(vue->bascule()->isEnabled());
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().enCours(); }, 3000));
    QApplication::processEvents();
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());
    EXPECT_TRUE(vue->bascule()->isEnabled());

    // Un refus : le texte fixe sous la carte, l'interrupteur à sa valeur d'avant.
    serveur.scripter("PUT", "/api/assistant/me/mesure",
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    // The setting is off by now, so this click asks for on; with the 500 reply the switch must
    // still read off.
    vue->bascule()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().erreur().has_value(); }));
    QApplication::processEvents();
    auto* erreur = vue->charge()->vue()->findChild<MessageErreur*>(u"erreur"_qs);
    ASSERT_NE(erreur, nullptr);
    EXPECT_EQ(erreur->texte()->text(), MesureDUsageModele::nonEnregistre);
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());
    vue = ouvrir(Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"reglages-mesure-sombre"_qs);
}

TEST_F(MesureDUsageViewTest, unePolitiqueIllisibleNeDonnePasDeLien) {
    for (const char* adresse : {"", "ftp://quorel.fr/x", "https://"}) {
        nlohmann::ordered_json v = {{"titre", "Mesure d'usage"}, {"texte", "Des mesures."}, {"actif", true},
                                    {"etat", "Activée"},         {"politiqueUrl", adresse}};
        // Scripted before ouvrir because the view reads the setting as it opens. The other fields
        // are valid, so the page must still load and lose only its link.
        serveur.scripter("GET", "/api/assistant/me/mesure", ReponseScriptee{.corps = v.dump()});
        auto* vue = ouvrir();
        // The address is added to the message because a failure in a loop wouldn't say which case
        // it was.
        EXPECT_EQ(vue->charge()->vue()->findChild<Lien*>(u"politique"_qs), nullptr) << adresse;
    }
}
