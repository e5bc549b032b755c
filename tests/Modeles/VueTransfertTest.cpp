// La vue du transfert de contenu : nettoyage de ce qui est vide, décodage
// strict, requête d'un choix, bouton de confirmation et lecture du refus.

#include "Core/Modeles/VuesServies/VueTransfert.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

VueTransfert lireVueTransfert(const char* json) {
    return Json::decoder<VueTransfert>(QByteArray(json));
}

// Catches the decoding error alone, so that a false in mauvaisTypeEchoue cannot come from some
// other exception.
bool seLitVueTransfert(const char* json) {
    try {
        lireVueTransfert(json);
        return true;
    } catch (const Json::ErreurDecodage&) {
        return false;
    }
}

// Meets every condition of the confirmation button at once. boutonDeConfirmation starts from it
// and changes one key per case, so a new condition on the button must also be met here, or the
// cases expecting an active button fail.
const char* vueComplete = R"({"organisations":[{"id":"o1","nom":"Acme"}],"organisation":{"id":"o1","nom":"Acme"},
    "email":"bob@example.org","cible":{"nom":"Bob","email":"bob@example.org"},"peut":true,
    "preuve":"mot","mot":"TRANSFERER"})";

}  // namespace

TEST(VueTransfert, ceQuiEstVideEstNettoye) {
    const auto v = lireVueTransfert(
        R"({"organisations":[{"id":"o1","nom":"A"},{"id":"","nom":"Vide"},{"nom":"Sans id"},{"id":"o2"}],
        "organisation":{"id":"","nom":"Vide"},"email":""})");
    // An organisation is dropped when its id is empty or missing, whatever its name. "o2" has an
    // id and no name, so it stays with an empty name, and the order served is kept.
    EXPECT_EQ(v.organisations, (QList<OrganisationDuTransfert>{{u"o1"_qs, u"A"_qs}, {u"o2"_qs, QString()}}));
    // The same rule applied to a single value: an organisation with an empty id, like an empty
    // address, becomes an absent optional.
    EXPECT_FALSE(v.organisation);
    EXPECT_FALSE(v.email);
    EXPECT_EQ(lireVueTransfert("{}"), VueTransfert{});
}

TEST(VueTransfert, laPersonnePrendSonAdresseSansNom) {
    struct Cas {
        const char* cible;
        PersonneDuTransfert attendue;
    };
    const Cas cas[] = {
        {R"({"nom":"Bob","email":"bob@x.org"})", {u"Bob"_qs, u"bob@x.org"_qs}},
        {R"({"email":"bob@x.org"})", {u"bob@x.org"_qs, u"bob@x.org"_qs}},
        {R"({"nom":"","email":"bob@x.org"})", {u"bob@x.org"_qs, u"bob@x.org"_qs}},
        {R"({"nom":null,"email":null})", {}},
        {R"({})", {}},
    };
    for (const auto& c : cas) {
        const auto v = Json::decoder<VueTransfert>(QByteArray(R"({"cible":)") + c.cible + "}");
        // Even an empty object gives a person who is present, unlike an organisation without an
        // id. The assertion also guards the dereference below.
        ASSERT_TRUE(v.cible) << c.cible;
        EXPECT_EQ(*v.cible, c.attendue) << c.cible;
    }
}

TEST(VueTransfert, mauvaisTypeEchoue) {
    // Cleaning forgives empty values, never wrong types. A null inside a list is refused too,
    // although a null under a key such as "nom" is read as absent.
    const char* echecs[] = {
        R"({"email":3})",           R"({"peut":"oui"})",
        R"({"organisations":{}})",  R"({"organisations":[{"id":1}]})",
        R"({"organisation":"o1"})", R"({"cible":{"nom":2}})",
        R"({"part":[null]})",       R"({"bloquants":[{"message":[]}]})",
        R"({"preuve":true})",
    };
    for (const char* e : echecs)
        EXPECT_FALSE(seLitVueTransfert(e)) << e;
}

