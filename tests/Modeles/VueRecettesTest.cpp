// Les recettes servies : chaque clé a son défaut, une collection dont un
// élément est illisible retombe entière sur le sien ; les fonctions des écrans.

#include "Core/Modeles/Recettes/VueRecettes.h"

#include <gtest/gtest.h>

namespace {

using J = Json::Valeur;

VueRecettes lireVueRecettes(const J& v) {
    return Json::decoder<VueRecettes>(v);
}

// The smallest readable recipe: id is the one key without a default.
J recette(const char* id) {
    return J{{"id", id}};
}

}  // namespace

TEST(VueRecettes, unObjetVide) {
    const VueRecettes v = lireVueRecettes(J::object());
    EXPECT_TRUE(v.sections.isEmpty() && v.parSituation.isEmpty() && v.rangee.isEmpty() && v.choix.isEmpty() &&
                v.choisies.isEmpty() && v.titresDuChoix.isEmpty());
    EXPECT_FALSE(v.situation || v.synthese);
    EXPECT_EQ(v.explication, u"");
    // Every key may be missing, but the root itself must be an object.
    for (const char* pasUnObjet : {"[]", "null", "3", "\"vue\""})
        EXPECT_THROW(Json::decoder<VueRecettes>(QByteArray(pasUnObjet)), Json::ErreurDecodage) << pasUnObjet;
}

TEST(VueRecettes, uneRecetteMinimaleEtSesDefauts) {
    const auto r = Json::decoder<RecetteVue>(recette("r1"));
    // Without a libelle the recipe shows its identifier, so the label is not left blank.
    EXPECT_EQ(r.libelle, u"r1");
    EXPECT_EQ(r.description, u"");
    EXPECT_EQ(r.origine, u"");
    EXPECT_FALSE(r.perso || r.ecrit || r.modifiable || r.aEcrire || r.copiable);
    EXPECT_FALSE(r.lien || r.copieDe);
    EXPECT_TRUE(r.moments.isEmpty() && r.rapidePour.isEmpty());

    struct Cas {
        const char* nom;
        J ajout;
        bool lisible;
    };
    // Two families of fields. copieDe, moments, rapidePour, aEcrire and copiable fall back to
    // their default whatever is wrong; perso, ecrit, modifiable, libelle, description, origine and
    // lien throw on a wrong type. A null libelle is treated as missing and gives "r1", but a null
    // id is refused.
    const Cas cas[] = {
        {"copieDe vide", {{"copieDe", ""}}, true},
        {"moments en texte", {{"moments", "avant"}}, true},
        {"aEcrire en texte", {{"aEcrire", "oui"}}, true},
        {"copiable en nombre", {{"copiable", 1}}, true},
        {"copieDe en nombre", {{"copieDe", 3}}, true},
        {"rapidePour avec un nombre", {{"rapidePour", J::array({"avant", 2})}}, true},
        {"libelle null", {{"libelle", nullptr}}, true},
        {"perso en texte", {{"perso", "oui"}}, false},
        {"ecrit en nombre", {{"ecrit", 1}}, false},
        {"modifiable en texte", {{"modifiable", "non"}}, false},
        {"libelle en nombre", {{"libelle", 3}}, false},
        {"description en liste", {{"description", J::array()}}, false},
        {"origine en booléen", {{"origine", true}}, false},
        {"lien en nombre", {{"lien", 1}}, false},
        {"id en nombre", {{"id", 1}}, false},
        {"id null", {{"id", nullptr}}, false},
    };
    for (const auto& c : cas) {
        J v = recette("r1");
        // The added key replaces the one already there, which is how the last cases spoil the id
        // itself.
        v.update(c.ajout);
        if (!c.lisible) {
            EXPECT_THROW(Json::decoder<RecetteVue>(v), Json::ErreurDecodage) << c.nom;
            continue;
        }
        const auto lue = Json::decoder<RecetteVue>(v);
        // The same expectations suit every readable case, since each faulty value ends up as the
        // default. The empty copieDe reads as absent, and the list holding "avant" and 2 loses
        // "avant" too.
        EXPECT_FALSE(lue.copieDe) << c.nom;
        EXPECT_TRUE(lue.moments.isEmpty() && lue.rapidePour.isEmpty()) << c.nom;
        EXPECT_FALSE(lue.aEcrire || lue.copiable) << c.nom;
        EXPECT_EQ(lue.libelle, u"r1") << c.nom;
    }
    EXPECT_THROW(Json::decoder<RecetteVue>(J{{"libelle", "sans id"}}), Json::ErreurDecodage);
}

