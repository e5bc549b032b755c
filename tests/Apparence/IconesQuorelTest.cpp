/*
 * Checks the icon catalogue in three stages: key and search rules run on a decoded value, JSON
 * decoding with its fallbacks, then the shared store fed by a local HTTP server. The store is one
 * instance for the whole process, so its fixture empties it and rebinds it around each test. The
 * requests recorded by the server show when the store really went to the network.
 */
#include "Core/API/API.h"
#include "Core/Apparence/IconesQuorel.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

IconesQuorel catalogue(const char* json) {
    return Json::decoder<IconesQuorel>(QByteArray(json));
}

// Two icons share the key "tasse" and two categories share "boisson", so the tests can tell how
// duplicates are treated.
const char* const deuxIcones = R"({
  "categories":[{"cle":"boisson","libelle":"Boissons"},{"cle":"boisson","libelle":"Autre"},{"cle":"nature","libelle":"Nature"}],
  "icones":[
    {"cle":"tasse","libelle":"Café","categorie":"boisson","motsCles":"matin chaud","couches":[{"d":"M0 0h10"}]},
    {"cle":"arbre","libelle":"Chêne","categorie":"nature","motsCles":"forêt"},
    {"cle":"tasse","libelle":"Thé","categorie":"boisson","motsCles":"infusion"}
  ]})";

}  // namespace

// The prefix is case-sensitive and something must follow it. One bad character (capital, accent,
// space) refuses the whole value instead of being dropped: "quorel:etoile-2" gives "etoile-2",
// "quorel:etoile 2" gives nothing.
TEST(IconesQuorelRegles, cles) {
    struct Cas {
        std::optional<QString> valeur;
        std::optional<QString> cle;
    };
    for (const Cas& c : {Cas{QString("quorel:etoile-2"), QString("etoile-2")},
                         Cas{QString("quorel:a_b"), QString("a_b")}, Cas{QString("quorel:"), std::nullopt},
                         Cas{QString("quorel:Étoile"), std::nullopt}, Cas{QString("quorel:etoile 2"), std::nullopt},
                         Cas{QString("Quorel:etoile"), std::nullopt}, Cas{QString("quorel:Etoile"), std::nullopt},
                         Cas{QString("🚀"), std::nullopt}, Cas{std::nullopt, std::nullopt}})
        EXPECT_EQ(IconesQuorelRegles::cle(c.valeur), c.cle) << c.valeur.value_or("absent").toStdString();
}

TEST(IconesQuorelRegles, filtre) {
    const auto cat = catalogue(deuxIcones);
    // Compares labels because the duplicate key "tasse" could not tell Café from Thé.
    auto libelles = [&](const QString& recherche) {
        QStringList r;
        for (const auto& i : IconesQuorelRegles::filtrer(cat, recherche))
            r << i.libelle;
        return r;
    };
    EXPECT_EQ(libelles(""), (QStringList{"Café", "Chêne", "Thé"}));
    // A blank search counts as no search: the icons all come back in catalogue order, duplicates
    // included.
    EXPECT_EQ(libelles("  \t "), (QStringList{"Café", "Chêne", "Thé"}));
    EXPECT_EQ(libelles("cafe"), QStringList{"Café"});
    EXPECT_EQ(libelles("CAFÉ"), QStringList{"Café"});
    // The match may span fields of one icon, here label and keywords. "café infusion" finds
    // nothing, because those words belong to two different icons.
    EXPECT_EQ(libelles("café matin"), QStringList{"Café"});
    EXPECT_EQ(libelles("café infusion"), QStringList{});
    // Found through the category's label. The first "boisson" entry provides it, in spite of the
    // later duplicate.
    EXPECT_EQ(libelles("boissons"), (QStringList{"Café", "Thé"}));
    EXPECT_EQ(libelles("foret"), QStringList{"Chêne"});
    // La clé de l'icône n'est pas cherchée.
    EXPECT_EQ(libelles("arbre"), QStringList{});
}

