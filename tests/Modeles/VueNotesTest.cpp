/*
 * Decodes a page of notes from JSON and checks which faults are absorbed and which reject the
 * whole page. One complete sample page serves every test: it is decoded as it stands, or parsed
 * into a tree, altered, written back to text and decoded again. Faults in the counts fall back to
 * defaults, while those tried in the notes, folders, paths and filter throw.
 */
#include "Core/Modeles/Notes/VueNotes.h"

#include <gtest/gtest.h>

namespace {

const QByteArray page = R"({"slug":"toutes","offset":0,"total":2,"hasMore":false,
  "folders":[{"id":"d1","name":"Projets","path":"Projets","depth":0,"genre":"projet","projectId":"p1"},
             {"id":"d2","parentId":"d1","name":"Budget","path":"Projets/Budget","depth":1,"locked":true}],
  "paths":[{"id":"d1","path":"Projets"}],
  "notes":[{"id":"n1","title":"Point","type":"reunion","updatedAt":"u","folderId":"d2","nonLus":2,
            "partage":{"par":"Ana","externe":true}},
           {"id":"n2","title":"Idées","type":"note","updatedAt":"u","sousPages":3}],
  "filtre":{"libelle":"Avec Ana","personne":"ana"},
  "comptes":{"toutes":12,"dossiers":{"d1":3,"d2":"x"}}})";

// Parses the sample afresh on each call, so an alteration made by one case never reaches the next.
Json::Valeur base() {
    return Json::lire(page);
}

}  // namespace

TEST(VueNotes, decodeUnePage) {
    const auto v = Json::decoder<VueNotes>(page);
    ASSERT_EQ(v.notes->size(), 2);
    // The sample serves no role for this sharing: "lecture" is the default. A role of the wrong
    // type throws instead, as the failing cases show.
    EXPECT_EQ(v.notes->at(0).partage, (PartageDeNote{u"Ana"_qs, u"lecture"_qs, true}));
    EXPECT_EQ(v.notes->at(1).sousPages, 3);
    EXPECT_EQ(v.folders[1].parentId, u"d1"_qs);
    EXPECT_EQ(v.filtre->personne, u"ana"_qs);
    // Une seule entrée illisible vide tout le dictionnaire des comptes.
    EXPECT_EQ(v.comptes, (ComptesDeNotes{12, {}}));
    Json::Valeur sansNotes = base();
    // A page without notes leaves the optional empty, which differs from a page whose list is
    // empty.
    sansNotes.erase("notes");
    sansNotes["comptes"] = "rien";
    const auto s = Json::decoder<VueNotes>(Json::ecrire(sansNotes));
    EXPECT_FALSE(s.notes);
    EXPECT_EQ(s.comptes, ComptesDeNotes{});
}

TEST(VueNotes, lesEchecsQuiComptent) {
    // Each entry breaks one thing in an otherwise valid page, so a throw can be put down to that
    // key alone. The filter case adds a key that the sample lacks, showing that an optional text
    // is still checked when present.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"sans slug", [](Json::Valeur& v) { v.erase("slug"); }},
        {"sans total", [](Json::Valeur& v) { v.erase("total"); }},
        {"une note sans titre", [](Json::Valeur& v) { v["notes"][1].erase("title"); }},
        {"un partage au rôle numérique", [](Json::Valeur& v) { v["notes"][0]["partage"]["role"] = 1; }},
        {"un dossier sans profondeur", [](Json::Valeur& v) { v["folders"][0].erase("depth"); }},
        {"un chemin nul", [](Json::Valeur& v) { v["paths"][0]["path"] = nullptr; }},
        {"filtre numérique", [](Json::Valeur& v) { v["filtre"]["valeur"] = 3; }},
    };
    for (const auto& [nom, alterer] : alterations) {
        SCOPED_TRACE(nom);
        Json::Valeur v = base();
        alterer(v);
        EXPECT_THROW(Json::decoder<VueNotes>(Json::ecrire(v)), Json::ErreurDecodage);
    }
}
