/*
 * Checks how a JSON word list becomes a lexicon of normalised texts. Decoding refuses a list that
 * breaks a rule on size, version, fields or depth; lexique then takes one named set from it. The
 * two normal forms of a text, cle and pli, come from the same replis call, and the last test
 * covers the accent ordering beneath them.
 */
#include "LecteurCommun/MotsDInterface.h"

#include <gtest/gtest.h>

using namespace Lecteur;
namespace M = MasqueDeReleve;

namespace {
const QByteArray MOTS_AFFINES =
    R"J({"version":1,"edition":"m3","jeux":{"visio":{"textes":["Participants 12","Couper le micro","   "],)J"
    R"J("identifiants":["btn-micro"],"classes":["tuile"]}},"hotes":["Meet.Google.com"]})J";

QString cle(const char* t) {
    Decomposition d;
    return texteDe(M::replis(scalairesDe(QString::fromUtf8(t)), d).cle);
}
QString pli(const char* t) {
    Decomposition d;
    return texteDe(M::replis(scalairesDe(QString::fromUtf8(t)), d).pli);
}
}  // namespace

TEST(Mots, decodageEtSesBornes) {
    EXPECT_TRUE(M::decoderLesMots(MOTS_AFFINES, 131072));
    const QByteArray juste = MOTS_AFFINES + QByteArray(131072 - MOTS_AFFINES.size(), ' ');
    EXPECT_TRUE(M::decoderLesMots(juste, 131072));
    EXPECT_FALSE(M::decoderLesMots(juste + ' ', 131072));
    EXPECT_TRUE(M::decoderLesMots(" \n\t" + MOTS_AFFINES, 131072));
    EXPECT_FALSE(M::decoderLesMots("\xEF\xBB\xBF" + MOTS_AFFINES, 131072));
    // The replacement edits a copy and needs the exact spelling used in MOTS_AFFINES; otherwise
    // the list would stay valid and this check would fail.
    EXPECT_FALSE(M::decoderLesMots(QByteArray(MOTS_AFFINES).replace("\"version\":1", "\"version\":2"), 131072));
    EXPECT_FALSE(M::decoderLesMots(QByteArray(MOTS_AFFINES).replace(R"J(,"hotes":["Meet.Google.com"])J", ""), 131072));
    EXPECT_TRUE(M::decoderLesMots(R"J({"version":1,"edition":"","jeux":{},"hotes":[]})J", 131072));
    // Profondeur 6 admise, 7 refusée (la racine, « jeux », le jeu, une liste, puis x).
    const auto profond = [](int n) {
        return QByteArray(R"J({"version":1,"edition":"","jeux":{},"hotes":[],"x":)J") + QByteArray(n, '[') +
               QByteArray(n, ']') + "}";
    };
    EXPECT_TRUE(M::decoderLesMots(profond(5), 131072));
    EXPECT_FALSE(M::decoderLesMots(profond(6), 131072));
}

TEST(Mots, lexique) {
    EXPECT_EQ(M::lexique(std::nullopt, "visio"), Lexique::vide());
    const auto mots = M::decoderLesMots(MOTS_AFFINES, 131072);
    const auto inconnu = M::lexique(mots, "autre");
    // An unknown set gives no texts but keeps the hosts, in lower case, since they belong to the
    // whole list.
    EXPECT_TRUE(inconnu.textes.empty());
    EXPECT_EQ(inconnu.hotes, QStringList{"meet.google.com"});
    const auto l = M::lexique(mots, "visio");
    // The blank entry disappears, and 12 becomes # as in any key.
    EXPECT_EQ(l.textes, (std::set<QString>{"participants #", "couper le micro"}));
    EXPECT_EQ(l.identifiants, std::set<QString>{"btn-micro"});
}

TEST(Mots, laCleDUnTexte) {
    // The key keeps accents, in decomposed form, and turns a number of up to three digits into #,
    // so 12 and 3 compare equal but 1234 does not. The pli form drops accents and keeps digits.
    EXPECT_EQ(cle("Réunion  12"), QString::fromUtf8("re\u0301union #"));
    EXPECT_EQ(pli("Réunion  12"), QStringLiteral("reunion 12"));
    EXPECT_EQ(cle("Salle 2024"), QStringLiteral("salle 2024"));
    EXPECT_TRUE(cle("L\u2019équipe").startsWith(QString::fromUtf8("l'e\u0301")));
    EXPECT_EQ(cle("Participants 12"), cle("Participants 3"));
    EXPECT_NE(cle("Participants 12"), cle("Participants 1234"));
    EXPECT_EQ(cle("\u00e9"), cle("e\u0301"));
    EXPECT_EQ(cle("\u00c9"), cle("\u00e9"));
    EXPECT_NE(cle("e"), cle("\u00e9"));
    EXPECT_EQ(pli("e"), pli("\u00e9"));
    EXPECT_EQ(cle("\u00a0 a \t\u00a0 b  "), QStringLiteral("a b"));
    EXPECT_EQ(cle("a\u02bcb'c\u2019"), QStringLiteral("a'b'c'"));
    EXPECT_EQ(cle("   "), QString());
}

TEST(Mots, ordreCanonique) {
    // U+0301 (classe 230) puis U+0323 (classe 220) se rangent par classe.
    Scalaires s = U"a\u0301\u0323b";
    // Sorting works in place on the marks between two base letters: class 220 moves before 230,
    // while a and b stay put.
    Decomposition::ordonner(s);
    EXPECT_EQ(s, U"a\u0323\u0301b");
    Decomposition d;
    // An empty result means that there was nothing to decompose.
    EXPECT_FALSE(d.decomposer(U"abc"));
    EXPECT_EQ(d.decomposer(U"\u00e9"), Scalaires(U"e\u0301"));
}
