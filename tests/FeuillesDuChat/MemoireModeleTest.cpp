// La page de la mémoire contre la doublure : activée, désactivée ou sans
// réponse sur ce point ; l'oubli relu même quand il échoue ; les échecs de
// lecture ; une relecture dépassée par celle d'un oubli ne remontre rien.

#include "Core/Apparence/Toasts.h"
#include "Core/FeuillesDuChat/MemoireModele.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

const std::string cheminMemoire = "/api/assistant/memories";

J entree(const std::string& id, const std::string& titre) {
    return {{"id", id}, {"title", titre}, {"summary", "Résumé"}, {"updatedAt", "2026-01-01T10:00:00Z"}};
}

class MemoirePage_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        idCompte = serveur.idCompte(email);
        serveur.deposer("/memoires",
                        J{{idCompte, J::array({entree("a", "Aime le thé"), entree("b", "Parle vite")})}}.dump());
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    static QStringList ids(const MemoireModele& m) {
        QStringList l;
        if (m.etat().valeur())
            for (const auto& e : m.etat().valeur()->memories)
                l << e.id;
        return l;
    }
};

}  // namespace

TEST_F(MemoirePage_, activeeDesactiveeOuAbsente) {
    const struct {
        const char* nom;
        J valeur;
        bool activee;
    } cas[] = {{"vrai", true, true}, {"faux", false, false}, {"absent", "absent", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.deposer("/memoireActivee", J{{idCompte, c.valeur}}.dump());
        MemoireModele m(*session);
        attendre(m.charger());
        ASSERT_TRUE(m.etat().valeur());
        EXPECT_EQ(MemoireModele::activee(*m.etat().valeur()), c.activee);
        // Désactivée, les entrées restent listées.
        EXPECT_EQ(ids(m), (QStringList{u"a"_qs, u"b"_qs}));
    }
}

TEST_F(MemoirePage_, oublierRelitMemeEnEchec) {
    MemoireModele m(*session);
    attendre(m.charger());
    serveur.scripter("DELETE", cheminMemoire + "/a", ReponseScriptee{.statut = 500, .corps = "{}"});
    attendre(m.oublier(m.etat().valeur()->memories.at(0)));
    EXPECT_EQ(nombre(cheminMemoire), 2);
    EXPECT_EQ(ids(m), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_FALSE(Toasts::partage().courant());
    attendre(m.oublier(m.etat().valeur()->memories.at(0)));
    EXPECT_EQ(ids(m), (QStringList{u"b"_qs}));
}

TEST_F(MemoirePage_, lesEchecsDeLecture) {
    MemoireModele m(*session);
    serveur.scripter("GET", cheminMemoire, ReponseScriptee{.statut = 500, .corps = R"({"error":"Mémoire en panne."})"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Mémoire en panne."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    attendre(m.charger());
    EXPECT_EQ(ids(m).size(), 2);
    serveur.scripter("GET", cheminMemoire,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Relecture en panne."})"});
    attendre(m.charger());
    EXPECT_EQ(ids(m).size(), 2);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Relecture en panne."_qs);
}

TEST_F(MemoirePage_, uneRelectureDepasseeParLOubli) {
    MemoireModele m(*session);
    attendre(m.charger());
    // Une relecture lente, qui rendrait les deux faits ; puis l'oubli de « a » et sa relecture.
    const J avant = {{"memories", J::array({entree("a", "Aime le thé"), entree("b", "Parle vite")})},
                     {"enabled", true}};
    serveur.scripter("GET", cheminMemoire,
                     ReponseScriptee{.corps = avant.dump(), .delai = std::chrono::milliseconds(800)});
    auto lente = m.charger();
    // La lente chez la doublure (après la première lecture) avant l'oubli : sinon la
    // relecture de l'oubli pourrait prendre la réponse scriptée.
    ASSERT_TRUE(attendreRequetes(cheminMemoire, 2));
    attendre(m.oublier(m.etat().valeur()->memories.at(0)));
    EXPECT_EQ(ids(m), (QStringList{u"b"_qs}));
    attendre(std::move(lente));
    EXPECT_TRUE(serveur.attendreAbandon(cheminMemoire, std::chrono::milliseconds(3000)));
    laisserTourner();
    EXPECT_EQ(ids(m), (QStringList{u"b"_qs}));
}
