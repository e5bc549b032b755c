// La vue de suppression du compte : décodage strict sur les types, preuve,
// bouton de confirmation et lecture du refus.

#include "Core/Modeles/VuesServies/VueSuppression.h"

#include <gtest/gtest.h>

namespace {

// Decodes from raw bytes, so each case goes through both the parsing and the typed decoding. A
// refusal leaves as an exception, which fails a test that did not expect it.
VueSuppression lireVueSuppression(const char* json) {
    return Json::decoder<VueSuppression>(QByteArray(json));
}

// Turns only Json::ErreurDecodage into false. An exception of another type still escapes and fails
// the test, so false means that the decoder refused the text.
bool seLitVueSuppression(const char* json) {
    try {
        lireVueSuppression(json);
        return true;
    } catch (const Json::ErreurDecodage&) {
        return false;
    }
}

using G = PreuveDeSuppression::Genre;

}  // namespace

TEST(VueSuppression, uneVueSansAucuneCle) {
    // Every key is optional: an empty object must decode to the same value as a
    // default-constructed view.
    const auto v = lireVueSuppression("{}");
    EXPECT_EQ(v, VueSuppression{});
    EXPECT_FALSE(v.peut);
    // The extra parentheses keep the preprocessor from cutting the braced list at its comma and
    // seeing too many macro arguments.
    EXPECT_EQ(v.preuve, (PreuveDeSuppression{G::inconnue, QString()}));
    for (const QString& saisie : {QString(), u" "_qs, u"mot"_qs})
        EXPECT_FALSE(v.actionActive(saisie));
}

TEST(VueSuppression, uneVueComplete) {
    // The unknown key "futur" must be ignored, so that a service can add fields without breaking
    // the reading. The empty second blocker keeps its place in the list as a default value.
    const auto v = lireVueSuppression(R"({"peut":true,"description":"Tout part.","emporte":["Vos notes","Vos fichiers"],
        "bloquants":[{"code":"proprietaire_unique","phrase":"Vous êtes seul propriétaire."},{}],
        "preuve":"mot","consigne":"Tapez le mot.","mot":"SUPPRIMER","futur":1})");
    EXPECT_EQ(v.emporte, (QStringList{u"Vos notes"_qs, u"Vos fichiers"_qs}));
    // ASSERT rather than EXPECT: with fewer than two elements the indexing below would be out of
    // range.
    ASSERT_EQ(v.bloquants.size(), 2);
    EXPECT_EQ(v.bloquants[0].code, u"proprietaire_unique"_qs);
    EXPECT_EQ(v.bloquants[1], BlocageDeSuppression{});
    EXPECT_EQ(v.preuve.genre, G::mot);
    EXPECT_EQ(v.mot, u"SUPPRIMER"_qs);
}

TEST(VueSuppression, nulDonneLeDefautMauvaisTypeEchoue) {
    // A null counts as an absent key, even for a list or for the proof. Only a value of another
    // type is refused.
    EXPECT_FALSE(lireVueSuppression(R"({"peut":null,"emporte":null,"preuve":null})").peut);
    // Each text holds a single type error, so a failure points to one rule. Nothing is converted:
    // 1 is not accepted as a boolean, and one bad element makes the whole view fail.
    const char* echecs[] = {
        R"({"peut":"oui"})",
        R"({"peut":1})",
        R"({"emporte":"Vos notes"})",
        R"({"emporte":[1]})",
        R"({"bloquants":["pas un objet"]})",
        R"({"bloquants":[{"code":3}]})",
        R"({"preuve":2})",
        R"({"mot":false})",
        R"([])",
    };
    for (const char* e : echecs)
        EXPECT_FALSE(seLitVueSuppression(e)) << e;
}

