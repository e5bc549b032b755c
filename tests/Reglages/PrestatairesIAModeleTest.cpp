// La page « Prestataires d'IA » contre la doublure : la copie du démarrage
// montrée tout de suite puis remplacée par la fraîche, l'échec avant et après
// un accord montré, le retrait (un seul pour deux demandes) qui ramène à
// l'étape de l'accord, et son échec dans la ligne d'erreur.

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/PrestatairesIAModele.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;
using Genre = Session::Etat::Genre;

namespace {

const std::string chemin = "/api/assistant/me/accord-ia";

J vueServie(const char* titre) {
    return {{"requis", true},
            {"version", "2026-01"},
            {"titre", titre},
            {"intro", "Vos contenus passent par ces prestataires."},
            {"tiers", J::array({{{"id", "p"}, {"nom", "Prestataire"}}})},
            {"politiqueUrl", "https://quorel.fr/confidentialite"}};
}

class PrestatairesIA : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // L'accord servi par la doublure, donné par Zoé le 3 mars.
    void deposerAccord() {
        serveur.deposer("/rapports",
                        J{{"accordIA",
                           {{"vue", vueServie("Fraîche")},
                            {"acceptations", {{idCompte, {{"version", "2026-01"}, {"le", "2026-03-03T09:00:00Z"}}}}}}}}
                            .dump());
    }
    // Le démarrage porte une copie de l'accord, déjà donné.
    void connecterAvecCopie() {
        J copie = vueServie("Copie du démarrage");
        copie["requis"] = false;
        copie["accepteLe"] = "2026-03-03T09:00:00Z";
        scripterDemarrage(200, demarrageAvec({{"accordIA", copie}}));
        connecter();
        serveur.oublierRequetes();
    }
};

}  // namespace

TEST_F(PrestatairesIA, laCopieDuDemarragePuisLaFraiche) {
    deposerAccord();
    connecterAvecCopie();
    PrestatairesIAModele m(*session);
    auto tache = m.charger();
    // Sans squelette : la copie du démarrage, avant toute réponse.
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(m.etat().valeur()->titre, u"Copie du démarrage"_qs);
    attendre(std::move(tache));
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(m.etat().valeur()->titre, u"Fraîche"_qs);
    EXPECT_EQ(m.etat().valeur()->phraseDAccord(), std::optional(u"Accord donné le 3 mars 2026."_qs));
    // La session garde la fraîche, et reste prête.
    ASSERT_TRUE(session->boot() && session->boot()->accordIA);
    EXPECT_EQ(session->boot()->accordIA->titre, u"Fraîche"_qs);
    EXPECT_EQ(session->etat().genre, Genre::pret);

    // Une relecture qui échoue garde l'accord montré et le dit en message.
    serveur.scripter("GET", chemin, ReponseScriptee{.statut = 503, .corps = R"({"error":"Service indisponible."})"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Service indisponible."_qs);
}

TEST_F(PrestatairesIA, sansCopieUnEchecRemplitLEcran) {
    connecter();
    serveur.scripter("GET", chemin, ReponseScriptee{.statut = 503, .corps = R"({"error":"Service indisponible."})"});
    PrestatairesIAModele m(*session);
    auto tache = m.charger();
    EXPECT_TRUE(m.etat().estEnCours());
    attendre(std::move(tache));
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Service indisponible."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(PrestatairesIA, leRetraitRameneALEtapeDeLAccord) {
    deposerAccord();
    connecterAvecCopie();
    PrestatairesIAModele m(*session);
    attendre(m.charger());
    // Deux demandes de suite : un seul retrait part.
    auto premier = m.retirer();
    EXPECT_TRUE(m.retraitEnCours());
    auto second = m.retirer();
    attendre(std::move(premier));
    attendre(std::move(second));
    EXPECT_EQ(nombre(chemin), 2);  // la lecture, puis un seul retrait
    EXPECT_EQ(corpsDe(derniere(chemin, "PUT")), J({{"accepter", false}}));
    EXPECT_FALSE(m.retraitEnCours());
    EXPECT_FALSE(m.erreur());
    // La réponse redemande l'accord : la session revient à l'étape de l'accord.
    EXPECT_EQ(session->etat().genre, Genre::accordIA);
}

TEST_F(PrestatairesIA, unRetraitRefuseSeDitDansLaLigne) {
    deposerAccord();
    connecterAvecCopie();
    PrestatairesIAModele m(*session);
    attendre(m.charger());
    serveur.scripter("PUT", chemin, ReponseScriptee{.statut = 500, .corps = R"({"error":"Le retrait a échoué."})"});
    attendre(m.retirer());
    ASSERT_TRUE(m.erreur());
    EXPECT_EQ(*m.erreur(), u"Le retrait a échoué."_qs);
    EXPECT_FALSE(m.retraitEnCours());
    EXPECT_EQ(session->etat().genre, Genre::pret);
}
