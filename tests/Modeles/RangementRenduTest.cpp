// Les réponses d'un rangement et d'un retrait de projet, lues avec indulgence,
// et une page de transcription servie, lue avec ses défauts.

#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"

#include <gtest/gtest.h>

namespace {

using J = Json::Valeur;

// A note with the five keys these tests give it; erasing "title" from a copy is enough to make it
// unreadable further down.
const J note{{"id", "n1"}, {"title", "T"}, {"text", ""}, {"type", "note"}, {"updatedAt", "u"}};

}  // namespace

// Pins the tolerance of this decoder: an empty object is a valid answer where ok defaults to true
// and the other fields stay absent, while only an unusable ok or a root that is not an object
// throws.
TEST(RangementRendu, seulOkPeutEchouer) {
    const auto vide = Json::decoder<RangementRendu>(J::object());
    EXPECT_TRUE(vide.ok);
    EXPECT_FALSE(vide.path || vide.note || vide.folders || vide.paths || vide.title || vide.version);

    // With ok at false the remaining fields are still read, so a refusal can carry a full payload.
    // The version travels as the text "7", not as a number.
    const auto complet = Json::decoder<RangementRendu>(
        J{{"ok", false},
          {"path", "Travail/Projets"},
          {"note", note},
          {"folders", J::array({{{"id", "d1"}, {"name", "Travail"}, {"path", "Travail"}, {"depth", 0}}})},
          {"paths", J::array({{{"id", "d1"}, {"path", "Travail"}}})},
          {"title", "T"},
          {"version", "7"}});
    EXPECT_FALSE(complet.ok);
    EXPECT_EQ(complet.path, u"Travail/Projets");
    ASSERT_TRUE(complet.note);
    EXPECT_EQ(complet.note->id, u"n1");
    EXPECT_EQ(complet.folders->size(), 1);
    EXPECT_EQ(complet.paths->size(), 1);
    EXPECT_EQ(complet.version, u"7");

    J mauvaisNote = note;
    mauvaisNote.erase("title");
    // Each field gets a value of the wrong shape: a string for the note, numbers among the
    // folders, a numeric id in the paths. Each is dropped on its own, and ok, missing here, keeps
    // its default of true.
    const auto abime = Json::decoder<RangementRendu>(J{{"note", "n1"},
                                                       {"folders", J::array({1, 2})},
                                                       {"paths", J::array({{{"id", 3}}})},
                                                       {"title", 3},
                                                       {"version", 7},
                                                       {"path", J::array()}});
    EXPECT_TRUE(abime.ok);
    EXPECT_FALSE(abime.note || abime.folders || abime.paths || abime.title || abime.version || abime.path);
    // A note object without its title is dropped whole rather than half filled.
    EXPECT_FALSE(Json::decoder<RangementRendu>(J{{"note", mauvaisNote}}).note);
    // An explicit null counts as an absent key, so ok is true again.
    EXPECT_TRUE(Json::decoder<RangementRendu>(J{{"ok", nullptr}}).ok);

    // No conversion is attempted for ok: "oui" and 1 both throw, where a null did not. The dumped
    // value after << tells which one of the loop failed.
    for (const J& mauvais : {J{{"ok", "oui"}}, J{{"ok", 1}}, J::array()})
        EXPECT_THROW(Json::decoder<RangementRendu>(mauvais), Json::ErreurDecodage) << mauvais.dump();
}

// The notes are kept as a raw JSON tree, to be indexed by key afterwards. A number or a missing
// key gives no notes and never an exception.
TEST(NotesDuProjetRendues, lesNotesNeFontJamaisEchouer) {
    EXPECT_FALSE(Json::decoder<NotesDuProjetRendues>(J{{"notes", 3}}).notes);
    EXPECT_FALSE(Json::decoder<NotesDuProjetRendues>(J::object()).notes);
    const auto r = Json::decoder<NotesDuProjetRendues>(J{{"notes", {{"total", 2}, {"libelle", "2 notes"}}}});
    ASSERT_TRUE(r.notes);
    EXPECT_EQ((*r.notes)["total"], 2);
}

TEST(TranscriptionServie, defautsEtErreurs) {
    // An empty page is valid: empty lists, counters at zero and no suite.
    const auto vide = Json::decoder<TranscriptionServie>(J::object());
    EXPECT_TRUE(vide.tours.isEmpty() && vide.separateurs.isEmpty());
    EXPECT_FALSE(vide.suite);
    EXPECT_EQ(vide.intervenants, 0);
    EXPECT_EQ(vide.depuis, 0);
    EXPECT_EQ(vide.total, 0);

    // The first turn is an empty object, to show the defaults of a turn, and the second has its
    // keys filled in. "total" is left out on purpose of the check on page.total below.
    const auto page =
        Json::decoder<TranscriptionServie>(J{{"tours", J::array({J::object(),
                                                                 {{"cote", "droite"},
                                                                  {"locuteur", "Ana"},
                                                                  {"afficherNom", true},
                                                                  {"texte", "Bonjour"},
                                                                  {"t0", 12.5},
                                                                  {"heure", "10:02"},
                                                                  {"seance", 2},
                                                                  {"lu", true}}})},
                                             {"separateurs", J::array({{{"avantTour", 1}, {"libelle", "10:02"}}})},
                                             {"suite", 42},
                                             {"intervenants", 2},
                                             {"depuis", 40}});
    ASSERT_EQ(page.tours.size(), 2);
    // An absent side reads as "gauche" and an absent t0 as 0, whereas heure stays empty, so a
    // missing time can be told from a given one.
    EXPECT_EQ(page.tours[0].cote, u"gauche");
    EXPECT_EQ(page.tours[0].t0, 0);
    EXPECT_FALSE(page.tours[0].heure);
    EXPECT_EQ(page.tours[1].cote, u"droite");
    EXPECT_EQ(page.tours[1].heure, u"10:02");
    EXPECT_EQ(page.tours[1].seance, 2);
    EXPECT_EQ(page.total, 2);  // sans "total" : le nombre de tours lus
    EXPECT_EQ(page.suite, 42);
    // A total that is sent wins over the count of turns: 300 stands even with an empty list.
    EXPECT_EQ(Json::decoder<TranscriptionServie>(J{{"total", 300}, {"tours", J::array()}}).total, 300);

    // The tolerance covers absent keys only. A wrong type throws, even deep inside one turn or one
    // separator, and the whole page is lost with it; "3" is not read as the number 3.
    for (const J& mauvais : {J{{"tours", J::array({{{"texte", 3}}})}}, J{{"total", "3"}}, J{{"suite", "x"}},
                             J{{"separateurs", J::array({{{"avantTour", "1"}}})}}, J{{"tours", "aucun"}}})
        EXPECT_THROW(Json::decoder<TranscriptionServie>(mauvais), Json::ErreurDecodage) << mauvais.dump();
}