TEST(VueTransfert, boutonDeConfirmation) {
    const auto base = Json::lire(vueComplete);
    struct Cas {
        const char* nom;
        // Receives the case's own copy of the full view and alters it before decoding.
        std::function<void(Json::Valeur&)> changer;
        QString saisie;
        bool active;
    };
    const Cas cas[] = {
        {"tout y est", [](Json::Valeur&) {}, u" TRANSFERER\n"_qs, true},
        {"autre casse", [](Json::Valeur&) {}, u"transferer"_qs, false},
        {"impossible", [](Json::Valeur& v) { v["peut"] = false; }, u"TRANSFERER"_qs, false},
        {"un bloquant",
         [](Json::Valeur& v) {
             // The outer braces make the list and the inner ones its single object, {"code":"x"};
             // the decoder expects a list here.
             v["bloquants"] = {{{"code", "x"}}};
         },
         u"TRANSFERER"_qs, false},
        {"organisation sans id", [](Json::Valeur& v) { v["organisation"]["id"] = ""; }, u"TRANSFERER"_qs, false},
        {"sans adresse", [](Json::Valeur& v) { v.erase("email"); }, u"TRANSFERER"_qs, false},
        {"sans personne", [](Json::Valeur& v) { v["cible"] = nullptr; }, u"TRANSFERER"_qs, false},
        {"mot de passe", [](Json::Valeur& v) { v["preuve"] = "mot_de_passe"; }, u" "_qs, true},
        {"mot de passe vide", [](Json::Valeur& v) { v["preuve"] = "mot_de_passe"; }, QString(), false},
        {"reconnexion", [](Json::Valeur& v) { v["preuve"] = "reconnexion"; }, u"TRANSFERER"_qs, false},
    };
    for (const auto& c : cas) {
        // Works on a copy: a change made to the base itself would carry over into the following
        // cases.
        auto v = base;
        c.changer(v);
        EXPECT_EQ(Json::decoder<VueTransfert>(v).actionActive(c.saisie), c.active) << c.nom;
    }
}

TEST(TransfertDeContenu, requeteDUnChoix) {
    struct Cas {
        std::optional<QString> organisation;
        std::optional<QString> email;
        QString attendue;
    };
    // Blank values count as absent and the ends are trimmed, but an inner space stays and becomes
    // %20. The organisation comes before the address. "&" and "=" are encoded, so an identifier
    // containing "&email=" remains one value and adds no second parameter. Encoding works on UTF-8
    // bytes: "é" gives two, %C3%A9.
    const Cas cas[] = {
        {std::nullopt, std::nullopt, QString()},
        {u"  "_qs, u" \n\t"_qs, QString()},
        {u""_qs, u"   "_qs, QString()},
        {u"o1"_qs, std::nullopt, u"?organisation=o1"_qs},
        {std::nullopt, u"bob@example.org"_qs, u"?email=bob%40example.org"_qs},
        {u"o1"_qs, u"bob@example.org"_qs, u"?organisation=o1&email=bob%40example.org"_qs},
        {std::nullopt, u"  bo b+x@ex.org \n"_qs, u"?email=bo%20b%2Bx%40ex.org"_qs},
        {u"Az09-._~"_qs, std::nullopt, u"?organisation=Az09-._~"_qs},
        {u"o1&email=pirate@x.org"_qs, std::nullopt, u"?organisation=o1%26email%3Dpirate%40x.org"_qs},
        {u"é/#?"_qs, std::nullopt, u"?organisation=%C3%A9%2F%23%3F"_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TransfertDeContenu::requete(c.organisation, c.email), c.attendue) << c.attendue.toStdString();
    // 26 capitals, 26 small letters, 10 digits and the four signs - . _ ~ make 66.
    EXPECT_EQ(TransfertDeContenu::nonReserves().size(), 66);
}

TEST(RefusDeTransfert, lecture) {
    const auto r = RefusDeTransfert::lire(
        uR"({"error":"Le transfert n'est pas possible.","code":"transfert_impossible","vue":{"peut":false,"email":""}})"_qs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, u"transfert_impossible"_qs);
    ASSERT_TRUE(r->vue);
    // The view inside a refusal goes through the same cleaning as a view served alone: its empty
    // address is absent.
    EXPECT_FALSE(r->vue->email);

    // The type error in the view costs only the view; the sentence to show survives, and the
    // missing code does not matter.
    const auto vueFautive = RefusDeTransfert::lire(uR"({"error":"Non.","vue":{"email":3}})"_qs);
    ASSERT_TRUE(vueFautive);
    EXPECT_EQ(vueFautive->error, u"Non."_qs);
    EXPECT_FALSE(vueFautive->vue);
    EXPECT_EQ(RefusDeTransfert::lire(uR"({"error":[],"code":5})"_qs), RefusDeTransfert{});
    // "null" is valid JSON but not an object, so it gives no refusal, just like a plain text error
    // page.
    for (const QString& corps : {u""_qs, u"Bad Gateway"_qs, u"null"_qs, u"[{}]"_qs})
        EXPECT_FALSE(RefusDeTransfert::lire(corps)) << corps.toStdString();
}
