/*
 * Runs one complete JSON document, and altered copies of it, through the charter decoder, then
 * checks the encoder, equality and hashing. The document pairs an optional posed charter, whose
 * fields may each be missing, with a base charter that must be filled in. Damaged copies are
 * written back to bytes before decoding, so failures are seen through the same entry point as real
 * text. The last test does the same for the synthesis instruction, including which of its texts is
 * in force.
 */
#include "Core/Modeles/Models/CharteLivrables.h"
#include "Core/Modeles/VuesServies/ConsigneDeSynthese.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The posed palette sets two colours and leaves the rest out, and "999" has no leading #, so the
// tests can tell that values are kept as written.
const QByteArray charteComplete = R"({
  "override": {"palette": {"primary": "#112233", "muted": "999"}, "font": "Lato",
               "header": {"title": "Quorel", "showLogo": false}, "footer": {"text": "P", "show": true},
               "logoDataUrl": "data:image/png;base64,AA==", "locale": "fr-BE", "currency": "EUR"},
  "base": {"palette": {"primary": "#000000", "accent": "#111111", "background": "#FFFFFF",
                       "surface": "#EEEEEE", "border": "#DDDDDD", "text": "#222222", "muted": "#777777"},
           "font": "Inter", "header": {}, "footer": {"show": false}, "locale": "fr-FR", "currency": "EUR"}
})";

// Serialises the edited tree first, so the decoder reads bytes as it does for the untouched
// document.
CharteLivrables lireCharteLivrables(const Json::Valeur& v) {
    return Json::decoder<CharteLivrables>(Json::ecrire(v));
}

}  // namespace

TEST(CharteLivrables, decodeUneReponseComplete) {
    const auto c = Json::decoder<CharteLivrables>(charteComplete);
    ASSERT_TRUE(c.override);
    // The palette is built by position: primary comes first, muted last, and the five colours
    // between them stay unset because the JSON omits them.
    EXPECT_EQ(c.override->palette, (PaletteLivrable{u"#112233"_qs, {}, {}, {}, {}, {}, u"999"_qs}));
    EXPECT_EQ(c.override->header, (ChartePosee::Entete{u"Quorel"_qs, {}, false}));
    EXPECT_EQ(c.base.palette.muted, u"#777777"_qs);
    // An empty header object in the base is accepted and equals a default one; a missing header is
    // refused in the next test.
    EXPECT_EQ(c.base.header, ChartePosee::Entete{});
    EXPECT_EQ(c.base.footer.show, false);
    // Relue puis réécrite, la charte posée garde ses octets.
    EXPECT_EQ(Json::valeur(*c.override), Json::lire(charteComplete)["override"]);
}

TEST(CharteLivrables, lesEchecsEtLesAbsences) {
    const Json::Valeur base = Json::lire(charteComplete);
    // Each entry breaks one thing, and its label goes into the trace so a failure names the case.
    // A wrong type in the posed charter is an error too, not a reason to drop the field.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> echecs = {
        {"sans base", [](Json::Valeur& v) { v.erase("base"); }},
        {"base sans header", [](Json::Valeur& v) { v["base"].erase("header"); }},
        {"base sans muted", [](Json::Valeur& v) { v["base"]["palette"].erase("muted"); }},
        {"base : font nulle", [](Json::Valeur& v) { v["base"]["font"] = nullptr; }},
        {"base : show texte", [](Json::Valeur& v) { v["base"]["footer"]["show"] = "non"; }},
        {"posée : couleur numérique", [](Json::Valeur& v) { v["override"]["palette"]["accent"] = 1; }},
        {"posée : pas un objet", [](Json::Valeur& v) { v["override"] = "x"; }},
    };
    for (const auto& [quoi, alterer] : echecs) {
        SCOPED_TRACE(quoi);
        // Each case starts from a fresh copy, since the alteration edits the tree in place and
        // would otherwise pile up.
        Json::Valeur v = base;
        alterer(v);
        EXPECT_THROW(lireCharteLivrables(v), Json::ErreurDecodage);
    }
    Json::Valeur v = base;
    v.erase("override");
    EXPECT_FALSE(lireCharteLivrables(v).override);
    // An explicit null counts as no posed charter, just like the missing key above.
    v["override"] = nullptr;
    EXPECT_FALSE(lireCharteLivrables(v).override);
    // A posed palette with one colour decodes, with muted left unset, whereas the base without
    // muted is refused.
    v["override"] = {{"palette", {{"primary", "#1"}}}};
    EXPECT_EQ(lireCharteLivrables(v).override->palette->muted, std::nullopt);
}

TEST(CharteLivrables, encodage) {
    struct Cas {
        ChartePosee charte;
        const char* json;
    };
    ChartePosee primaireEtPied;
    primaireEtPied.palette = PaletteLivrable{.primary = u"#123456"_qs};
    primaireEtPied.footer = ChartePosee::PiedDePage{.text = u"Pied"_qs};
    ChartePosee avecDrapeau = primaireEtPied;
    avecDrapeau.footer->show = true;
    ChartePosee sansDiese;
    sansDiese.palette = PaletteLivrable{};
    sansDiese.palette->text = u"abc"_qs;
    // Unset fields are left out instead of being written as null, so an empty charter gives {}.
    // The comparison is on bytes, hence palette must come before footer. In the last case the
    // palette exists with text alone, and "abc" gains no # on the way out.
    const Cas cas[] = {
        {ChartePosee{}, "{}"},
        {primaireEtPied, R"({"palette":{"primary":"#123456"},"footer":{"text":"Pied"}})"},
        {avecDrapeau, R"({"palette":{"primary":"#123456"},"footer":{"text":"Pied","show":true}})"},
        {sansDiese, R"({"palette":{"text":"abc"}})"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Json::encoder(c.charte), QByteArray(c.json));
        EXPECT_EQ(Json::decoder<ChartePosee>(QByteArray(c.json)), c.charte) << c.json;
    }
}

TEST(CharteLivrables, egalite) {
    ChartePosee a;
    a.header = ChartePosee::Entete{};
    ChartePosee b = a;
    // An explicit false differs from an unset flag; merging the two would lose what was posed.
    // Resetting the flag makes both values equal again, and equal values must hash alike.
    b.header->showLogo = false;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    b.header->showLogo.reset();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(ConsigneDeSynthese, decodage) {
    const auto complete = Json::decoder<ConsigneDeSynthese>(
        QByteArray(R"({"consigne":"Court.","defaut":"D","gardeFous":"G","org":"O"})"));
    EXPECT_EQ(complete, (ConsigneDeSynthese{u"Court."_qs, u"D"_qs, u"G"_qs, u"O"_qs}));
    EXPECT_EQ(complete.enVigueur(), u"Court."_qs);
    // A null default text is read as an absent one, giving the same value as an empty instruction.
    const auto minimale = Json::decoder<ConsigneDeSynthese>(QByteArray(R"({"defaut":null})"));
    EXPECT_EQ(minimale, ConsigneDeSynthese{});
    // With no instruction of its own, the value in force falls back to the default text, "D" here;
    // above, "Court." wins over "D".
    EXPECT_EQ(Json::decoder<ConsigneDeSynthese>(QByteArray(R"({"defaut":"D"})")).enVigueur(), u"D"_qs);
    for (const char* json : {R"({"consigne":3})", R"({"defaut":true})", R"({"gardeFous":[]})", R"({"org":{}})", "[]"})
        EXPECT_THROW(Json::decoder<ConsigneDeSynthese>(QByteArray(json)), Json::ErreurDecodage) << json;
}
