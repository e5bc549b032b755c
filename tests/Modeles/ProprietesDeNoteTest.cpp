/*
 * Checks the decoding of a note's property view: its properties, the available ones and their
 * kinds. Missing labels and texts are filled from the key, value or id beside them, and the tests
 * separate the flaws that are absorbed this way from those that make the whole view throw.
 */
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <gtest/gtest.h>

namespace {
template <typename T>
T lireProprietesDeNote(const char* json) {
    return Json::decoder<T>(QByteArray(json));
}
}  // namespace

TEST(ProprietesDeNote, decodeUnBlocComplet) {
    const auto v = lireProprietesDeNote<VueProprietesDeNote>(R"({
      "proprietes": [
        {"cle":"p1","libelle":"Participants","type":"personne","multiple":true,"modifiable":true,
         "valeurs":[{"valeur":"u1","texte":"Zoé","email":"zoe@exemple.fr","initiales":"ZA","teinte":3},{"valeur":"u2"}],
         "genre":"g1","gestes":["renommer","retirer"],"choix":[{"valeur":"a","libelle":"A"},{"valeur":"b"}]},
        {"cle":"p1"}],
      "disponibles": [{"cle":"d1","conventionnelle":true}],
      "genres": [{"id":"g1","libelle":"Personnes","type":"personne","multiple":true},{"id":"g2"}]})");
    ASSERT_EQ(v.proprietes.size(), 2);
    const auto& p = v.proprietes[0];
    EXPECT_EQ(p.valeurs[0].teinte, 3);
    EXPECT_EQ(p.valeurs[1].texte, u"u2"_qs);
    EXPECT_EQ(p.choix->at(1).libelle, u"b"_qs);
    const auto& seule = v.proprietes[1];
    // With cle alone, the label repeats the key and the type becomes "text". Both entries keep
    // their place although they share the key "p1": duplicates are not merged.
    EXPECT_EQ(seule, (ProprieteDeNote{u"p1"_qs, u"p1"_qs, u"text"_qs}));
    EXPECT_EQ(seule.id(), p.id());
    // The id comes out the same for both, but the hash also takes in other members.
    EXPECT_NE(qHash(seule), qHash(p));
    EXPECT_EQ(v.disponibles[0].libelle, u"d1"_qs);
    EXPECT_EQ(v.genres[1].libelle, u"g2"_qs);
    EXPECT_EQ(v.genres[1].type, u"text"_qs);
    // A null, an absent and an empty list all give the same empty view.
    EXPECT_EQ(lireProprietesDeNote<VueProprietesDeNote>(R"({"proprietes":null,"genres":[]})"), (VueProprietesDeNote{}));
}

TEST(ProprietesDeNote, defautsEtEchecs) {
    EXPECT_EQ(lireProprietesDeNote<ProprieteDeNote>(R"({"cle":"k","libelle":null,"multiple":null})").libelle, u"k"_qs);
    EXPECT_EQ(lireProprietesDeNote<ValeurPropriete>(R"({"valeur":"v","texte":null})").texte, u"v"_qs);
    EXPECT_EQ(lireProprietesDeNote<ChoixDePropriete>(R"({"valeur":"v"})").libelle, u"v"_qs);
    EXPECT_FALSE(lireProprietesDeNote<ProprieteDeNote>(R"({"cle":"k","choix":"texte"})").choix);
    // One choice without valeur discards the whole list, the good entry included, yet nothing is
    // thrown. A flaw inside valeurs, below, does throw.
    EXPECT_FALSE(
        lireProprietesDeNote<ProprieteDeNote>(R"({"cle":"k","choix":[{"valeur":"a"},{"libelle":"b"}]})").choix);
    for (const char* json : {R"({"proprietes":[{"cle":"k","multiple":"oui"}]})",
                             R"({"proprietes":[{"cle":"k","valeurs":[{"texte":"t"}]}]})",
                             R"({"proprietes":[{"cle":"k","valeurs":[{"valeur":"v","teinte":1.5}]}]})",
                             R"({"proprietes":[{"libelle":"sans clé"}]})", R"({"genres":[{"id":null}]})",
                             R"({"disponibles":[{"cle":"d","type":2}]})", R"({"proprietes":{}})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(lireProprietesDeNote<VueProprietesDeNote>(json), Json::ErreurDecodage);
    }
    // A whole number written with a decimal point is accepted: 4.0 gives 4, while 1.5 above
    // throws.
    EXPECT_EQ(lireProprietesDeNote<ValeurPropriete>(R"({"valeur":"v","teinte":4.0})").teinte, 4);
}
