/*
 * Checks the pieces of provider sign-in that need no network: the PKCE pair, the reading of the
 * return address, the French wording shown to the user, and the server's list of offered
 * providers. Most tests run a table of inputs against expected values, with SCOPED_TRACE naming
 * the failing row. Together they fix where malformed input is tolerated and where it must throw.
 */
#include "Core/API/APIError.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ConnexionGoogle/Pkce.h"
#include "Core/ConnexionSociale/CapacitesAuth.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using F = FournisseurDeConnexion;

TEST(Pkce, pairesNeuvesEtDefiDeLeurVerificateur) {
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]+$"));
    std::set<QString> vus;
    for (int i = 0; i < 50; ++i) {
        const auto p = Pkce::paire();
        EXPECT_EQ(p.verificateur.size(), 64);
        // SHA-256 gives 32 bytes, which Base64 writes as 44 characters ending in one padding sign;
        // dropping that sign leaves 43.
        EXPECT_EQ(p.defi.size(), 43);
        EXPECT_TRUE(alphabet.match(p.verificateur).hasMatch()) << p.verificateur.toStdString();
        EXPECT_TRUE(alphabet.match(p.defi).hasMatch());
        // Recomputes the challenge from the verifier's text, not from decoded bytes, using the
        // URL-safe alphabet without padding.
        const QByteArray attendu = QCryptographicHash::hash(p.verificateur.toUtf8(), QCryptographicHash::Sha256)
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        EXPECT_EQ(p.defi.toLatin1(), attendu);
        // The insertion reports false on a duplicate, so this fails if two of the 50 verifiers are
        // equal.
        EXPECT_TRUE(vus.insert(p.verificateur).second);
    }
    // Exemple publié de la méthode S256.
    EXPECT_EQ(Pkce::defiDe(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// A non-empty jeton wins over erreur whatever their order, and an empty one gives way to the
// error. A query with neither, or a bare erreur without an equals sign, reads as "inconnue". The
// first of two erreur values is kept, and percent escapes are decoded, so a%2Bb%3D becomes a+b=.
// The host is not required, as the quorel:/chemin row shows.
TEST(RetourNatif, lectureDeLAdresseDeRetour) {
    using S = RetourNatif::Sceau;
    using E = RetourNatif::Erreur;
    struct Cas {
        const char* adresse;
        RetourNatif attendu;
    };
    const Cas cas[] = {
        {"quorel://connexion?jeton=abc&erreur=x", {S{QStringLiteral("abc")}}},
        {"quorel://connexion?erreur=x&jeton=abc", {S{QStringLiteral("abc")}}},
        {"quorel://connexion?jeton=&erreur=refus_fournisseur", {E{QStringLiteral("refus_fournisseur")}}},
        {"quorel://connexion?autre=1", {E{QStringLiteral("inconnue")}}},
        {"quorel://connexion?erreur", {E{QStringLiteral("inconnue")}}},
        {"quorel://connexion?erreur=", {E{QString()}}},
        {"quorel://connexion?erreur=a&erreur=b", {E{QStringLiteral("a")}}},
        {"quorel://connexion?jeton=a%2Bb%3D", {S{QStringLiteral("a+b=")}}},
        {"quorel:/chemin?jeton=j", {S{QStringLiteral("j")}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.adresse);
        EXPECT_EQ(RetourNatif::lire(QUrl(QString::fromUtf8(c.adresse))), c.attendu);
    }
    // An absent or empty query throws, whereas a query holding only unknown parameters yields an
    // error value.
    EXPECT_THROW(RetourNatif::lire(QUrl(QStringLiteral("quorel://connexion"))), APIError);
    EXPECT_THROW(RetourNatif::lire(QUrl(QStringLiteral("quorel://connexion?"))), APIError);
}

// Names are joined with commas and a final "et"; an empty list gives an empty phrase and no
// consent sentence at all.
TEST(Fournisseurs, phrasesEtMention) {
    EXPECT_EQ(Fournisseurs::phrase({}), QString());
    EXPECT_EQ(Fournisseurs::phrase({F::apple}), u"Apple");
    EXPECT_EQ(Fournisseurs::phrase({F::google, F::apple}), u"Google et Apple");
    EXPECT_EQ(Fournisseurs::phrase(Fournisseurs::tous()), u"Google, Microsoft et Apple");
    EXPECT_EQ(Fournisseurs::mentionDeConsentement({}), QString());
    EXPECT_EQ(Fournisseurs::mentionDeConsentement({F::google}),
              u"En continuant avec Google, vous acceptez nos CGU et nos CGV.");
    EXPECT_EQ(Fournisseurs::depuisValeurBrute(QStringLiteral("microsoft")), F::microsoft);
    // Raw values are matched with case: "microsoft" is recognised, "Google" is not.
    EXPECT_FALSE(Fournisseurs::depuisValeurBrute(QStringLiteral("Google")));
}

TEST(Fournisseurs, messagesDesCodesDErreur) {
    struct Cas {
        const char* code;
        F fournisseur;
        QString attendu;
    };
    // The name in a message comes from the provider passed in, not from the code:
    // microsoft_indisponible with Google speaks of Google. adresse_absente has its own wording for
    // Microsoft, and codes without a dedicated message, the empty one included, fall back to the
    // general sentence.
    const Cas cas[] = {
        {"microsoft_indisponible", F::google, QStringLiteral("La connexion Google n'est pas activée sur ce serveur.")},
        {"refus_fournisseur", F::apple, QStringLiteral("Apple n'a pas confirmé la connexion.")},
        {"adresse_absente", F::google,
         QStringLiteral("Google n'a pas transmis d'adresse e-mail. Connectez-vous avec votre adresse e-mail et votre "
                        "mot de passe.")},
        {"adresse_absente", F::microsoft,
         QStringLiteral("Microsoft n'atteste pas que cette adresse e-mail vous appartient, la connexion est donc "
                        "refusée. Connectez-vous avec votre adresse e-mail et votre mot de passe, ou créez d'abord un "
                        "compte sur le site de Quorel.")},
        {"compte_non_relie", F::microsoft,
         QStringLiteral("Un compte existe déjà avec cette adresse e-mail. Connectez-vous avec votre mot de passe, puis "
                        "reliez Microsoft depuis votre profil sur le portail web.")},
        {"trop_de_tentatives", F::google, QStringLiteral("Trop de tentatives. Réessayez dans quelques minutes.")},
        {"expire", F::google, QStringLiteral("La connexion n'a pas abouti. Réessayez.")},
        {"inconnue", F::apple, QStringLiteral("La connexion n'a pas abouti. Réessayez.")},
        {"", F::apple, QStringLiteral("La connexion n'a pas abouti. Réessayez.")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(messageRetourNatif(QString::fromUtf8(c.code), c.fournisseur), c.attendu);
    }
}

TEST(CapacitesAuth, fournisseursOffertsEtLecture) {
    struct Cas {
        const char* json;
        QList<F> offerts;
    };
    // A missing or null provider counts as not offered. The result follows a fixed order rather
    // than that of the JSON: the third row names microsoft first yet expects google first.
    const Cas cas[] = {
        {"{}", {}},
        {R"({"google":true,"apple":false})", {F::google}},
        {R"({"microsoft":true,"google":true})", {F::google, F::microsoft}},
        {R"({"apple":null,"microsoft":true})", {F::microsoft}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Json::decoder<CapacitesAuth>(QByteArray(c.json)).offerts(), c.offerts);
    }
    // Provider flags are strict: a string in place of a boolean fails the whole decoding, unlike
    // the legal information below.
    EXPECT_THROW(Json::decoder<CapacitesAuth>(QByteArray(R"({"google":"oui"})")), Json::ErreurDecodage);
    // Les informations légales se lisent toujours, même mal formées.
    const auto c = Json::decoder<CapacitesAuth>(
        QByteArray(R"({"informations":{"liens":[{"id":"cgu","libelle":"CGU","url":3},"x"],"contact":{"adresse":1}}})"));
    ASSERT_TRUE(c.informations);
    // The ASSERT checks stop the test here, before the indexing below could go out of bounds. Both
    // entries must survive: the numeric url is dropped while id and libelle are kept, and the bare
    // string "x" becomes a default link instead of being skipped.
    ASSERT_EQ(c.informations->liens.size(), 2);
    EXPECT_EQ(c.informations->liens[0], (LienLegal{QStringLiteral("cgu"), QStringLiteral("CGU"), QString()}));
    EXPECT_EQ(c.informations->liens[1], LienLegal{});
    EXPECT_EQ(c.informations->contact, ContactLegal{});
    // Even a value of the wrong type gives default information rather than an exception, so bad
    // legal data cannot hide the sign-in providers.
    EXPECT_EQ(Json::decoder<CapacitesAuth>(QByteArray(R"({"informations":"x"})")).informations, InformationsLegales{});
}
