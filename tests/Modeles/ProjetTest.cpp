/*
 * Decodes a whole project page from one JSON fixture, then checks which alterations of it must
 * throw and which must still decode. The failure tests work on copies of the parsed fixture,
 * written back to text before decoding, so the fixture has to stay valid for their results to mean
 * anything. The remaining tests cover what equality and hashing take into account, and the
 * optional flag of an activity.
 */
#include "Core/Modeles/Models/Projet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The gaps are deliberate test data: isMember is absent, the second member has no name, the
// conversation has no title, the memory has no summary and suppression is empty. Filling one of
// them in breaks the assertions that expect a missing value.
const QByteArray pageDeProjet = R"({
  "project": {"id": "p1", "name": "Budget", "slug": "budget", "description": "Le budget",
              "instructions": "Tutoyer", "personalityId": "pers", "defaultModel": "m1",
              "kbIds": ["k1"], "connectionIds": [], "icon": "lucide:folder", "color": "#abc",
              "wallpaper": "bleu", "wallpaperUrl": "/f/w.png", "archivedAt": null,
              "createdAt": "2026-01-01T00:00:00Z", "createdBy": "u1", "memberCount": 2},
  "canManage": true, "viewerUserId": "u1",
  "members": [{"memberId": "m1", "userId": "u1", "name": "Zoé", "email": "zoe@example.org",
               "role": "owner", "access": "write"},
              {"memberId": "m2", "userId": "u2", "email": "lea@example.org", "role": "member",
               "access": "read"}],
  "stats": {"conversations": 3, "documents": 1, "memories": 1, "lastActivity": "2026-02-01"},
  "conversations": {"items": [{"id": "c1", "updatedAt": "2026-01-02", "origin": "web"}], "total": 3},
  "documents": [{"id": "d1", "filename": "a.pdf", "status": "indexing", "createdAt": "2026-01-03"}],
  "documentsTotal": 1,
  "memory": [{"id": "f1", "title": "Client ACME"}],
  "notes": {"total": 4, "libelle": "Notes", "suppression": "", "archivage": "Archiver"}
})";

// Goes back through text, so an altered tree is decoded from bytes just as the raw fixture is.
ProjetVue decoder(const Json::Valeur& v) {
    return Json::decoder<ProjetVue>(Json::ecrire(v));
}

}  // namespace

TEST(Projet, decodeUnePageComplete) {
    const auto vue = Json::decoder<ProjetVue>(pageDeProjet);
    EXPECT_EQ(vue.project.kbIds, QStringList{u"k1"_qs});
    EXPECT_FALSE(vue.project.isMember);
    EXPECT_FALSE(vue.project.archivedAt);
    EXPECT_EQ(vue.members[1].name, std::nullopt);
    // The identity of a member is its memberId, "m2", and not its userId, "u2".
    EXPECT_EQ(vue.members[1].id(), u"m2"_qs);
    EXPECT_EQ(vue.stats.lastActivity, u"2026-02-01"_qs);
    EXPECT_EQ(vue.conversations.items[0].title, std::nullopt);
    EXPECT_EQ(vue.documents[0].status, u"indexing"_qs);
    EXPECT_EQ(vue.memory[0].summary, std::nullopt);
    ASSERT_TRUE(vue.notes);
    // The empty suppression reads as no value at all, while the absent phrase reads as an empty
    // string.
    EXPECT_EQ(*vue.notes, (NotesDeProjetVue{4, u"Notes"_qs, QString(), QString(), std::nullopt, u"Archiver"_qs}));
}

