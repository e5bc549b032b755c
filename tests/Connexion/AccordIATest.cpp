// La porte de l'accord aux fournisseurs d'IA, sans affichage : un seul geste
// à la fois, l'accord refusé qui montre le nouvel écran avec son message, le
// réessai quand le service de l'accord est indisponible, la sortie pendant un
// geste ; le modèle survit à l'écran refait par la racine.

#include "Core/Connexion/AccordIAModele.h"
#include "Core/Connexion/ChoixDEspaceModele.h"
#include "tests/Connexion/BancConnexion.h"

#include <QtCore/QPointer>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

class AccordIATest : public BancConnexion {
protected:
    void SetUp() override {
        BancConnexion::SetUp();
        serveur.deposer("/demo", R"({"accordIA":true})");
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_TRUE(session->etat().est(Genre::accordIA));
        serveur.oublierRequetes();
    }
    J vueServie() const { return J::parse(serveur.lire("/rapports/accordIA/vue")); }
};

TEST_F(AccordIATest, unSeulGesteALaFoisPuisLApplication) {
    AccordIAModele& m = AccordIAModele::pour(*session);
    QPointer<AccordIAModele> ancien(&m);
    EXPECT_EQ(&AccordIAModele::pour(*session), &m);
    EXPECT_EQ(m.vue().titre, QString::fromStdString(vueServie()["titre"]));
    EXPECT_FALSE(m.vue().tiers.isEmpty());
    auto premier = m.agir();
    EXPECT_TRUE(m.enCours());
    auto second = m.agir();
    attendre(std::move(second));
    attendre(std::move(premier));
    EXPECT_EQ(nombre("/api/assistant/me/accord-ia"), 1);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/accord-ia"))["version"], vueServie()["version"]);
    EXPECT_TRUE(session->etat().est(Genre::pret));
    // La porte quittée, son modèle s'en va ; un prochain passage repart de rien.
    ASSERT_TRUE(Tests::attendreQue([&] { return ancien.isNull(); }));
}

TEST_F(AccordIATest, unAccordRefuseMontreLeNouvelEcranEtSonMessage) {
    J nouvelle = vueServie();
    nouvelle["titre"] = "Vos contenus et l'IA, nouvelle version";
    nouvelle["requis"] = true;
    scripter("PUT", "/api/assistant/me/accord-ia", 200, nouvelle.dump());
    AccordIAModele& m = AccordIAModele::pour(*session);
    attendre(m.accepter());
    EXPECT_TRUE(session->etat().est(Genre::accordIA));
    EXPECT_EQ(m.erreur(), u"L'accord n'a pas pu être enregistré. Réessayez."_qs);
    EXPECT_EQ(m.vue().titre, u"Vos contenus et l'IA, nouvelle version"_qs);
    EXPECT_FALSE(m.enCours());
    // L'écran refait par la racine retrouve le même modèle, message compris.
    EXPECT_EQ(&AccordIAModele::pour(*session), &m);

    // Un refus avec un texte : ce texte ; le geste suivant efface d'abord le message.
    scripter("PUT", "/api/assistant/me/accord-ia", 409, R"({"error":"Le texte de l'accord a changé : relisez-le."})",
             300ms);
    auto t = m.accepter();
    EXPECT_EQ(m.erreur(), std::nullopt);
    attendre(std::move(t));
    EXPECT_EQ(m.erreur(), u"Le texte de l'accord a changé : relisez-le."_qs);
}

TEST_F(AccordIATest, indisponibleLeBoutonReessaieEtOuvreLApplication) {
    J vue = vueServie();
    vue["indisponible"] = true;
    serveur.deposer("/rapports/accordIA/vue", vue.dump());
    attendre(session->reessayerLAccordIA());
    AccordIAModele& m = AccordIAModele::pour(*session);
    ASSERT_TRUE(m.vue().indisponible);
    serveur.oublierRequetes();
    // Le service de l'accord revient, et le démarrage n'en porte plus.
    serveur.deposer("/demo", R"({"accordIA":false})");
    attendre(m.agir());
    EXPECT_EQ(nombre("/api/assistant/me/accord-ia"), 0);
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
    EXPECT_TRUE(session->etat().est(Genre::pret));
}

TEST_F(AccordIATest, laSortiePendantUnAccord) {
    scripter("PUT", "/api/assistant/me/accord-ia", 200, {}, 400ms);
    AccordIAModele& m = AccordIAModele::pour(*session);
    QPointer<AccordIAModele> garde(&m);
    auto t = m.accepter();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/accord-ia", 1));
    attendre(seDeconnecter(*session));
    EXPECT_TRUE(session->etat().est(Genre::deconnecte));
    attendre(std::move(t));
    EXPECT_TRUE(session->etat().est(Genre::deconnecte));
    ASSERT_TRUE(Tests::attendreQue([&] { return garde.isNull(); }));
}
