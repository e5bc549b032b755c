// « Mes préférences », sans affichage, contre la doublure : la consigne
// envoyée telle quelle, une lecture qui garde la consigne tapée et non
// enregistrée, une frappe pendant l'enregistrement (la référence est le texte
// envoyé), un second enregistrement qui attend le premier, une charte
// illisible qui n'empêche rien, une consigne illisible qui échoue.

#include "Core/Apparence/Toasts.h"
#include "Core/Preferences/PreferencesModele.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
const std::string cheminPrompt = "/api/assistant/me/prompt";
}

class PreferencesTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        Toasts::partage().fermer();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    std::vector<std::string> ecritures() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminPrompt && q.methode == "PUT")
                r.push_back(q.corps);
        return r;
    }
};

TEST_F(PreferencesTest, lEnregistrementEtLaLectureQuiGardeLaFrappe) {
    PreferencesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_TRUE(m.charte());
    EXPECT_FALSE(m.modifie());
    m.definirPrompt(m.prompt() + u' ');
    EXPECT_TRUE(m.modifie());
    m.definirPrompt(QString());
    m.enregistrerPrompt();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.enregistre(); }));
    EXPECT_EQ(ecritures().back(), R"({"prompt":""})");
    EXPECT_FALSE(m.modifie());

    // Une relecture (après une charte enregistrée) garde la consigne tapée et non enregistrée.
    m.definirPrompt(u"Réponds en trois phrases."_qs);
    attendre(m.charger());
    EXPECT_EQ(m.prompt(), u"Réponds en trois phrases."_qs);
    EXPECT_EQ(m.promptInitial(), u""_qs);
    EXPECT_TRUE(m.modifie());
    EXPECT_TRUE(m.enregistre());
}

// Revenir sur l'écran retrouve la consigne tapée et pas enregistrée ; elle part
// une fois enregistrée, quand le service sert un autre texte, ou à la sortie.
TEST_F(PreferencesTest, laConsigneTapeeSurvitAuRetourEnArriere) {
    const auto rouvrir = [&] {
        auto m = std::make_unique<PreferencesModele>(*session);
        attendre(m->charger());
        return m;
    };
    {
        auto m = rouvrir();
        m->definirPrompt(u"Réponds en trois phrases."_qs);
    }
    {
        auto m = rouvrir();
        EXPECT_EQ(m->prompt(), u"Réponds en trois phrases."_qs);
        EXPECT_EQ(m->promptInitial(), u""_qs);
        EXPECT_TRUE(m->modifie());
        m->enregistrerPrompt();
        ASSERT_TRUE(Tests::attendreQue([&] { return m->enregistre(); }));
    }
    {
        auto m = rouvrir();
        EXPECT_FALSE(m->modifie());
        m->definirPrompt(u"Tutoie-moi."_qs);
    }
    // Écrit ailleurs entre-temps : le texte servi l'emporte.
    serveur.deposer("/personnalites/" + serveur.idCompte(email) + "/prompt", R"("Vouvoie-moi.")");
    {
        auto m = rouvrir();
        EXPECT_EQ(m->prompt(), u"Vouvoie-moi."_qs);
        EXPECT_FALSE(m->modifie());
        m->definirPrompt(u"Sois bref."_qs);
    }
    attendre(session->deconnexion());
    connecter();
    EXPECT_EQ(rouvrir()->prompt(), u"Vouvoie-moi."_qs);
}

TEST_F(PreferencesTest, laFrappePendantLEnvoiEtLeSecondEnregistrement) {
    PreferencesModele m(*session);
    attendre(m.charger());
    ReponseScriptee lente;
    lente.delai = 300ms;
    lente.garderLaReponse = true;
    serveur.scripter("PUT", cheminPrompt, lente);
    m.definirPrompt(u"Un"_qs);
    m.enregistrerPrompt();
    ASSERT_TRUE(attendreRequetes(cheminPrompt, 2));  // la lecture et le premier envoi
    m.definirPrompt(u"Un, deux"_qs);
    m.enregistrerPrompt();
    laisserTourner(100);
    EXPECT_EQ(ecritures().size(), 1u);  // le second attend le premier
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 2; }));
    EXPECT_EQ(ecritures(), (std::vector<std::string>{R"({"prompt":"Un"})", R"({"prompt":"Un, deux"})"}));
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    EXPECT_EQ(m.promptInitial(), u"Un, deux"_qs);
    EXPECT_FALSE(m.modifie());

    // Une frappe pendant un envoi seul : la référence est le texte parti, « Enregistrer » reste.
    serveur.scripter("PUT", cheminPrompt, lente);
    m.definirPrompt(u"Trois"_qs);
    m.enregistrerPrompt();
    ASSERT_TRUE(attendreRequetes(cheminPrompt, 4));
    m.definirPrompt(u"Trois, quatre"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    EXPECT_EQ(m.promptInitial(), u"Trois"_qs);
    EXPECT_TRUE(m.modifie());
}

TEST_F(PreferencesTest, uneCharteIllisibleNEmpecheRienUneConsigneIllisibleEchoue) {
    ReponseScriptee panne;
    panne.statut = 500;
    serveur.scripter("GET", "/api/assistant/me/livrables", panne);
    PreferencesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_FALSE(m.charte());

    serveur.scripter("GET", cheminPrompt, panne);
    PreferencesModele n(*session);
    attendre(n.charger());
    ASSERT_TRUE(n.etat().message());
    EXPECT_EQ(*n.etat().message(), u"Erreur 500"_qs);
    attendre(n.charger());
    EXPECT_TRUE(n.etat().valeur());
}
