// La recherche sur les titres : seule l'issue du dernier appel s'applique,
// une page à la fois sans doublon, l'échec du dernier appel remonte.

#include "Core/API/APIError.h"
#include "Core/Conversations/RechercheDeFils.h"
#include "tests/Session/BancSession.h"

#include <memory>

namespace {

constexpr const char* chemin = "/api/assistant/conversations";

// The outcome of one launched call. Wait for fini before reading echec.
struct Appel {
    bool fini = false;
    bool echec = false;
};

// Lance l'appel sans l'attendre ; son issue se lit dans `Appel`.
std::shared_ptr<Appel> lancer(QCoro::Task<> tache) {
    auto a = std::make_shared<Appel>();
    // The task and the shared state are parameters rather than captures, because the temporary
    // lambda is gone once this statement ends while the coroutine may still be suspended. Sharing
    // ownership keeps the outcome alive for whichever of the test and the coroutine finishes last.
    [](QCoro::Task<> t, std::shared_ptr<Appel> a) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            a->echec = true;
        }
        // Set last and on both paths, so a waiter that sees fini also sees the final value of
        // echec.
        a->fini = true;
    }(std::move(tache), a);
    return a;
}

class RechercheDeFilsTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        deposerConversation("b1", "Budget 2026");
        // This title matches "bud" but not "budget", because the accented é differs from e. The
        // narrower search therefore leaves b1 alone, which lets a test tell which query's results
        // were kept.
        deposerConversation("b2", "Bud et budgétaire");
        deposerConversation("c1", "Compte rendu");
        serveur.oublierRequetes();
    }
    QStringList ids() const {
        QStringList r;
        // No active search and a search without results both give an empty list here, so tests
        // check has_value separately when the difference matters. The ids are sorted to keep the
        // order of results out of the comparison.
        for (const auto& c : recherche.trouvees().value_or(QList<ConversationSummary>{}))
            r << c.id;
        r.sort();
        return r;
    }
    int recues() const { return nombre(chemin); }
    RechercheDeFils recherche;
};

}  // namespace

TEST_F(RechercheDeFilsTest, UneReponseLenteDUneRequeteDepasseeEstJetee) {
    // La première réponse tarde ; l'appel suivant (une autre requête, ou
    // l'effacement) a l'issue qui reste, que la lente réussisse ou échoue.
    struct Cas {
        const char* nom;
        ReponseScriptee lente;
        const char* ensuite;  // "" : la recherche s'efface
        QStringList attendu;
        bool active;
    };
    const Cas cas[] = {
        {"réussite lente puis budget", {200, "", {}, std::chrono::milliseconds(3000), false, 1, true}, "budget",
         {u"b1"_qs}, true},
        {"réussite lente puis effacement", {200, "", {}, std::chrono::milliseconds(3000), false, 1, true}, "", {},
         false},
        {"échec lent puis budget 2026", {500, R"({"message":"En panne."})", {}, std::chrono::milliseconds(3000)},
         "budget 2026", {u"b1"_qs}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierRequetes();
        // The same object serves the three rows, so results from the previous row are cleared
        // first.
        recherche.effacer();
        serveur.scripter("GET", chemin, c.lente);
        auto lente = lancer(recherche.chercher(u"bud"_qs, false, session->api()));
        // The slow reply is scripted for the next request on this path. Waiting for the first call
        // to arrive guarantees that it takes that reply, not the call that follows.
        ASSERT_TRUE(attendreRequetes(chemin, 1));
        auto suivante = lancer(recherche.chercher(QString::fromUtf8(c.ensuite), false, session->api()));
        // The limit of 15 s leaves ample room for the 3 s of the slow reply: both calls must end,
        // the outdated one included.
        ASSERT_TRUE(Tests::attendreQue([&] { return lente->fini && suivante->fini; }, 15000));
        // Even when the slow reply is a 500, the outdated call ends without an exception: its
        // failure is dropped just like its results.
        EXPECT_FALSE(lente->echec);
        EXPECT_FALSE(suivante->echec);
        EXPECT_EQ(recherche.trouvees().has_value(), c.active);
        EXPECT_EQ(ids(), c.attendu);
        EXPECT_EQ(recherche.requete(), QString::fromUtf8(c.ensuite));
    }
}

TEST_F(RechercheDeFilsTest, UnePageALaFoisSansDoublon) {
    for (int i = 0; i < 25; ++i)
        deposerConversation("p" + std::to_string(i), "Plan " + std::to_string(i));
    serveur.oublierRequetes();
    // The spaces around the query are not part of it: the next calls pass "plan" and continue this
    // search at offset 20 instead of starting another one.
    attendre(recherche.chercher(u" plan "_qs, false, session->api()));
    ASSERT_EQ(recherche.trouvees()->size(), 20);
    EXPECT_TRUE(recherche.encore());
    auto une = lancer(recherche.chercher(u"plan"_qs, true, session->api()));
    auto deux = lancer(recherche.chercher(u"plan"_qs, true, session->api()));
    ASSERT_TRUE(Tests::attendreQue([&] { return une->fini && deux->fini; }));
    // One request for the first page and one shared by the two overlapping calls.
    EXPECT_EQ(recues(), 2);
    EXPECT_NE(derniere(chemin).requete.find("offset=20"), std::string::npos);
    QStringList tous = ids();
    // 20 results from the first page and 5 from the second. The same size after removing
    // duplicates shows that the second page was not appended twice.
    EXPECT_EQ(tous.size(), 25);
    tous.removeDuplicates();
    EXPECT_EQ(tous.size(), 25);
    EXPECT_FALSE(recherche.encore());
}

TEST_F(RechercheDeFilsTest, LEchecDuDernierAppelRemonteEtGardeLEtat) {
    attendre(recherche.chercher(u"bud"_qs, false, session->api()));
    ASSERT_EQ(ids(), (QStringList{u"b1"_qs, u"b2"_qs}));
    serveur.scripter("GET", chemin, {500, R"({"message":"En panne."})"});
    // The new query is adopted on success alone: after this failure, both the results and the
    // query still belong to "bud".
    EXPECT_THROW(attendre(recherche.chercher(u"budget 2026"_qs, false, session->api())), APIError);
    EXPECT_EQ(ids(), (QStringList{u"b1"_qs, u"b2"_qs}));
    EXPECT_EQ(recherche.requete(), u"bud"_qs);
    // Des blancs seuls : rien n'est demandé, la recherche s'efface.
    serveur.oublierRequetes();
    attendre(recherche.chercher(u"  \n"_qs, false, session->api()));
    EXPECT_FALSE(recherche.trouvees().has_value());
    EXPECT_EQ(recues(), 0);
}