TEST(Projet, lesEchecsQuiComptent) {
    const Json::Valeur base = Json::lire(pageDeProjet);
    // Each entry makes a single change to a page that decodes as it stands, so the exception can
    // be put down to that change. Being absent and being null are separate cases: memory must
    // throw for both.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"kbIds absent", [](Json::Valeur& v) { v["project"].erase("kbIds"); }},
        {"memberCount fractionnaire", [](Json::Valeur& v) { v["project"]["memberCount"] = 2.5; }},
        {"isMember texte", [](Json::Valeur& v) { v["project"]["isMember"] = "oui"; }},
        {"memory absente", [](Json::Valeur& v) { v.erase("memory"); }},
        {"memory nulle", [](Json::Valeur& v) { v["memory"] = nullptr; }},
        {"membre sans email", [](Json::Valeur& v) { v["members"][1].erase("email"); }},
        {"statistique nulle", [](Json::Valeur& v) { v["stats"]["memories"] = nullptr; }},
        {"conversation sans origine", [](Json::Valeur& v) { v["conversations"]["items"][0].erase("origin"); }},
        {"notes : total texte", [](Json::Valeur& v) { v["notes"]["total"] = "4"; }},
        {"notes : libellé nombre", [](Json::Valeur& v) { v["notes"]["libelle"] = 1; }},
        {"notes : pas un objet", [](Json::Valeur& v) { v["notes"] = Json::Valeur::array(); }},
        {"document sans statut", [](Json::Valeur& v) { v["documents"][0]["status"] = nullptr; }},
    };
    for (const auto& [quoi, alterer] : alterations) {
        SCOPED_TRACE(quoi);
        // A fresh copy for each case keeps one alteration from hiding the effect of the next.
        Json::Valeur v = base;
        alterer(v);
        EXPECT_THROW(decoder(v), Json::ErreurDecodage);
    }

    // Ce qui reste lisible : bloc de notes absent ou à valeurs nulles, membre
    // sans nom, isMember nul, memberCount entier.
    Json::Valeur v = base;
    v.erase("notes");
    v["project"]["isMember"] = nullptr;
    v["project"]["memberCount"] = 1;
    EXPECT_FALSE(decoder(v).notes);
    EXPECT_FALSE(decoder(v).project.isMember);
    v["notes"] = {{"total", nullptr}, {"phrase", nullptr}, {"suppression", "Retirer"}};
    // A null total counts as 0 and a null phrase as empty text, whereas the text "4" as total
    // throws in the table above.
    EXPECT_EQ(*decoder(v).notes, (NotesDeProjetVue{0, {}, {}, {}, u"Retirer"_qs, std::nullopt}));
    v["project"]["isMember"] = false;
    EXPECT_EQ(decoder(v).project.isMember, false);
}

TEST(Projet, egaliteEtHachage) {
    const auto vue = Json::decoder<ProjetVue>(pageDeProjet);
    Projet autre = vue.project;
    autre.color = u"#fff"_qs;
    autre.memberCount = 9;
    autre.instructions.reset();
    // Equality leaves out color, memberCount and instructions: changing all three still gives an
    // equal project, so a comparison cannot be used to detect such a change.
    EXPECT_EQ(autre, vue.project);
    EXPECT_EQ(qHash(autre), qHash(vue.project));
    autre.name = u"Budget 2"_qs;
    EXPECT_NE(autre, vue.project);
    // The name counts for equality but not for the hash. Two unequal projects may share a hash;
    // what must hold is that equal ones never have different hashes.
    EXPECT_EQ(qHash(autre), qHash(vue.project));

    MembreProjet m = vue.members[1];
    m.access = u"write"_qs;
    EXPECT_NE(m, vue.members[1]);
    // Sans nom ou nom nul : égaux.
    Json::Valeur brut = Json::lire(pageDeProjet)["members"][1];
    brut["name"] = nullptr;
    const auto avecNul = Json::decoder<MembreProjet>(brut);
    EXPECT_EQ(avecNul, vue.members[1]);
    EXPECT_EQ(qHash(avecNul), qHash(vue.members[1]));
}

TEST(Projet, activite) {
    struct Cas {
        const char* json;
        bool personnel;
    };
    const Cas cas[] = {
        {R"({"kind":"doc","id":"a","title":"T","at":"2026"})", false},
        {R"({"kind":"doc","id":"a","title":"T","at":"2026","personnel":null})", false},
        {R"({"kind":"doc","id":"a","title":"T","at":"2026","personnel":true})", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::decoder<ActiviteProjet>(QByteArray(c.json)).personnel, c.personnel) << c.json;
    // The same text as the first case above minus its date, so at is required.
    EXPECT_THROW(Json::decoder<ActiviteProjet>(QByteArray(R"({"kind":"doc","id":"a","title":"T"})")),
                 Json::ErreurDecodage);
    EXPECT_THROW(
        Json::decoder<ActiviteProjet>(QByteArray(R"({"kind":"doc","id":"a","title":"T","at":"x","personnel":1})")),
        Json::ErreurDecodage);
}
