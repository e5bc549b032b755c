/*
 * Checks the decoding of the start-up record and the encoding of the preferences it contains. A
 * minimal JSON with only the required keys is the common base: one test reads it as is, another
 * fills in the optional parts, and a third breaks it in one place at a time. Most parts are
 * strict, so a single bad list entry fails the whole record, while accordIA and hebergement fall
 * back to defaults. For the preferences, an absent list and an empty one stay distinct in both
 * directions.
 */
#include "Core/Modeles/Models/Boot.h"

#include <gtest/gtest.h>

namespace {

// Removing a key from this base should make decoding fail, and adding one should not be needed.
// The lists may be empty, and so may prefs.
const QByteArray minimal = R"({
  "org": {"id": "o1", "role": "admin"}, "enabled": true, "memoryEnabled": false, "canPortal": true,
  "models": [], "defaultModel": "m1",
  "resources": {"kb": [{"id": "k1", "slug": "rh", "name": "RH"}], "connections": [], "mailboxes": []},
  "personalities": [], "prefs": {}, "projects": [{"id": "p1", "name": "Budget"}], "conversations": []
})";

}  // namespace

TEST(Boot, decodeLesSeulesClesRequises) {
    const auto b = Json::decoder<Boot>(minimal);
    EXPECT_EQ(b.org.role, u"admin"_qs);
    EXPECT_FALSE(b.welcome);
    // Optional switches stay empty when the key is missing instead of becoming false, so callers
    // can tell "not served" from "switched off".
    EXPECT_FALSE(b.mcpEnabled || b.serveursMcpPerso || b.notesCloudTranscription || b.voiceDictation);
    EXPECT_FALSE(b.niveaux || b.defaultNiveau || b.defaultPersonalityId || b.ui || b.accordIA || b.hebergement);
    EXPECT_EQ(b.resources.kb[0], (Resource{u"k1"_qs, u"rh"_qs, u"RH"_qs}));
    EXPECT_EQ(b.projects[0].name, u"Budget"_qs);
}

TEST(Boot, decodeUnEnregistrementComplet) {
    // The minimal record is extended in place, so the required keys stay valid while the optional
    // ones are added.
    Json::Valeur v = Json::lire(minimal);
    v["welcome"] = "Bonjour";
    // A null optional must read as absent. The same null on the required key enabled is a failure
    // in the next test.
    v["mcpEnabled"] = nullptr;
    v["voiceDictation"] = true;
    // The explicit array call keeps the outer braces a list. A braced list of key and value pairs
    // becomes an object instead, as for prefs below.
    v["models"] = Json::Valeur::array({{{"id", "m1"}, {"name", "Rapide"}, {"reasoningEfforts", {"low"}}}});
    v["niveaux"] = Json::Valeur::array({{{"id", 3}, {"cle", "c"}, {"libelle", "L"}, {"description", "d"}}});
    v["defaultNiveau"] = 3;
    v["personalities"] = Json::Valeur::array({{{"id", "p"}, {"name", "Neutre"}}});
    // The three states of a preference are set up here: kb has an entry, connections is an empty
    // list and mailboxes is missing. After decoding, the second is an empty QStringList and the
    // third has no value.
    v["prefs"] = {{"kb", {"rh"}}, {"connections", Json::Valeur::array()}};
    v["conversations"] = Json::Valeur::array({{{"id", "c1"}, {"updatedAt", "u"}, {"origin", "app"}}});
    v["ui"] = {{"theme", "quorel"},
               {"themes", Json::Valeur::array({{{"key", "quorel"},
                                                {"label", "Quorel"},
                                                {"light", {{"fond", "#FFFFFF"}}},
                                                {"dark", Json::Valeur::object()}}})}};
    // A value of the wrong type here gives a present VueAccordIA with its defaults, neither an
    // error nor an absent member.
    v["accordIA"] = "pas un objet";
    // Tolerance works field by field: the numeric selecteur becomes an empty string and reglages
    // is kept.
    v["hebergement"] = {{"reglages", "En France"}, {"selecteur", 3}};
    v["resources"]["compte"] = {
        {"appId", "a"},
        {"libelle", "Agenda"},
        {"fournisseurLibelle", "Fournisseur"},
        {"etat", "connecte"},
        {"services",
         Json::Valeur::array(
             {{{"cle", "agenda"}, {"libelle", "Agenda"}, {"niveau", "lecture"}, {"niveauLibelle", "Lecture seule"}}})}};
    // An unknown key must not stop the start-up record from being read.
    v["interrupteurFutur"] = true;
    const auto b = Json::decoder<Boot>(Json::ecrire(v));
    EXPECT_FALSE(b.mcpEnabled);
    EXPECT_EQ(b.models.size(), 1);
    EXPECT_EQ(b.niveaux->at(0).id, 3);
    EXPECT_EQ(b.prefs.kb, QStringList{u"rh"_qs});
    EXPECT_EQ(b.prefs.connections, QStringList{});
    EXPECT_FALSE(b.prefs.mailboxes);
    ASSERT_TRUE(b.accordIA);
    EXPECT_EQ(*b.accordIA, VueAccordIA{});
    EXPECT_EQ(b.hebergement, (HebergementServi{u"En France"_qs, QString()}));
    EXPECT_EQ(b.resources.compte->etat, u"connecte"_qs);
    ASSERT_TRUE(b.ui);
    ASSERT_EQ(b.ui->themes.size(), 1);
    EXPECT_EQ(b.ui->themes[0].light.fond, u"#FFFFFF"_qs);
    ASSERT_EQ(b.resources.compte->services.size(), 1);
    EXPECT_EQ(b.resources.compte->services[0],
              (ServiceCompte{u"agenda"_qs, u"Agenda"_qs, u"lecture"_qs, u"Lecture seule"_qs}));
}

