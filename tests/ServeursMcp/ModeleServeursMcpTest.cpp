// Le magasin des serveurs MCP contre la doublure : premières lectures et
// relectures, une action à la fois, les refus qui relisent la liste avant de
// rendre la main, et la lecture partie avant un retrait qui n'écrit plus.

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "tests/ServeursMcp/BancServeursMcp.h"

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {



// Gives the ids in the order served. The result is empty both when nothing has been loaded and
// when the loaded list has no servers, so a test that cares about the difference must look at the
// state itself.
QStringList idsDe(const Chargement<VueMesServeurs>& etat) {
    QStringList ids;
    if (const auto* v = etat.valeur())
        for (const auto& s : v->serveurs)
            ids << s.id;
    return ids;
}

// Captures the id by value, so the action can run after the caller's string is gone. The request
// is tied to the owner that geste passes in as p.
ModeleServeursMcp::Action retirer(const QString& id) {
    return [id](API& api, QObject* p) { return api.retirerServeur(p, id); };
}

}  // namespace

class ModeleServeursMcpTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        modele = std::make_unique<ModeleServeursMcp>();
        deposerVue(J::array({ServeursServis::serveur("s1", {{"nom", "Agenda"}}), ServeursServis::serveur("s2", {{"nom", "Tickets"}})}));
    }
    void TearDown() override {
        // Destroyed here and not left to the fixture's destructor, which would run only after the
        // bench has been taken down.
        modele.reset();
        BancServeursMcp::TearDown();
    }
    // Waits up to five seconds for occupe() to become empty and returns false on timeout, hence
    // the ASSERT_TRUE around it. It can be called straight after geste, because geste marks the
    // model as busy before returning.
    bool libre() {
        return Tests::attendreQue([this] { return !modele->occupe(); }, 5000);
    }
    // Held by unique_ptr so that a test can release it and hand its destruction to the model's own
    // code; the reset in TearDown then has nothing to do.
    std::unique_ptr<ModeleServeursMcp> modele;
};

TEST_F(ModeleServeursMcpTest, premiereLectureEchecPuisReprises) {
    // A new model already reports loading, before charger has been called.
    EXPECT_TRUE(modele->etat().estEnCours());
    // The two scripted answers are used up in order: the first read gets the 503, the second the
    // 500, and the third falls through to the deposited list.
    scripter("GET", "/api/assistant/me/serveurs", 503, R"({"error":"Panne."})");
    scripter("GET", "/api/assistant/me/serveurs", 500, R"({"error":"Encore."})");
    attendre(modele->charger(session->api()));
    ASSERT_TRUE(modele->etat().message());
    EXPECT_EQ(*modele->etat().message(), "Panne.");
    attendre(modele->charger(session->api()));
    EXPECT_EQ(*modele->etat().message(), "Encore.");
    // With no list to keep on screen, a failed read goes into the state and raises no toast. The
    // failed reread further down does the reverse.
    EXPECT_TRUE(toasts.isEmpty());
    attendre(modele->charger(session->api()));
    EXPECT_EQ(idsDe(modele->etat()), (QStringList{"s1", "s2"}));

    // Une relecture qui échoue sous la liste : un message, la liste reste.
    scripter("GET", "/api/assistant/me/serveurs", 500, R"({"error":"Panne."})");
    attendre(modele->charger(session->api()));
    EXPECT_EQ(idsDe(modele->etat()), (QStringList{"s1", "s2"}));
    EXPECT_EQ(toasts, (QList<Toast>{{"Panne.", N::erreur}}));
}

TEST_F(ModeleServeursMcpTest, uneActionALaFoisQuelQueSoitLeServeur) {
    attendre(modele->charger(session->api()));
    ReponseScriptee lent;
    lent.delai = 300ms;
    lent.garderLaReponse = true;
    serveur.scripter("DELETE", "/api/assistant/me/serveurs/s1", lent);
    modele->geste("s1", session->api(), QStringLiteral("Connecteur retiré."), retirer("s1"));
    // The busy id is set synchronously, which is what lets the next two calls find the model
    // taken.
    EXPECT_EQ(modele->occupe(), QString("s1"));
    // One call aims at another server and one at the same server, both while s1 is pending. They
    // are dropped, not queued: s2 receives no request, s1 receives one, and a single toast
    // appears.
    modele->geste("s2", session->api(), QStringLiteral("Connecteur retiré."), retirer("s2"));
    modele->geste("s1", session->api(), QStringLiteral("Connecteur retiré."), retirer("s1"));
    ASSERT_TRUE(libre());
    EXPECT_EQ(idsDe(modele->etat()), QStringList{"s2"});
    EXPECT_EQ(toasts, (QList<Toast>{{"Connecteur retiré.", N::succes}}));
    EXPECT_EQ(nombre("/api/assistant/me/serveurs/s2"), 0);
    EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1"), 1);

    // Sans texte de réussite : la vue, aucun message.
    toasts.clear();
    modele->geste("s2", session->api(), std::nullopt, retirer("s2"));
    ASSERT_TRUE(libre());
    EXPECT_TRUE(idsDe(modele->etat()).isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ModeleServeursMcpTest, lesRefusQuiRelisentLaListeAvantDeRendreLaMain) {
    // A 404 rereads whatever the body says. The 409 and the 422 reread because their code is
    // "outils"; the 409 with another code does not, so the status alone does not decide.
    const struct {
        int statut;
        const char* corps;
        bool relu;
    } cas[] = {
        {404, R"({"error":"Ce serveur n'existe plus."})", true},
        {409, R"({"error":"La liste des outils a changé.","code":"outils"})", true},
        {422, R"({"error":"La liste des outils a changé.","code":"outils"})", true},
        {409, R"({"error":"Occupé.","code":"autre"})", false},
        {500, R"({"error":"Panne."})", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.statut);
        attendre(modele->charger(session->api()));
        // Forgets the read made just above. Without this, the count taken at release would be 2
        // where the table expects 1.
        serveur.oublierRequetes();
        toasts.clear();
        // Le serveur relu n'a plus s1 : seule une relecture le montre.
        deposerVue(J::array({ServeursServis::serveur("s2", {{"nom", "Tickets"}})}));
        scripter("DELETE", "/api/assistant/me/serveurs/s1", c.statut, c.corps);
        // Stays at -1 if the model is never released, a value that neither branch of the
        // expectation accepts.
        int lecturesALaLiberation = -1;
        // Counts the reads at the very moment the model becomes free. A reread started after the
        // release would leave 0 here, even if the list ended up right. The signal also fires when
        // the model becomes busy, hence the test on occupe().
        auto lien = QObject::connect(modele.get(), &ModeleServeursMcp::occupeChange, [&] {
            if (!modele->occupe())
                lecturesALaLiberation = nombre("/api/assistant/me/serveurs");
        });
        modele->geste("s1", session->api(), QStringLiteral("Connecteur retiré."), retirer("s1"));
        ASSERT_TRUE(libre());
        // The lambda writes to variables of this pass of the loop, so it is cut off before they go
        // out of scope.
        QObject::disconnect(lien);
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0].nature, N::erreur);
        EXPECT_EQ(lecturesALaLiberation, c.relu ? 1 : 0);
        EXPECT_EQ(idsDe(modele->etat()), c.relu ? QStringList{"s2"} : (QStringList{"s1", "s2"}));
        deposerVue(J::array({ServeursServis::serveur("s1", {{"nom", "Agenda"}}), ServeursServis::serveur("s2", {{"nom", "Tickets"}})}));
    }
}

