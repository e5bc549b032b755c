/*
 * Checks how message recipes are decoded and titled, how a recipe tag is taken out of a draft, and
 * how [[kb:base:reference]] citations are parsed. Recipe JSON enters as raw bytes through one
 * helper, and bad values there end in defaults instead of exceptions. The draft functions work on
 * plain text: one returns the cleaned text with the recipe id, another the single note a text
 * points to. The tests share no state and can run in any order.
 */
#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"

#include <gtest/gtest.h>

namespace {
// Takes bytes rather than a built tree, so that even a root that is a list or a bare string can be
// tried.
RecetteDeMessage lireRecettesDeMessage(const char* json) {
    return Json::decoder<RecetteDeMessage>(QByteArray(json));
}
}  // namespace

TEST(RecetteDeMessage, decodageQuiNEchoueJamais) {
    const auto complet =
        lireRecettesDeMessage(R"({"id":"r1","libelle":"Synthèse","texte":"Résume","consigne":"Fais court",)"
                              R"("absence":"Sans consigne","mention":"@note"})");
    EXPECT_EQ(complet.id, u"r1"_qs);
    EXPECT_EQ(complet.titre(), u"Recette · Synthèse"_qs);
    // Both "consigne" and "absence" are given; the consigne wins.
    EXPECT_EQ(complet.corps(), CorpsDeRecette::consigne);
    EXPECT_EQ(complet.mentionAffichee(), u"@note"_qs);

    EXPECT_EQ(lireRecettesDeMessage(R"({"id":"r1"})").libelle, u"Recette"_qs);
    // A blank label falls back to the default, but a padded one is stored with its spaces.
    // Trimming happens in titre(), which turns "  Plan  " into "Recette · Plan".
    EXPECT_EQ(lireRecettesDeMessage(R"({"libelle":"   "})").libelle, u"Recette"_qs);
    EXPECT_EQ(lireRecettesDeMessage(R"({"libelle":"  Plan  "})").libelle, u"  Plan  "_qs);
    EXPECT_EQ(lireRecettesDeMessage(R"({"libelle":"  Plan  "})").titre(), u"Recette · Plan"_qs);
    // A label equal to the prefix, whatever its case, is not repeated. The match is on the whole
    // label: "Recettes" still gets the prefix.
    EXPECT_EQ(lireRecettesDeMessage(R"({"libelle":"RECETTE"})").titre(), u"Recette"_qs);
    EXPECT_EQ(lireRecettesDeMessage(R"({"libelle":"Recettes"})").titre(), u"Recette · Recettes"_qs);

    // Valeurs illisibles : chaque clé retombe sur son défaut.
    const auto mauvais = lireRecettesDeMessage(R"({"id":5,"libelle":[],"texte":{},"consigne":1,"mention":true})");
    EXPECT_EQ(mauvais, (RecetteDeMessage{}));
    // Even a root that is not an object gives the default recipe.
    EXPECT_EQ(lireRecettesDeMessage(R"([1,2])"), (RecetteDeMessage{}));
    EXPECT_EQ(lireRecettesDeMessage(R"("texte")").libelle, u"Recette"_qs);
}

// Follows the fallback order of the body: a blank consigne counts as none, then the absence text
// is used, and without either the body is empty.
TEST(RecetteDeMessage, corpsEtMention) {
    RecetteDeMessage r;
    r.consigne = u"  "_qs;
    r.absence = u"Rien"_qs;
    EXPECT_EQ(r.corps(), CorpsDeRecette::absence);
    r.absence.reset();
    EXPECT_EQ(r.corps(), CorpsDeRecette::vide);
    // A mention made only of line breaks is not shown, but one with content comes back with its
    // outer spaces intact.
    r.mention = u"\n\r\n"_qs;
    EXPECT_FALSE(r.mentionAffichee());
    r.mention = u" @x "_qs;
    EXPECT_EQ(r.mentionAffichee(), u" @x "_qs);
}

