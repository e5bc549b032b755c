/*
 * Checks the decoding and derived labels of chat models, then levels, personal settings and date
 * parsing. Models are decoded from JSON or built by a small helper that sets two prices, from
 * which the cache labels compute a percentage. Levels are decoded as a list, and that list then
 * serves the label and notch lookups. Each test stands alone and shares no state with the others.
 */
#include "Core/Apparence/Format.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Niveaux/NiveauVue.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace {

// The id is the same for every model built here, so differences between labels come from the two
// prices alone.
ChatModel modele(std::optional<double> cache, std::optional<double> entree) {
    ChatModel m;
    m.id = u"m"_qs;
    m.cachePerMillion = cache;
    m.inputPerMillion = entree;
    return m;
}

}  // namespace

TEST(ChatModel, decodage) {
    const auto m = Json::decoder<ChatModel>(QByteArray(
        R"({"id":"m1","name":"Rapide","cloud":true,"contextMax":128000,"inputPerMillion":2,"outputPerMillion":8,)"
        R"("vision":false,"reasoningEfforts":["low","high"],"cachePerMillion":0.5,"blurb":"Vif","autre":1})"));
    // The JSON also carries the unknown key "autre", which the decoder ignores.
    EXPECT_EQ(m.contextMax, 128000);
    EXPECT_EQ(m.reasoningEfforts, (QStringList{u"low"_qs, u"high"_qs}));
    EXPECT_FALSE(m.nonEuLabel);
    // Four refusals, in order: no reasoningEfforts, no name, a number inside the efforts list, and
    // text where contextMax needs a number.
    for (const char* json : {R"({"id":"m","name":"n"})", R"({"id":"m","reasoningEfforts":[]})",
                             R"({"id":"m","name":"n","reasoningEfforts":[1]})",
                             R"({"id":"m","name":"n","reasoningEfforts":[],"contextMax":"grand"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<ChatModel>(QByteArray(json)), Json::ErreurDecodage);
    }
    // Equality and hash leave the input price out, so a price change keeps the same entry in a
    // set: inserting both models gives a size of 1.
    ChatModel autre = m;
    autre.inputPerMillion = 99;
    EXPECT_EQ(autre, m);
    EXPECT_EQ(qHash(autre), qHash(m));
    EXPECT_EQ((QSet<ChatModel>{m, autre}).size(), 1);
}

TEST(ChatModel, libellesDuCache) {
    const QString eur050 = Format::euros(0.5, 2);
    // The amount uses a decimal comma and a no-break space before the euro sign; an ordinary space
    // would fail the comparison.
    EXPECT_EQ(eur050, QString::fromUtf16(u"0,50\u00A0€"));
    EXPECT_EQ(modele(0.5, 2).libelleCacheCourt(), u"cache 25 %"_qs);
    EXPECT_EQ(modele(0.5, 2).libelleCacheLong(),
              u"le contexte déjà vu est facturé 25 % ("_qs + eur050 + u" par million)"_qs);
    // A cache price of zero is a real price and shows 0 %, unlike a missing one.
    EXPECT_EQ(modele(0, 2).libelleCacheCourt(), u"cache 0 %"_qs);
    // 1 / 8 is 12.5 %, shown as 13; 0.5 / 8 is 6.25 %, shown as 6.
    EXPECT_EQ(modele(1, 8).libelleCacheCourt(), u"cache 13 %"_qs);
    EXPECT_EQ(modele(0.5, 8).libelleCacheCourt(), u"cache 6 %"_qs);
    // Without a usable ratio both labels say there is no cache: input price zero or missing, cache
    // price missing, either price negative, or not a number. In the last pair both prices are
    // finite, but 1e300 / 1e-300 overflows to infinity.
    for (const auto& m : {modele(1, 0), modele(1, std::nullopt), modele(std::nullopt, 2), modele(-1, 2), modele(1, -2),
                          modele(std::nan(""), 2), modele(1e300, 1e-300)}) {
        EXPECT_EQ(m.libelleCacheCourt(), u"sans cache"_qs);
        EXPECT_EQ(m.libelleCacheLong(), u"aucun : chaque tour repaie tout le contexte au plein tarif"_qs);
    }
}

TEST(NiveauVue, decodageEtCrans) {
    const auto n = Json::decoder<QList<NiveauVue>>(
        QByteArray(R"([{"id":1,"cle":"a","libelle":"Rapide","description":"d","details":["x","y"]},)"
                   R"({"id":2,"cle":"b","libelle":"","description":"d","details":"texte"},)"
                   R"({"id":3,"cle":"c","libelle":"Profond","description":"d","details":[1]}])"));
    // Details are read leniently: a list of strings is kept, while plain text or a list holding a
    // number gives an empty list without failing the whole level.
    EXPECT_EQ(n[0].details, (QStringList{u"x"_qs, u"y"_qs}));
    EXPECT_TRUE(n[1].details.isEmpty());
    EXPECT_TRUE(n[2].details.isEmpty());
    EXPECT_THROW(Json::decoder<NiveauVue>(QByteArray(R"({"id":1,"libelle":"x","description":"d"})")),
                 Json::ErreurDecodage);
    // Level 2 is known but has an empty label, which is returned as is. The "Niveau 3" form
    // appears when no level has that id.
    EXPECT_EQ(Niveaux::libelle(n, 2), QString());
    EXPECT_EQ(Niveaux::libelle(n, 3), u"Profond"_qs);
    EXPECT_EQ(Niveaux::libelle({}, 3), u"Niveau 3"_qs);
    EXPECT_EQ(Niveaux::libelle({}, -1), u"Niveau -1"_qs);
    // The notch is the position in the list, not the id: id 2 sits at index 1. An unknown id 9
    // falls back to the third argument, so 3 gives index 2; if that is unknown too, or the list is
    // empty, the result is 0.
    EXPECT_EQ(CransDeNiveau::cran(2, n, 3), 1);
    EXPECT_EQ(CransDeNiveau::cran(9, n, 3), 2);
    EXPECT_EQ(CransDeNiveau::cran(9, n, 7), 0);
    EXPECT_EQ(CransDeNiveau::cran(1, {}, 1), 0);
}

TEST(Personality, reglagesPersonnels) {
    EXPECT_FALSE(Json::decoder<Personality>(QByteArray(R"({"id":"p","name":"Zoé"})")).description);
    EXPECT_THROW(Json::decoder<Personality>(QByteArray(R"({"id":"p","name":null})")), Json::ErreurDecodage);
    // An absent description and an empty one are different values, so equality must not merge
    // them.
    EXPECT_NE((Personality{u"p"_qs, u"n"_qs, std::nullopt}), (Personality{u"p"_qs, u"n"_qs, u""_qs}));
    EXPECT_EQ(Json::decoder<AccesMcp>(QByteArray("{}")), (AccesMcp{}));
    EXPECT_FALSE(Json::decoder<MemoryEntry>(QByteArray(R"({"id":"e","title":"t","projectName":null,"updatedAt":"u"})"))
                     .projectName);
    const auto u = Json::decoder<UsagePersonnel>(QByteArray(R"({"requests":0,"co2Grams":0,"costEur":0})"));
    // Zeros received explicitly equal the default-built value.
    EXPECT_EQ(u, (UsagePersonnel{}));
    EXPECT_THROW(Json::decoder<FaitMemoire>(QByteArray(R"({"title":"t","summary":"s"})")), Json::ErreurDecodage);
}

TEST(Format, dates) {
    EXPECT_FALSE(Format::date(std::nullopt));
    EXPECT_EQ(Format::date(u"2026-01-02T10:00:00Z"_qs)->toUTC().time().hour(), 10);
    // The +01:00 offset is taken off, so 10:00 becomes 9:00 in UTC, and the 250 milliseconds
    // survive.
    EXPECT_EQ(Format::date(u"2026-01-02T10:00:00.250+01:00"_qs)->toUTC().time(), QTime(9, 0, 0, 250));
    // A date without a time is accepted and placed at midnight.
    const auto jour = Format::date(u"2026-01-02"_qs);
    ASSERT_TRUE(jour);
    EXPECT_EQ(jour->time(), QTime(0, 0));
    EXPECT_FALSE(Format::date(u"02/01/2026"_qs));
    // The right shape is not enough: month 13 and day 40 give no date.
    EXPECT_FALSE(Format::date(u"2026-13-40"_qs));
}
