// Les actions en attente : lecture, décision (corps, en-têtes, refus), réglages
// de confirmation ; la mémoire de l'assistant.

#include "Core/API/Familles/Actions.h"
#include "tests/Familles/BancAssistant.h"

namespace {

using J = nlohmann::ordered_json;

// Builds a pending action with seven fields, then lays extra over it. An extra key that already
// exists replaces the value, and a new one is appended: {"noteId", "n1"} makes an eighth field.
J action(const std::string& id, J extra = J::object()) {
    J a = {{"id", id},
           {"tool", "ajouter_a_la_note"},
           {"summary", {{"title", "Ajouter un paragraphe"}, {"details", {{{"label", "Note"}, {"value", "Budget"}}}}}},
           {"status", "pending"},
           {"createdAt", "2026-01-01T10:00:00Z"},
           {"expiresAt", "2026-01-02T10:00:00Z"},
           {"categorie", "note_ajout"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a[it.key()] = it.value();
    return a;
}

class Actions : public BancAssistant {
public:
    // The base fixture is set up first, then each test starts with conversation c1 and two pending
    // actions. Only a2 carries a noteId, which is what separates a decision that needs a lease
    // from one that doesn't.
    void SetUp() override {
        BancAssistant::SetUp();
        deposerConversation("c1");
        serveur.deposer(
            "/actions/c1",
            J{{"actions", {action("a1"), action("a2", {{"noteId", "n1"}})}}, {"suite", "Deux actions"}}.dump());
    }
};

}  // namespace

TEST_F(Actions, laDecisionSeConstruitDesRetouchesSelonLApprobation) {
    struct Cas {
        bool approuve;
        RetouchesDApprobation retouches;
        std::string attendu;
    };
    // A refusal sends nothing but the id and false, even with every edit filled in. On approval,
    // an empty selection, a missing text and a false nePlusDemander leave no key behind, while
    // [0,2] is sent as it stands. The texts are compared whole, so the order of the keys counts
    // too.
    const Cas cas[] = {
        {false,
         {QList<qint64>{1, 3}, QStringLiteral("Objet"), QStringLiteral("Texte"), true},
         R"({"id":"a1","approved":false})"},
        {true, {QList<qint64>{}, std::nullopt, std::nullopt, false}, R"({"id":"a1","approved":true})"},
        {true,
         {std::nullopt, std::nullopt, QStringLiteral("Texte"), false},
         R"({"id":"a1","approved":true,"modifications":{"texte":"Texte"}})"},
        {true,
         {QList<qint64>{0, 2}, QStringLiteral("Objet"), std::nullopt, true},
         R"({"id":"a1","approved":true,"selection":[0,2],"modifications":{"objet":"Objet"},"nePlusDemander":true})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::encoder(API::Decision::depuis(QStringLiteral("a1"), c.approuve, c.retouches)).toStdString(),
                  c.attendu);
}

// The steps share the server's store and must stay in this order: a1 is approved, a2 is tried
// without a lease and then refused with one, and a1 is decided a second time.
TEST_F(Actions, lEtatSeLitEtLaDecisionPorteLaRepriseEtLeBailSeulementQuandIlEstDonne) {
    const auto etat = attendre(api->actionsEnAttente(&proprietaire, QStringLiteral("c1")));
    EXPECT_EQ(derniere("/api/assistant/pending-actions").requete, "conversation=c1");
    ASSERT_EQ(etat.actions.size(), 2);
    EXPECT_EQ(etat.suite, QStringLiteral("Deux actions"));
    // The deposited action holds no button label, so this one is supplied on the way from the
    // store to the decoded object.
    EXPECT_EQ(etat.actions[0].actions.approveLabel, QStringLiteral("Appliquer"));

    RetouchesDApprobation retouches;
    retouches.nePlusDemander = true;
    const auto tranchee =
        attendre(api->deciderAction(&proprietaire, QStringLiteral("a1"), true, retouches, std::nullopt));
    auto r = derniere("/api/assistant/pending-actions");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.entete("X-Quorel-Reprise"), "1");
    // An absent header reads as an empty string here; passing std::nullopt as the lease must not
    // send one.
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "");
    EXPECT_EQ(r.corps, R"({"id":"a1","approved":true,"nePlusDemander":true})");
    ASSERT_TRUE(tranchee.action);
    EXPECT_EQ(tranchee.action->status, QStringLiteral("executed"));
    EXPECT_EQ(tranchee.action->libelleEtat(), QStringLiteral("Appliqué"));
    EXPECT_EQ(tranchee.reprise, true);
    // The request names no category: the server takes note_ajout from the stored action once
    // nePlusDemander is true.
    EXPECT_EQ(tranchee.autoConfirmCategories, (QList<QString>{QStringLiteral("note_ajout")}));
    EXPECT_EQ(magasin("/actions/c1/actions/0/status"), "executed");

    // Une action qui écrit dans une note demande le bail de la note.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->deciderAction(&proprietaire, QStringLiteral("a2"), true, {}, std::nullopt));
              }).statut(),
              409);
    // The 409 above left a2 pending, so it can still be decided. This time the lease is given, and
    // it travels in its header even though the decision is a refusal.
    attendre(api->deciderAction(&proprietaire, QStringLiteral("a2"), false, {}, QStringLiteral("jeton-1")));
    r = derniere("/api/assistant/pending-actions");
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "jeton-1");
    EXPECT_EQ(r.entete("X-Quorel-Reprise"), "1");
    EXPECT_EQ(magasin("/actions/c1/actions/1/status"), "refused");

    // Une seconde décision sur la même action est refusée.
    const APIError e =
        erreurDe([&] { attendre(api->deciderAction(&proprietaire, QStringLiteral("a1"), false, {}, std::nullopt)); });
    // a1 was executed earlier in this test, so the change from approval to refusal makes no
    // difference.
    EXPECT_EQ(e.statut(), 409);
    EXPECT_EQ(e.errorDescription(), QStringLiteral("Cette action a déjà été tranchée."));
}

