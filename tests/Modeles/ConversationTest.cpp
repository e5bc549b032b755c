/*
 * Checks how conversation JSON becomes model values, and how those values compare and hash. One
 * full page of JSON serves twice: it is decoded as it stands to verify the fields read from it,
 * then copied and damaged in one place at a time to prove that decoding throws instead of
 * returning a partial page. Shorter inline JSON covers anchors and summaries, where the point is
 * which fields have defaults and which ones count for equality. Decoding goes through one small
 * helper that lets errors reach the test.
 */
#include "Core/Modeles/Models/Conversation.h"

#include <gtest/gtest.h>

namespace {

// The caller names the target type, since it cannot be deduced from the bytes.
// Json::ErreurDecodage is not caught here, which is what lets EXPECT_THROW see it.
template <typename T>
T lireConversation(const QByteArray& json) {
    return Json::decoder<T>(json);
}

// Besides ordinary values it holds odd ones that decoding must tolerate: an enAttente entry with a
// numeric messageId and no libelle, an image whose mime is a number, a blank recette label and a
// numeric avisDeLimite. The alterations further down reach into it by index, such as
// messages[1].files[0], so reordering its arrays would damage the wrong element.
const QByteArray pageComplete = R"({
  "id": "c1", "hasMoreBefore": true, "title": "Budget", "model": "m-1", "niveau": 3, "personalityId": "p1",
  "runStatus": {"state": "running", "jobId": "j1", "startedAt": "2026-01-01T10:00:00Z", "text": "En cours",
                "activity": {"groups": [{"thought": "Recherche"}], "plan": {"done": 0, "total": 2, "steps": []},
                             "tail": "…"},
                "reprise": false, "attenteDuModele": "Le modèle réfléchit",
                "enAttente": [{"messageId": "q2", "libelle": "Et ensuite ?"}, {"messageId": 3}]},
  "projectId": "pr1",
  "ancre": {"type": "note", "id": "n1", "libelle": "Compte rendu", "accessible": true, "peutAjouter": true},
  "messages": [
    {"id": "m1", "role": "user", "content": "Quel budget ? [[kb:rh:guide]]", "files": [], "position": 0,
     "images": ["data:image/png;base64,AAAA", {"path": "/img/1", "mime": 5, "bytes": "x"}],
     "attachments": [{"name": "a.pdf", "bytes": 12, "mime": "application/pdf"}],
     "recette": {"id": "r1", "libelle": " "}},
    {"id": "m2", "role": "assistant", "content": "Voici.", "position": 1, "contextTokens": 1200, "peakTokens": 1500,
     "files": [{"id": "f1", "filename": "b.xlsx", "format": "xlsx", "bytes": 10}],
     "sources": [{"n": 1, "knowledge_base": "rh", "document": "Guide"}],
     "footprint": {"co2Grams": 1.5, "costEur": 0.25}, "avisDeLimite": 42}
  ],
  "citations": [{"slug": "rh", "ref": "guide", "title": "Guide RH"}],
  "context": {"used": 1200, "max": 200000, "ratio": 0.006, "peak": 1500, "peakRatio": 0.0075,
              "remaining": 198800, "level": "ok", "measured": true},
  "footprintBefore": {"co2Grams": 0.5, "costEur": 0.75},
  "extras": {"usage": {"co2Grams": 2, "costEur": 1}}
})";

}  // namespace

TEST(Conversation, decodeUnePageComplete) {
    const auto c = lireConversation<ConversationDetail>(pageComplete);
    EXPECT_TRUE(estEnCours(c.runStatus));
    ASSERT_TRUE(c.runStatus->enAttente);
    ASSERT_EQ(c.runStatus->enAttente->size(), 2);
    // The entry {"messageId": 3} is neither dropped nor an error: it still counts in the size of 2
    // and gets an empty label.
    EXPECT_EQ(c.runStatus->enAttente->at(1).libelle, QString());
    EXPECT_EQ(c.runStatus->activity->groups.size(), 1);
    ASSERT_EQ(c.messages.size(), 2);
    const Message& q = c.messages[0];
    EXPECT_TRUE(q.estDeLUtilisateur());
    // A bare string becomes the path, with image/jpeg and 0 bytes as defaults; the png type
    // written inside the data URL is not used.
    EXPECT_EQ(q.images->at(0), (ImageDeMessage{u"data:image/png;base64,AAAA"_qs, u"image/jpeg"_qs, 0}));
    // The mime 5 and the bytes "x" have the wrong type and fall back to the same defaults. The
    // path has no such fallback, as the alterations below show.
    EXPECT_EQ(q.images->at(1), (ImageDeMessage{u"/img/1"_qs, u"image/jpeg"_qs, 0}));
    // The label is a single space, so titre() gives the general word instead of a blank title.
    EXPECT_EQ(q.recette->titre(), u"Recette"_qs);
    const Message& r = c.messages[1];
    EXPECT_FALSE(r.estDeLUtilisateur());
    EXPECT_EQ(r.files.size(), 1);
    // The number 42 leaves a notice that is present but has an empty text.
    EXPECT_EQ(r.avisDeLimite->texte, QString());
    EXPECT_EQ(c.citations[0].id(), u"rh:guide"_qs);
    EXPECT_EQ(c.context.remaining, 198800);
    // The total adds footprintBefore to the footprints of the messages: 0.5 + 1.5 = 2.0 g and 0.75
    // + 0.25 = 1.0 euro. Message m1 has no footprint and adds nothing.
    EXPECT_EQ(c.empreinteTotale(), (Empreinte{2.0, 1.0}));
    EXPECT_EQ(c.extras->usage, (Empreinte{2, 1}));
    // Holds because the type is note, the id is not empty and accessible is true; the anchor test
    // takes away the last two in turn.
    EXPECT_TRUE(c.ancre->versUneNote());
}