TEST_F(ModeleServeursMcpTest, uneLecturePartieAvantUnRetraitNEcritPlus) {
    attendre(modele->charger(session->api()));
    // La lecture lente rend la liste d'avant le retrait.
    ReponseScriptee ancienne;
    // The body is fixed now, with s1 in it. An answer worked out when the delay ends would already
    // reflect the removal and prove nothing.
    ancienne.corps = ServeursServis::vue(J::array({ServeursServis::serveur("s1", {{"nom", "Agenda"}}), ServeursServis::serveur("s2", {{"nom", "Tickets"}})})).dump();
    ancienne.delai = 400ms;
    serveur.scripter("GET", "/api/assistant/me/serveurs", ancienne);
    // Kept without waiting, so that the removal can start and finish while this read is still
    // under way.
    auto lecture = modele->charger(session->api());
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs", 1));
    modele->geste("s1", session->api(), QStringLiteral("Connecteur retiré."), retirer("s1"));
    ASSERT_TRUE(libre());
    EXPECT_EQ(idsDe(modele->etat()), QStringList{"s2"});
    // The old answer has now arrived with s1 in it. The same expectation as before the wait shows
    // that it was dropped.
    attendre(std::move(lecture));
    EXPECT_EQ(idsDe(modele->etat()), QStringList{"s2"});

    // Une lecture partie après la publication écrit.
    attendre(modele->charger(session->api()));
    EXPECT_EQ(idsDe(modele->etat()), QStringList{"s2"});
}

TEST_F(ModeleServeursMcpTest, unGesteAnnuleRendLaMainSansRien) {
    attendre(modele->charger(session->api()));
    ReponseScriptee lent;
    // Long enough for the request to be still pending when its owner is deleted.
    lent.delai = 2000ms;
    lent.garderLaReponse = true;
    serveur.scripter("DELETE", "/api/assistant/me/serveurs/s1", lent);
    bool rendu = false;
    QObject::connect(modele.get(), &ModeleServeursMcp::occupeChange, [&] { rendu = !modele->occupe(); });
    // La requête tient à un propriétaire qui part pendant l'attente.
    auto* court = new QObject;
    modele->geste("s1", session->api(), QStringLiteral("Connecteur retiré."),
                  [court](API& api, QObject*) { return api.retirerServeur(court, QStringLiteral("s1")); });
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/serveurs/s1", 1));
    delete court;
    ASSERT_TRUE(Tests::attendreQue([&] { return rendu; }, 5000));
    // A cancelled request counts neither as a success nor as a refusal: there is no toast, and the
    // list stays as it was.
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(idsDe(modele->etat()), (QStringList{"s1", "s2"}));
}

TEST_F(ModeleServeursMcpTest, leModeleDEcranPartiFinitSonGeste) {
    attendre(modele->charger(session->api()));
    ReponseScriptee lent;
    lent.delai = 200ms;
    lent.garderLaReponse = true;
    serveur.scripter("DELETE", "/api/assistant/me/serveurs/s1", lent);
    // From here the fixture no longer owns the model. The QPointer becomes null when the object is
    // destroyed, which is how the test sees its end.
    auto* seul = modele.release();
    QPointer<ModeleServeursMcp> garde(seul);
    seul->geste("s1", session->api(), QStringLiteral("Connecteur retiré."), retirer("s1"));
    // Takes over the deletion while the request is pending. The success toast below shows that the
    // action was allowed to finish and was not cancelled with the screen.
    ModeleServeursMcp::detruireApresLeGeste(seul);
    ASSERT_TRUE(Tests::attendreQue([&] { return !garde; }, 5000));
    EXPECT_EQ(toasts, (QList<Toast>{{"Connecteur retiré.", N::succes}}));
}
