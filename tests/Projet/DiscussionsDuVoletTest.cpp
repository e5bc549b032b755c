// La page « Discussions » du volet contre la doublure, sur l'horloge
// virtuelle : la recherche part 250 ms après la dernière frappe, une seule
// fois, « R&D » et « C++ » arrivant entiers ; une réponse dépassée est
// écartée ; une suite à la fois ; une suppression refusée revient à sa place.

#include "Core/Projet/DiscussionsDuVolet.h"
#include "Core/Projet/ProjetModele.h"
#include "tests/Projets/BancProjets.h"

#include <QtCore/QUrlQuery>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

// Exercises the project's paged list of discussions: search, next page, late replies and deletion.
// The fixture deposits three conversations with a page size of 2, so a first read gives c1 and c2
// and leaves c3 for the next page. Tests compare the ids shown with the requests the double
// received. The search delay runs on the virtual clock, while replies need the event loop to turn.
class DiscussionsDuVoletTest : public BancProjets {
protected:
    void SetUp() override {
        BancProjets::SetUp();
        J p = projet("p1", "Salon", {{"isMember", true}});
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
        // The temporary model lives until the end of the full expression, so it outlasts the
        // reload being awaited.
        attendre(ProjetModele(*session, "p1").recharger());
        serveur.deposer("/projetsReglages", J{{"taillePage", 2}}.dump());
        for (const auto& [id, titre] : std::vector<std::pair<std::string, std::string>>{
                 {"c1", "Budget R&D"}, {"c2", "Atelier C++"}, {"c3", "Invités"}}) {
            deposerConversation(id, titre);
            // The double stores JSON, hence the quotes inside the string.
            serveur.deposer("/conversations/" + id + "/projectId", "\"p1\"");
        }
        serveur.oublierRequetes();
    }
    QString q() const {
        // Splits the raw query before decoding it. An "&" sent unescaped would end the value
        // there, and "R&D" would come back as "R".
        return QUrlQuery(QString::fromStdString(derniere(chemin).requete)).queryItemValue("q", QUrl::FullyDecoded);
    }
    static QStringList ids(const DiscussionsDuVolet& p) {
        QStringList l;
        for (const auto& c : p.items())
            l << c.id;
        return l;
    }
    const std::string chemin = "/api/assistant/projets/p1/conversations";
};

TEST_F(DiscussionsDuVoletTest, laRechercheAttendLaDerniereFrappe) {
    DiscussionsDuVolet page(*session, "p1");
    attendre(page.charger(false));
    // The total counts the whole project, not the two rows loaded.
    EXPECT_EQ(page.aide(), QString("3 discussions"));
    EXPECT_TRUE(page.suiteMontree());
    serveur.oublierRequetes();
    // Keys fall at 0, 100 and 200 ms and the loop ends at 300. A timer left running from the first
    // key would have fired at 250, so a count of zero shows that each key restarts the wait.
    for (const char* t : {"R", "R&", "R&D"}) {
        page.definirRecherche(t);
        horloge.avancer(100);
        laisserTourner(20);
    }
    EXPECT_EQ(nombre(chemin), 0);
    // 100 ms have already passed since the last key: 149 more make 249, and the single one that
    // follows reaches 250.
    horloge.avancer(149);
    // Gives a request sent too early the time to arrive, without which the zero below would prove
    // nothing.
    laisserTourner(20);
    EXPECT_EQ(nombre(chemin), 0);
    horloge.avancer(1);
    ASSERT_TRUE(attendreRequetes(chemin, 1));
    EXPECT_EQ(q(), "R&D");
    ASSERT_TRUE(Tests::attendreQue([&] { return !page.chargement(); }));
    EXPECT_EQ(ids(page), QStringList{"c1"});

    page.definirRecherche("C++");
    horloge.avancer(250);
    ASSERT_TRUE(attendreRequetes(chemin, 2));
    EXPECT_EQ(q(), "C++");
    ASSERT_TRUE(Tests::attendreQue([&] { return ids(page) == QStringList{"c2"}; }));

    page.definirRecherche("zzz");
    horloge.avancer(250);
    // The list must be empty with no read in progress, so the text checked next is that of a
    // finished search.
    ASSERT_TRUE(Tests::attendreQue([&] { return page.items().isEmpty() && !page.chargement(); }));
    EXPECT_EQ(page.texteVide(), "Aucun résultat. La recherche ne porte que sur les titres.");
}

TEST_F(DiscussionsDuVoletTest, uneReponseDepasseeEstEcartee) {
    DiscussionsDuVolet page(*session, "p1");
    ReponseScriptee lente;
    lente.corps = J{{"items", J::array({{{"id", "vieille"}, {"updatedAt", "2026-01-01T10:00:00Z"}, {"origin", "x"}}})},
                    {"total", 1}}
                      .dump();
    lente.delai = 400ms;
    serveur.scripter("GET", chemin, lente);
    auto premiere = page.charger(false);
    // The first request must have reached the server, and taken the slow reply, before the second
    // one leaves.
    ASSERT_TRUE(attendreRequetes(chemin, 1));
    attendre(page.charger(false));
    EXPECT_EQ(ids(page), (QStringList{"c1", "c2"}));
    // The old reply arrives only now, after the newer list is in place, and must change nothing.
    attendre(std::move(premiere));
    EXPECT_EQ(ids(page), (QStringList{"c1", "c2"}));
}

TEST_F(DiscussionsDuVoletTest, uneSuiteALaFoisEtUneSuppressionRefuseeQuiRevient) {
    DiscussionsDuVolet page(*session, "p1");
    attendre(page.charger(false));
    serveur.oublierRequetes();
    // Deliberately not awaited: the second call has to come while this one is still reading.
    auto suite = page.charger(true);
    // Ends without a request of its own, which the count of 1 confirms.
    attendre(page.charger(true));
    attendre(std::move(suite));
    EXPECT_EQ(nombre(chemin), 1);
    EXPECT_EQ(ids(page), (QStringList{"c1", "c2", "c3"}));
    EXPECT_FALSE(page.suiteMontree());

    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"error":"Panne."})";
    serveur.scripter("DELETE", "/api/assistant/conversations/c2", refus);
    attendre(page.supprimer("c2"));
    EXPECT_EQ(toasts, (QList<Toast>{{"Panne.", N::erreur}}));
    EXPECT_EQ(ids(page), (QStringList{"c1", "c2"}));  // remise, puis la première page relue
    // Emptied so that the next check concerns the second deletion alone.
    toasts.clear();
    attendre(page.supprimer("c2"));
    EXPECT_TRUE(toasts.isEmpty());
    // c3 was no longer in the list, so its presence shows that the first page was read again after
    // the deletion.
    EXPECT_EQ(ids(page), (QStringList{"c1", "c3"}));
}