TEST(IconesQuorel, decodageTolerant) {
    const auto seul = catalogue(R"({"icones":[]})");
    EXPECT_DOUBLE_EQ(seul.boite, 108);
    EXPECT_EQ(seul.papier, "#FFFFFF");
    EXPECT_DOUBLE_EQ(seul.tuile.marge, 0.12);
    EXPECT_DOUBLE_EQ(seul.tuile.rayon, 0.22);
    EXPECT_TRUE(seul.grain.isEmpty());
    EXPECT_TRUE(seul.categories.isEmpty());

    // A fallback covers the whole field. The tile's valid 0.2 margin is lost because its radius is
    // missing, category "b" without a label empties the category list, and the stray 4 drops the
    // layers of "x" but keeps the icon.
    const auto mauvais = catalogue(R"({"boite":"grand","papier":3,"tuile":{"marge":0.2},
        "categories":[{"cle":"a","libelle":"A"},{"cle":"b"}],
        "icones":[{"cle":"x","couches":[{"d":"M0 0"},4]},{"cle":"y","couches":[{"d":"M1 1","epaisseur":null,"multiplier":"oui"}]}]})");
    EXPECT_DOUBLE_EQ(mauvais.boite, 108);
    EXPECT_EQ(mauvais.papier, "#FFFFFF");
    EXPECT_DOUBLE_EQ(mauvais.tuile.marge, 0.12);
    EXPECT_TRUE(mauvais.categories.isEmpty());
    ASSERT_EQ(mauvais.icones.size(), 2);
    EXPECT_TRUE(mauvais.icones[0].couches.isEmpty());
    ASSERT_EQ(mauvais.icones[1].couches.size(), 1);
    const auto& couche = mauvais.icones[1].couches[0];
    EXPECT_DOUBLE_EQ(couche.epaisseur, 1);
    EXPECT_DOUBLE_EQ(couche.opacite, 1);
    EXPECT_FALSE(couche.multiplier);

    // One entry that is not an object empties the icon list, the valid "x" included. A root that
    // is not an object throws.
    EXPECT_TRUE(catalogue(R"({"icones":[{"cle":"x"},"pas un objet"]})").icones.isEmpty());
    EXPECT_THROW(catalogue("[]"), Json::ErreurDecodage);
}

namespace {

class MagasinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // Forgets what an earlier test loaded before the new API is bound.
        MagasinIconesQuorel::partage().oublier();
        MagasinIconesQuorel::partage().utiliser(api.get());
    }
    void TearDown() override {
        // The store was given a raw pointer, so it is unbound here, before the fixture destroys
        // the API.
        MagasinIconesQuorel::partage().oublier();
        MagasinIconesQuorel::partage().utiliser(nullptr);
    }
    int requetesCatalogue() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.chemin == "/api/assistant/icones-quorel";
        return n;
    }
    // Builds the grain as a data URL. Its 2 by 2 size is what the loading test looks for after
    // decoding.
    static std::string grainPng() {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        image.save(&tampon, "PNG");
        return "data:image/png;base64," + octets.toBase64().toStdString();
    }
    // Declared before the API, hence destroyed after it.
    ServeurLocal serveur;
    std::unique_ptr<API> api;
};

}  // namespace

TEST_F(MagasinFixture, chargeUneFoisEtIndexeParCle) {
    auto& m = MagasinIconesQuorel::partage();
    std::string corps = deuxIcones;
    // Position 1 is just after the opening brace; the trailing comma keeps the JSON valid.
    corps.insert(1, "\"grain\":\"" + grainPng() + "\",");
    serveur.scripter("GET", "/api/assistant/icones-quorel", {200, corps});
    EXPECT_FALSE(m.icone(QString("quorel:tasse")));
    m.charger();
    // Called while the first load is still running: it must not send a second request.
    m.charger();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.icones().has_value(); }));
    EXPECT_EQ(requetesCatalogue(), 1);
    EXPECT_EQ(serveur.requetes().back().entete("X-Quorel-Icones"), "1");
    // With two "tasse" entries, the index keeps the first.
    EXPECT_EQ(m.icone(QString("quorel:tasse"))->libelle, "Café");
    EXPECT_FALSE(m.icone(QString("quorel:inconnue")));
    EXPECT_EQ(m.grain().size(), QSize(2, 2));
    m.charger();
    EXPECT_FALSE(m.enCours());
    EXPECT_EQ(requetesCatalogue(), 1);
}

TEST_F(MagasinFixture, unEchecLaissePasChargeEtPermetDeReessayer) {
    auto& m = MagasinIconesQuorel::partage();
    serveur.scripter("GET", "/api/assistant/icones-quorel", {500, R"({"message":"non"})"});
    m.charger();
    // Waits for the end of the load, since a failure never fills the catalogue.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.enCours(); }));
    EXPECT_FALSE(m.icones());
    // An empty catalogue still counts as loaded, and an unreadable grain leaves a null image
    // without failing the rest.
    serveur.scripter("GET", "/api/assistant/icones-quorel", {200, R"({"icones":[],"grain":"sans virgule"})"});
    m.charger();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.icones().has_value(); }));
    EXPECT_EQ(requetesCatalogue(), 2);
    EXPECT_TRUE(m.grain().isNull());
}