TEST(Conversation, lesEchecsQuiComptent) {
    const Json::Valeur base = Json::lire(pageComplete);
    // Each entry pairs a name for the failure message with one change to the page. Several reach
    // deep into nested objects, to prove that an error there fails the whole page and is not
    // swallowed on the way up.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"sans messages", [](Json::Valeur& v) { v.erase("messages"); }},
        {"sans citations", [](Json::Valeur& v) { v.erase("citations"); }},
        {"contexte nul", [](Json::Valeur& v) { v["context"] = nullptr; }},
        {"message sans files", [](Json::Valeur& v) { v["messages"][1].erase("files"); }},
        {"message sans position", [](Json::Valeur& v) { v["messages"][0].erase("position"); }},
        {"image sans chemin", [](Json::Valeur& v) { v["messages"][0]["images"][1].erase("path"); }},
        {"un fichier illisible", [](Json::Valeur& v) { v["messages"][1]["files"][0].erase("format"); }},
        {"une source illisible", [](Json::Valeur& v) { v["messages"][1]["sources"][0]["n"] = "1"; }},
        {"empreinte incomplète", [](Json::Valeur& v) { v["messages"][1]["footprint"].erase("costEur"); }},
        {"activité sans groupes", [](Json::Valeur& v) { v["runStatus"]["activity"].erase("groups"); }},
        {"groupe qui n'est pas un objet", [](Json::Valeur& v) { v["runStatus"]["activity"]["groups"].push_back(1); }},
        {"plan sans étapes", [](Json::Valeur& v) { v["runStatus"]["activity"]["plan"].erase("steps"); }},
        {"activité d'un message illisible",
         [](Json::Valeur& v) {
             // A pair with a string key builds an object, so groups is the number 1 here where a
             // list is expected.
             v["messages"][1]["activity"] = {{"groups", 1}};
         }},
        {"état absent", [](Json::Valeur& v) { v["runStatus"].erase("state"); }},
        {"ancre accessible en texte", [](Json::Valeur& v) { v["ancre"]["accessible"] = "oui"; }},
        {"niveau à virgule", [](Json::Valeur& v) { v["niveau"] = 2.5; }},
    };
    for (const auto& [nom, alterer] : alterations) {
        SCOPED_TRACE(nom);
        // A fresh copy for each case matters: with a shared value, the first defect would remain
        // and make all later cases throw whatever their own change did.
        Json::Valeur v = base;
        alterer(v);
        EXPECT_THROW(lireConversation<ConversationDetail>(Json::ecrire(v)), Json::ErreurDecodage);
    }
    // Empty lists are accepted where absent ones throw, so an empty conversation must still send
    // both keys.
    Json::Valeur vide = base;
    vide["messages"] = Json::Valeur::array();
    vide["citations"] = Json::Valeur::array();
    vide.erase("footprintBefore");
    const auto c = lireConversation<ConversationDetail>(Json::ecrire(vide));
    // The page still carries extras.usage with 2 and 1, so a total of zero also proves that the
    // extras are not added in.
    EXPECT_EQ(c.empreinteTotale(), (Empreinte{0, 0}));
    // These five keys are enough for a message, and empty content is allowed. A role other than
    // user decodes without error.
    const auto minimal = lireConversation<Message>(R"({"id":"m","role":"tool","content":"","files":[],"position":4})");
    EXPECT_FALSE(minimal.estDeLUtilisateur());
}

