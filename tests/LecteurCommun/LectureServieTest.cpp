/*
 * Checks how a served JSON document is split into an access level, its rules and its words. Two
 * helpers build documents of an exact size or depth, so both sides of each limit are tried. A
 * refusal shows as an empty result; accepted documents are then compared field by field.
 */
#include "LecteurCommun/LectureServie.h"
#include "LecteurCommun/MoteurDeLecture.h"

#include <gtest/gtest.h>

using Lecteur::NiveauDAcces;

namespace {

// Un document de `n` octets tout juste, rembourré dans un membre ignoré.
QByteArray deTaille(qsizetype n) {
    // The wrapper takes 18 + 2 = 20 bytes, so n must be at least 20; for 524288 the padding is
    // 524268 letters.
    QByteArray debut = R"({"regles":{},"x":")";
    const QByteArray fin = "\"}";
    return debut + QByteArray(n - debut.size() - fin.size(), 'a') + fin;
}

}  // namespace

TEST(LectureServie, lesLimitesDeTailleEtDImbrication) {
    EXPECT_TRUE(LectureServie::decouper(deTaille(524288)));
    EXPECT_FALSE(LectureServie::decouper(deTaille(524289)));
    // The two objects give levels 1 and 2 and the loops add n - 2 arrays: 34 means 32 brackets.
    const auto niveaux = [](int n) {
        QByteArray d = R"({"regles":{"a":)";
        for (int i = 2; i < n; ++i)
            d += "[";
        d += "1";
        for (int i = 2; i < n; ++i)
            d += "]";
        return d + "}}";
    };
    ASSERT_EQ(Lecteur::MoteurDeLecture::imbrication(niveaux(34)), 34);
    EXPECT_TRUE(LectureServie::decouper(niveaux(34)));
    EXPECT_FALSE(LectureServie::decouper(niveaux(35)));
    EXPECT_FALSE(LectureServie::decouper(niveaux(20000)));
}

TEST(LectureServie, cequiEstRefuseOuAccepte) {
    struct Cas {
        QByteArray document;
        bool accepte;
    };
    // The last row needs its explicit length: without 14, the string would stop at the NUL and
    // become a plain 13-byte document.
    const std::vector<Cas> cas{
        {" \n\r\t{\"regles\":{}}", true},
        {"[{\"regles\":{}}]", false},
        {"{}", false},
        {R"({"niveau":"beta"})", false},
        {R"({"regles":[]})", false},
        {R"({"regles":"{}"})", false},
        {R"({"regles":{})", false},
        {QByteArray("{\"regles\":{}}\0", 14), false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LectureServie::decouper(c.document).has_value(), c.accepte) << c.document.toStdString();
}

TEST(LectureServie, leNiveauLesMotsEtLesClesTriees) {
    const auto a =
        LectureServie::decouper(R"({"niveau":"mesure","regles":{"b":1,"a":{"d":2,"c":3}},"mots":{"z":1,"y":2}})");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->niveau, NiveauDAcces::mesure);
    EXPECT_EQ(a->regles, R"({"a":{"c":3,"d":2},"b":1})");
    EXPECT_EQ(a->mots, QByteArray(R"({"y":2,"z":1})"));
    const auto b = LectureServie::decouper(R"({"regles":{"a":{"c":3,"d":2},"b":1},"niveau":"beta"})");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->regles, a->regles);  // l'ordre des clés ne compte pas
    EXPECT_EQ(b->niveau, NiveauDAcces::beta);
    EXPECT_EQ(b->mots, std::nullopt);
    // An unknown level falls back to aucun and words given as a string are dropped, while the
    // document itself stays accepted.
    for (const char* niveau : {R"("Beta")", "1", "null", R"("tout")"}) {
        const auto c = LectureServie::decouper(QByteArray(R"({"regles":{},"mots":"{}","niveau":)") + niveau + "}");
        ASSERT_TRUE(c);
        EXPECT_EQ(c->niveau, NiveauDAcces::aucun);
        EXPECT_EQ(c->mots, std::nullopt);
    }
}
