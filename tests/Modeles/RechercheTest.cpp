/*
 * Checks the decoding of knowledge search pages, sources, facets and document previews, along with
 * the helpers that derive ids, labels, link targets and filters from them. Decoding is strict
 * here: one bad item inside a page rejects the page, and only optional fields may be null or
 * missing. The derived values lean on fallbacks, for example from a document id to an external id
 * and then to the document name. Blank text is often treated as missing, so trimming rules matter
 * throughout.
 */
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "Core/Modeles/Recherche/SourceKb.h"

#include <gtest/gtest.h>

namespace {

// The first result has its optional fields filled and the second only the base, document and
// snippet. The unknown key at the end must be ignored.
const QByteArray pageComplete = R"({
  "query": "congés", "searched": ["rh", "mes-notes-zoe"], "mode": "relevance",
  "results": [
    {"knowledge_base": "rh", "knowledge_base_name": "Ressources humaines", "document": "Guide",
     "document_id": "d1", "external_id": "x1", "snippet": "Les congés…", "score": 0.82,
     "source_url": "https://intranet.exemple.fr/guide", "date": "2026-01-02"},
    {"knowledge_base": "rh", "document": "Note", "snippet": "…"}
  ],
  "total": 12, "offset": 0, "page_size": 2, "has_more": true,
  "sources": [{"slug": "rh", "hits": 12}],
  "inconnue": {"x": 1}
})";

}  // namespace

TEST(Recherche, decodeUnePageComplete) {
    const auto r = Json::decoder<ResultatsRecherche>(pageComplete);
    EXPECT_EQ(r.query, u"congés"_qs);
    EXPECT_EQ(r.searched, (QStringList{u"rh"_qs, u"mes-notes-zoe"_qs}));
    ASSERT_EQ(r.results.size(), 2);
    EXPECT_EQ(r.results[0].knowledgeBaseName, u"Ressources humaines"_qs);
    EXPECT_EQ(r.results[0].score, 0.82);
    EXPECT_EQ(r.results[0].id(), u"rh/d1"_qs);
    // Without a document id or an external id, the id falls back to the document name.
    EXPECT_EQ(r.results[1].id(), u"rh/Note"_qs);
    EXPECT_EQ(r.pageSize, 2);
    EXPECT_EQ(r.hasMore, true);
    EXPECT_EQ(r.total, 12);
    EXPECT_EQ(r.sources, (QList<SourceRecherche>{{u"rh"_qs, 12}}));
}

TEST(Recherche, lesEchecsQuiComptent) {
    Json::Valeur base = Json::lire(pageComplete);
    // Writes the altered tree out and decodes the bytes. Despite its name it also serves the
    // successful read at the end of the test.
    const auto echoue = [](Json::Valeur v) { return Json::decoder<ResultatsRecherche>(Json::ecrire(v)); };
    // Each entry spoils one spot: a required key removed or null, or a wrong type in an optional
    // one. Being optional excuses absence, not a bad value, so a total of "12" throws. A
    // fractional hit count of 1.5 is refused rather than cut, and one broken result or source
    // fails the whole page.
    const std::vector<std::function<void(Json::Valeur&)>> alterations = {
        [](Json::Valeur& v) { v.erase("query"); },
        [](Json::Valeur& v) { v["offset"] = nullptr; },
        [](Json::Valeur& v) { v["mode"] = 3; },
        [](Json::Valeur& v) { v["total"] = "12"; },
        [](Json::Valeur& v) { v["results"][1].erase("snippet"); },
        [](Json::Valeur& v) { v["results"][0]["score"] = "haut"; },
        [](Json::Valeur& v) { v["sources"][0]["hits"] = 1.5; },
        [](Json::Valeur& v) { v["searched"].push_back(nullptr); },
    };
    for (std::size_t k = 0; k < alterations.size(); ++k) {
        SCOPED_TRACE(k);
        Json::Valeur v = base;
        alterations[k](v);
        EXPECT_THROW(echoue(v), Json::ErreurDecodage);
    }
    // Un optionnel nul ou absent reste absent.
    Json::Valeur v = base;
    // One optional is set to null and the other removed: both must read as absent.
    v["total"] = nullptr;
    v.erase("has_more");
    const auto r = echoue(v);
    EXPECT_FALSE(r.total);
    EXPECT_FALSE(r.hasMore);
}