TEST_F(Actions, laReponseDUneDecisionSeLitTolerante) {
    struct Cas {
        std::string corps;
        bool lisible;
        bool action;
        std::optional<bool> reprise;
        std::optional<QString> erreur;
    };
    // A field of the wrong type is read as absent without spoiling its neighbours: in the third
    // body the incomplete action and the numeric error are dropped, yet reprise is still true.
    // Only a body that isn't an object, such as [], fails as a whole.
    const Cas cas[] = {
        {"{}", true, false, std::nullopt, std::nullopt},
        {R"({"reprise":"oui","error":"Refusé par le service."})", true, false, std::nullopt,
         QStringLiteral("Refusé par le service.")},
        {R"({"action":{"id":"a1"},"reprise":true,"error":7})", true, false, true, std::nullopt},
        {R"({"action":)" + action("a1").dump() + "}", true, true, std::nullopt, std::nullopt},
        {"[]", false, false, {}, {}},
    };
    for (const auto& c : cas) {
        // The scripted reply stands in for the server's own answer, so a1 can be decided in each
        // pass without running into the 409 for an action already settled.
        serveur.scripter("POST", "/api/assistant/pending-actions", {200, c.corps});
        if (!c.lisible) {
            EXPECT_EQ(erreurDe([&] {
                          attendre(api->deciderAction(&proprietaire, QStringLiteral("a1"), true, {}, std::nullopt));
                      }).genre(),
                      APIError::Genre::decoding);
            continue;
        }
        const auto t = attendre(api->deciderAction(&proprietaire, QStringLiteral("a1"), true, {}, std::nullopt));
        EXPECT_EQ(t.action.has_value(), c.action) << c.corps;
        EXPECT_EQ(t.reprise, c.reprise) << c.corps;
        EXPECT_EQ(t.error, c.erreur) << c.corps;
    }
}

// Each call returns the list of categories confirmed automatically after the change, so switching
// agenda on and off again goes from one entry to an empty list.
TEST_F(Actions, lesReglagesDeConfirmation) {
    auto categories =
        attendre(api->reglerCategorie(&proprietaire, QStringLiteral("c1"), QStringLiteral("agenda"), true));
    EXPECT_EQ(derniere("/api/assistant/pending-actions").corps,
              R"({"conversationId":"c1","categorie":"agenda","actif":true})");
    EXPECT_EQ(categories, (QList<QString>{QStringLiteral("agenda")}));
    categories = attendre(api->reglerCategorie(&proprietaire, QStringLiteral("c1"), QStringLiteral("agenda"), false));
    EXPECT_EQ(categories, QList<QString>{});
    // Category names are case-sensitive: with a capital letter, agenda is refused with a 400.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->reglerCategorie(&proprietaire, QStringLiteral("c1"), QStringLiteral("Agenda"), true));
              }).statut(),
              400);
    // A missing, null or numeric list gives std::nullopt and no error. That differs from the empty
    // list above, which says that no category is active.
    for (const std::string corps : {"{}", R"({"autoConfirmCategories":null})", R"({"autoConfirmCategories":3})"}) {
        serveur.scripter("PUT", "/api/assistant/pending-actions", {200, corps});
        EXPECT_EQ(attendre(api->reglerCategorie(&proprietaire, QStringLiteral("c1"), QStringLiteral("note"), true)),
                  std::nullopt)
            << corps;
    }

    // La confirmation automatique d'une discussion pas encore créée.
    attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/pending-actions"), "PUT",
                           API::ReglageAuto{QString(), true}));
    EXPECT_EQ(derniere("/api/assistant/pending-actions").corps, R"({"conversationId":"","autoConfirm":true})");
    EXPECT_EQ(magasin("/actions/compte:" + idCompte + "/autoConfirm"), true);
}