TEST(RecetteAttente, pastilleEtBalise) {
    // Unlike titre(), the pill title keeps the prefix even when the name is the same word or is
    // empty.
    EXPECT_EQ(RecetteAttente::titreDePastille(u""), u"Recette · Recette"_qs);
    EXPECT_EQ(RecetteAttente::titreDePastille(u"Recette"), u"Recette · Recette"_qs);
    EXPECT_EQ(RecetteAttente::titreDePastille(u" Plan\n"), u"Recette · Plan"_qs);

    // Removing the tag would leave two spaces side by side; only one remains.
    auto r = RecetteAttente::duTexte(u"avant [[kb:_recette:abc]] après"_qs);
    EXPECT_EQ(r.texte, u"avant après"_qs);
    EXPECT_EQ(r.recette, u"abc"_qs);
    // Case and spaces around the parts are tolerated, and the inner space of "id 7" is kept.
    r = RecetteAttente::duTexte(u"x [[  KB: _RECETTE : id 7  ]]y"_qs);
    EXPECT_EQ(r.recette, u"id 7"_qs);
    EXPECT_EQ(r.texte, u"x y"_qs);
    // A space between kb and its colon, however, means this is no tag at all.
    r = RecetteAttente::duTexte(u"[[kb :_recette:abc]]"_qs);
    EXPECT_FALSE(r.recette);
    // With two tags the first id is kept, yet both tags leave the text.
    r = RecetteAttente::duTexte(u"[[kb:_recette:a]] [[kb:_recette:b]] fin"_qs);
    EXPECT_EQ(r.recette, u"a"_qs);
    EXPECT_EQ(r.texte, u"fin"_qs);
    // A tag with an empty id is not recognised and stays in the text as typed.
    r = RecetteAttente::duTexte(u"rien [[kb:_recette:]] ici"_qs);
    EXPECT_FALSE(r.recette);
    EXPECT_EQ(r.texte, u"rien [[kb:_recette:]] ici"_qs);
    // Trimming the id also covers Unicode spaces such as the no-break space.
    r = RecetteAttente::duTexte(u"[[kb:_recette:\u00A0abc\u2003]]"_qs);
    EXPECT_EQ(r.recette, u"abc"_qs);
}

TEST(RecetteAttente, noteAAncrer) {
    const QString id = u"0f8e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b"_qs;
    const QString deuxFois =
        u"voir [[kb:mes-notes-zoe:"_qs + id + u"]] et [[kb: mes-notes-zoe : "_qs + id.toUpper() + u" ]]"_qs;
    // The two citations differ only in the case of the id, so they count as one note, returned in
    // lower case. Changing either flag in the next two checks gives nothing.
    EXPECT_EQ(RecetteAttente::noteAAncrer(deuxFois, true, false), id);
    EXPECT_FALSE(RecetteAttente::noteAAncrer(deuxFois, true, true));
    EXPECT_FALSE(RecetteAttente::noteAAncrer(deuxFois, false, false));
    // Replacing the last of the 36 characters makes a second, distinct note; with two candidates
    // none is chosen.
    const QString deuxNotes = u"[[kb:mes-notes-a:"_qs + id + u"]] [[kb:mes-notes-a:"_qs + id.left(35) + u"c]]"_qs;
    EXPECT_FALSE(RecetteAttente::noteAAncrer(deuxNotes, true, false));
    EXPECT_FALSE(RecetteAttente::noteAAncrer(u"[[kb:mes-notes-a:pas-un-uuid]]", true, false));
    // A citation of another base is ignored and does not make the choice ambiguous. The reverse
    // check follows: a valid id under "rh" is not a note.
    EXPECT_EQ(RecetteAttente::noteAAncrer(u"[[kb:rh:doc]] [[kb:mes-notes-a:"_qs + id + u"]]"_qs, true, false), id);
    EXPECT_FALSE(RecetteAttente::noteAAncrer(u"[[kb:rh:"_qs + id + u"]]"_qs, true, false));
}

TEST(CitationToken, references) {
    // Three tokens give two references: the base may hold dots and hyphens, but "é" is refused.
    // Parts are trimmed while "Guide v2" keeps its inner space.
    const auto r = CitationToken::references(u"a [[KB: rh : Guide v2 ]] b [[kb:x.y-z:ref]] [[kb:é:x]]");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], (CitationToken::Reference{u"rh"_qs, u"Guide v2"_qs}));
    EXPECT_EQ(r[1], (CitationToken::Reference{u"x.y-z"_qs, u"ref"_qs}));
    EXPECT_TRUE(CitationToken::references(u"rien").isEmpty());
}