TEST(Recherche, identiteDUnDocumentTrouve) {
    // The id is the base followed by the first identifier present, in the order documentId,
    // externalId, document. Each reset() below uncovers the next one.
    DocumentTrouve d{u"rh"_qs, {}, u"Titre"_qs, u""_qs, u"x"_qs, u"s"_qs};
    EXPECT_EQ(d.id(), u"rh/"_qs);
    d.documentId.reset();
    EXPECT_EQ(d.id(), u"rh/x"_qs);
    d.externalId.reset();
    EXPECT_EQ(d.id(), u"rh/Titre"_qs);
    DocumentTrouve e = d;
    // The score plays no part in the id but does count for equality, so two hits on one document
    // can share an id and still differ.
    e.score = 0.5;
    EXPECT_EQ(e.id(), d.id());
    EXPECT_NE(e, d);
}

TEST(Recherche, sourcesDUneReponse) {
    // The document id holds only blanks and the external id is padded, one side with a no-break
    // space. reference() skips the first and returns the second trimmed, "ext-9".
    const auto s = Json::decoder<SourceKb>(QByteArray(
        R"({"n":3,"knowledge_base":"rh","document":"Guide","document_id":" \t","external_id":"\u00a0ext-9 ","content":"extrait"})"));
    // This id joins the number, the base and the document name, so it does not depend on the two
    // optional identifiers.
    EXPECT_EQ(s.id(), u"3/rh/Guide"_qs);
    EXPECT_EQ(s.extrait, u"extrait"_qs);
    EXPECT_EQ(s.reference(), u"ext-9"_qs);
    SourceKb vide = s;
    // A blank external id counts as missing too, and with both unusable there is no reference; the
    // document name does not stand in for one.
    vide.externalId = u"\u2003"_qs;
    EXPECT_FALSE(vide.reference());
    vide.documentId.reset();
    vide.externalId.reset();
    EXPECT_FALSE(vide.reference());
    EXPECT_THROW(Json::decoder<SourceKb>(QByteArray(R"({"n":3,"knowledge_base":"rh"})")), Json::ErreurDecodage);
}

TEST(Recherche, libellesDesBases) {
    // A base whose slug starts with "mes-notes-" reads "Mes notes" unless it has a real name,
    // meaning one that is neither blank nor the slug itself once trimmed. Other bases show their
    // name or else the slug. The comparisons respect case: "RH" is kept as a name for "rh", and
    // "Mes-notes-x" is not treated as personal notes.
    const struct {
        const char16_t* slug;
        std::optional<QString> nom;
        const char16_t* libelle;
    } cas[] = {
        {u" mes-notes-zoe ", std::nullopt, u"Mes notes"},
        {u" mes-notes-zoe ", u"  "_qs, u"Mes notes"},
        {u" mes-notes-zoe ", u"mes-notes-zoe"_qs, u"Mes notes"},
        {u" mes-notes-zoe ", u" Carnet "_qs, u"Carnet"},
        {u"\trh\n", std::nullopt, u"rh"},
        {u"rh", u" rh "_qs, u"rh"},
        {u"rh", u"RH"_qs, u"RH"},
        {u"Mes-notes-x", std::nullopt, u"Mes-notes-x"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.slug).toStdString());
        EXPECT_EQ(libelleDeBase(QString::fromUtf16(c.slug), c.nom), QString::fromUtf16(c.libelle));
    }
}

