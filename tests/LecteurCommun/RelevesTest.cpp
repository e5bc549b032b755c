/*
 * Checks what a purged reading may carry and how many the buffer keeps. Versions and languages
 * pass through strict filters, and a weight is computed for each window tree. The buffer uses that
 * weight along with its own counters to keep a reading whole, strip its tree or refuse it.
 */
#include "LecteurCommun/Releves.h"

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

// Des fenêtres d'un poids donné : un nœud au rôle de n-122 octets pairs de 2.
std::vector<NoeudExpurge> dePoids(std::int64_t p) {
    NoeudExpurge n;
    // A weight of 200 gives (200 - 122) / 2 = 39 letters. The weight must be even and at least
    // 122, since an odd one would come out one lower.
    n.role = QString(static_cast<qsizetype>((p - 122) / 2), u'a');
    return {n};
}

ReleveExpurge avecArbre(std::int64_t poids = 200) {
    ReleveExpurge r;
    r.application = "zoom";
    r.signature = "0123456789ABCDEF";
    r.fenetres = dePoids(poids);
    return r;
}

}  // namespace

TEST(Releves, versionAdmise) {
    for (const char* v : {"6.4.3 (58)", "10.15.7", "1.2.3.4", "1 (2)", "123456", "1 (1234567890)"})
        EXPECT_EQ(ReleveExpurge::versionAdmise(QString::fromLatin1(v)), QString::fromLatin1(v)) << v;
    // The bounds seen from outside: a fifth group, a seventh digit in a group, an eleventh digit
    // in parentheses. A trailing space or line break is refused, not trimmed.
    for (const char* v : {"", "1.2.3.4.5", "1234567", "2.0 beta", "1.", ".1", "1..2", "1.0 ()", "1 (12345678901)",
                          "1.0 (12) ", "1.0 ", "1.0\n"})
        EXPECT_FALSE(ReleveExpurge::versionAdmise(QString::fromLatin1(v))) << v;
}

TEST(Releves, langueAdmise) {
    const struct {
        const char* tag;
        // The code is the part before the hyphen in lower case, two or three ASCII letters long.
        // An underscore isn't a separator, so "en_US" gives nothing.
        std::optional<QString> code;
    } cas[] = {{"fr-FR", "fr"}, {"EN", "en"}, {"zh-Hans-CN", "zh"}, {"es-419", "es"}, {"fil-PH", "fil"},
               {"en_US", {}},   {"f", {}},    {"abcd", {}},         {"\u00e9t", {}},  {"", {}}};
    for (const auto& c : cas)
        EXPECT_EQ(ReleveExpurge::langueAdmise(QString::fromUtf8(c.tag)), c.code) << c.tag;
}

TEST(Releves, cleEtEncodage) {
    // Missing parts leave their separators in place, so a reason and a third part can't be
    // mistaken for one another.
    EXPECT_EQ(TamponDeReleves::cle("zoom", {}, {}), QStringLiteral("zoom||"));
    EXPECT_EQ(TamponDeReleves::cle("zoom", QStringLiteral("liste-vide"), {}), QStringLiteral("zoom|liste-vide|"));
    ReleveExpurge r;
    r.application = "zoom";
    EXPECT_EQ(
        Json::encoder(r).toStdString(),
        R"J({"version":1,"application":"zoom","regles":"","mots":"","tire":{"regime":"","presents":0,"parlent":0,"soi":0,"vedette":0},"noeuds":0,"lectureMs":0,"rang":0,"tronque":false,"tropGros":false})J");
}

TEST(Releves, poids) {
    EXPECT_EQ(MasqueDeReleve::poids({}), 2);
    // The empty list weighs 2 and a bare node adds 120, which gives the 122 that dePoids
    // subtracts.
    EXPECT_EQ(MasqueDeReleve::poids({NoeudExpurge{}}), 122);
    NoeudExpurge n;
    n.role = "AX";
    n.titre = QStringLiteral("a\n");
    n.classes = QStringList{"x"};
    EXPECT_EQ(MasqueDeReleve::poids({n}), 2 + 4 + 120 + 8 + 2 + 3);
    EXPECT_EQ(MasqueDeReleve::poids(dePoids(131072)), 131072);
}

TEST(Releves, leTamponGardeHuitArbresEtHuitRelevesSansArbre) {
    TamponDeReleves t;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.ranger(avecArbre())->rang, i);
    const auto neuvieme = t.ranger(avecArbre());
    ASSERT_TRUE(neuvieme);
    EXPECT_EQ(neuvieme->rang, 8);
    // Past eight trees a reading is still kept and ranked, but without its tree or signature, and
    // it takes one of the eight treeless places.
    EXPECT_TRUE(neuvieme->tropGros);
    EXPECT_FALSE(neuvieme->fenetres);
    EXPECT_FALSE(neuvieme->signature);
    EXPECT_FALSE(Json::encoder(*neuvieme).contains("signature"));

    // Seven more fill those places, the stripped reading being the first of the eight.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(t.ranger(ReleveExpurge{}));
    const auto avant = t.releves.size();
    EXPECT_FALSE(t.ranger(ReleveExpurge{}));
    // A reading with a tree is refused as well: it would have to be stripped, and no treeless
    // place is left. Refusals use up no rank, so the next stays 16.
    EXPECT_FALSE(t.ranger(avecArbre()));
    EXPECT_EQ(t.releves.size(), avant);
    EXPECT_EQ(t.rangSuivant, 16);
}

TEST(Releves, lesBornesDePoids) {
    TamponDeReleves t;
    EXPECT_TRUE(t.ranger(avecArbre(131072))->fenetres);
    const auto lourd = t.ranger(avecArbre(131074));
    EXPECT_TRUE(lourd->tropGros);
    EXPECT_FALSE(lourd->fenetres);
    EXPECT_TRUE(t.ranger(avecArbre(131072))->fenetres);
    EXPECT_TRUE(t.ranger(avecArbre(131072))->fenetres);
    // Three trees of 131072 reach the total exactly, the stripped one having added nothing. Even
    // the smallest tree is then dropped.
    EXPECT_EQ(t.poidsTotal, 393216);
    EXPECT_FALSE(t.ranger(avecArbre(122))->fenetres);
}

TEST(Releves, prendreLesRelevesGardeLesCompteurs) {
    TamponDeReleves t;
    for (int i = 0; i < 5; ++i)
        t.ranger(avecArbre());
    // Emptying the list frees no room: ranks, tree count and total weight run for the life of the
    // buffer.
    t.releves.clear();
    EXPECT_EQ(t.ranger(avecArbre())->rang, 5);
    EXPECT_EQ(t.avecArbre, 6);
}
