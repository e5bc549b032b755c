/*
 * Checks the decoding of global search answers, the equality and hashing of results, and the
 * encoding of a query for an address. Most answers go through a helper that decodes the same value
 * from bytes and from a JSON tree and requires equal results, so a change to one path must be
 * matched in the other. Damage is graded: some faults cost one field, one result or one section,
 * others reject the whole answer. The table tests alter a fresh copy of one complete answer or
 * build a single target.
 */
#include "Core/Modeles/Recherche/RechercheGlobale.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The second section leaves out its title and "plus", so that defaults show beside the complete
// first one. The size 2048.7 is fractional to exercise truncation.
const QByteArray reponseComplete = R"({
  "q": "budget", "etape": "contenu", "vide": "Rien.", "avancee": {"libelle": "Recherche avancée"},
  "sections": [
    {"type": "discussions", "titre": "Vos discussions", "plus": true, "limite": "10 premières",
     "resultats": [{"cle": "d1", "titre": "Budget", "detail": "hier", "date": "2026-01-01",
                    "extrait": [{"texte": "le "}, {"texte": "budget", "fort": true}],
                    "cible": {"type": "discussion", "id": "c1", "messageId": "m9"}}]},
    {"type": "fichiers",
     "resultats": [{"cle": "f1", "titre": "b.xlsx",
                    "cible": {"type": "fichier", "id": "g1", "nom": "b.xlsx", "format": "xlsx",
                              "mime": "application/vnd.ms-excel", "octets": 2048.7}}]}
  ]
})";

// Lue des octets (sur la bande) ; l'arbre de la même valeur dit la même chose.
VueRechercheGlobale lireRechercheGlobale(const Json::Valeur& v) {
    // Writes the value out and reads it back from bytes, then compares with a direct read of the
    // tree. When the value is refused, this first decode throws and the comparison is never
    // reached.
    const auto parLaBande = Json::decoder<VueRechercheGlobale>(Json::ecrire(v));
    EXPECT_EQ(parLaBande, Json::decoder<VueRechercheGlobale>(v));
    return parLaBande;
}

// Wraps a target in an otherwise valid result, so a result that goes missing can only be due to
// its target.
Json::Valeur resultat(Json::Valeur cible) {
    return {{"cle", "r"}, {"titre", "T"}, {"cible", std::move(cible)}};
}

// La cible d'un résultat seul dans une section de notes ; rien quand il est sauté.
std::optional<CibleRecherche> cibleLue(Json::Valeur cible) {
    Json::Valeur section = Json::Valeur::object();
    // Type and list are set key by key, which keeps "resultats" an array even with one element; a
    // braced list of string-led pairs, as in the helper above, becomes an object.
    section["type"] = "notes";
    section["resultats"] = Json::Valeur::array();
    section["resultats"].push_back(resultat(std::move(cible)));
    Json::Valeur v = Json::Valeur::object();
    v["sections"] = Json::Valeur::array();
    v["sections"].push_back(std::move(section));
    const auto vue = lireRechercheGlobale(v);
    // A target that cannot be read makes its result disappear, not the answer, so an empty list is
    // what signals the refusal.
    if (vue.sections.isEmpty() || vue.sections[0].resultats.isEmpty())
        return std::nullopt;
    return vue.sections[0].resultats[0].cible;
}

}  // namespace

TEST(RechercheGlobale, decodeUneReponseComplete) {
    const auto vue = Json::decoder<VueRechercheGlobale>(reponseComplete);
    EXPECT_EQ(vue.q, u"budget"_qs);
    EXPECT_EQ(vue.etape, EtapeRecherche::contenu);
    EXPECT_EQ(vue.vide, u"Rien."_qs);
    EXPECT_EQ(vue.avancee, (AvanceeRecherche{u"Recherche avancée"_qs}));
    ASSERT_EQ(vue.sections.size(), 2);
    const auto& d = vue.sections[0];
    EXPECT_EQ(d.id(), u"discussions"_qs);
    EXPECT_TRUE(d.plus);
    EXPECT_EQ(d.limite, u"10 premières"_qs);
    // The pieces of the excerpt are joined as they are: "le " and "budget" give "le budget", the
    // space coming from the first piece.
    EXPECT_EQ(d.resultats[0].texteExtrait(), u"le budget"_qs);
    // Building the variant's own type compares both which case is active and what it holds.
    EXPECT_EQ(d.resultats[0].cible.cas,
              (decltype(CibleRecherche::cas){CibleRecherche::Discussion{u"c1"_qs, u"m9"_qs}}));
    // Without a title in the JSON, the section takes one from its type.
    EXPECT_EQ(vue.sections[1].titre, u"Fichiers"_qs);
    EXPECT_EQ(vue.sections[1].resultats[0].cible.cas,
              (decltype(CibleRecherche::cas){
                  // 2048.7 bytes becomes 2048: the fraction is cut.
                  CibleRecherche::Fichier{u"g1"_qs, u"b.xlsx"_qs, u"xlsx"_qs, u"application/vnd.ms-excel"_qs, 2048}}));
}

