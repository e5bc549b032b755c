// La rangée de la bêta contre la doublure : ce qu'elle montre pour chaque vue
// servie, allumer par la feuille d'accord seulement, éteindre tout de suite,
// un refus du compte puis un échec d'une autre sorte (le refus ne colle pas),
// l'effacement des relevés et son échec.
#include "tests/QuiParle/BancQuiParle.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/ReglageBetaModele.h"

namespace {

std::string vue(bool beta, bool proposee, int releves) {
    return std::string(R"({"beta":)") + (beta ? "true" : "false") + R"(,"proposee":)" +
           (proposee ? "true" : "false") + R"(,"niveau":"aucun","releves":{"nombre":)" + std::to_string(releves) +
           R"(,"conservationJours":30}})";
}

std::optional<QString> toast() {
    const auto& m = Toasts::partage().courant();
    if (!m)
        return std::nullopt;
    EXPECT_EQ(m->nature, Toasts::Nature::erreur);
    return m->texte;
}

class ReglageBeta_ : public BancQuiParle {
public:
    void SetUp() override {
        BancQuiParle::SetUp();
        Toasts::partage().fermer();
        connecter(A);
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancQuiParle::TearDown();
    }
};

}  // namespace

TEST_F(ReglageBeta_, ceQueMontreChaqueVueServie) {
    using A_ = ReglageBetaModele::Affichage;
    const QString aucun = u"Bêta active. Aucun relevé conservé au cours des 30 derniers jours."_qs;
    struct Cas {
        const char* nom;
        bool beta, proposee;
        int releves;
        A_ attendu;
    } cas[] = {
        {"non proposée", false, false, 0, A_{}},
        {"non proposée, des relevés", false, false, 3, A_{false, false, std::nullopt, true}},
        {"proposée, éteinte", false, true, 0, A_{true, false, std::nullopt, false}},
        {"proposée, éteinte, des relevés", false, true, 2, A_{true, false, std::nullopt, true}},
        {"inscrite, plus proposée", true, false, 0, A_{true, true, aucun, false}},
        {"inscrite, un relevé", true, true, 1,
         A_{true, true, u"Bêta active. 1 relevé conservé au cours des 30 derniers jours."_qs, true}},
        {"inscrite, douze relevés", true, true, 12,
         A_{true, true, u"Bêta active. 12 relevés conservés au cours des 30 derniers jours."_qs, true}},
    };
    ReglageBetaModele m(*session);
    // Avant la première lecture, rien du tout.
    EXPECT_EQ(m.affichage(), A_{});
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.deposer("/quiParle/beta", vue(c.beta, c.proposee, c.releves));
        attendre(m.charger());
        EXPECT_EQ(m.affichage(), c.attendu);
    }
    // Une lecture qui échoue garde la dernière vue, sans rien dire.
    serveur.scripter("GET", "/api/assistant/me/beta", ReponseScriptee{.statut = 503});
    attendre(m.charger());
    EXPECT_EQ(m.affichage(), cas[std::size(cas) - 1].attendu);
    EXPECT_FALSE(toast());
}

TEST_F(ReglageBeta_, allumerParLaFeuilleEteindreToutDeSuite) {
    serveur.deposer("/quiParle/beta", vue(false, true, 0));
    ReglageBetaModele m(*session);
    attendre(m.charger());
    int feuilles = 0;
    QObject::connect(&m, &ReglageBetaModele::consentementDemande, [&] { ++feuilles; });

    // Allumer demande la feuille, rien ne part ; « Annuler » laisse l'interrupteur éteint.
    attendre(m.basculer(true));
    EXPECT_EQ(feuilles, 1);
    EXPECT_EQ(requetes("/api/assistant/me/beta", "PUT"), 0);
    EXPECT_FALSE(m.affichage().inscrit);

    // « Activer la bêta » : l'interrupteur suit la vue servie.
    attendre(m.activer());
    EXPECT_EQ(requetes("/api/assistant/me/beta", "PUT"), 1);
    EXPECT_TRUE(m.affichage().inscrit);
    EXPECT_TRUE(m.affichage().ligneDEtat);
    EXPECT_FALSE(toast());

    // Éteindre part tout de suite, sans feuille.
    attendre(m.basculer(false));
    EXPECT_EQ(feuilles, 1);
    EXPECT_EQ(requetes("/api/assistant/me/beta", "PUT"), 2);
    EXPECT_FALSE(m.affichage().inscrit);
    EXPECT_FALSE(toast());
}

TEST_F(ReglageBeta_, unRefusDuComptePuisUnAutreEchec) {
    // Non proposée : la doublure refuse l'inscription par un 403.
    serveur.deposer("/quiParle/beta", vue(false, false, 0));
    ReglageBetaModele m(*session);
    attendre(m.charger());
    attendre(m.activer());
    EXPECT_EQ(toast(), ReglageBetaModele::refusAuCompte);
    EXPECT_FALSE(m.affichage().inscrit);

    // L'essai suivant échoue autrement : le texte de la connexion.
    Toasts::partage().fermer();
    serveur.scripter("PUT", "/api/assistant/me/beta", ReponseScriptee{.statut = 503});
    attendre(m.activer());
    EXPECT_EQ(toast(), ReglageBetaModele::nonModifiee);

    // Éteindre qui échoue dit la même chose.
    Toasts::partage().fermer();
    serveur.scripter("PUT", "/api/assistant/me/beta", ReponseScriptee{.statut = 503});
    attendre(m.basculer(false));
    EXPECT_EQ(toast(), ReglageBetaModele::nonModifiee);
}

TEST_F(ReglageBeta_, effacerLesRelevesPuisUnEchec) {
    serveur.deposer("/quiParle/beta", vue(true, true, 4));
    ReglageBetaModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.affichage().effacement);

    // Un échec laisse la vue telle quelle et le dit.
    serveur.scripter("DELETE", "/api/assistant/qui-parle/releves", ReponseScriptee{.statut = 503});
    attendre(m.effacer());
    EXPECT_EQ(toast(), ReglageBetaModele::nonEffaces);
    EXPECT_TRUE(m.affichage().effacement);
    serveur.oublierScripts();

    // Le service rend zéro relevé : la rangée s'en va, l'inscription reste comme il la rend.
    Toasts::partage().fermer();
    attendre(m.effacer());
    EXPECT_EQ(requetes("/api/assistant/qui-parle/releves", "DELETE"), 2);
    EXPECT_FALSE(m.affichage().effacement);
    EXPECT_TRUE(m.affichage().inscrit);
    EXPECT_EQ(m.affichage().ligneDEtat, u"Bêta active. Aucun relevé conservé au cours des 30 derniers jours."_qs);
    EXPECT_FALSE(toast());
}