TEST(Recherche, ciblesDesRessources) {
    // For a notes base the target is the note, by its trimmed id, and the address is ignored even
    // when it is unusable.
    EXPECT_EQ(cibleRessource(u"mes-notes-a", u"  n1 "_qs, u"ftp://x"_qs),
              (CibleRessource{CibleRessource::Note{u"n1"_qs}}));
    // Without an id there is no falling back to the address, valid as it may be.
    EXPECT_FALSE(cibleRessource(u"mes-notes-a", std::nullopt, u"https://x.fr"_qs));
    // For other bases the address decides. It is trimmed and its scheme is accepted in any case,
    // but ftp, an absent address or a malformed host gives no target.
    EXPECT_EQ(cibleRessource(u"rh", u"d1"_qs, u" HTTPS://exemple.fr/doc "_qs),
              (CibleRessource{CibleRessource::Document{QUrl(u"HTTPS://exemple.fr/doc"_qs)}}));
    EXPECT_FALSE(cibleRessource(u"rh", u"d1"_qs, u"ftp://exemple.fr"_qs));
    EXPECT_FALSE(cibleRessource(u"rh", u"d1"_qs, u""_qs));
    EXPECT_FALSE(cibleRessource(u"rh", u"d1"_qs, std::nullopt));
    EXPECT_FALSE(cibleRessource(u"rh", u"d1"_qs, u"https://exe mple.fr/%zz"_qs));
}

TEST(Recherche, facettesEtFiltres) {
    // Fills in what may be left out: type "text", no bases, a count of 0, and an empty list where
    // "others" is null.
    const auto f = Json::decoder<FacettesRecherche>(QByteArray(
        R"({"shared":[{"key":"langue","values":[{"value":"fr","count":3},{"value":"en"}]}],"others":null})"));
    ASSERT_EQ(f.shared.size(), 1);
    EXPECT_EQ(f.shared[0].type, u"text"_qs);
    EXPECT_TRUE(f.shared[0].bases.isEmpty());
    EXPECT_EQ(f.shared[0].values[1].count, 0);
    EXPECT_TRUE(f.others.isEmpty());
    const auto vide = Json::decoder<FacettesRecherche>(QByteArray("{}"));
    EXPECT_TRUE(vide.shared.isEmpty() && vide.others.isEmpty());
    // A facet value without its "value" throws, and so does a numeric type, although a missing
    // type is fine.
    EXPECT_THROW(Json::decoder<FacettesRecherche>(QByteArray(R"({"shared":[{"key":"a","values":[{"count":1}]}]})")),
                 Json::ErreurDecodage);
    EXPECT_THROW(Json::decoder<FacettesRecherche>(QByteArray(R"({"shared":[{"key":"a","type":1}]})")),
                 Json::ErreurDecodage);

    // Four choices become two filters, ordered by the first appearance of their key. "langue"
    // gathers "fr" and "en", and the second "fr" is dropped.
    const auto filtres = FiltreFacette::groupes(
        {{u"langue"_qs, u"fr"_qs}, {u"type"_qs, u"note"_qs}, {u"langue"_qs, u"en"_qs}, {u"langue"_qs, u"fr"_qs}});
    ASSERT_EQ(filtres.size(), 2);
    EXPECT_EQ(Json::encoder(filtres[0]), QByteArray(R"({"key":"langue","op":"in","value":["fr","en"]})"));
    EXPECT_EQ(Json::encoder(filtres[1]), QByteArray(R"({"key":"type","op":"in","value":["note"]})"));
    EXPECT_TRUE(FiltreFacette::groupes({}).isEmpty());
    // The separator U+001F keeps key and value apart; plain joining would give "ab" with "c" and
    // "a" with "bc" the same id.
    EXPECT_EQ((ChoixFacette{u"a"_qs, u"b"_qs}.id()), QString::fromUtf16(u"a\u001Fb"));
}

TEST(Recherche, apercuDUnDocument) {
    // The format, the truncation flag and the text may be missing, but the citation token may not,
    // as the next check shows.
    const auto a = Json::decoder<ApercuDocument>(
        QByteArray(R"({"id":"d1","base":"rh","title":"Guide","citeToken":"[[kb:rh:d1]]"})"));
    EXPECT_EQ(a.format, u"markdown"_qs);
    EXPECT_FALSE(a.truncated);
    EXPECT_FALSE(a.text);
    EXPECT_THROW(Json::decoder<ApercuDocument>(QByteArray(R"({"id":"d1","base":"rh","title":"Guide"})")),
                 Json::ErreurDecodage);
    // A flag that may be omitted must still be a boolean when present.
    EXPECT_THROW(Json::decoder<ApercuDocument>(
                     QByteArray(R"({"id":"d1","base":"rh","title":"Guide","citeToken":"t","truncated":"non"})")),
                 Json::ErreurDecodage);
}