TEST(RechercheGlobale, ceQuiSeDegrade) {
    // Vide : question vide, étape des titres, rien d'autre.
    EXPECT_EQ(lireRechercheGlobale(Json::Valeur::object()), VueRechercheGlobale{});
    // Parsed once and copied for each case, so no alteration leaks into the next.
    const Json::Valeur base = Json::lire(reponseComplete);
    struct Cas {
        const char* quoi;
        std::function<void(Json::Valeur&)> alterer;
        std::function<void(const VueRechercheGlobale&)> verifier;
    };
    // Each row breaks one thing and states how far the loss spreads. A wrong title or "plus" drops
    // the section, leaving 1 of 2; a missing "cle" or a numeric detail drops the result; a bad
    // excerpt or "avancee" costs only that field. An unknown or null step falls back to titres,
    // the match being case-sensitive.
    const Cas cas[] = {
        {"sections texte", [](Json::Valeur& v) { v["sections"] = "x"; },
         [](const VueRechercheGlobale& r) { EXPECT_TRUE(r.sections.isEmpty()); }},
        {"sections objet", [](Json::Valeur& v) { v["sections"] = Json::Valeur::object(); },
         [](const VueRechercheGlobale& r) { EXPECT_TRUE(r.sections.isEmpty()); }},
        {"section inconnue au milieu",
         [](Json::Valeur& v) {
             Json::Valeur inconnue = Json::Valeur::object();
             inconnue["type"] = "agenda";
             // Inserted at index 1, it pushes the files section to index 2 in the JSON. Once the
             // unknown one is skipped, files must be back at index 1, which shows that reading
             // goes on after the skip.
             v["sections"].insert(v["sections"].begin() + 1, inconnue);
         },
         [](const VueRechercheGlobale& r) {
             ASSERT_EQ(r.sections.size(), 2);
             EXPECT_EQ(r.sections[1].type, GenreSection::fichiers);
         }},
        {"titre de section numérique", [](Json::Valeur& v) { v["sections"][0]["titre"] = 1; },
         [](const VueRechercheGlobale& r) { EXPECT_EQ(r.sections.size(), 1); }},
        {"plus texte", [](Json::Valeur& v) { v["sections"][1]["plus"] = "oui"; },
         [](const VueRechercheGlobale& r) { EXPECT_EQ(r.sections.size(), 1); }},
        {"extrait à morceau numérique",
         [](Json::Valeur& v) { v["sections"][0]["resultats"][0]["extrait"][1]["texte"] = 3; },
         [](const VueRechercheGlobale& r) {
             // The result survives, but its excerpt is lost whole, including the first piece,
             // which was readable. The size is asserted first because the next line indexes the
             // list.
             ASSERT_EQ(r.sections[0].resultats.size(), 1);
             EXPECT_FALSE(r.sections[0].resultats[0].extrait);
         }},
        {"résultat sans cle", [](Json::Valeur& v) { v["sections"][0]["resultats"][0].erase("cle"); },
         [](const VueRechercheGlobale& r) { EXPECT_TRUE(r.sections[0].resultats.isEmpty()); }},
        {"detail numérique", [](Json::Valeur& v) { v["sections"][0]["resultats"][0]["detail"] = 1; },
         [](const VueRechercheGlobale& r) { EXPECT_TRUE(r.sections[0].resultats.isEmpty()); }},
        {"avancee illisible",
         [](Json::Valeur& v) {
             v["avancee"] = {{"libelle", 2}};
         },
         [](const VueRechercheGlobale& r) { EXPECT_FALSE(r.avancee); }},
        {"étape en capitales", [](Json::Valeur& v) { v["etape"] = "CONTENU"; },
         [](const VueRechercheGlobale& r) { EXPECT_EQ(r.etape, EtapeRecherche::titres); }},
        {"étape nulle", [](Json::Valeur& v) { v["etape"] = nullptr; },
         [](const VueRechercheGlobale& r) { EXPECT_EQ(r.etape, EtapeRecherche::titres); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Json::Valeur v = base;
        c.alterer(v);
        c.verifier(lireRechercheGlobale(v));
    }
    // These three root texts do not degrade when they hold a number: the whole answer is refused.
    // The step therefore has two regimes, "CONTENU" giving titres and 3 throwing.
    for (const char* cle : {"q", "etape", "vide"}) {
        Json::Valeur v = base;
        v[cle] = 3;
        EXPECT_THROW(lireRechercheGlobale(v), Json::ErreurDecodage) << cle;
        // Checked apart because the helper throws during its byte decode and so never gets to the
        // tree.
        EXPECT_THROW(Json::decoder<VueRechercheGlobale>(v), Json::ErreurDecodage) << cle;
    }
    EXPECT_THROW(Json::decoder<VueRechercheGlobale>(QByteArray("[]")), Json::ErreurDecodage);
}

// Une clé en double : la dernière l'emporte, à sa place, sur la bande comme dans l'arbre.
TEST(RechercheGlobale, uneCleEnDoublePrendSaDerniereValeur) {
    // Keys repeat at three depths: "q" at the root, on either side of the sections, "titre" in the
    // section and "id" in the target. A reader that kept the first value at any depth would fail
    // one of the checks below.
    const QByteArray octets = R"({"q": "a", "sections": [{"type": "notes", "titre": "X", "titre": "Y",
        "resultats": [{"cle": "r", "titre": "T", "cible": {"type": "note", "id": "n1", "id": "n2"}}]}], "q": "b"})";
    const auto vue = Json::decoder<VueRechercheGlobale>(octets);
    // The tree is built from the same bytes, so both ways of reading must settle duplicates alike.
    EXPECT_EQ(vue, Json::decoder<VueRechercheGlobale>(Json::lire(octets)));
    EXPECT_EQ(vue.q, u"b"_qs);
    ASSERT_EQ(vue.sections.size(), 1);
    EXPECT_EQ(vue.sections[0].titre, u"Y"_qs);
    ASSERT_EQ(vue.sections[0].resultats.size(), 1);
    EXPECT_EQ(vue.sections[0].resultats[0].cible.cas, (decltype(CibleRecherche::cas){CibleRecherche::Note{u"n2"_qs}}));
}

