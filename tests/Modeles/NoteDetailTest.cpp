/*
 * Checks how a note received as JSON becomes a NoteDetail, which parts may be missing and which
 * faults make the whole note unreadable. The cases start from one minimal note and alter it, so a
 * result can be traced to the alteration. Further tests cover editing leases, the text form of the
 * save states and the notes deleted here. That last set is shared by the whole process, so its
 * test empties it before and after use.
 */
#include "Core/Modeles/Notes/NoteDetail.h"

#include <gtest/gtest.h>

namespace {

// Holds just enough fields for a note to decode. It must end with its closing brace and nothing
// after it, because the last test cuts one byte to append another field.
const QByteArray minimale =
    R"({"id":"n1","title":"Réunion","text":"# Réunion\n\nTexte","type":"reunion","updatedAt":"u"})";

// Writes the value back to bytes first, so an altered note takes the same decoding path as a
// received body.
NoteDetail lireNoteDetail(const Json::Valeur& v) {
    return Json::decoder<NoteDetail>(Json::ecrire(v));
}

}  // namespace

TEST(NoteDetail, noteMinimale) {
    const auto n = Json::decoder<NoteDetail>(minimale);
    EXPECT_EQ(n.title, u"Réunion"_qs);
    EXPECT_FALSE(n.version || n.layout || n.annexes || n.bails || n.acces || n.projet || n.presences);
    EXPECT_FALSE(n.aUneTranscription());
    EXPECT_FALSE(n.enregistrementAilleurs());
}

TEST(NoteDetail, noteComplete) {
    Json::Valeur v = Json::lire(minimale);
    // Null is accepted here and gives no version, unlike the null title refused in a later test.
    v["version"] = nullptr;
    v["layout"] = {{"version", 1}, {"tableaux", Json::Valeur::array()}, {"icone", "📌"}};
    v["annexes"] =
        Json::Valeur::array({{{"kind", "Transcription"}, {"chars", 10}}, {{"kind", "transcription"}, {"chars", 1}}});
    // The editing lease comes first and must be passed over. Of the two recording leases, the
    // first one gives the answer, "Bureau".
    v["bails"] = Json::Valeur::array({{{"kind", "edition"}, {"holderLabel", "Portable"}},
                                      {{"kind", "enregistrement"}, {"holderLabel", "Bureau"}},
                                      {{"kind", "enregistrement"}, {"holderLabel", "Salle"}}});
    v["synthese"] = Json::Valeur::object();
    v["evenement"] = {{"source", "agenda"}, {"id", "e"}, {"titre", "Point"}};
    v["proprietes"] = {{"proprietes", Json::Valeur::array({{{"cle", "k"}}})}};
    v["fichiers"] = Json::Valeur::array({{{"url", "/api/files/f"}, {"mention", ""}}});
    v["pages"] = Json::Valeur::array({{{"icone", "📄"}}});
    v["presences"] = Json::Valeur::array({{{"libelle", "Zoé"}, {"personne", "x"}}});
    v["acces"] = {{"proprietaire", {{"nom", "Ana"}}}, {"droits", {{"ecrire", true}}}};
    v["commentaires"] = {{"ouverts", 2}, {"compteurs", {{"b1", 1}}}};
    v["projet"] = {{"id", "p"}, {"nom", "Budget"}};
    const auto n = lireNoteDetail(v);
    EXPECT_FALSE(n.version);
    EXPECT_TRUE(n.aUneTranscription());
    EXPECT_EQ(n.enregistrementAilleurs()->holderLabel, u"Bureau"_qs);
    // An empty object gives a synthesis that is present with default values, which differs from no
    // synthesis at all.
    EXPECT_EQ(n.synthese, SyntheseNote{});
    // An empty mention is read as no mention.
    EXPECT_FALSE(n.fichiers->at(0).mention);
    // The texts missing from the page become empty strings and do not cause an error.
    EXPECT_EQ(n.pages->at(0), (PageDeNote{QString(), QString(), u"📄"_qs}));
    // Role and origin of access were not supplied, so these are defaults. The write permission
    // given above does not change the role.
    EXPECT_EQ(n.acces->role, u"lecture"_qs);
    EXPECT_EQ(n.acces->via, u"personne"_qs);
    EXPECT_EQ(n.acces->proprietaire->nom, u"Ana"_qs);
    EXPECT_EQ(n.commentaires->nonLus, 0);
    EXPECT_EQ(n.commentaires->compteurs.value(u"b1"_qs), 1);
    // The defaults differ: a project that says nothing is active, but cannot be removed.
    EXPECT_TRUE(n.projet->actif);
    EXPECT_FALSE(n.projet->peutRetirer);

    Json::Valeur vide = Json::lire(minimale);
    // An annex of the right kind with no characters does not count as a transcription.
    vide["annexes"] = Json::Valeur::array({{{"kind", "transcription"}, {"chars", 0}}});
    EXPECT_FALSE(lireNoteDetail(vide).aUneTranscription());
}