TEST(Conversation, ancres) {
    // The two flags differ when they are doubtful: an absent accessible reads as true, while a
    // peutAjouter of the wrong type reads as false instead of throwing.
    const auto a = lireConversation<AncreDeConversation>(R"({"type":"note","id":"n1","peutAjouter":"oui"})");
    EXPECT_EQ(a.libelle, QString());
    EXPECT_TRUE(a.accessible);
    EXPECT_FALSE(a.peutAjouter);
    // An empty id decodes, but there is no note to open with it; an absent id, two lines below, is
    // an error.
    EXPECT_FALSE(lireConversation<AncreDeConversation>(R"({"type":"note","id":"","accessible":true})").versUneNote());
    EXPECT_FALSE(lireConversation<AncreDeConversation>(R"({"type":"note","id":"n","accessible":false})").versUneNote());
    EXPECT_THROW(lireConversation<AncreDeConversation>(R"({"type":"note"})"), Json::ErreurDecodage);
}

TEST(Conversation, egaliteDesResumes) {
    const auto resume = [](const char* json) { return lireConversation<ConversationSummary>(QByteArray(json)); };
    const auto a = resume(R"({"id":"c","title":"T","updatedAt":"u1","origin":"app","projectId":"p","model":"m"})");
    // Origin, projectId and model all differ here and equality ignores them.
    EXPECT_EQ(a, resume(R"({"id":"c","title":"T","updatedAt":"u1","origin":"slack","projectId":"q"})"));
    // The date compared is lastMessageAt when present, otherwise updatedAt: "u1" on both sides
    // here, although the updatedAt values differ.
    EXPECT_EQ(a, resume(R"({"id":"c","title":"T","updatedAt":"u0","lastMessageAt":"u1","origin":"app"})"));
    EXPECT_EQ(resume(R"({"id":"c","updatedAt":"u0","lastMessageAt":"l","origin":"a"})"),
              resume(R"({"id":"c","updatedAt":"u9","lastMessageAt":"l","origin":"a"})"));
    EXPECT_NE(a, resume(R"({"id":"c","updatedAt":"u1","origin":"app"})"));
    EXPECT_NE(a, resume(R"({"id":"c","title":"T","updatedAt":"u1","origin":"app","unreadAt":"x"})"));
    const auto enCours =
        resume(R"({"id":"c","updatedAt":"u","origin":"a","runStatus":{"state":"running","text":"a"}})");
    // Two running states are equal whatever their text, so progress messages alone do not make a
    // summary look changed. Losing the state or moving to failed does.
    EXPECT_EQ(enCours, resume(R"({"id":"c","updatedAt":"u","origin":"a","runStatus":{"state":"running","text":"b"}})"));
    EXPECT_NE(enCours, resume(R"({"id":"c","updatedAt":"u","origin":"a"})"));
    EXPECT_NE(enCours, resume(R"({"id":"c","updatedAt":"u","origin":"a","runStatus":{"state":"failed"}})"));
    // Unlike the run state, the anchor is compared down to its label.
    EXPECT_NE(resume(R"({"id":"c","updatedAt":"u","origin":"a","ancre":{"type":"note","id":"n"}})"),
              resume(R"({"id":"c","updatedAt":"u","origin":"a","ancre":{"type":"note","id":"n","libelle":"x"}})"));
    // The two summaries share nothing but the id, so the hash cannot depend on the other fields
    // given here. Unequal values may share a hash; equal ones must.
    EXPECT_EQ(qHash(a), qHash(resume(R"({"id":"c","updatedAt":"autre","origin":"x"})")));
    // Origin is required for decoding even though equality ignores it.
    EXPECT_THROW(resume(R"({"id":"c","updatedAt":"u"})"), Json::ErreurDecodage);

    // Sets the state alone and leaves the other fields at their defaults, so the answers below
    // depend on that one string.
    const auto etat = [](const char* s) {
        RunStatus r;
        r.state = QString::fromUtf8(s);
        return r;
    };
    EXPECT_FALSE(estEnCours(std::nullopt));
    EXPECT_FALSE(estEnCours(etat("queued")));
    EXPECT_TRUE(etat("failed").echoue());
}

// The id is built from slug and ref, so a different title keeps the same id but breaks equality.
TEST(Conversation, citationsEtEmpreintes) {
    const Citation a{u"rh"_qs, u"g"_qs, u"Guide"_qs, {}};
    const Citation b{u"rh"_qs, u"g"_qs, u"Autre"_qs, {}};
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    // 0.0 and -0.0 compare equal although their bits differ, so a hash taken from the raw bits
    // would break the rule that equal values hash alike.
    EXPECT_EQ(qHash(Empreinte{0.0, -0.0}), qHash(Empreinte{-0.0, 0.0}));
}
