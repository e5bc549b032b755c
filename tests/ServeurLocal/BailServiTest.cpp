// Les baux d'une note servis par la doublure, en HTTP brut : un bail par genre,
// le bail d'un enregistrement et celui de l'édition d'un même programme côte à
// côte, et les écritures gardées par le seul bail d'édition.

#include "ServeurLocal/ServeurLocal.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace {

using J = nlohmann::ordered_json;

const char* const cheminBail = "/api/assistant/notes/n1/bail";

class BailServi : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        client = std::make_unique<httplib::Client>(serveur.base());
        auto res = client->Post("/api/auth/sign-in/email",
                                J{{"email", "zoe@example.org"}, {"password", "correct cheval pile agrafe"}}.dump(),
                                "application/json");
        ASSERT_TRUE(res && res->status == 200);
        const std::string ligne = res->get_header_value("Set-Cookie");
        cookie = ligne.substr(0, ligne.find(';'));
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
    }

    httplib::Result demander(const J& corps) {
        return client->Post(cheminBail, {{"Cookie", cookie}}, corps.dump(), "application/json");
    }
    // L'écriture du texte de la note avec ce jeton ; rend le statut et la phrase.
    std::pair<int, std::string> ecrire(const std::string& jeton, const std::string& texte) {
        auto res = client->Put("/api/assistant/notes/n1", {{"Cookie", cookie}, {"X-Quorel-Bail", jeton}},
                               J{{"text", texte}}.dump(), "application/json");
        if (!res)
            return {0, {}};
        const J corps = J::parse(res->body, nullptr, false);
        return {res->status, corps.is_object() ? corps.value("message", "") : std::string()};
    }
    J magasin(const std::string& pointeur) const {
        const std::string brut = serveur.lire(pointeur);
        return brut.empty() ? J() : J::parse(brut);
    }

    ServeurLocal serveur;
    std::unique_ptr<httplib::Client> client;
    std::string cookie;
};

}  // namespace

// L'enregistreur force son bail toutes les 20 s, la fenêtre de la note demande
// le sien sans forcer : chacun garde le sien, et seule la fenêtre écrit.
TEST_F(BailServi, unEnregistrementEtUneEditionDeLaNoteNeSeDisputentPasLaPlace) {
    struct Etape {
        const char* nom;
        J corps;
        bool ok;
        std::optional<std::string> titulaire;  // le libellé rendu avec un refus
    };
    const J enregistreur{{"holder", "enr"}, {"label", "Linux"}, {"kind", "enregistrement"}, {"force", true}};
    const J fenetre{{"holder", "fen"}, {"label", "Linux · fenêtre"}, {"kind", "edition"}};
    const Etape etapes[] = {
        {"l'enregistreur prend le sien", enregistreur, true, std::nullopt},
        {"la fenêtre prend le sien", fenetre, true, std::nullopt},
        {"l'enregistreur renouvelle", enregistreur, true, std::nullopt},
        {"la fenêtre renouvelle", fenetre, true, std::nullopt},
        {"un autre éditeur est refusé", J{{"holder", "autre"}, {"label", "Portable"}, {"kind", "edition"}}, false,
         "Linux · fenêtre"},
        {"un autre enregistreur est refusé", J{{"holder", "autre"}, {"label", "Portable"}, {"kind", "enregistrement"}},
         false, "Linux"},
    };
    for (const auto& e : etapes) {
        auto res = demander(e.corps);
        ASSERT_TRUE(res && res->status == 200) << e.nom;
        J r = J::parse(res->body);
        EXPECT_EQ(r["ok"], e.ok) << e.nom << " : " << res->body;
        if (e.titulaire) {
            EXPECT_EQ(r["titulaire"]["holderLabel"], *e.titulaire) << e.nom;
            EXPECT_EQ(r["titulaire"]["kind"], e.corps["kind"]) << e.nom;
        } else {
            EXPECT_EQ(r["bail"]["kind"], e.corps["kind"]) << e.nom;
        }
    }
    EXPECT_EQ(magasin("/baux/n1/token"), "fen");
    EXPECT_EQ(magasin("/bauxDEnregistrement/n1/token"), "enr");

    // Le bail d'un enregistrement ne donne pas la main sur le texte.
    EXPECT_EQ(ecrire("fen", "Bonjour").first, 200);
    const auto refus = ecrire("enr", "Bonsoir");
    EXPECT_EQ(refus.first, 409);
    EXPECT_EQ(refus.second, "Cette note est ouverte en modification sur Linux · fenêtre.");
    EXPECT_EQ(magasin("/notes/n1/text"), "Bonjour");

    // Chacun rend le sien, et seulement le sien.
    for (const J& rendu : {J{{"holder", "fen"}, {"kind", "enregistrement"}, {"relacher", true}},
                           J{{"holder", "enr"}, {"kind", "edition"}, {"relacher", true}}}) {
        auto res = demander(rendu);
        ASSERT_TRUE(res && res->status == 200);
    }
    EXPECT_EQ(magasin("/baux/n1/token"), "fen");
    EXPECT_EQ(magasin("/bauxDEnregistrement/n1/token"), "enr");
    ASSERT_TRUE(demander(J{{"holder", "enr"}, {"kind", "enregistrement"}, {"relacher", true}}));
    EXPECT_TRUE(magasin("/bauxDEnregistrement/n1").is_null());
    EXPECT_EQ(magasin("/baux/n1/token"), "fen");
}

// Sans bail d'édition, un enregistrement en cours ne garde pas les écritures.
TEST_F(BailServi, unEnregistrementSeulLaisseEcrireLaNote) {
    ASSERT_TRUE(demander(J{{"holder", "enr"}, {"label", "Linux"}, {"kind", "enregistrement"}, {"force", true}}));
    EXPECT_EQ(ecrire("fen", "B").first, 200);
    EXPECT_EQ(magasin("/notes/n1/text"), "B");
}

TEST_F(BailServi, unGenreInconnuEstRefuse) {
    auto res = demander(J{{"holder", "x"}, {"label", "Linux"}, {"kind", "lecture"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_TRUE(magasin("/baux/n1").is_null());
}