TEST(RechercheGlobale, cibles) {
    struct Cas {
        const char* quoi;
        Json::Valeur cible;
        // Empty when the result is expected to be skipped.
        std::optional<decltype(CibleRecherche::cas)> attendu;
    };
    using C = CibleRecherche;
    // Keys foreign to the type are ignored, whereas a missing or unknown type, or a document
    // without its reference, yields no target. The size is lenient: negative, textual or huge
    // values such as 9e15 give 0 and 1536.9 gives 1536. The name is not: a number there refuses
    // the target.
    const Cas cas[] = {
        {"note avec clé d'une autre", {{"type", "note"}, {"id", "n1"}, {"base", "rh"}}, C::Note{u"n1"_qs}},
        {"document sans référence", {{"type", "document"}, {"base", "rh"}}, std::nullopt},
        {"document minimal",
         {{"type", "document"}, {"base", "rh"}, {"reference", "d"}},
         C::Document{u"rh"_qs, u"d"_qs, {}, {}, {}}},
        {"type inconnu", {{"type", "agenda"}, {"id", "x"}}, std::nullopt},
        {"sans type", {{"id", "x"}}, std::nullopt},
        {"discussion au titre nul",
         {{"type", "discussion"}, {"id", "c"}, {"messageId", nullptr}},
         C::Discussion{u"c"_qs, {}}},
        {"fichier sans nom", {{"type", "fichier"}, {"id", "f"}}, C::Fichier{u"f"_qs, {}, {}, {}, 0}},
        {"octets négatifs", {{"type", "fichier"}, {"id", "f"}, {"octets", -1}}, C::Fichier{u"f"_qs, {}, {}, {}, 0}},
        {"octets 1e16", {{"type", "fichier"}, {"id", "f"}, {"octets", 1e16}}, C::Fichier{u"f"_qs, {}, {}, {}, 0}},
        {"octets 9e15", {{"type", "fichier"}, {"id", "f"}, {"octets", 9e15}}, C::Fichier{u"f"_qs, {}, {}, {}, 0}},
        {"octets texte", {{"type", "fichier"}, {"id", "f"}, {"octets", "12"}}, C::Fichier{u"f"_qs, {}, {}, {}, 0}},
        {"octets tronqués",
         {{"type", "fichier"}, {"id", "f"}, {"octets", 1536.9}},
         C::Fichier{u"f"_qs, {}, {}, {}, 1536}},
        {"nom numérique", {{"type", "fichier"}, {"id", "f"}, {"nom", 1}}, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        const auto lue = cibleLue(c.cible);
        // Presence is compared first, which makes both dereferences below valid. A mismatch here
        // ends the whole test, not just this row.
        ASSERT_EQ(lue.has_value(), c.attendu.has_value());
        if (lue) {
            EXPECT_EQ(lue->cas, *c.attendu);
        }
    }
    // Decoded directly, an unknown type throws and names the type; it is inside a list that the
    // same fault turns into a skipped entry.
    try {
        Json::decoder<CibleRecherche>(Json::Valeur{{"type", "agenda"}});
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const Json::ErreurDecodage& e) {
        EXPECT_STREQ(e.what(), "cible inconnue : agenda");
    }
    try {
        Json::decoder<SectionRechercheGlobale>(Json::Valeur{{"type", "agenda"}});
        ADD_FAILURE();
    } catch (const Json::ErreurDecodage& e) {
        EXPECT_STREQ(e.what(), "section inconnue : agenda");
    }
}

TEST(RechercheGlobale, egaliteEtHachage) {
    const auto vue = Json::decoder<VueRechercheGlobale>(reponseComplete);
    auto r = vue.sections[0].resultats[0];
    // Equal results must hash alike, or lookups in a hashed container would miss them.
    EXPECT_EQ(qHash(r), qHash(vue.sections[0].resultats[0]));
    // Only the message id "m9" goes away, which is enough to make the results differ.
    r.cible.cas = CibleRecherche::Discussion{u"c1"_qs, std::nullopt};
    EXPECT_NE(r, vue.sections[0].resultats[0]);
    // Deux cibles aux mêmes textes mais de cas différents ne se confondent pas.
    const CibleRecherche note{CibleRecherche::Note{u"x"_qs}};
    const CibleRecherche discussion{CibleRecherche::Discussion{u"x"_qs, std::nullopt}};
    EXPECT_NE(note, discussion);
    // Both hold just the text "x", so a hash built on the texts alone would give the same value;
    // the active case has to take part.
    EXPECT_NE(qHash(note), qHash(discussion));
}

TEST(RechercheGlobale, adresse) {
    struct Cas {
        QString q;
        QString attendu;
    };
    // The query is trimmed, cut to 200 characters, then percent-encoded as UTF-8. The limit
    // applies before encoding, so the output may be longer: 199 "a" followed by an accented "e"
    // fill the 200, and that last one alone becomes "e%CC%81" while "z" is dropped. A blank query
    // or a lone surrogate gives an empty address.
    const Cas cas[] = {
        {u" \n à bientôt  "_qs, u"%C3%A0%20bient%C3%B4t"_qs},
        {u"a b&c"_qs, u"a%20b%26c"_qs},
        {u"é"_qs, u"%C3%A9"_qs},
        {u"x+y=z?#/~-._"_qs, u"x%2By%3Dz%3F%23%2F~-._"_qs},
        {u"\u2003\t "_qs, QString()},
        {QString(250, u'a'), QString(200, u'a')},
        // Un graphème de deux unités compte pour un caractère.
        {QString(199, u'a') + u"e\u0301z"_qs, QString(199, u'a') + u"e%CC%81"_qs},
        {QString(QChar(0xD800)), QString()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RechercheGlobale::adresse(c.q), c.attendu) << c.q.toStdString();
    // 26 capitals, 26 small letters, 10 digits and the four signs - . _ ~ make 66; other
    // characters are encoded, "/" and "+" included.
    EXPECT_EQ(RechercheGlobale::nonReserves.size(), 66);
}
