/*
 * Checks how JSON text becomes note people, comment authors, presences, calendar events and
 * sharing data, and which malformed text ends in Json::ErreurDecodage. The tests share one
 * template helper, so the target type named in the call decides what is tolerated: the same text
 * can decode as one type and throw as another.
 */
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <gtest/gtest.h>

namespace {
template <typename T>
T lirePersonneDeNote(const char* json) {
    return Json::decoder<T>(QByteArray(json));
}
}  // namespace

TEST(PersonneDeNote, membresAbimesEtAuteursStricts) {
    const char* abime = R"({"cle":"k","nom":3,"couleur":"rouge","image":"","moi":"oui","initiales":"ZA"})";
    const auto p = lirePersonneDeNote<PersonneDeNote>(abime);
    // Damaged members fall back one by one instead of failing the whole object: the number 3 as
    // nom gives an empty string, "rouge" as couleur gives 0, the empty image gives no value and
    // "oui" as moi gives false.
    EXPECT_EQ(p, (PersonneDeNote{u"k"_qs, QString(), u"ZA"_qs, 0, std::nullopt, false}));
    EXPECT_THROW(lirePersonneDeNote<AuteurDeCommentaire>(abime), Json::ErreurDecodage);
    EXPECT_THROW(lirePersonneDeNote<PersonneDeNote>("[]"), Json::ErreurDecodage);
    const auto a = lirePersonneDeNote<AuteurDeCommentaire>(R"({"nom":"Zoé","image":"","couleur":4,"moi":null})");
    EXPECT_EQ(a, (AuteurDeCommentaire{QString(), u"Zoé"_qs, QString(), 4, std::nullopt, false}));
    EXPECT_EQ(lirePersonneDeNote<PersonneDeNote>(R"({"image":"/a.png"})").image, u"/a.png"_qs);
}

TEST(PersonneDeNote, presences) {
    const auto p = lirePersonneDeNote<PresenceDeNote>(R"({"personne":"texte"})");
    // A personne that is text rather than an object is dropped, which leaves a value equal to the
    // default one.
    EXPECT_EQ(p, (PresenceDeNote{}));
    const auto q =
        lirePersonneDeNote<PresenceDeNote>(R"({"libelle":"Zoé édite","role":5,"bloc":"b1","personne":{"nom":"Zoé"}})");
    EXPECT_EQ(q.libelle, u"Zoé édite"_qs);
    EXPECT_FALSE(q.role);
    EXPECT_EQ(q.bloc, u"b1"_qs);
    EXPECT_EQ(q.personne->nom, u"Zoé"_qs);
    EXPECT_THROW(lirePersonneDeNote<PresenceDeNote>("3"), Json::ErreurDecodage);
}

TEST(PersonneDeNote, evenementDAgenda) {
    const auto e = lirePersonneDeNote<VueEvenementDeNote>(
        R"({"source":"agenda","id":"e1","titre":"Point","debut":"2026-01-02T10:00:00Z",
      "organisateur":{"nom":"Ana","email":"ana@exemple.fr"},
      "participants":[{"nom":"Zoé"},{"nom":"Léo","email":""},{"email":"x@exemple.fr","soi":true},
                      {"nom":null,"reponse":"accepte"}]})");
    ASSERT_EQ(e.participants->size(), 4);
    EXPECT_EQ(e.participants->at(0).id(), u"nom:Zoé"_qs);
    // The id depends on whether email is present, not on whether it holds anything: without one it
    // is "nom:" plus the name, but an empty email is taken as it is and gives an empty id.
    EXPECT_EQ(e.participants->at(1).id(), QString());
    // Un participant sans nom (envoyé ainsi par l'appareil) se lit avec un nom vide.
    EXPECT_EQ(e.participants->at(2).nom, QString());
    EXPECT_TRUE(e.participants->at(2).soi);
    EXPECT_EQ(e.participants->at(3).id(), u"nom:"_qs);
    EXPECT_FALSE(e.participants->at(3).organisateur);
    for (const char* json :
         {R"({"id":"e","titre":"t"})", R"({"source":"s","id":"e","titre":"t","participants":[{"soi":"oui"}]})",
          R"({"source":"s","id":"e","titre":"t","participants":[{"nom":4}]})",
          R"({"source":"s","id":"e","titre":"t","organisateur":{"email":"a"}})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(lirePersonneDeNote<VueEvenementDeNote>(json), Json::ErreurDecodage);
    }
}

TEST(PersonneDeNote, partageEtProprietaire) {
    // An absent role reads as "lecture", and so does the null one below.
    EXPECT_EQ(lirePersonneDeNote<PartageDeNote>("{}"), (PartageDeNote{QString(), u"lecture"_qs, false}));
    EXPECT_EQ(lirePersonneDeNote<PartageDeNote>(R"({"par":"Ana","role":null,"externe":true})"),
              (PartageDeNote{u"Ana"_qs, u"lecture"_qs, true}));
    EXPECT_THROW(lirePersonneDeNote<PartageDeNote>(R"({"externe":"oui"})"), Json::ErreurDecodage);
    EXPECT_EQ(lirePersonneDeNote<ProprietaireDeNote>(R"({"nom":null})"), (ProprietaireDeNote{}));
    EXPECT_THROW(lirePersonneDeNote<ProprietaireDeNote>(R"({"organisation":1})"), Json::ErreurDecodage);
}
