// L'aperçu d'un document par le vrai client contre la doublure : la clé
// demandée (identifiant, externe, nom ; un nom à espace, barre et accent
// porté en un seul segment), l'aperçu servi et son libellé de base, l'échec
// avant et après un aperçu montré, l'écran fermé pendant la lecture, la
// discussion démarrée avec la marque de citation.
#include "Core/Apparence/Toasts.h"
#include "Core/Recherche/ApercuDocumentModele.h"
#include "tests/Recherche/BancRecherche.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApercuDocumentModeleTest : public Tests::BancRecherche {
protected:
    void SetUp() override {
        BancRecherche::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "knowledge_base_name": "Ressources humaines", "document": "Rapport",
           "document_id": "a1", "external_id": "x9", "text": "# Rapport\n\nLe texte.", "date": "2026-12-01T10:00:00Z"},
          {"knowledge_base": "rh", "document": "Contrat", "external_id": "x2", "text": "Un contrat."},
          {"knowledge_base": "rh", "document": "Notes 2026/été", "text": "", "source_url": "ftp://exemple.fr/a"},
          {"knowledge_base": "mes-notes-zoe", "document": "Ma note", "document_id": "n7", "text": "Note."}
        ]})");
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancRecherche::TearDown();
    }
    static DocumentTrouve trouve(QString base, QString document, std::optional<QString> id = {},
                                 std::optional<QString> externe = {}, std::optional<QString> nomDeBase = {}) {
        DocumentTrouve t;
        t.knowledgeBase = std::move(base);
        t.document = std::move(document);
        t.documentId = std::move(id);
        t.externalId = std::move(externe);
        t.knowledgeBaseName = std::move(nomDeBase);
        return t;
    }
    std::string dernierChemin() const {
        const auto r = serveur.requetes();
        return r.empty() ? std::string() : r.back().chemin;
    }
};

}  // namespace

TEST_F(ApercuDocumentModeleTest, laCleDemandeeEtLAperculu) {
    const struct {
        DocumentTrouve trouve;
        std::string chemin;
        QString titre;
        QString base;
        bool ressource;
    } cas[] = {
        {trouve(u"rh"_qs, u"Rapport"_qs, u"a1"_qs, u"x9"_qs), "/api/assistant/documents/rh/a1", u"Rapport"_qs,
         u"Ressources humaines"_qs, false},
        // Sans nom de base servi dans l'aperçu : celui du résultat.
        {trouve(u"rh"_qs, u"Contrat"_qs, std::nullopt, u"x2"_qs, u"Les RH"_qs), "/api/assistant/documents/rh/x2",
         u"Contrat"_qs, u"Les RH"_qs, false},
        // Ni l'un ni l'autre : le nom, en un seul segment ; une source ftp ne donne pas de bouton.
        {trouve(u"rh"_qs, u"Notes 2026/été"_qs), "/api/assistant/documents/rh/Notes%202026%2F%C3%A9t%C3%A9",
         u"Notes 2026/été"_qs, u"rh"_qs, false},
        // Une note personnelle s'ouvre par son identifiant.
        {trouve(u"mes-notes-zoe"_qs, u"Ma note"_qs, u"n7"_qs), "/api/assistant/documents/mes-notes-zoe/n7",
         u"Ma note"_qs, u"Mes notes"_qs, true},
    };
    for (const auto& c : cas) {
        ApercuDocumentModele m(*api, c.trouve);
        EXPECT_TRUE(m.etat().estEnCours());
        Tests::attendre(m.charger());
        EXPECT_EQ(dernierChemin(), c.chemin);
        const ApercuDocument* a = m.etat().valeur();
        ASSERT_NE(a, nullptr) << c.chemin;
        EXPECT_EQ(a->title, c.titre);
        EXPECT_FALSE(a->truncated);
        EXPECT_EQ(ApercuDocumentModele::libelleDeLaBase(*a, c.trouve), c.base) << c.chemin;
        EXPECT_EQ(ApercuDocumentModele::ressource(*a).has_value(), c.ressource) << c.chemin;
    }
}

TEST_F(ApercuDocumentModeleTest, unEchecAvantPuisApresUnApercuMontre) {
    ApercuDocumentModele m(*api, trouve(u"rh"_qs, u"Inconnu"_qs));
    Tests::attendre(m.charger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Document introuvable."_qs);
    EXPECT_FALSE(Toasts::partage().courant());

    // Montré, puis une relecture qui échoue : l'aperçu reste, l'échec passe en message.
    ApercuDocumentModele montre(*api, trouve(u"rh"_qs, u"Rapport"_qs, u"a1"_qs));
    Tests::attendre(montre.charger());
    ASSERT_TRUE(montre.etat().valeur());
    ReponseScriptee panne;
    panne.statut = 503;
    panne.corps = R"({"error":"Le service est indisponible."})";
    serveur.scripter("GET", "/api/assistant/documents/rh/a1", panne);
    Tests::attendre(montre.charger());
    ASSERT_TRUE(montre.etat().valeur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Le service est indisponible."_qs);
}

TEST_F(ApercuDocumentModeleTest, lEcranFermePendantLaLecture) {
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(800);
    serveur.scripter("GET", "/api/assistant/documents/rh/a1", lente);
    auto m = std::make_unique<ApercuDocumentModele>(*api, trouve(u"rh"_qs, u"Rapport"_qs, u"a1"_qs));
    auto tache = m->charger();
    ASSERT_TRUE(Tests::attendreQue([&] { return !serveur.requetes().empty(); }));
    m.reset();
    // La requête est interrompue, rien n'est montré.
    EXPECT_TRUE(Tests::attendreQue(
        [&] { return serveur.attendreAbandon("/api/assistant/documents/rh/a1", std::chrono::milliseconds(0)); }, 3000));
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(ApercuDocumentModeleTest, laDiscussionPorteLaMarqueDeCitation) {
    ApercuDocumentModele m(*api, trouve(u"rh"_qs, u"Rapport"_qs, u"a1"_qs));
    // Rien à citer tant que l'aperçu n'est pas là.
    m.demarrerDiscussion();
    EXPECT_FALSE(m.discussion());
    Tests::attendre(m.charger());
    QList<bool> vus;
    QObject::connect(&m, &ApercuDocumentModele::discussionChange, &m, [&] { vus << m.discussion().has_value(); });
    m.demarrerDiscussion();
    ASSERT_TRUE(m.discussion());
    EXPECT_EQ(*m.discussion(), u"[[kb:rh:a1]] "_qs);
    m.quitterDiscussion();
    EXPECT_FALSE(m.discussion());
    EXPECT_EQ(vus, (QList<bool>{true, false}));
}
