/*
 * Checks the decoding of served themes: palettes, veils and their gradient stops, then the round
 * trip through JSON. Strictness depends on the level: a missing colour takes its default and a
 * malformed one is kept as text, whereas a wrong type or a missing required key rejects the whole
 * value. Turning text into a colour is a separate, later step that does not fail but falls back to
 * magenta.
 */
#include "Core/Apparence/ThemeServi.h"

#include <gtest/gtest.h>

namespace {

Json::Valeur lire(const char* texte) {
    return Json::Valeur::parse(texte);
}

ThemeServi theme(const char* json) {
    return Json::decoder<ThemeServi>(lire(json));
}

}  // namespace

// Absent veils stay absent, which differs from an empty "voiles" object.
TEST(Palette, unObjetVideDonneLaColonneParDefaut) {
    const auto t = theme(R"({"key":"k","label":"K","light":{},"dark":{}})");
    EXPECT_EQ(t.light, Palette{});
    EXPECT_EQ(t.dark, Palette{});
    EXPECT_FALSE(t.voiles.has_value());
}

TEST(Palette, garde_les_cles_connues_et_ignore_les_autres) {
    const auto t = theme(R"({"key":"k","label":"K","light":{"fond":"#000000","inconnu":"#111111"},"dark":{}})");
    Palette attendue;
    attendue.fond = "#000000";
    EXPECT_EQ(t.light, attendue);
}

// Decoding keeps the text as received, so one bad colour does not lose the theme. The short form
// "#abc" is refused here, although project colours accept it.
TEST(Palette, unTexteMalFormeEstGardeEtSeDessineEnMagenta) {
    for (const char* texte : {"#12", "#abc", "", "#GGGGGG", "#+12345"}) {
        const QString json = QStringLiteral(R"({"key":"k","label":"K","light":{"encre":"%1"},"dark":{}})").arg(texte);
        const auto t = Json::decoder<ThemeServi>(json.toUtf8());
        EXPECT_EQ(t.light.encre, QString::fromLatin1(texte));
        EXPECT_EQ(couleurHex(t.light.encre), QColor::fromRgbF(1, 0, 1, 1)) << texte;
    }
    // The # is optional and case does not matter.
    EXPECT_EQ(couleurHex("abcdef"), couleurHex("#ABCDEF"));
    EXPECT_EQ(couleurHex("#abcdef"), QColor(0xAB, 0xCD, 0xEF));
}

// A missing colour has a default, but a present one must be text, and null does not count as
// missing. The failure climbs from the palette to the whole list of themes.
TEST(Palette, unMembreNonTexteFaitEchouerToutLApparence) {
    for (const char* membre : {"null", "3", "{}"}) {
        // The value is inserted without quotes, so it keeps its JSON type.
        const QString json =
            QStringLiteral(R"({"theme":"k","themes":[{"key":"k","label":"K","light":{},"dark":{"fond":%1}}]})")
                .arg(membre);
        EXPECT_THROW(Json::decoder<ApparenceServie>(json.toUtf8()), Json::ErreurDecodage) << membre;
    }
}

// Each text leaves out one of the four required keys.
TEST(ThemeServi, clesObligatoires) {
    for (const char* json : {R"({"label":"K","light":{},"dark":{}})", R"({"key":"k","light":{},"dark":{}})",
                             R"({"key":"k","label":"K","dark":{}})", R"({"key":"k","label":"K","light":{}})"})
        EXPECT_THROW(theme(json), Json::ErreurDecodage) << json;
}

TEST(Voiles, valeursParDefaut) {
    const auto t = theme(R"({"key":"k","label":"K","light":{},"dark":{},"voiles":{}})");
    ASSERT_TRUE(t.voiles);
    EXPECT_EQ(t.voiles->light, Voiles{});
    EXPECT_EQ(t.voiles->dark, Voiles{});

    // An empty veil object is present and filled with defaults, which is why it can be
    // dereferenced below.
    const auto u = theme(R"({"key":"k","label":"K","light":{},"dark":{},"voiles":{"light":{"fond":{}}}})");
    const Voile& v = *u.voiles->light.fond;
    EXPECT_EQ(v.forme, "radial");
    EXPECT_DOUBLE_EQ(v.cx, 0.5);
    EXPECT_DOUBLE_EQ(v.cy, 0);
    EXPECT_DOUBLE_EQ(v.rx, 1.2);
    EXPECT_DOUBLE_EQ(v.ry, 0.9);
    EXPECT_DOUBLE_EQ(v.hauteur, 520);
    EXPECT_DOUBLE_EQ(v.angle, 172);
    EXPECT_TRUE(v.arrets.isEmpty());
    EXPECT_TRUE(v.stops().isEmpty());
}

// The stop lacks "at". Unlike the fields of a veil, those of a stop have no default here.
TEST(Voiles, unArretIncompletFaitEchouerLeTheme) {
    EXPECT_THROW(theme(R"({"key":"k","label":"K","light":{},"dark":{},
                           "voiles":{"dark":{"nav":{"arrets":[{"hex":"#FFFFFF","alpha":0.5}]}}}})"),
                 Json::ErreurDecodage);
}

// A null "cy" takes its default. Stops come out as written: the position 1.4 is not brought back
// to 1, and the unreadable colour "zz" turns magenta.
TEST(Voiles, lesArretsNeSontNiTriesNiBornes) {
    const auto t = theme(R"({"key":"k","label":"K","light":{},"dark":{},
        "voiles":{"light":{"fond":{"forme":"lineaire","cy":null,"arrets":[
            {"hex":"#FF0000","alpha":0.5,"at":0.8},{"hex":"zz","alpha":1,"at":1.4}]}}}})");
    const Voile& v = *t.voiles->light.fond;
    EXPECT_EQ(v.forme, "lineaire");
    EXPECT_DOUBLE_EQ(v.cy, 0);
    const auto s = v.stops();
    ASSERT_EQ(s.size(), 2);
    EXPECT_DOUBLE_EQ(s[0].first, 0.8);
    EXPECT_EQ(s[0].second.red(), 255);
    // Approximate, because QColor stores alpha as a rounded integer.
    EXPECT_NEAR(s[0].second.alphaF(), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(s[1].first, 1.4);
    EXPECT_EQ(s[1].second.rgb(), QColor::fromRgbF(1, 0, 1).rgb());
}

TEST(ThemeServi, allerRetourEtThemeIntegre) {
    const ThemeServi integre = ThemeServi::integre();
    EXPECT_EQ(integre.key, "clair");
    EXPECT_EQ(integre.dark.fond, "#201127");
    EXPECT_EQ(integre.dark.encreTertiaire, "#85718D");
    const QByteArray octets = Json::encoder(integre);
    // Absent veils are left out of the JSON, not written as null.
    EXPECT_FALSE(octets.contains("voiles"));
    EXPECT_EQ(Json::decoder<ThemeServi>(octets), integre);

    // Les 34 clés, dans l'ordre de la palette.
    const auto v = Json::valeur(integre.light);
    ASSERT_EQ(v.size(), 34u);
    std::size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i)
        EXPECT_EQ(it.key(), Palette::cles()[i].json);

    // One veil in one mode is set; the others must come back absent, not filled with defaults.
    ThemeServi avecVoiles = integre;
    avecVoiles.voiles = ThemeServi::VoilesParMode{};
    avecVoiles.voiles->dark.nav = Voile{};
    avecVoiles.voiles->dark.nav->arrets = {{"#123456", 0.25, 0.5}};
    EXPECT_EQ(Json::decoder<ThemeServi>(Json::encoder(avecVoiles)), avecVoiles);
}
