// Les actions en attente : décodage strict avec ses membres tolérés, texte
// d'état, carte affichée et remplacement dans l'état d'une conversation.

#include "Core/Modeles/Models/ActionEnAttente.h"

#include <gtest/gtest.h>

namespace {

using J = nlohmann::ordered_json;

// Builds a complete action that decodes without error, then lays the members of extra over it, so
// each test states only what differs. The overlay works on top-level keys: passing "summary"
// replaces the whole summary, details included. It can add or replace a member but not remove one.
J action(J extra = J::object()) {
    J a = J::parse(R"({"id":"a1","tool":"creer_evenement","status":"pending",
        "summary":{"title":"Créer l'événement","details":[{"label":"Date","value":"lundi"}]},
        "createdAt":"2026-01-01T10:00:00Z","expiresAt":"2026-01-02T10:00:00Z"})");
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a[it.key()] = it.value();
    return a;
}

ActionEnAttente lireActionEnAttente(const J& v) {
    return Json::decoder<ActionEnAttente>(v);
}

}  // namespace

// An action without "actions" gets the two default button labels, and the two remaining fields of
// PendingActionCta stay empty.
TEST(ActionEnAttente, lesBoutonsParDefautEtLesMembresTolerés) {
    const auto a = lireActionEnAttente(action());
    EXPECT_EQ(a.actions, (PendingActionCta{QStringLiteral("Appliquer"), QStringLiteral("Ignorer"), {}, {}}));
    EXPECT_EQ(a.carte, std::nullopt);

    // Both members are malformed in different ways, a string where an object is expected and a
    // number inside an object. Each is read as absent, and the rest of the action still decodes.
    const auto malformee = lireActionEnAttente(action({{"carte", "pas une carte"}, {"suiviAdmin", {{"issue", 3}}}}));
    EXPECT_EQ(malformee.carte, std::nullopt);
    EXPECT_EQ(malformee.suiviAdmin, std::nullopt);
    // With no carte to show, carteAffichee builds one from the summary: the title becomes titre,
    // and the detail Date/lundi becomes the single LigneDeCarte of the body.
    const auto carte = malformee.carteAffichee();
    EXPECT_EQ(carte.titre, QStringLiteral("Créer l'événement"));
    EXPECT_EQ(std::get<QList<LigneDeCarte>>(carte.corps),
              (QList<LigneDeCarte>{{QStringLiteral("Date"), QStringLiteral("lundi")}}));

    // A served carte wins over the summary even when it holds nothing but a titre.
    const auto servie = lireActionEnAttente(action({{"carte", {{"titre", "Carte servie"}}}}));
    EXPECT_EQ(servie.carteAffichee().titre, QStringLiteral("Carte servie"));
}

// The strict side of the decoding, to be read against the tolerated carte and suiviAdmin. Leaving
// "actions" out gives default labels, but an "actions" object holding only approveLabel is
// refused. An incomplete resultView, a null status and a numeric error also throw instead of being
// dropped.
TEST(ActionEnAttente, lesEchecsDeDecodage) {
    const J cas[] = {
        action({{"actions", {{"approveLabel", "Oui"}}}}),
        action({{"resultView", {{"kind", "tache"}, {"taskId", "t1"}}}}),
        action({{"status", nullptr}}),
        action({{"error", 3}}),
        [] {
            J a = action();
            // The member has to be erased here because action() can only add or replace.
            a.erase("expiresAt");
            return a;
        }(),
    };
    for (const auto& c : cas)
        EXPECT_THROW(lireActionEnAttente(c), Json::ErreurDecodage) << c.dump();
}

TEST(ActionEnAttente, leTexteDEtat) {
    struct Cas {
        std::string status;
        J suivi;
        std::optional<QString> attendu;
    };
    // A non-empty libelle in suiviAdmin is shown even for "pending", which has no text of its own.
    // An empty libelle falls back to the text of the status, as the "expired" row shows. Statuses
    // are compared with their case, so "Executed" gives no text.
    const Cas cas[] = {
        {"executed", J(), QStringLiteral("Appliqué")},
        {"refused", J(), QStringLiteral("Refusé")},
        {"expired", {{"issue", "vu"}, {"libelle", ""}}, QStringLiteral("Expiré : la proposition n'est plus valable")},
        {"failed", J(), QStringLiteral("Échec")},
        {"approved", J(), QStringLiteral("Application en cours…")},
        {"executing", J(), QStringLiteral("Application en cours…")},
        {"awaiting_admin", J(), QStringLiteral("En attente d'un administrateur")},
        {"pending", J(), std::nullopt},
        {"Executed", J(), std::nullopt},
        {"pending",
         {{"issue", "transmis"}, {"libelle", "Transmis à l'administrateur"}},
         QStringLiteral("Transmis à l'administrateur")},
    };
    for (const auto& c : cas) {
        J extra = {{"status", c.status}};
        // A null suivi means the row has no suiviAdmin member at all, so the key is left out
        // rather than written as null.
        if (!c.suivi.is_null())
            extra["suiviAdmin"] = c.suivi;
        EXPECT_EQ(lireActionEnAttente(action(extra)).libelleEtat(), c.attendu) << c.status;
    }
}

// An empty action list decodes to the same value as a default-built EtatDesActions, so the absent
// members take the defaults of the type.
TEST(EtatDesActions, replisEtToleranceDesMembres) {
    const auto etat = Json::decoder<EtatDesActions>(QByteArray(R"({"actions":[]})"));
    EXPECT_EQ(etat, EtatDesActions{});
    const auto tolere =
        Json::decoder<EtatDesActions>(QByteArray(R"({"actions":[],"autoConfirmCategories":3,"suite":[]})"));
    EXPECT_TRUE(tolere.autoConfirmCategories.isEmpty());
    EXPECT_EQ(tolere.suite, std::nullopt);
    // Unlike autoConfirmCategories and suite, these members are strict. A single incomplete action
    // fails the whole state, and so does a root that is not an object.
    for (const char* json : {R"({"autoConfirm":"oui"})", R"({"orgImpose":1})", R"({"actions":[{"id":"a"}]})", "[]"})
        EXPECT_THROW(Json::decoder<EtatDesActions>(QByteArray(json)), Json::ErreurDecodage) << json;
}

TEST(EtatDesActions, remplacerLaPremiereOuAjouter) {
    EtatDesActions etat;
    auto a = lireActionEnAttente(action());
    auto b = lireActionEnAttente(action({{"id", "a2"}}));
    // The same id stands at positions 0 and 2 to show which duplicate is touched: remplacer
    // changes position 0, leaves position 2 pending and keeps the size at 3.
    etat.actions = {a, b, a};
    auto nouvelle = a;
    nouvelle.status = QStringLiteral("executed");
    etat.remplacer(nouvelle);
    ASSERT_EQ(etat.actions.size(), 3);
    EXPECT_EQ(etat.actions[0].status, QStringLiteral("executed"));
    EXPECT_EQ(etat.actions[2].status, QStringLiteral("pending"));
    auto autre = lireActionEnAttente(action({{"id", "a3"}}));
    // No entry has the id a3, so the action goes to the end and the size goes from 3 to 4.
    etat.remplacer(autre);
    ASSERT_EQ(etat.actions.size(), 4);
    EXPECT_EQ(etat.actions.back().id, QStringLiteral("a3"));
}
