// L'avis de limite d'usage d'une réponse : lecture qui n'échoue jamais, suite
// lue strictement, suite offerte, égalité et hachage.

#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/VuesServies/ActivityView.h"

#include <gtest/gtest.h>

namespace {

AvisDeLimite lu(const char* json) {
    return Json::decoder<AvisDeLimite>(QByteArray(json));
}

}  // namespace

// Whatever the JSON value, reading gives an AvisDeLimite, falling back member by member. A texte
// that is not a string becomes empty.
TEST(AvisDeLimite, lecture) {
    struct Cas {
        const char* json;
        QString texte;
        bool suite;
    };
    // The suite is kept whole or dropped whole: a missing niveau, a niveau given as "1" or a
    // numeric bouton removes it, while the texte beside it survives.
    const Cas cas[] = {
        {"{}", QString(), false},
        {"\"limite atteinte\"", QString(), false},
        {"[1]", QString(), false},
        {R"({"texte": "Limite", "suite": {"niveau": 1, "bouton": "Continuer", "message": "Suite"}})", u"Limite"_qs,
         true},
        {R"({"texte": "Limite", "suite": {"bouton": "Continuer", "message": "Suite"}})", u"Limite"_qs, false},
        {R"({"texte": "Limite", "suite": {"niveau": "1", "bouton": "Continuer", "message": "Suite"}})", u"Limite"_qs,
         false},
        {R"({"texte": "Limite", "suite": {"niveau": 1, "bouton": 2, "message": "Suite"}})", u"Limite"_qs, false},
        {R"({"texte": 3, "suite": "plus tard"})", QString(), false},
    };
    for (const auto& c : cas) {
        const auto a = lu(c.json);
        EXPECT_EQ(a.texte, c.texte) << c.json;
        EXPECT_EQ(a.suite.has_value(), c.suite) << c.json;
    }
}

TEST(AvisDeLimite, unMessageSeLitMalgreUnAvisIllisible) {
    const auto m = Json::decoder<Message>(
        QByteArray(R"({"id": "m", "role": "assistant", "content": "", "files": [], "position": 0, "avisDeLimite": "limite"})"));
    // The unreadable notice is present with default values, not absent, so testing the optional
    // alone does not tell whether there is something to show.
    ASSERT_TRUE(m.avisDeLimite);
    EXPECT_EQ(*m.avisDeLimite, AvisDeLimite{});
}

TEST(AvisDeLimite, suiteOfferte) {
    struct Cas {
        SuiteDAvis suite;
        bool offerte;
    };
    // A suite is offered only if both bouton and message hold something other than blanks. The
    // blanks count for this test alone and are not trimmed from the result.
    const Cas cas[] = {
        {{2, u"Continuer"_qs, u"Poursuis"_qs}, true}, {{2, u"  Continuer  "_qs, u"Poursuis"_qs}, true},
        {{2, u" \n\t "_qs, u"Poursuis"_qs}, false},   {{2, u"Continuer"_qs, QString()}, false},
        {{2, u"Continuer"_qs, u"\n"_qs}, false},
    };
    for (const auto& c : cas) {
        const AvisDeLimite a{u"Limite"_qs, c.suite};
        EXPECT_EQ(a.suiteOfferte().has_value(), c.offerte) << c.suite.bouton.toStdString();
        if (c.offerte) {
            EXPECT_EQ(a.suiteOfferte(), c.suite);  // le libellé garde ses blancs
        }
    }
    EXPECT_FALSE((AvisDeLimite{u"Limite"_qs, std::nullopt}).suiteOfferte());
}

// Unequal values may share a hash in general. These checks pin that the presence of the suite and
// its niveau both take part in it, as they do in equality.
TEST(AvisDeLimite, egaliteEtHachage) {
    const AvisDeLimite a{u"Limite"_qs, SuiteDAvis{1, u"B"_qs, u"M"_qs}};
    const AvisDeLimite b = a;
    const AvisDeLimite sans{u"Limite"_qs, std::nullopt};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, sans);
    EXPECT_NE(qHash(a), qHash(sans));
    EXPECT_NE(qHash(a), qHash(AvisDeLimite{u"Limite"_qs, SuiteDAvis{2, u"B"_qs, u"M"_qs}}));
}
