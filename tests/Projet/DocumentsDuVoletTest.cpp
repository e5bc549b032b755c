// La page « Documents » du volet contre la doublure, avec des pages plus
// petites que le projet : la suite ajoutée dans l'ordre, une seule suite à
// la fois (deux clics, une requête), le lien de part et d'autre du total, le
// retrait qui compte un changement, et un retrait refusé qui laisse la carte.

#include "Core/Projet/DocumentsDuVolet.h"
#include "Core/Projet/ProjetModele.h"
#include "tests/Projets/BancProjets.h"

using J = nlohmann::ordered_json;
using N = Toasts::Nature;

class DocumentsDuVoletTest : public BancProjets {
protected:
    void SetUp() override {
        BancProjets::SetUp();
        J p = projet("p1", "Salon", {{"isMember", true}});
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
        attendre(ProjetModele(*session, "p1").recharger());
        serveur.deposer("/projetsReglages", J{{"taillePage", 2}}.dump());
    }
    void deposerDocuments(int n) {
        J d = J::array();
        for (int i = 0; i < n; ++i)
            d.push_back({{"id", "d" + std::to_string(i)}, {"filename", "doc" + std::to_string(i) + ".md"},
                         {"status", i == 1 ? "processing" : "ready"}, {"createdAt", "2026-01-01"}, {"title", "D"},
                         {"text", "x"}});
        serveur.deposer("/projetsContenu/p1/documents", d.dump());
    }
    static QStringList ids(const DocumentsDuVolet& p) {
        QStringList l;
        for (const auto& d : p.items())
            l << d.id;
        return l;
    }
    const std::string chemin = "/api/assistant/projets/p1/documents";
};

TEST_F(DocumentsDuVoletTest, laSuiteSeLitUneFoisEtSAjouteDansLOrdre) {
    deposerDocuments(3);
    DocumentsDuVolet page(*session, "p1", nullptr);
    EXPECT_TRUE(page.etat().estEnCours());
    attendre(page.charger());
    EXPECT_EQ(ids(page), (QStringList{"d0", "d1"}));
    EXPECT_EQ(page.aide(), QString("3 documents"));
    EXPECT_EQ(page.lienDeSuite(), QString("Charger la suite (1)"));
    EXPECT_EQ(DocumentsDuVolet::sousTitre(page.items()[0]), "Consulter et modifier");
    EXPECT_EQ(DocumentsDuVolet::sousTitre(page.items()[1]), "processing");

    serveur.oublierRequetes();
    auto premiere = page.suite();
    EXPECT_TRUE(page.suiteEnCours());
    attendre(page.suite());  // un second clic pendant la lecture : rien
    attendre(std::move(premiere));
    EXPECT_EQ(nombre(chemin), 1);
    EXPECT_EQ(derniere(chemin).requete, "offset=2");
    EXPECT_EQ(ids(page), (QStringList{"d0", "d1", "d2"}));
    EXPECT_FALSE(page.lienDeSuite());
    EXPECT_FALSE(page.suiteEnCours());
}

TEST_F(DocumentsDuVoletTest, leRetraitCompteUnChangementSansPasserSousZero) {
    deposerDocuments(1);
    int changements = 0;
    DocumentsDuVolet page(*session, "p1", [&] { ++changements; });
    attendre(page.charger());
    EXPECT_EQ(page.aide(), QString("1 document"));
    attendre(page.supprimer(page.items()[0]));
    EXPECT_TRUE(page.items().isEmpty());
    EXPECT_EQ(page.total(), 0);
    EXPECT_FALSE(page.aide());
    EXPECT_EQ(changements, 1);

    // Refusé : la carte reste, le message, aucun changement.
    deposerDocuments(1);
    attendre(page.charger());
    attendre(page.supprimer(DocumentProjet{"inconnu", "x.md", "ready", "2026"}));
    EXPECT_EQ(toasts, (QList<Toast>{{"Document introuvable.", N::erreur}}));
    EXPECT_EQ(ids(page), QStringList{"d0"});
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(DocumentsDuVolet::descriptionDeRetrait(page.items()[0]),
              "« doc0.md » sera retiré du projet pour tous ses membres. Les discussions ne pourront plus s'y appuyer.");
}

TEST_F(DocumentsDuVoletTest, echecDePremiereLectureEtLienAuTotal) {
    ReponseScriptee r;
    r.statut = 503;
    r.corps = R"({"error":"Le service n'a pas répondu."})";
    serveur.scripter("GET", chemin, r);
    DocumentsDuVolet page(*session, "p1", nullptr);
    attendre(page.charger());
    ASSERT_TRUE(page.etat().message());
    EXPECT_EQ(*page.etat().message(), "Le service n'a pas répondu.");
    deposerDocuments(2);
    attendre(page.charger());
    EXPECT_EQ(page.items().size(), 2);
    EXPECT_FALSE(page.lienDeSuite());
    // Sous une liste montrée, l'échec se dit en message et la liste reste.
    serveur.scripter("GET", chemin, r);
    attendre(page.charger());
    EXPECT_EQ(page.items().size(), 2);
    EXPECT_TRUE(page.etat().valeur());
    EXPECT_EQ(toasts, (QList<Toast>{{"Le service n'a pas répondu.", N::erreur}}));
}
