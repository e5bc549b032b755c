/*
 * Checks the decoding of an activity record, from its groups down to the web results, sites and
 * plan steps nested inside them. One complete JSON record feeds most of the tests: it is read as
 * is, read twice to compare identifiers, or altered at one point and read again. Reading is strict
 * about types and required members, while optional members may be absent or null. Values that are
 * well typed but odd, such as an unknown kind or a plan with more steps done than it has, are kept
 * unchanged.
 */
#include "Core/Modeles/VuesServies/ActivityView.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Un récit où chaque enregistrement porte tous ses champs.
const QByteArray recitComplet = R"({
  "groups": [
    {"thought": "Je cherche le budget"},
    {"thought": "Puis je lis", "gesture": {"label": "Recherche", "error": false, "items": [
      {"action": "Chercher « budget »", "detail": "web", "issue": "3 résultats", "line": "Recherche web",
       "error": false, "kind": "recherche", "pending": true,
       "params": [{"label": "requête", "value": "budget 2026"}],
       "blocks": [{"label": "Code", "text": "x = 1", "mono": true}],
       "web": [{"title": "Budget", "url": "https://exemple.fr/b", "host": "exemple.fr", "date": "2026-01-02",
                "snippet": "…"}],
       "kb": [{"document": "Guide", "date": "2025", "extrait": "…", "reference": "p. 3", "url": "https://kb/g"}, {}],
       "sites": {"list": [{"host": "a.fr", "url": "https://a.fr"}, {"host": "b.fr", "url": "https://b.fr"}],
                 "rest": 5}},
      {"action": "Relire", "kind": "autre-chose", "params": [], "blocks": []}
    ]}},
    {"gesture": {"items": []}}
  ],
  "plan": {"done": 7, "total": 3, "steps": [
    {"title": "Lire", "status": "done"}, {"title": "Écrire", "status": "in_progress"},
    {"title": "Vérifier", "status": "pending"}, {"title": "Envoyer", "status": "Done"}]},
  "pendingLabel": "Lecture du guide",
  "tail": "Le budget est de",
  "inconnue": 1
})";

// Takes bytes rather than a parsed value, so each test goes through the parsing of the text as
// well as the decoding.
ActivityView lireActivityView(const QByteArray& json) {
    return Json::decoder<ActivityView>(json);
}

}  // namespace

// Walks the complete record level by level. The unknown root key "inconnue" must not stop the
// reading. Size checks use ASSERT so that the test stops before indexing a list that is too short.
TEST(ActivityView, recitComplet) {
    const auto a = lireActivityView(recitComplet);
    ASSERT_EQ(a.groups.size(), 3);
    EXPECT_EQ(a.groups[0].thought, u"Je cherche le budget"_qs);
    // An absent gesture and an empty one are different: group 0 has none, while group 2 has a
    // gesture whose items list is empty and whose label is absent.
    EXPECT_FALSE(a.groups[0].gesture);
    EXPECT_FALSE(a.groups[2].thought);
    ASSERT_TRUE(a.groups[2].gesture);
    EXPECT_TRUE(a.groups[2].gesture->items.isEmpty());
    EXPECT_FALSE(a.groups[2].gesture->label);

    const ActivityGesture& g = *a.groups[1].gesture;
    EXPECT_EQ(g.label, u"Recherche"_qs);
    EXPECT_EQ(g.error, false);
    ASSERT_EQ(g.items.size(), 2);
    const ActivityItem& i = g.items[0];
    EXPECT_EQ(i.action, u"Chercher « budget »"_qs);
    EXPECT_EQ(i.detail, u"web"_qs);
    EXPECT_EQ(i.issue, u"3 résultats"_qs);
    EXPECT_EQ(i.line, u"Recherche web"_qs);
    EXPECT_EQ(i.kind, u"recherche"_qs);
    EXPECT_EQ(i.pending, true);
    ASSERT_EQ(i.params.size(), 1);
    EXPECT_EQ(i.params[0].label, u"requête"_qs);
    EXPECT_EQ(i.params[0].value, u"budget 2026"_qs);
    ASSERT_EQ(i.blocks.size(), 1);
    EXPECT_EQ(i.blocks[0].text, u"x = 1"_qs);
    EXPECT_EQ(i.blocks[0].mono, true);
    ASSERT_EQ(i.web->size(), 1);
    EXPECT_EQ(i.web->at(0).host, u"exemple.fr"_qs);
    EXPECT_EQ(i.web->at(0).snippet, u"…"_qs);
    ASSERT_EQ(i.kb->size(), 2);
    EXPECT_EQ(i.kb->at(0).reference, u"p. 3"_qs);
    // Un résultat de la base donné comme objet vide : tous ses champs vides.
    const auto& vide = i.kb->at(1);
    // The test is on presence, not content: an optional holding an empty string would count as
    // filled and fail here.
    EXPECT_FALSE(vide.document || vide.date || vide.extrait || vide.reference || vide.url);
    ASSERT_TRUE(i.sites);
    ASSERT_EQ(i.sites->list.size(), 2);
    EXPECT_EQ(i.sites->list[1].url, u"https://b.fr"_qs);
    // The rest is carried as served, next to the two listed sites. It is not derived from the
    // length of the list.
    EXPECT_EQ(i.sites->rest, 5);

    // Une famille inconnue est gardée ; les facultatifs absents restent vides.
    const ActivityItem& autre = g.items[1];
    EXPECT_EQ(autre.kind, u"autre-chose"_qs);
    EXPECT_FALSE(autre.line || autre.error || autre.pending || autre.web || autre.kb || autre.sites);

    // Le plan est gardé tel que servi, même quand ses comptes se contredisent.
    ASSERT_TRUE(a.plan);
    // With 7 done out of 3, reading neither clamps the count nor rejects the plan. It also leaves
    // total at 3 although four steps are listed, so code that displays progress cannot assume done
    // <= total or total == steps.size().
    EXPECT_EQ(a.plan->done, 7);
    EXPECT_EQ(a.plan->total, 3);
    ASSERT_EQ(a.plan->steps.size(), 4);
    EXPECT_EQ(a.pendingLabel, u"Lecture du guide"_qs);
    EXPECT_EQ(a.tail, u"Le budget est de"_qs);
}