TEST(VueRecettes, uneVueComplete) {
    // All keys are filled, with two deliberate oddities: a null recipe for "avant" and a numeric
    // texte in synthese.
    const J v{{"sections", J::array({{{"cle", "pretes"},
                                      {"titre", "Prêtes"},
                                      {"recettes", J::array({{{"id", "r1"},
                                                              {"libelle", "Compte rendu"},
                                                              {"moments", J::array({"apres"})},
                                                              {"ecrit", true},
                                                              {"lien", "/l"},
                                                              {"copieDe", "r0"},
                                                              {"rapidePour", J::array({"apres"})}}})}}})},
              {"parSituation", {{"apres", recette("r1")}, {"avant", nullptr}}},
              {"rangee", {{"apres", J::array({recette("r1")})}}},
              {"situation", "apres"},
              {"choix", {{"apres", J::array({recette("r1"), recette("r2")})}}},
              {"choisies", {{"apres", "r1"}}},
              {"titresDuChoix", {{"apres", "Après"}, {"avant", ""}}},
              {"explication", "Texte"},
              {"synthese", {{"titre", "T"}, {"texte", 3}, {"bouton", "B"}, {"personnalisee", true}}}};
    const VueRecettes vue = lireVueRecettes(v);
    ASSERT_EQ(vue.sections.size(), 1);
    const RecetteVue& r1 = vue.sections[0].recettes.at(0);
    EXPECT_EQ(r1.libelle, u"Compte rendu");
    EXPECT_EQ(r1.moments, QStringList{QStringLiteral("apres")});
    EXPECT_TRUE(r1.ecrit);
    EXPECT_EQ(r1.lien, u"/l");
    EXPECT_EQ(r1.copieDe, u"r0");
    EXPECT_TRUE(vue.parSituation.value(QStringLiteral("apres")).has_value());
    // A null recipe keeps its key in the map with no value, so contains() is needed to tell it
    // from a situation that was not served: value() alone looks the same for both.
    EXPECT_TRUE(vue.parSituation.contains(QStringLiteral("avant")));
    EXPECT_FALSE(vue.parSituation.value(QStringLiteral("avant")).has_value());
    EXPECT_EQ(vue.situation, u"apres");
    EXPECT_EQ(vue.choix.value(QStringLiteral("apres")).size(), 2);
    EXPECT_EQ(vue.explication, u"Texte");
    ASSERT_TRUE(vue.synthese);
    EXPECT_EQ(vue.synthese->titre, u"T");
    // The wrong type costs only this text: the rest of the summary is kept.
    EXPECT_EQ(vue.synthese->texte, u"");
    EXPECT_TRUE(vue.synthese->personnalisee);

    // No situation and an unknown one both give an empty row, so callers can pass vue.situation
    // without testing it first.
    EXPECT_EQ(vue.rangeePour(std::nullopt).size(), 0);
    EXPECT_EQ(vue.rangeePour(QStringLiteral("pendant")).size(), 0);
    EXPECT_EQ(vue.rangeePour(vue.situation).size(), 1);
    EXPECT_EQ(vue.titreDuChoix(QStringLiteral("apres")), u"Après");
    // An empty title is reported as no title, just like an unknown moment.
    EXPECT_FALSE(vue.titreDuChoix(QStringLiteral("avant")));
    EXPECT_FALSE(vue.titreDuChoix(QStringLiteral("inconnu")));

    J sansSynthese = v;
    // A summary that is not an object becomes absent and does not make the view fail.
    sansSynthese["synthese"] = "pas un objet";
    EXPECT_FALSE(lireVueRecettes(sansSynthese).synthese);
}

