/*
 * Checks the decoding of generated files, their previews, public links and resumption data. A
 * preview decodes into a variant, so the tests first check which case it holds and then read that
 * case's fields. The cases separate what is tolerated, such as an unknown preview kind or absent
 * optional keys, from what must throw, such as a value of the wrong type or an absent required
 * key.
 */
#include "Core/Modeles/Models/GeneratedFile.h"

#include <gtest/gtest.h>

namespace {
// QByteArray copies the text up to its terminating zero, so a JSON sample cannot contain a raw
// zero byte.
template <typename T>
T lireGeneratedFile(const char* json) {
    return Json::decoder<T>(QByteArray(json));
}
}  // namespace

TEST(GeneratedFile, decodeUnApercuComplet) {
    const auto a = lireGeneratedFile<ApercuFichier>(R"({
      "file": {"id":"f1","filename":"budget.xlsx","format":"xlsx","bytes":2048,"createdAt":"2026-02-01T10:00:00Z",
               "origin":"chat","originLabel":"Discussion","vignetteUrl":"/v","pdfUrl":"/p","reprenable":true},
      "preview": {"kind":"table","truncated":true,"sheets":[
        {"name":"Feuille 1","columns":["A","B"],"rows":[[1,"x",true,null,{"o":1}],[4.25,false]],"totalRows":900}]}})");
    EXPECT_EQ(a.file.bytes, 2048);
    EXPECT_EQ(a.file.reprenable, true);
    // get_if gives a null pointer when the variant holds another case, so the next check stops the
    // test before anything is dereferenced.
    const auto* t = std::get_if<Apercu::Tableau>(&a.preview.cas);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->tronque);
    ASSERT_EQ(t->feuilles.size(), 1);
    // Cells are collected row by row into one list of seven. Null and the object both display as
    // empty text, and the rows have 5 and 2 cells although two columns are declared: row width is
    // not enforced.
    QStringList affiches;
    for (const auto& rang : t->feuilles[0].rows)
        for (const auto& c : rang)
            affiches << c.affichage();
    EXPECT_EQ(affiches, (QStringList{u"1"_qs, u"x"_qs, u"vrai"_qs, u""_qs, u""_qs, u"4.25"_qs, u"faux"_qs}));
    // The total is read from the JSON, not counted from the two rows supplied, which suits a
    // truncated preview.
    EXPECT_EQ(t->feuilles[0].totalRows, 900);
}

