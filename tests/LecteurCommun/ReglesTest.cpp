/*
 * Decodes rule documents and pins down which ones are accepted. A small valid document is built
 * around one rule set, then altered by text replacement so that each case departs from it in a
 * chosen place. Size and nesting have their own limits, checked on both sides of the boundary. The
 * remaining tests cover the enumerations, the difference between an absent and an empty list, and
 * the depth actually used when reading.
 */
#include "LecteurCommun/MoteurDeLecture.h"

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

// Un jeu de règles d'une famille web lue dans Chromium.
const char* const JEU = R"({"cle":"meet-chromium","verifie":["chrome"],"beta":["brave","arc"],"retardMs":0,)"
                        R"("tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}],)"
                        R"("nom":[{"champ":"description","avant":["tuile"]}]})";

// The version is inserted as raw JSON, which lets a case pass 1.0 or a quoted "1" as well as a
// plain number.
QByteArray document(const QByteArray& applications, const QByteArray& version = "1") {
    return R"({"version":)" + version + R"(,"edition":"e12","applications":[)" + applications + "]}";
}

std::optional<ReglesDeLecture> decoder(const QByteArray& d) {
    return MoteurDeLecture::decoder(d, 65536);
}

// The searched text must match JEU byte for byte. If it isn't found the document comes back
// unchanged and stays valid, so a case expecting acceptance would pass without testing anything.
// Changing the spelling of JEU therefore means checking the replacements too.
QByteArray remplacer(QByteArray jeu, const char* de, const char* par) {
    return jeu.replace(de, par);
}

}  // namespace

TEST(Regles, unDocumentEnRegleSeLitEtSeRelitEgal) {
    const auto r = decoder(document(JEU));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->edition, Texte("e12"));
    ASSERT_EQ(r->applications.size(), 1);
    const ReglesApplication& a = r->applications[0];
    EXPECT_EQ(a.beta, (Textes{"brave", "arc"}));
    EXPECT_FALSE(a.exclure);
    ASSERT_EQ(a.nom.size(), 1);
    EXPECT_EQ(a.nom[0].champ, ChampDeNoeud::description);
    // Encoding and decoding again must give an equal value, so a field lost or altered on the way
    // out shows up here.
    EXPECT_EQ(decoder(Json::encoder(*r)), r);
}

TEST(Regles, acceptationDuDocument) {
    const QByteArray jeu(JEU);
    // The version is compared as a number: 1.0 passes, the text "1" doesn't. Unknown keys are
    // ignored at depth, but known keys and enumeration values are case-sensitive. A null optional
    // list is accepted, while a missing required field, a text in place of a list or a fractional
    // depth refuses the whole document. A rule set also needs at least one entry in tuiles or
    // annonces.
    const struct {
        const char* cas;
        QByteArray doc;
        bool accepte;
    } cas[] = {
        {"version 2", document(jeu, "2"), false},
        {"version texte", document(jeu, "\"1\""), false},
        {"version 1.0", document(jeu, "1.0"), true},
        {"aucune application", document(""), true},
        {"ni tuiles ni annonces",
         document(remplacer(jeu,
                            R"("tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}])",
                            R"("tuiles":[])")),
         false},
        {"tuiles vides, annonces vides",
         document(remplacer(jeu,
                            R"("tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}])",
                            R"("tuiles":[],"annonces":[])")),
         false},
        {"tuiles vides, une annonce",
         document(remplacer(jeu,
                            R"("tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}])",
                            R"("tuiles":[],"annonces":[{"noeud":{},"dans":["valeur"],"apres":["parle :"]}])")),
         true},
        {"espaces avant l'accolade", "  \n\r\t" + document(jeu), true},
        {"marque d'ordre d'octets", "\xEF\xBB\xBF" + document(jeu), false},
        {"liste en tête", "[" + document(jeu) + "]", false},
        {"octet nul dans un texte", remplacer(document(jeu), "e12", "e\\u0000"), true},
        {"octet nul brut", document(jeu).replace("e12", QByteArray("e\0", 2)), false},
        {"clé inconnue profonde",
         document(remplacer(jeu, R"("champ":"description")", R"("champ":"description","quoi":[1,{}])")), true},
        {"clé dans une autre casse", document(remplacer(jeu, R"("cle":)", R"("Cle":)")), false},
        {"beta nul", document(remplacer(jeu, R"(["brave","arc"])", "null")), true},
        {"verifie en texte seul", document(remplacer(jeu, R"(["chrome"])", R"("chrome")")), false},
        {"verifie absent", document(remplacer(jeu, R"("verifie":["chrome"],)", "")), false},
        {"champ en majuscule", document(remplacer(jeu, R"("champ":"description")", R"("champ":"Description")")), false},
        {"dans inconnu", document(remplacer(jeu, R"("dans":["description"])", R"("dans":["texte"])")), false},
        {"profondeur 1.5",
         document(remplacer(jeu, R"("champ":"description")", R"("champ":"description","profondeur":1.5)")), false},
        {"profondeur 100",
         document(remplacer(jeu, R"("champ":"description")", R"("champ":"description","profondeur":100)")), true},
        {"profondeur négative",
         document(remplacer(jeu, R"("champ":"description")", R"("champ":"description","profondeur":-3)")), true},
        {"retardMs absent", document(remplacer(jeu, R"("retardMs":0,)", "")), false},
        {"entier hors 64 bits", document(remplacer(jeu, R"("retardMs":0)", R"("retardMs":18446744073709551615)")),
         false},
        {"classe non liste dans un test imbriqué",
         document(remplacer(jeu, R"("role":["AXGroup"])", R"("non":[{"un":[{"classe":"x"}]}])")), false},
    };
    // The decoder gives no reason for a refusal, so each row should break one rule only; otherwise
    // it could be refused for another cause.
    for (const auto& c : cas)
        EXPECT_EQ(decoder(c.doc).has_value(), c.accepte) << c.cas;
}