TEST(VueRecettes, unElementIllisibleVideSaCollection) {
    // A text in perso is enough to make a recipe unreadable when decoded alone; here it is placed
    // in each kind of collection in turn.
    const J mauvaise{{"id", "rx"}, {"perso", "oui"}};
    const J section1{{"cle", "a"}, {"titre", "A"}, {"recettes", J::array({recette("r1"), mauvaise})}};
    const J section2{{"cle", "b"}, {"titre", "B"}, {"recettes", J::array({recette("r2")})}};
    J v{{"sections", J::array({section1, section2})},
        {"rangee", {{"apres", J::array({recette("r1")})}, {"avant", J::array({mauvaise})}}},
        {"choix", {{"apres", J::array({mauvaise})}}},
        {"parSituation", {{"apres", mauvaise}}},
        {"choisies", {{"apres", "r1"}, {"avant", 3}}},
        {"explication", "garde"}};
    VueRecettes vue = lireVueRecettes(v);
    ASSERT_EQ(vue.sections.size(), 2);
    // The damage stops at the nearest list: the section stays, but loses its readable "r1" with
    // the bad recipe, and the second section is untouched.
    EXPECT_TRUE(vue.sections[0].recettes.isEmpty());
    EXPECT_EQ(vue.sections[1].recettes.size(), 1);
    // For a map, the whole map is the unit: the sound row under "apres" goes because the one under
    // "avant" is unreadable.
    EXPECT_TRUE(vue.rangee.isEmpty());
    EXPECT_TRUE(vue.choix.isEmpty());
    EXPECT_TRUE(vue.parSituation.isEmpty());
    // The same holds for plain texts: the 3 under "avant" also removes the valid choice "r1".
    EXPECT_TRUE(vue.choisies.isEmpty());
    EXPECT_EQ(vue.explication, u"garde");

    // Une section illisible vide toutes les sections ; le reste se lit encore.
    v["sections"] = J::array({section2, J{{"cle", 3}, {"titre", "C"}}});
    vue = lireVueRecettes(v);
    EXPECT_TRUE(vue.sections.isEmpty());
    EXPECT_EQ(vue.explication, u"garde");
}

TEST(VueRecettes, mentionsEtPourChoisir) {
    VueRecettes vue;
    // "avant" is known but has an empty title, unlike "inconnu", which is not in the map at all.
    vue.titresDuChoix = {{QStringLiteral("apres"), QStringLiteral("Après")}, {QStringLiteral("avant"), QString()}};
    RecetteVue r;
    r.id = QStringLiteral("r1");
    r.rapidePour = {QStringLiteral("apres"), QStringLiteral("inconnu"), QStringLiteral("avant"),
                    QStringLiteral("apres")};
    // Moments without a usable title are skipped; the others keep their order and their
    // duplicates. Here apres, inconnu, avant, apres gives "Après" twice.
    EXPECT_EQ(vue.mentionsDuChoix(r), (QStringList{QStringLiteral("Après"), QStringLiteral("Après")}));

    RecetteVue aEcrire = r;
    aEcrire.id = QStringLiteral("r2");
    aEcrire.aEcrire = true;
    // Section "a" holds nothing but a recipe still to be written, and "b" holds the same one
    // followed by a finished recipe.
    vue.sections = {SectionDeRecettes{QStringLiteral("a"), QStringLiteral("A"), {aEcrire}},
                    SectionDeRecettes{QStringLiteral("b"), QStringLiteral("B"), {aEcrire, r}}};
    vue.rangee = {{QStringLiteral("apres"), {aEcrire}}};
    vue.explication = QStringLiteral("x");
    const VueRecettes choix = vue.pourChoisir();
    // pourChoisir removes the recipes marked aEcrire, then the sections left with none: "a"
    // disappears and "b" keeps one recipe.
    ASSERT_EQ(choix.sections.size(), 1);
    EXPECT_EQ(choix.sections[0].cle, u"b");
    EXPECT_EQ(choix.sections[0].recettes, QList<RecetteVue>{r});
    // The filter applies to the sections only: the row still contains its recipe marked aEcrire.
    EXPECT_EQ(choix.rangee, vue.rangee);
    EXPECT_EQ(choix.explication, u"x");
    // 1 recipe in "a" plus 2 in "b" makes 3: the one present twice is counted twice, and the row
    // is not included. The count also shows that pourChoisir left the original view intact.
    EXPECT_EQ(vue.toutes().size(), 3);

    VueRecettes seulementAEcrire;
    seulementAEcrire.sections = {SectionDeRecettes{QStringLiteral("a"), QStringLiteral("A"), {aEcrire}}};
    // When every recipe is still to be written, the result has no section rather than an empty
    // one.
    EXPECT_TRUE(seulementAEcrire.pourChoisir().sections.isEmpty());
}

TEST(CorpsDuChoixRapide, laRecetteEstToujoursEcrite) {
    // Without a recipe the key is written as null instead of being left out, so the body states
    // explicitly that the moment has none.
    EXPECT_EQ(Json::encoder(CorpsDuChoixRapide{QStringLiteral("avant"), std::nullopt}),
              QByteArray(R"({"moment":"avant","recette":null})"));
    EXPECT_EQ(Json::encoder(CorpsDuChoixRapide{QStringLiteral("apres"), QStringLiteral("r1")}),
              QByteArray(R"({"moment":"apres","recette":"r1"})"));
}
