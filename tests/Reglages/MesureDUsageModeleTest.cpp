// La page « Mesure d'usage » contre la doublure : le réglage servi, un
// changement (la valeur que rend le service l'emporte), un changement refusé
// (le texte fixe, la valeur d'avant), un seul à la fois, l'échec de lecture
// avant et après un réglage montré.

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/MesureDUsageModele.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

const std::string cheminMesure = "/api/assistant/me/mesure";

class MesureDUsage_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    static J vue(bool actif) {
        return {{"titre", "Mesure d'usage"},
                {"texte", "Des mesures anonymes."},
                {"actif", actif},
                {"etat", actif ? "Activée" : "Désactivée"},
                {"politiqueUrl", "https://quorel.fr/confidentialite"}};
    }
};

}  // namespace

TEST_F(MesureDUsage_, leReglageServiPuisChange) {
    MesureDUsageModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_TRUE(m.etat().valeur()->actif);
    // Éteindre : le service garde le choix et le rend.
    auto tache = m.basculer(false);
    EXPECT_TRUE(m.enCours());
    // Pendant l'envoi, un autre changement ne part pas.
    attendre(m.basculer(true));
    attendre(std::move(tache));
    EXPECT_EQ(nombre(cheminMesure), 2);
    EXPECT_EQ(corpsDe(derniere(cheminMesure, "PUT")), J({{"actif", false}}));
    EXPECT_FALSE(m.etat().valeur()->actif);
    EXPECT_EQ(m.etat().valeur()->etat, u"Désactivée"_qs);
    EXPECT_FALSE(m.enCours());

    // Le service répond une autre valeur que celle demandée : elle l'emporte, sans erreur.
    serveur.scripter("PUT", cheminMesure, ReponseScriptee{.corps = vue(false).dump()});
    attendre(m.basculer(true));
    EXPECT_FALSE(m.etat().valeur()->actif);
    EXPECT_FALSE(m.erreur());
}

TEST_F(MesureDUsage_, unChangementRefuse) {
    MesureDUsageModele m(*session);
    attendre(m.charger());
    serveur.scripter("PUT", cheminMesure, ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    attendre(m.basculer(false));
    ASSERT_TRUE(m.erreur());
    EXPECT_EQ(*m.erreur(), MesureDUsageModele::nonEnregistre);
    EXPECT_TRUE(m.etat().valeur()->actif);
    EXPECT_FALSE(Toasts::partage().courant());
    // Le changement suivant efface le texte.
    attendre(m.basculer(false));
    EXPECT_FALSE(m.erreur());
    EXPECT_FALSE(m.etat().valeur()->actif);
}

TEST_F(MesureDUsage_, lesEchecsDeLecture) {
    // Une réponse à qui manque un champ ne se lit pas : l'écran d'échec.
    J incomplete = vue(true);
    incomplete.erase("etat");
    serveur.scripter("GET", cheminMesure, ReponseScriptee{.corps = incomplete.dump()});
    MesureDUsageModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Réponse illisible."_qs);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    // Montré, une relecture qui échoue : le réglage reste, le message passe.
    serveur.scripter("GET", cheminMesure, ReponseScriptee{.statut = 503, .corps = R"({"error":"Indisponible."})"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Indisponible."_qs);
}