TEST(PreuveDeSuppression, depuisLeTexteServi) {
    struct Cas {
        std::optional<QString> brut;
        PreuveDeSuppression attendue;
    };
    // The match is exact and case-sensitive. An unrecognised text gives inconnue but is kept in
    // the second field, so "MOT" yields {inconnue, "MOT"}, while an absent value leaves that field
    // empty.
    const Cas cas[] = {
        {std::nullopt, {G::inconnue, QString()}}, {u"mot_de_passe"_qs, {G::motDePasse, QString()}},
        {u"mot"_qs, {G::mot, QString()}},         {u"reconnexion"_qs, {G::reconnexion, QString()}},
        {u"MOT"_qs, {G::inconnue, u"MOT"_qs}},    {u"empreinte"_qs, {G::inconnue, u"empreinte"_qs}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(PreuveDeSuppression::depuis(c.brut), c.attendue) << c.brut.value_or(u"<absent>"_qs).toStdString();
    // The kept text takes part in equality: two unknown proofs with different texts are different.
    EXPECT_NE((PreuveDeSuppression{G::inconnue, u"a"_qs}), (PreuveDeSuppression{G::inconnue, u"b"_qs}));
}

TEST(VueSuppression, boutonDeConfirmation) {
    struct Cas {
        const char* vue;
        QString saisie;
        bool active;
    };
    // The typed word is trimmed, then compared with its case: "  SUPPRIMER\n" passes, "supprimer"
    // does not. An empty expected word never enables the button, although a trimmed " " would
    // equal it. A password is not trimmed, so a single space is enough. One blocker, even an empty
    // object, or peut at false wins over a correct entry.
    const Cas cas[] = {
        {R"({"peut":true,"preuve":"mot","mot":"SUPPRIMER"})", u"  SUPPRIMER\n"_qs, true},
        {R"({"peut":true,"preuve":"mot","mot":"SUPPRIMER"})", u"supprimer"_qs, false},
        {R"({"peut":true,"preuve":"mot","mot":""})", QString(), false},
        {R"({"peut":true,"preuve":"mot","mot":""})", u" "_qs, false},
        {R"({"peut":true,"preuve":"mot_de_passe"})", u" "_qs, true},
        {R"({"peut":true,"preuve":"mot_de_passe"})", QString(), false},
        {R"({"peut":false,"preuve":"mot_de_passe"})", u"secret"_qs, false},
        {R"({"peut":true,"preuve":"mot_de_passe","bloquants":[{"code":"x"}]})", u"secret"_qs, false},
        {R"({"peut":true,"preuve":"mot","mot":"SUPPRIMER","bloquants":[{}]})", u"SUPPRIMER"_qs, false},
        {R"({"peut":true,"preuve":"reconnexion"})", u"secret"_qs, false},
        {R"({"peut":true,"preuve":"MOT","mot":"SUPPRIMER"})", u"SUPPRIMER"_qs, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(lireVueSuppression(c.vue).actionActive(c.saisie), c.active)
            << c.vue << " / " << c.saisie.toStdString();
}

TEST(PreuveDeSuppression, ceQuiPart) {
    using E = PreuveDeSuppression::Envoi;
    struct Cas {
        PreuveDeSuppression preuve;
        QString saisie;
        E attendu;
    };
    // In the expected value the first field carries the password and the second the word. The
    // password leaves exactly as typed, since its spaces may belong to it, while the word leaves
    // trimmed. The other kinds send neither, whatever was typed.
    const Cas cas[] = {
        {{G::motDePasse, {}}, u"  mon secret \n"_qs, {u"  mon secret \n"_qs, std::nullopt}},
        {{G::mot, {}}, u"  SUPPRIMER\n"_qs, {std::nullopt, u"SUPPRIMER"_qs}},
        {{G::reconnexion, {}}, u"x"_qs, {}},
        {{G::inconnue, u"autre"_qs}, u"x"_qs, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.preuve.envoi(c.saisie), c.attendu) << c.saisie.toStdString();
}

TEST(RefusDeSuppression, lecture) {
    const auto complet = RefusDeSuppression::lire(
        uR"({"error":"Mot de passe incorrect.","code":"preuve_refusee","vue":{"peut":false,"bloquants":[{"code":"b"}]}})"_qs);
    ASSERT_TRUE(complet);
    EXPECT_EQ(complet->error, u"Mot de passe incorrect."_qs);
    ASSERT_TRUE(complet->vue);
    EXPECT_EQ(complet->vue->bloquants.size(), 1);

    // Une vue fautive est absente, mais la phrase et le code restent.
    const auto vueFautive = RefusDeSuppression::lire(uR"({"error":"Refusé.","code":"c","vue":{"emporte":[1,2]}})"_qs);
    ASSERT_TRUE(vueFautive);
    EXPECT_EQ(vueFautive->code, u"c"_qs);
    EXPECT_FALSE(vueFautive->vue);

    // Wrong types in a refusal do not make the reading fail, unlike in a view: each field falls
    // back to its default, and the result equals that of an empty object.
    const auto typesFaux = RefusDeSuppression::lire(uR"({"error":3,"code":null,"vue":"x"})"_qs);
    EXPECT_EQ(typesFaux, RefusDeSuppression{});
    EXPECT_EQ(RefusDeSuppression::lire(u"{}"_qs), RefusDeSuppression{});

    // A body that is not a JSON object gives no refusal at all, which a caller can tell apart from
    // a refusal with empty fields. "[1]" and a quoted text are valid JSON and are still turned
    // away.
    for (const QString& corps : {u""_qs, u"Erreur interne"_qs, u"[1]"_qs, u"\"texte\""_qs, u"{"_qs})
        EXPECT_FALSE(RefusDeSuppression::lire(corps)) << corps.toStdString();
}
