// La recherche de la feuille « Citer un document » contre la doublure, sur
// l'horloge virtuelle : les corps envoyés, la frappe retenue, une réponse
// lente dépassée par une plus récente, le premier échec puis sa reprise,
// l'échec d'une page suivante, le filtre des résultats et la référence citée.

#include "Core/Apparence/Toasts.h"
#include "Core/FeuillesDuChat/CitationModele.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

const std::string cheminRecherche = "/api/assistant/search";

J document(int i, const std::string& base = "rh") {
    return {{"knowledge_base", base},
            {"knowledge_base_name", "Ressources humaines"},
            {"document", "Budget " + std::to_string(i)},
            {"document_id", "kb_" + std::to_string(i)},
            {"text", "texte"},
            {"date", "2026-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i % 28 + 1) + "T10:00:00Z"}};
}

J reponse(const J& resultats, std::optional<bool> plus) {
    J r = {{"query", ""}, {"searched", J::array()}, {"mode", "browse"}, {"results", resultats},
           {"offset", 0}, {"sources", J::array()}};
    if (plus)
        r["has_more"] = *plus;
    return r;
}

J trouve(const std::string& id, const std::string& titre, J extra = J::object()) {
    J t = {{"knowledge_base", "rh"}, {"document", titre}, {"document_id", id}, {"snippet", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

class Citation_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        J docs = J::array();
        for (int i = 1; i <= 25; ++i)
            docs.push_back(document(i));
        serveur.deposer("/recherche", J{{"documents", docs}}.dump());
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    std::vector<J> corps() const {
        std::vector<J> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminRecherche)
                r.push_back(J::parse(q.corps));
        return r;
    }
    bool attendreFin(CitationModele& m) {
        return Tests::attendreQue([&] { return m.premiereFaite() && !m.chargement(); }) ||
               Tests::attendreQue([&] { return m.erreur().has_value() && !m.chargement(); });
    }
};

}  // namespace

TEST_F(Citation_, lesCorpsEnvoyes) {
    const struct {
        const char* nom;
        QString initiale;
        QStringList bases;
        J attendu;
    } cas[] = {
        {"vide, sans bases",
         QString(),
         {},
         {{"mode", "browse"}, {"sort", {{"by", "created"}, {"dir", "desc"}}}, {"limit", 20}, {"offset", 0}}},
        {"blancs, deux bases",
         u" \t\u00A0"_qs,
         {u"rh"_qs, u"ventes"_qs},
         {{"mode", "browse"},
          {"sort", {{"by", "created"}, {"dir", "desc"}}},
          {"kbSlugs", {"rh", "ventes"}},
          {"limit", 20},
          {"offset", 0}}},
        {"texte coupé",
         u"  bud\t"_qs,
         {},
         {{"query", "bud"},
          {"mode", "browse"},
          {"sort", {{"by", "created"}, {"dir", "desc"}}},
          {"limit", 20},
          {"offset", 0}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierRequetes();
        CitationModele m(*session, c.initiale, c.bases);
        m.ouvrir();
        ASSERT_TRUE(attendreFin(m));
        ASSERT_EQ(corps().size(), 1u);
        EXPECT_EQ(corps()[0], c.attendu);
        // Un texte de départ change la requête : la recherche retenue suit, la même ;
        // sans texte, rien de plus.
        horloge.avancer(CitationModele::delaiDeFrappeMs);
        laisserTourner(50);
        ASSERT_TRUE(attendreFin(m));
        ASSERT_EQ(corps().size(), c.initiale.isEmpty() ? 1u : 2u);
        EXPECT_EQ(corps().back(), c.attendu);
    }
    EXPECT_EQ(CitationModele::texteCherche(u"a\n"_qs), u"a\n"_qs);
}

TEST_F(Citation_, lesPagesDeVingt) {
    CitationModele m(*session, QString(), {});
    m.ouvrir();
    ASSERT_TRUE(attendreFin(m));
    EXPECT_EQ(m.items().size(), 20);
    EXPECT_TRUE(m.encore());
    attendre(m.chercher(true));
    EXPECT_EQ(m.items().size(), 25);
    EXPECT_FALSE(m.encore());
    EXPECT_EQ(corps().back()["offset"], 20);
    // Une page suivante qui échoue : la liste reste, le toast le dit.
    serveur.scripter("POST", cheminRecherche,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Recherche en panne."})"});
    attendre(m.chercher(true));
    EXPECT_EQ(m.items().size(), 25);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Recherche en panne."_qs);
}

TEST_F(Citation_, laFrappeRetenue) {
    CitationModele m(*session, QString(), {});
    m.ouvrir();
    ASSERT_TRUE(attendreFin(m));
    serveur.oublierRequetes();
    for (const QString& t : {u"b"_qs, u"bu"_qs, u"bud"_qs}) {
        m.definirRequete(t);
        horloge.avancer(200);
        laisserTourner(20);
    }
    EXPECT_TRUE(corps().empty());
    horloge.avancer(60);
    ASSERT_TRUE(Tests::attendreQue([&] { return corps().size() == 1; }));
    EXPECT_EQ(corps()[0]["query"], "bud");
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.chargement(); }));
    laisserTourner(50);
    EXPECT_EQ(corps().size(), 1u);
}