// Lists the defects that must fail the whole record rather than be skipped or replaced by a
// default.
TEST(Boot, lesEchecsQuiComptent) {
    const Json::Valeur base = Json::lire(minimal);
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"enabled nul", [](Json::Valeur& v) { v["enabled"] = nullptr; }},
        {"sans org", [](Json::Valeur& v) { v.erase("org"); }},
        {"canPortal en texte", [](Json::Valeur& v) { v["canPortal"] = "oui"; }},
        {"modèle sans efforts",
         [](Json::Valeur& v) {
             // Same shape as the model in the complete record, minus reasoningEfforts, which is
             // therefore required even though the models list may be empty.
             v["models"] = Json::Valeur::array({{{"id", "m"}, {"name", "n"}}});
         }},
        {"personnalité au nom nul",
         [](Json::Valeur& v) {
             v["personalities"] = Json::Valeur::array({{{"id", "p"}, {"name", nullptr}}});
         }},
        {"une base illisible",
         [](Json::Valeur& v) {
             // The list already holds a valid entry, k1, so this shows that a bad entry is not
             // filtered out to save the others.
             v["resources"]["kb"].push_back({{"id", "k"}});
         }},
        {"un projet illisible", [](Json::Valeur& v) { v["projects"].push_back(3); }},
        {"une conversation illisible",
         [](Json::Valeur& v) {
             v["conversations"].push_back({{"id", "c"}});
         }},
        {"un thème sans clé",
         [](Json::Valeur& v) {
             // An appearance with a valid theme name still fails if one entry of themes is an
             // empty object.
             v["ui"] = {{"theme", "t"}, {"themes", Json::Valeur::array({Json::Valeur::object()})}};
         }},
        {"apparence sans thème",
         [](Json::Valeur& v) {
             // The ui member may be absent, but once it is there its theme is required.
             v["ui"] = {{"themes", Json::Valeur::array()}};
         }},
        {"niveau sans clé",
         [](Json::Valeur& v) {
             v["niveaux"] = Json::Valeur::array({{{"id", 1}, {"libelle", "L"}, {"description", "d"}}});
         }},
        {"compte sans services",
         [](Json::Valeur& v) {
             v["resources"]["compte"] = {{"appId", "a"}, {"libelle", "l"}, {"fournisseurLibelle", "f"}, {"etat", "e"}};
         }},
        {"service sans libellé de niveau",
         [](Json::Valeur& v) {
             // The failure comes from the third level down, a service without niveauLibelle, and
             // it goes all the way up to the record.
             v["resources"]["compte"] = {
                 {"appId", "a"},
                 {"libelle", "l"},
                 {"fournisseurLibelle", "f"},
                 {"etat", "e"},
                 {"services", Json::Valeur::array({{{"cle", "c"}, {"libelle", "l"}, {"niveau", "n"}}})}};
         }},
        {"prefs en liste", [](Json::Valeur& v) { v["prefs"] = Json::Valeur::array(); }},
    };
    for (const auto& [nom, alterer] : alterations) {
        SCOPED_TRACE(nom);
        // Each row starts again from the intact base, so one defect cannot hide behind the
        // previous one.
        Json::Valeur v = base;
        alterer(v);
        EXPECT_THROW(Json::decoder<Boot>(Json::ecrire(v)), Json::ErreurDecodage);
    }
}

TEST(Boot, encodeLesPreferences) {
    Prefs p;
    // A preference that was not set is left out of the output, not written as null or [].
    EXPECT_EQ(Json::encoder(p), QByteArray("{}"));
    p.kb = QStringList{u"rh"_qs};
    EXPECT_EQ(Json::encoder(p), QByteArray(R"({"kb":["rh"]})"));
    // An empty list is a value of its own and is written as [], which the round trip below must
    // give back unchanged.
    p.mailboxes = QStringList{};
    p.connectionsProposees = QStringList{u"x"_qs};
    EXPECT_EQ(Json::encoder(p), QByteArray(R"({"kb":["rh"],"mailboxes":[],"connectionsProposees":["x"]})"));
    EXPECT_EQ(Json::decoder<Prefs>(Json::encoder(p)), p);
}