TEST(GeneratedFile, sortesDApercu) {
    // With the kind alone, the table is valid: no sheets and not truncated.
    const auto table = lireGeneratedFile<Apercu>(R"({"kind":"table"})");
    ASSERT_TRUE(std::holds_alternative<Apercu::Tableau>(table.cas));
    EXPECT_FALSE(std::get<Apercu::Tableau>(table.cas).tronque);
    EXPECT_TRUE(std::get<Apercu::Tableau>(table.cas).feuilles.isEmpty());
    // An unknown, absent or null kind is not an error: it gives an unavailable preview with the
    // default reason, so an unfamiliar format does not block the rest.
    for (const char* json : {R"({"kind":"docx"})", R"({})", R"({"kind":null})"}) {
        SCOPED_TRACE(json);
        const auto a = lireGeneratedFile<Apercu>(json);
        ASSERT_TRUE(std::holds_alternative<Apercu::Indisponible>(a.cas));
        EXPECT_EQ(std::get<Apercu::Indisponible>(a.cas).raison, Apercu::raisonParDefaut);
    }
    EXPECT_EQ(std::get<Apercu::Indisponible>(lireGeneratedFile<Apercu>(R"({"reason":"Trop gros"})").cas).raison,
              u"Trop gros"_qs);
    EXPECT_EQ(std::get<Apercu::Texte>(lireGeneratedFile<Apercu>(R"({"kind":"text","text":"x"})").cas).langage,
              u"plain"_qs);
    EXPECT_EQ(std::get<Apercu::Html>(lireGeneratedFile<Apercu>(R"({"kind":"html","html":"<p>"})").cas).code, u"<p>"_qs);
    const auto d = lireGeneratedFile<Apercu>(
        R"({"kind":"slides","slides":[{"title":"T","lines":["a","b"]},{"lines":["Ta","b"]}]})");
    const auto& diapos = std::get<Apercu::Diapos>(d.cas).diapos;
    // The id joins the title and the lines without a separator: "T" + "a" + "b" and "" + "Ta" +
    // "b" both give "Tab". Two different slides can therefore share an id.
    EXPECT_EQ(diapos[0].id(), u"Tab"_qs);
    EXPECT_EQ(diapos[0].id(), diapos[1].id());
    // Tolerance stops at wrong types: a numeric kind throws although null was accepted, and a
    // slide without lines fails the whole preview.
    for (const char* json : {R"({"kind":"slides","truncated":"oui"})", R"({"kind":3})", R"({"kind":"text","text":1})",
                             R"({"kind":"slides","slides":[{"title":"x"}]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(lireGeneratedFile<Apercu>(json), Json::ErreurDecodage);
    }
}

TEST(GeneratedFile, cellules) {
    // Whole numbers lose their decimal part, so 4.0 shows as 4, and 1e15 appears in exponent form.
    // Arrays and objects show as empty text rather than as JSON.
    const struct {
        const char* json;
        const char16_t* affiche;
    } cas[] = {{"4", u"4"},     {"4.0", u"4"},     {"-12.0", u"-12"},  {"4.25", u"4.25"},
               {"2.5", u"2.5"}, {"true", u"vrai"}, {"false", u"faux"}, {"null", u""},
               {"{}", u""},     {"[1]", u""},      {"\"é\"", u"é"},    {"1e15", u"1e+15"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(lireGeneratedFile<CelluleApercu>(c.json).affichage(), QString::fromUtf16(c.affiche));
    }
}

TEST(GeneratedFile, lienPublic) {
    // No key is required: an empty object equals a default-built value.
    const auto vide = lireGeneratedFile<VueLienDeFichier>("{}");
    EXPECT_EQ(vide, (VueLienDeFichier{}));
    EXPECT_EQ(vide.avertissement, QString());
    const auto l = lireGeneratedFile<VueLienDeFichier>(
        R"({"permis":true,"actif":true,"url":"","raison":null,"expireLe":"2026-03-01","echeance":"","avertissement":"Public"})");
    // An empty url or echeance counts as absent, so callers need not test for empty strings as
    // well.
    EXPECT_FALSE(l.url);
    EXPECT_FALSE(l.echeance);
    EXPECT_EQ(l.expireLe, u"2026-03-01"_qs);
    EXPECT_THROW(lireGeneratedFile<VueLienDeFichier>(R"({"permis":"oui"})"), Json::ErreurDecodage);
    EXPECT_THROW(lireGeneratedFile<VueLienDeFichier>(R"({"url":3})"), Json::ErreurDecodage);
}

TEST(GeneratedFile, fichiersStrictsEtReprise) {
    EXPECT_THROW(lireGeneratedFile<GeneratedFile>(R"({"id":"f","filename":"a","bytes":1})"), Json::ErreurDecodage);
    // The first file is valid and the second lacks its size; the list fails as a whole instead of
    // returning one file.
    EXPECT_THROW(
        lireGeneratedFile<QList<GeneratedFile>>(
            R"([{"id":"f","filename":"a","format":"pdf","bytes":1},{"id":"g","filename":"b","format":"pdf"}])"),
        Json::ErreurDecodage);
    // The flag is optional, but when present it must be a boolean.
    EXPECT_THROW(
        lireGeneratedFile<GeneratedFile>(R"({"id":"f","filename":"a","format":"pdf","bytes":1,"reprenable":"oui"})"),
        Json::ErreurDecodage);
    const auto r = lireGeneratedFile<VueRepriseDeFichier>(
        R"({"conversationId":"c1","titre":"T","fichier":"f.pdf","brouillon":"Reprends","phrase":"C'est fait"})");
    EXPECT_EQ(r.brouillon, u"Reprends"_qs);
    // The same object without phrase throws, so that key is required even though it is only text.
    EXPECT_THROW(lireGeneratedFile<VueRepriseDeFichier>(
                     R"({"conversationId":"c1","titre":"T","fichier":"f.pdf","brouillon":"x"})"),
                 Json::ErreurDecodage);
}