TEST_F(Citation_, uneReponseLenteDepassee) {
    CitationModele m(*session, QString(), {});
    m.ouvrir();
    ASSERT_TRUE(attendreFin(m));
    // « bud » répond tard avec un seul titre ; « budget » répond tout de suite avec deux.
    serveur.scripter("POST", cheminRecherche,
                     ReponseScriptee{.corps = reponse(J::array({trouve("x", "Lent")}), true).dump(),
                                     .delai = std::chrono::milliseconds(600)});
    serveur.scripter(
        "POST", cheminRecherche,
        ReponseScriptee{.corps = reponse(J::array({trouve("a", "Budget A"), trouve("b", "Budget B")}), false).dump()});
    m.definirRequete(u"bud"_qs);
    auto lente = m.chercher(false);
    ASSERT_TRUE(attendreRequetes(cheminRecherche, 2));
    m.definirRequete(u"budget"_qs);
    attendre(m.chercher(false));
    attendre(std::move(lente));
    EXPECT_TRUE(serveur.attendreAbandon(cheminRecherche, std::chrono::milliseconds(3000)));
    laisserTourner();
    ASSERT_EQ(m.items().size(), 2);
    EXPECT_EQ(m.items()[0].document, u"Budget A"_qs);
    EXPECT_FALSE(m.encore());
}

TEST_F(Citation_, lePremierEchecPuisSaReprise) {
    serveur.scripter("POST", cheminRecherche,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Recherche en panne."})"});
    CitationModele m(*session, QString(), {});
    m.ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.erreur().has_value() && !m.chargement(); }));
    EXPECT_EQ(*m.erreur(), u"Recherche en panne."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    attendre(m.chercher(false));
    EXPECT_FALSE(m.erreur());
    EXPECT_TRUE(m.premiereFaite());
    EXPECT_EQ(m.items().size(), 20);
}

TEST_F(Citation_, leFiltreEtLesReferences) {
    serveur.scripter(
        "POST", cheminRecherche,
        ReponseScriptee{.corps = reponse(J::array({trouve("d1", "Avec id"),
                                                   {{"knowledge_base", "rh"}, {"document", "Sans id"}, {"snippet", ""}},
                                                   trouve("", "Id vide"),
                                                   trouve("d2", "Externe vide", {{"external_id", ""}})}),
                                         std::nullopt)
                                     .dump()});
    CitationModele m(*session, u"   "_qs, {});
    m.ouvrir();
    ASSERT_TRUE(attendreFin(m));
    ASSERT_EQ(m.items().size(), 1);
    EXPECT_EQ(m.items()[0].document, u"Avec id"_qs);
    EXPECT_FALSE(m.encore());
    EXPECT_EQ(m.texteVide(), CitationModele::videAvecTexte);

    const auto doc = [](QString base, std::optional<QString> id, std::optional<QString> externe) {
        DocumentTrouve d;
        d.knowledgeBase = std::move(base);
        d.document = u"Titre"_qs;
        d.documentId = std::move(id);
        d.externalId = std::move(externe);
        return d;
    };
    const struct {
        const char* nom;
        DocumentTrouve d;
        std::optional<QString> ref;
    } cas[] = {
        {"mes notes : l'identifiant", doc(u" mes-notes-zoe "_qs, u"n1"_qs, u"e1"_qs), u"n1"_qs},
        {"mes notes sans identifiant", doc(u"mes-notes-zoe"_qs, std::nullopt, u"e1"_qs), u"e1"_qs},
        {"autre base : l'externe", doc(u"rh"_qs, u"n1"_qs, u"e1"_qs), u"e1"_qs},
        {"autre base sans externe", doc(u"rh"_qs, u"n1"_qs, std::nullopt), u"n1"_qs},
        {"rien", doc(u"rh"_qs, std::nullopt, u""_qs), std::nullopt},
    };
    for (const auto& c : cas) {
        const auto cit = CitationModele::citation(c.d);
        EXPECT_EQ(cit ? std::optional(cit->ref) : std::nullopt, c.ref) << c.nom;
        if (cit) {
            EXPECT_EQ(cit->slug, c.d.knowledgeBase) << c.nom;
            EXPECT_FALSE(cit->sourceUrl) << c.nom;
            EXPECT_EQ(cit->title, u"Titre"_qs);
        }
    }
}