TEST(ActivityView, etatsDesEtapes) {
    // The steps are copied out by value because the decoded record is a temporary that dies at the
    // end of this line. A reference here would dangle.
    const auto plan = lireActivityView(recitComplet).plan->steps;
    struct Cas {
        qsizetype etape;
        bool faite, enCours, aFaire;
    };
    // Seuls "done" et "in_progress", à la casse près, ont un sens.
    for (const auto& c : std::vector<Cas>{
             {0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {3, false, false, true}}) {
        SCOPED_TRACE(plan[c.etape].status.toStdString());
        EXPECT_EQ(plan[c.etape].estFaite(), c.faite);
        EXPECT_EQ(plan[c.etape].estEnCours(), c.enCours);
        EXPECT_EQ(plan[c.etape].resteAFaire(), c.aFaire);
    }
}

TEST(ActivityView, lesFacultatifsNulsSontVides) {
    // A null optional reads the same as a missing one. This holds at the root and inside a group,
    // but not for groups itself, whose null is refused in the alterations below.
    const auto a = lireActivityView(R"({"groups": [], "plan": null, "pendingLabel": null, "tail": null})");
    EXPECT_TRUE(a.groups.isEmpty());
    EXPECT_FALSE(a.plan || a.pendingLabel || a.tail);
    // A group with neither thought nor gesture is kept as an empty group, not dropped from the
    // list.
    const auto b = lireActivityView(R"({"groups": [{"thought": null, "gesture": null}]})");
    ASSERT_EQ(b.groups.size(), 1);
    EXPECT_FALSE(b.groups[0].thought || b.groups[0].gesture);
}

// Aucune lecture tolérante : un seul défaut, à n'importe quelle profondeur,
// fait échouer tout le récit.
TEST(ActivityView, unDefautFaitEchouerToutLeRecit) {
    // The record is parsed once into a tree that is valid as it stands, so a throw after an
    // alteration can only come from that alteration.
    const Json::Valeur base = Json::lire(recitComplet);
    // Reaches the first item of the second group, the one that carries every member. The explicit
    // reference return type matters: without it the lambda would return a copy, and the
    // alterations would leave v untouched.
    auto item = [](Json::Valeur& v) -> Json::Valeur& { return v["groups"][1]["gesture"]["items"][0]; };
    // Each row introduces one defect, and its name appears in the trace on failure. The rows cover
    // missing required members, nulls where a value is required, and wrong types, at depths from
    // the root down to a single site. Numbers are not coerced: 1 is not accepted for the boolean
    // pending, nor 2.5 for rest. An optional member that is present with the wrong type also
    // fails, as tail and thought show.
    const std::vector<std::pair<const char*, std::function<void(Json::Valeur&)>>> alterations = {
        {"sans groups", [](Json::Valeur& v) { v.erase("groups"); }},
        {"groups nul", [](Json::Valeur& v) { v["groups"] = nullptr; }},
        {"un groupe qui n'est pas un objet", [](Json::Valeur& v) { v["groups"].push_back("étape"); }},
        {"pensée en nombre", [](Json::Valeur& v) { v["groups"][0]["thought"] = 3; }},
        {"tail en liste", [](Json::Valeur& v) { v["tail"] = Json::Valeur::array(); }},
        {"geste sans items", [](Json::Valeur& v) { v["groups"][2]["gesture"].erase("items"); }},
        {"erreur du geste en texte", [](Json::Valeur& v) { v["groups"][1]["gesture"]["error"] = "non"; }},
        {"action sans action", [&](Json::Valeur& v) { item(v).erase("action"); }},
        {"action sans kind", [&](Json::Valeur& v) { item(v).erase("kind"); }},
        {"action sans params", [&](Json::Valeur& v) { item(v).erase("params"); }},
        {"action sans blocks", [&](Json::Valeur& v) { item(v).erase("blocks"); }},
        {"action nulle", [&](Json::Valeur& v) { item(v)["action"] = nullptr; }},
        {"pending en nombre", [&](Json::Valeur& v) { item(v)["pending"] = 1; }},
        {"paramètre sans valeur", [&](Json::Valeur& v) { item(v)["params"][0].erase("value"); }},
        {"bloc sans texte", [&](Json::Valeur& v) { item(v)["blocks"][0].erase("text"); }},
        {"résultat web sans hôte", [&](Json::Valeur& v) { item(v)["web"][0].erase("host"); }},
        {"résultat de base en texte", [&](Json::Valeur& v) { item(v)["kb"][1] = "Guide"; }},
        {"sites sans rest", [&](Json::Valeur& v) { item(v)["sites"].erase("rest"); }},
        {"sites sans list", [&](Json::Valeur& v) { item(v)["sites"].erase("list"); }},
        {"rest à virgule", [&](Json::Valeur& v) { item(v)["sites"]["rest"] = 2.5; }},
        {"site sans adresse", [&](Json::Valeur& v) { item(v)["sites"]["list"][1].erase("url"); }},
        {"plan sans total", [](Json::Valeur& v) { v["plan"].erase("total"); }},
        {"plan sans étapes", [](Json::Valeur& v) { v["plan"].erase("steps"); }},
        {"étape sans statut", [](Json::Valeur& v) { v["plan"]["steps"][0].erase("status"); }},
        {"plan en texte", [](Json::Valeur& v) { v["plan"] = "trois étapes"; }},
    };
    for (const auto& [nom, alterer] : alterations) {
        SCOPED_TRACE(nom);
        // A fresh copy for each row keeps the defects from piling up; otherwise a row could pass
        // because of an earlier alteration.
        Json::Valeur v = base;
        alterer(v);
        // The altered tree is written back to text so that it takes the same path as a normal
        // reading.
        EXPECT_THROW(lireActivityView(Json::ecrire(v)), Json::ErreurDecodage);
    }
    // The root must be an object, and even an empty list is refused.
    EXPECT_THROW(lireActivityView("[]"), Json::ErreurDecodage);
}

// Chaque lecture tire des identifiants neufs, tous distincts.
TEST(ActivityView, identifiantsTiresALaLecture) {
    // The same bytes are read twice, so any difference between the two results comes from the
    // reading itself. Identifiers therefore cannot be used to recognise the same element across
    // two readings.
    const auto a = lireActivityView(recitComplet);
    const auto b = lireActivityView(recitComplet);
    const ActivityItem& ia = a.groups[1].gesture->items[0];
    const ActivityItem& ib = b.groups[1].gesture->items[0];
    // One pair for each kind of record that carries an identifier here, taken at the same position
    // in both readings.
    const std::vector<std::pair<QUuid, QUuid>> paires = {
        {a.groups[0].id, b.groups[0].id},
        {ia.id, ib.id},
        {ia.params[0].id, ib.params[0].id},
        {ia.blocks[0].id, ib.blocks[0].id},
        {ia.web->at(0).id, ib.web->at(0).id},
        {ia.kb->at(0).id, ib.kb->at(0).id},
        {ia.sites->list[0].id, ib.sites->list[0].id},
        {a.plan->steps[0].id, b.plan->steps[0].id},
    };
    for (const auto& [x, y] : paires) {
        EXPECT_FALSE(x.isNull());
        EXPECT_NE(x, y);
    }
    // Neighbours within one reading must differ too, for groups as well as for sites nested deep
    // in an item.
    EXPECT_NE(a.groups[0].id, a.groups[1].id);
    EXPECT_NE(ia.sites->list[0].id, ia.sites->list[1].id);
}