TEST(Regles, lesBornesDeTailleEtDImbrication) {
    const QByteArray base = document(JEU);
    // Un document d'exactement la limite est lu ; un octet de plus est refusé.
    const QByteArray juste = base + QByteArray(65536 - base.size(), ' ');
    ASSERT_EQ(juste.size(), 65536);
    EXPECT_TRUE(MoteurDeLecture::decoder(juste, 65536));
    EXPECT_FALSE(MoteurDeLecture::decoder(juste + ' ', 65536));

    // La racine compte pour un niveau : « applications » et son jeu en font trois.
    const auto imbrique = [&](int niveaux) {
        // The brackets go under a key the rules don't know, so only the depth count can refuse the
        // document, not the type of a field.
        QByteArray ouvre, ferme;
        for (int i = 0; i < niveaux; ++i) {
            ouvre += "[";
            ferme += "]";
        }
        return document(
            remplacer(JEU, R"("retardMs":0,)", QByteArray(R"("retardMs":0,"x":)" + ouvre + ferme + ",").constData()));
    };
    // 29 brackets plus the three enclosing levels make 32, the deepest accepted; one more makes 33
    // and is refused even though the key would be ignored.
    EXPECT_EQ(MoteurDeLecture::imbrication(imbrique(29)), 32);
    EXPECT_TRUE(decoder(imbrique(29)));
    EXPECT_FALSE(decoder(imbrique(30)));
    // Brackets inside a string don't count, and the escaped quote doesn't end that string. Only
    // the outer brace is left.
    EXPECT_EQ(MoteurDeLecture::imbrication(R"({"a":"[[[{{\"]]]"})"), 1);
    // Surplus closing brackets don't take the depth below zero; otherwise the brace after them
    // would only climb back to -1.
    EXPECT_EQ(MoteurDeLecture::imbrication("]]{"), 1);
    EXPECT_EQ(MoteurDeLecture::imbrication("\"x\""), 0);
    EXPECT_FALSE(MoteurDeLecture::estUnObjetUTF8(" \t "));
    EXPECT_FALSE(MoteurDeLecture::estUnObjetUTF8(""));
    // The explicit length keeps the zero byte, where a plain C string would stop after the brace.
    EXPECT_FALSE(MoteurDeLecture::estUnObjetUTF8(QByteArray("{\0}", 3)));
}

TEST(Regles, lesEnumerationsEtLeurTexte) {
    EXPECT_EQ(champDepuis(QStringLiteral("valeur")), ChampDeNoeud::valeur);
    EXPECT_FALSE(champDepuis(QStringLiteral("Titre")));
    EXPECT_EQ(niveauDepuis(QStringLiteral("mesure")), NiveauDAcces::mesure);
    EXPECT_FALSE(niveauDepuis(QStringLiteral("Beta")));
    EXPECT_EQ(texteDe(NiveauDAcces::beta), QStringLiteral("beta"));
}

TEST(Regles, betaAbsentEtBetaVideDifferent) {
    // The decoded document is a temporary that dies at the end of this line, so the rule set must
    // be copied; a reference would dangle.
    auto a = decoder(document(JEU))->applications[0];
    auto b = a;
    a.beta.reset();
    b.beta = Textes{};
    EXPECT_NE(a, b);
}

TEST(Regles, profondeurLue) {
    // An absent depth reads as 8, and a given one is brought into 0 to 20. The decoder accepts 100
    // or -3 as written, so the bounds apply here and not when the document is loaded.
    EXPECT_EQ(profondeurLue(std::nullopt), 8);
    EXPECT_EQ(profondeurLue(100), 20);
    EXPECT_EQ(profondeurLue(21), 20);
    EXPECT_EQ(profondeurLue(20), 20);
    EXPECT_EQ(profondeurLue(1), 1);
    EXPECT_EQ(profondeurLue(0), 0);
    EXPECT_EQ(profondeurLue(-4), 0);
}