// The identifier holds the two characters that separate query parameters. Unescaped, the query
// would be read as conversation=c followed by x=1, and the actions of another conversation would
// be looked up.
TEST_F(Actions, unIdentifiantDeConversationNeChangePasLaRequete) {
    deposerConversation("c&x=1");
    serveur.deposer("/actions/c&x=1", J{{"actions", {action("a9")}}}.dump());
    const auto etat = attendre(api->actionsEnAttente(&proprietaire, QStringLiteral("c&x=1")));
    EXPECT_EQ(derniere("/api/assistant/pending-actions").requete, "conversation=c%26x%3D1");
    ASSERT_EQ(etat.actions.size(), 1);
    EXPECT_EQ(etat.actions[0].id, QStringLiteral("a9"));
}

TEST_F(Actions, laMemoireSeLitStrictementEtSOublie) {
    // The first identifier contains a slash on purpose, for the deletion below; the second memory
    // also has a summary, which the first goes without.
    serveur.deposer("/memoires/" + idCompte,
                    R"([{"id":"mem/1","title":"Préfère le tutoiement","updatedAt":"2026-01-01"},
                        {"id":"mem2","title":"Travaille à Lyon","summary":"Lyon","updatedAt":"2026-01-02"}])");
    const auto page = attendre(api->get<API::Memories>(&proprietaire, QStringLiteral("/api/assistant/memories")));
    ASSERT_EQ(page.memories.size(), 2);
    EXPECT_EQ(page.enabled, true);
    attendre(api->deleteMemory(&proprietaire, QStringLiteral("mem/1")));
    const auto r = serveur.requetes().back();
    // The slash is escaped to %2F, so mem/1 remains one path segment.
    EXPECT_EQ(r.chemin, "/api/assistant/memories/mem%2F1");
    EXPECT_EQ(r.corps, "{}");
    EXPECT_EQ(magasin("/memoires/" + idCompte).size(), 1u);

    // Unlike the reply to a decision, this page is read strictly. A missing list, a flag that
    // isn't a boolean or a memory with nothing but its id rejects the whole body, where a lenient
    // reading would show an incomplete page as if it were true.
    for (const std::string corps : {R"({"enabled":true})", R"({"memories":[],"enabled":"oui"})",
                                    R"({"memories":[],"canEnable":1})", R"({"memories":[{"id":"m"}]})"}) {
        serveur.scripter("GET", "/api/assistant/memories", {200, corps});
        EXPECT_EQ(erreurDe([&] {
                      attendre(api->get<API::Memories>(&proprietaire, QStringLiteral("/api/assistant/memories")));
                  }).genre(),
                  APIError::Genre::decoding)
            << corps;
    }
}

TEST_F(Actions, uneTacheCreeeParLApprobationPorteSonResultat) {
    const J prevu = {{"kind", "task_created"}, {"taskId", "t1"}, {"taskName", "Relire"}};
    // This deposit replaces the one made by SetUp at the same path. Two actions with the same
    // planned result are needed because each can be decided only once: a1 is approved and a3
    // refused.
    serveur.deposer("/actions/c1",
                    J{{"actions", {action("a1", {{"resultatPrevu", prevu}}), action("a3", {{"resultatPrevu", prevu}})}}}
                        .dump());
    const auto etat = attendre(api->actionsEnAttente(&proprietaire, QStringLiteral("c1")));
    ASSERT_EQ(etat.actions.size(), 2);
    EXPECT_FALSE(etat.actions[0].resultView) << "rien avant la décision";
    const auto approuvee = attendre(api->deciderAction(&proprietaire, QStringLiteral("a1"), true, {}, std::nullopt));
    // Both levels are optional, so they are checked before taskName is read through them.
    ASSERT_TRUE(approuvee.action && approuvee.action->resultView);
    EXPECT_EQ(approuvee.action->resultView->taskName, QStringLiteral("Relire"));
    const auto refusee = attendre(api->deciderAction(&proprietaire, QStringLiteral("a3"), false, {}, std::nullopt));
    ASSERT_TRUE(refusee.action);
    EXPECT_FALSE(refusee.action->resultView) << "un refus ne crée rien";
}
