// Les facettes de la recherche de documents contre la doublure : le corps
// vide, l'échec avant et après des facettes montrées ; les choix et les
// filtres qu'ils donnent ; la facette déployée ; les textes de l'état vide.
#include "Core/Apparence/Toasts.h"
#include "Core/Json/Json.h"
#include "Core/Recherche/FiltresDeRecherche.h"
#include "tests/Recherche/BancRecherche.h"

namespace {

const std::string cheminFacettes = "/api/assistant/facets";

class FiltresDeRechercheTest : public Tests::BancRecherche {
protected:
    void SetUp() override {
        BancRecherche::SetUp();
        deposerFacettes();
        Toasts::partage().fermer();
    }
};

FacettesRecherche lire(const char* json) {
    FacettesRecherche f;
    Json::decoder(Json::Valeur::parse(json), f);
    return f;
}

}  // namespace

TEST_F(FiltresDeRechercheTest, ChargementEtEchecs) {
    FiltresDeRecherche filtres(api.get());
    EXPECT_TRUE(filtres.etat().estEnCours());
    // Un échec avant toute facette : l'écran d'échec, sans message passager.
    serveur.scripter("POST", cheminFacettes, ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    Tests::attendre(filtres.charger());
    ASSERT_TRUE(filtres.etat().message());
    EXPECT_FALSE(Toasts::partage().courant());
    // Le nouvel essai : le corps est un objet vide ; les facettes de la doublure.
    Tests::attendre(filtres.charger());
    ASSERT_TRUE(filtres.etat().valeur());
    EXPECT_EQ(serveur.requetes().back().corps, "{}");
    const auto& f = *filtres.etat().valeur();
    ASSERT_EQ(f.shared.size(), 1);
    EXPECT_EQ(f.shared[0].key, u"nature"_qs);
    EXPECT_EQ(f.shared[0].values, (QList<FacettesRecherche::Facette::Valeur>{{u"Rapport"_qs, 2}, {u"Contrat"_qs, 1}}));
    ASSERT_EQ(f.others.size(), 1);
    EXPECT_EQ(f.others[0].key, u"annee"_qs);
    // Un échec sur des facettes montrées : elles restent, le message passe en toast.
    serveur.scripter("POST", cheminFacettes, ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    Tests::attendre(filtres.charger());
    ASSERT_TRUE(filtres.etat().valeur());
    EXPECT_EQ(filtres.etat().valeur()->shared.size(), 1);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    Toasts::partage().fermer();
}

TEST(FiltresDeRecherche, ChoixFiltresEtDeploiement) {
    FiltresDeRecherche filtres(nullptr);
    EXPECT_FALSE(filtres.libelleToutEffacer());
    EXPECT_TRUE(filtres.filtresDeRequete().isEmpty());
    filtres.basculer(u"nature"_qs, u"Rapport"_qs);
    filtres.basculer(u"nature"_qs, u"Contrat"_qs);
    filtres.basculer(u"annee"_qs, u"2023"_qs);
    EXPECT_TRUE(filtres.actif(u"nature"_qs, u"Contrat"_qs));
    EXPECT_FALSE(filtres.actif(u"annee"_qs, u"Contrat"_qs));
    EXPECT_EQ(filtres.libelleToutEffacer(), u"Tout effacer (3)"_qs);
    const auto groupes = filtres.filtresDeRequete();
    EXPECT_EQ(groupes, (QList<FiltreFacette>{{u"nature"_qs, u"in"_qs, {u"Rapport"_qs, u"Contrat"_qs}},
                                             {u"annee"_qs, u"in"_qs, {u"2023"_qs}}}));
    Json::Valeur ecrit;
    Json::encoder(ecrit, groupes);
    EXPECT_EQ(
        ecrit,
        Json::Valeur::parse(
            R"([{"key":"nature","op":"in","value":["Rapport","Contrat"]},{"key":"annee","op":"in","value":["2023"]}])"));
    // Choisir encore Rapport le retire ; l'ordre des autres reste.
    filtres.basculer(u"nature"_qs, u"Rapport"_qs);
    EXPECT_EQ(filtres.filtres(), (QList<ChoixFacette>{{u"nature"_qs, u"Contrat"_qs}, {u"annee"_qs, u"2023"_qs}}));
    filtres.toutEffacer();
    EXPECT_TRUE(filtres.filtres().isEmpty());
    EXPECT_FALSE(filtres.libelleToutEffacer());

    // Une facette déployée au plus ; la rouvrir la replie.
    filtres.deployer(u"nature"_qs);
    EXPECT_EQ(filtres.deployee(), u"nature"_qs);
    filtres.deployer(u"annee"_qs);
    EXPECT_EQ(filtres.deployee(), u"annee"_qs);
    filtres.deployer(u"annee"_qs);
    EXPECT_FALSE(filtres.deployee());
    filtres.deployer(u"nature"_qs);
    filtres.replierTout();
    EXPECT_FALSE(filtres.deployee());
}

TEST(FiltresDeRecherche, LesFacettesCochablesEtLEtatVide) {
    struct Cas {
        const char* json;
        int partagees, specifiques;
        std::optional<QString> vide;
    } cas[] = {
        {R"({"shared":[{"key":"a","values":[{"value":"x"}]},{"key":"b","values":[{"value":"y","count":2}]}],
             "others":[{"key":"n","type":"number"}]})",
         2, 0, std::nullopt},
        {R"({"shared":[{"key":"d","type":"date"}],"others":[{"key":"n","type":"number"}]})", 0, 0,
         FiltresDeRecherche::sansValeurs},
        {R"({"shared":[],"others":[]})", 0, 0, FiltresDeRecherche::aucuneFacette},
        {R"({})", 0, 0, FiltresDeRecherche::aucuneFacette},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        const auto f = lire(c.json);
        EXPECT_EQ(FiltresDeRecherche::cochables(f.shared).size(), c.partagees);
        EXPECT_EQ(FiltresDeRecherche::cochables(f.others).size(), c.specifiques);
        EXPECT_EQ(FiltresDeRecherche::texteVide(f), c.vide);
    }
    // Une valeur sans nombre lit 0.
    EXPECT_EQ(lire(R"({"shared":[{"key":"a","values":[{"value":"x"}]}]})").shared[0].values[0].count, 0);
}