TEST(NoteDetail, lesEchecsQuiComptent) {
    const Json::Valeur base = Json::lire(minimale);
    // Absence is tolerated for the optional parts, but once one is present its content must be
    // valid. A wrong type deep inside, such as the text "1" for a counter, rejects the whole note
    // and not just that part.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"titre nul", [](Json::Valeur& v) { v["title"] = nullptr; }},
        {"sans updatedAt", [](Json::Valeur& v) { v.erase("updatedAt"); }},
        {"partagee en texte", [](Json::Valeur& v) { v["partagee"] = "oui"; }},
        {"bail sans titulaire",
         [](Json::Valeur& v) {
             v["bails"] = Json::Valeur::array({{{"kind", "edition"}}});
         }},
        {"page au titre numérique",
         [](Json::Valeur& v) {
             v["pages"] = Json::Valeur::array({{{"titre", 3}}});
         }},
        {"participant qui n'est pas un objet",
         [](Json::Valeur& v) {
             v["evenement"] = {{"source", "s"}, {"id", "e"}, {"titre", "t"}, {"participants", {{{"soi", "x"}}}}};
         }},
        {"propriété sans clé",
         [](Json::Valeur& v) {
             v["proprietes"] = {{"proprietes", {{{"libelle", "x"}}}}};
         }},
        {"mise en page sans tableaux",
         [](Json::Valeur& v) {
             v["layout"] = {{"version", 1}};
         }},
        {"fichier au nom numérique",
         [](Json::Valeur& v) {
             v["fichiers"] = {{{"nom", 1}}};
         }},
        {"accès externe en texte",
         [](Json::Valeur& v) {
             v["acces"] = {{"externe", "non"}};
         }},
        {"compteur non entier",
         [](Json::Valeur& v) {
             v["commentaires"] = {{"compteurs", {{"b", "1"}}}};
         }},
        {"projet actif en texte",
         [](Json::Valeur& v) {
             v["projet"] = {{"actif", "oui"}};
         }},
    };
    for (const auto& [nom, alterer] : alterations) {
        SCOPED_TRACE(nom);
        // A fresh copy for each case: otherwise the first fault would remain and the later cases
        // would throw because of it.
        Json::Valeur v = base;
        alterer(v);
        EXPECT_THROW(lireNoteDetail(v), Json::ErreurDecodage);
    }
}

TEST(NoteDetail, baux) {
    const auto p = Json::decoder<PriseDeBail>(QByteArray(R"({"ok":false})"));
    EXPECT_FALSE(p.ok || p.bail || p.titulaire);
    // Both readable answers in this test carry "ok"; this one does not, and it throws instead of
    // passing for a refusal.
    EXPECT_THROW(Json::decoder<PriseDeBail>(QByteArray(R"({"bail":null})")), Json::ErreurDecodage);
    const auto t =
        Json::decoder<PriseDeBail>(QByteArray(R"({"ok":false,"titulaire":{"kind":"edition","holderLabel":"Bureau"}})"));
    EXPECT_EQ(t.titulaire->holderLabel, u"Bureau"_qs);
}

TEST(NoteDetail, etatsDeLaNote) {
    // The states are listed by hand, so a new one must be added here for its round trip to be
    // checked.
    for (EtatNote e :
         {EtatNote::propre, EtatNote::modifie, EtatNote::enregistrement, EtatNote::enregistre, EtatNote::echec})
        EXPECT_EQ(etatNoteDepuisTexte(texteDEtatNote(e)), e);
    // Letter case counts, and an unknown text gives nothing rather than a default state.
    EXPECT_FALSE(etatNoteDepuisTexte(u"Modifie"));
    EXPECT_FALSE(etatNoteDepuisTexte(u""));
}

TEST(NoteDetail, notesSupprimeesIci) {
    // Another test in the same process may have left identifiers behind.
    NotesSupprimeesIci::vider();
    NotesSupprimeesIci::ajouter(u"supprimee"_qs);
    EXPECT_TRUE(NotesSupprimeesIci::contient(u"supprimee"_qs));
    // Seuls les refus « introuvable » et « interdit » se taisent, et pour ces notes seulement.
    EXPECT_TRUE(NotesSupprimeesIci::echecSilencieux(u"supprimee"_qs, 404));
    EXPECT_TRUE(NotesSupprimeesIci::echecSilencieux(u"supprimee"_qs, 403));
    EXPECT_FALSE(NotesSupprimeesIci::echecSilencieux(u"supprimee"_qs, 500));
    EXPECT_FALSE(NotesSupprimeesIci::echecSilencieux(u"supprimee"_qs, 409));
    EXPECT_FALSE(NotesSupprimeesIci::echecSilencieux(u"autre"_qs, 404));
    // For a note deleted here, a 404 counts as saved. A 500 says nothing about the deletion and
    // remains a failure.
    EXPECT_TRUE(NotesSupprimeesIci::compteCommeEnregistre(u"supprimee"_qs, 404));
    EXPECT_FALSE(NotesSupprimeesIci::compteCommeEnregistre(u"supprimee"_qs, 500));
    NotesSupprimeesIci::vider();
    EXPECT_TRUE(NotesSupprimeesIci::ids().isEmpty());
    // The same note and code are no longer silent once the set is empty: membership decides, not
    // the code alone.
    EXPECT_FALSE(NotesSupprimeesIci::echecSilencieux(u"supprimee"_qs, 404));
}

TEST(NoteDetail, unProjetDAccesTropImbriqueNeSeLitPas) {
    // Copié dans le champ brut, il épuiserait la pile.
    QByteArray corps = minimale.chopped(1) + R"(,"acces":{"projet":)";
    // The two final braces close the access object, then the note reopened by chopped(1). The text
    // is therefore balanced, and its depth is what gets it refused.
    corps += QByteArray(10000, '[') + QByteArray(10000, ']') + "}}";
    EXPECT_THROW(Json::decoder<NoteDetail>(corps), Json::ErreurDecodage);
    QByteArray lisible = minimale.chopped(1) + R"(,"acces":{"projet":)";
    // One hundred levels are still read, ten thousand are not: the limit lies between the two.
    lisible += QByteArray(100, '[') + QByteArray(100, ']') + "}}";
    // Un projet qui n'est pas un objet laisse l'accès sans projet.
    EXPECT_FALSE(Json::decoder<NoteDetail>(lisible).acces->projet.has_value());
}
