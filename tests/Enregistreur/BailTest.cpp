// L'entretien du bail de la note pendant un enregistrement, contre la
// doublure, sur l'horloge virtuelle : une demande aussitôt puis toutes les
// 20 s, en pause tant que la session est perdue, fini avec son propriétaire.

#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Session/SessionPerdue.h"
#include "tests/Session/BancSession.h"

using Enregistrement::entretenirLeBail;

namespace {

class BailTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        SessionPerdue::baisser();
        BancSession::TearDown();
    }
    // Avance le temps virtuel en laissant passer les réponses de la doublure.
    void avancer(qint64 ms) {
        for (qint64 t = 0; t < ms; t += 1000) {
            horloge.avancer(1000);
            Tests::attendreQue([] { return false; }, 20);
        }
    }
    int demandes() { return nombre("/api/assistant/notes/n1/bail"); }
    // La demande partie, sa réponse revient de la boucle locale (temps virtuel arrêté).
    bool recue(int n) {
        const bool ok = attendreRequetes("/api/assistant/notes/n1/bail", n);
        Tests::attendreQue([] { return false; }, 300);
        return ok;
    }
};

}  // namespace

TEST_F(BailTest, UneDemandeAussitotPuisToutesLesVingtSecondes) {
    auto proprietaire = std::make_unique<QObject>();
    [[maybe_unused]] auto t =
        entretenirLeBail(proprietaire.get(), QStringLiteral("n1"), session.get(), QStringLiteral("jeton-1"));
    ASSERT_TRUE(recue(1));
    const auto corps = corpsDe(derniere("/api/assistant/notes/n1/bail"));
    EXPECT_EQ(corps["holder"], "jeton-1");
    EXPECT_EQ(corps["kind"], "enregistrement");
    EXPECT_EQ(corps["force"], true);
    EXPECT_FALSE(corps.contains("relacher"));
    avancer(19000);
    EXPECT_EQ(demandes(), 1);
    avancer(1000);
    ASSERT_TRUE(recue(2));

    // session perdue : rien ne part, puis la suite reprend
    SessionPerdue::lever();
    avancer(40000);
    EXPECT_EQ(demandes(), 2);
    SessionPerdue::baisser();
    avancer(20000);
    ASSERT_TRUE(recue(3));

    // un refus se retente au tour suivant
    serveur.scripter("POST", "/api/assistant/notes/n1/bail", {500, R"({"error":"panne"})"});
    avancer(20000);
    ASSERT_TRUE(recue(4));
    avancer(20000);
    ASSERT_TRUE(recue(5));

    // le propriétaire parti, l'entretien s'arrête
    proprietaire.reset();
    avancer(60000);
    EXPECT_EQ(demandes(), 5);
}
