// La découpe des mots du dédoublonneur : jetons, morceaux, suites communes et
// réécriture, sur les exemples de la règle.

#include "Core/Enregistreur/Dedoublonneur.h"

#include <gtest/gtest.h>

using Enregistrement::Dedoublonneur;
using Morceau = Dedoublonneur::Morceau;

namespace {

// Keeps only the normalised tokens of a cut text. The normalisation cases compare them directly,
// and the common-run cases pass them as the other side, since suitesCommunes takes a full cut,
// with its word boundaries, for the first argument only.
std::vector<QString> jetons(const QString& texte) {
    return Dedoublonneur::decouper(texte).jetons;
}

}  // namespace

TEST(Decoupe, UnTexteVideNeDonneRien) {
    const auto d = Dedoublonneur::decouper(QString());
    EXPECT_TRUE(d.morceaux.empty());
    EXPECT_TRUE(d.jetons.empty());
    EXPECT_TRUE(d.motDeJeton.empty());
    EXPECT_TRUE(d.mots.empty());
    EXPECT_EQ(d.nombreDeMots(), 0);
    // QString compares a null and an empty string as equal, so this holds whichever of the two
    // sans returns.
    EXPECT_EQ(d.sans({}), QString());
}

TEST(Decoupe, LElisionCoupeLeMorceauPasLeMot) {
    const auto d = Dedoublonneur::decouper(QStringLiteral("Bonjour, l'équipe."));
    // Each expected piece gives its text with punctuation, the separator before it, its token
    // indices and whether it is elided. « équipe. » has an empty separator because the cut falls
    // right after the apostrophe, where there is no space to restore.
    const std::vector<Morceau> attendus{
        {QStringLiteral("Bonjour,"), QString(), {0}, false},
        {QStringLiteral("l'"), QStringLiteral(" "), {1}, true},
        {QStringLiteral("équipe."), QString(), {2}, false},
    };
    EXPECT_EQ(d.morceaux, attendus);
    EXPECT_EQ(d.jetons, (std::vector<QString>{"bonjour", "l", "equipe"}));
    // Tokens 1 and 2 both point to word 1, and mots holds the inverse mapping, so the two tables
    // must agree.
    EXPECT_EQ(d.motDeJeton, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(d.mots, (std::vector<std::vector<int>>{{0}, {1, 2}}));
    EXPECT_EQ(d.nombreDeMots(), 2);
}

struct CasJetons {
    const char* texte;
    std::vector<QString> attendus;
};

class JetonsNormalises : public ::testing::TestWithParam<CasJetons> {};

TEST_P(JetonsNormalises, SansCasseNiAccentsNiPlurielFinal) {
    EXPECT_EQ(jetons(QString::fromUtf8(GetParam().texte)), GetParam().attendus);
}

// In these cases a final s or x goes only from tokens of at least four characters: « prix » gives
// « pri » and « deux » gives « deu », while « nos » and « pas » stay whole. A hyphen separates
// tokens.
INSTANTIATE_TEST_SUITE_P(
    Exemples, JetonsNormalises,
    ::testing::Values(CasJetons{"RÉUNIONS", {"reunion"}}, CasJetons{"réunion", {"reunion"}},
                      CasJetons{"réunions", {"reunion"}}, CasJetons{"prix", {"pri"}}, CasJetons{"nos", {"nos"}},
                      CasJetons{"vous", {"vou"}}, CasJetons{"pas", {"pas"}},
                      // accent posé en marque combinante : un seul caractère perçu
                      CasJetons{"e\xCC\x81t\xC3\xA9s", {"ete"}}, CasJetons{"rendez-vous", {"rendez", "vou"}},
                      CasJetons{"  deux\tmots\n", {"deu", "mot"}}, CasJetons{"2024, 3e", {"2024", "3e"}}));

// The hyphen splits tokens but neither the piece nor the word: tokens 0 and 1 share one piece and
// count as one word, unlike an elision, which starts a new piece.
TEST(Decoupe, UnMotAvecTraitDUnionResteUnMorceau) {
    const auto d = Dedoublonneur::decouper(QStringLiteral("rendez-vous"));
    ASSERT_EQ(d.morceaux.size(), 1u);
    EXPECT_EQ(d.morceaux[0].jetons, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.mots, (std::vector<std::vector<int>>{{0, 1}}));
    EXPECT_EQ(d.nombreDeMots(), 1);
}

struct CasApostrophe {
    const char* texte;
    std::size_t morceaux;
};

class ApostropheSansElision : public ::testing::TestWithParam<CasApostrophe> {};

TEST_P(ApostropheSansElision, NeCoupePasLeMorceau) {
    const auto d = Dedoublonneur::decouper(QString::fromUtf8(GetParam().texte));
    EXPECT_EQ(d.morceaux.size(), GetParam().morceaux);
    for (const auto& m : d.morceaux)
        EXPECT_FALSE(m.elide) << m.texte.toStdString();
}

// An elision needs a letter directly after the apostrophe. Nothing follows it in « aujourd' », a
// space does in « l' homme » and a digit in « l'2 ». Where two pieces are expected, the space
// makes the cut.
INSTANTIATE_TEST_SUITE_P(Exemples, ApostropheSansElision,
                         ::testing::Values(CasApostrophe{"aujourd'", 1}, CasApostrophe{"l' homme", 2},
                                           CasApostrophe{"l'2", 1}, CasApostrophe{"l\xE2\x80\x99 3", 2}));

TEST(Decoupe, LesApostrophesElident) {
    // The literals are split before « a » because a hexadecimal escape takes in all the hex digits
    // that follow it; joined, « a » would become part of the escape.
    for (const char* texte : {"l'a",
                              "l\xE2\x80\x99"
                              "a",
                              "l\xE2\x80\x98"
                              "a"}) {
        const auto d = Dedoublonneur::decouper(QString::fromUtf8(texte));
        ASSERT_EQ(d.morceaux.size(), 2u) << texte;
        EXPECT_TRUE(d.morceaux[0].elide) << texte;
    }
    // U+02BC est une lettre modificative : il reste dans le jeton
    const auto d =
        Dedoublonneur::decouper(QString::fromUtf8("l\xCA\xBC"
                                                  "a"));
    EXPECT_EQ(d.morceaux.size(), 1u);
    EXPECT_EQ(d.jetons.size(), 1u);
}

TEST(Decoupe, MotsCouvertsLaisseLesMotsCoupesParLesBornes) {
    // je | rendez vou | demain
    const auto d = Dedoublonneur::decouper(QStringLiteral("je rendez-vous demain"));
    // The bounds are token indices, the second one excluded: 0 to 4 takes in all four tokens,
    // hence the three words.
    EXPECT_EQ(d.motsCouverts(0, 4), (std::vector<int>{0, 1, 2}));
    // Tokens 0 and 1 are « je » and « rendez ». Word 1 also needs token 2, so only word 0 is
    // covered.
    EXPECT_EQ(d.motsCouverts(0, 2), (std::vector<int>{0}));
    EXPECT_EQ(d.motsCouverts(2, 4), (std::vector<int>{2}));
    EXPECT_TRUE(d.motsCouverts(2, 2).empty());
    EXPECT_TRUE(d.motsCouverts(3, 1).empty());
}

// The expected indices are tokens, not words: « on fixe rendez-vous » has three words but can
// yield {0, 1, 2, 3}.
struct CasSuites {
    const char* moi;
    const char* autre;
    int auMoins;
    std::set<int> attendus;
};

class SuitesCommunes : public ::testing::TestWithParam<CasSuites> {};

TEST_P(SuitesCommunes, EnMotsEntiers) {
    const auto& c = GetParam();
    const auto d = Dedoublonneur::decouper(QString::fromUtf8(c.moi));
    EXPECT_EQ(Dedoublonneur::suitesCommunes(d, jetons(QString::fromUtf8(c.autre)), c.auMoins), c.attendus);
}

// The minimum applies after partly matched words are dropped. Against « on fixe rendez plus »,
// three tokens match, but « rendez » is only half of its word, so two remain: too few for a
// minimum of 3, enough for 2. A minimum of 0 marks nothing rather than everything.
INSTANTIATE_TEST_SUITE_P(
    Exemples, SuitesCommunes,
    ::testing::Values(CasSuites{"je pense que oui", "pense que oui merci", 3, {1, 2, 3}},
                      CasSuites{"je pense que oui", "que oui", 3, {}},
                      CasSuites{"je pense que oui", "que oui", 2, {2, 3}},
                      // la suite s'arrête au milieu de « rendez-vous » : ce mot n'est jamais marqué
                      CasSuites{"on fixe rendez-vous", "on fixe rendez plus", 3, {}},
                      CasSuites{"on fixe rendez-vous", "on fixe rendez plus", 2, {0, 1}},
                      CasSuites{"on fixe rendez-vous", "on fixe rendez vous", 3, {0, 1, 2, 3}},
                      // deux suites distinctes, chacune jugée à sa fin
                      CasSuites{
                          "un deux trois quatre cinq six", "un deux trois x quatre cinq six", 3, {0, 1, 2, 3, 4, 5}},
                      CasSuites{"un deux trois", "un deux trois", 0, {}}, CasSuites{"un deux trois", "", 1, {}},
                      CasSuites{"", "un deux", 1, {}}));

TEST(Decoupe, SuitesContigues) {
    using Suites = std::vector<std::pair<int, int>>;
    // Each pair is a start and an excluded end: 1, 2, 3 become (1, 4) and the lone 7 becomes (7,
    // 8).
    EXPECT_EQ(Dedoublonneur::suitesContigues({1, 2, 3, 7}), (Suites{{1, 4}, {7, 8}}));
    EXPECT_EQ(Dedoublonneur::suitesContigues({}), Suites{});
    EXPECT_EQ(Dedoublonneur::suitesContigues({0}), (Suites{{0, 1}}));
}

// The removed indices are tokens: in « Oui lorsqu'aujourd'hui », 3 is « hui », the last token of
// the second word.
struct CasSans {
    const char* texte;
    std::set<int> retires;
    const char* attendu;
};

class Reecriture : public ::testing::TestWithParam<CasSans> {};

TEST_P(Reecriture, GardeLaPonctuationEtLesEspacesNaturels) {
    const auto& c = GetParam();
    EXPECT_EQ(Dedoublonneur::decouper(QString::fromUtf8(c.texte)).sans(c.retires), QString::fromUtf8(c.attendu));
}

// Removal runs backwards along elisions, not forwards. Dropping « équipe » takes « l' » with it,
// but dropping « l' » alone keeps « équipe », which then needs the space that stood before « l' ».
// Outer spaces are trimmed, and a text made only of punctuation comes back empty even when nothing
// is removed.
INSTANTIATE_TEST_SUITE_P(Exemples, Reecriture,
                         ::testing::Values(
                             // l'élision et le point du même morceau partent avec « équipe »
                             CasSans{"Bonjour, l'équipe.", {2}, "Bonjour,"},
                             // la virgule seule suit le mot gardé qui la précède
                             CasSans{"Oui , d'accord", {1, 2}, "Oui ,"},
                             // la marque ouvrante suit le mot suivant, la fermante le précédent
                             CasSans{"Il a dit « oui »", {3}, "Il a dit"},
                             CasSans{"Il a dit « oui » !", {0, 1, 2}, "« oui » !"}, CasSans{"Tout part.", {0, 1}, ""},
                             CasSans{"  rien ne part  ", {}, "rien ne part"}, CasSans{"  un deux  ", {1}, "un"},
                             // une chaîne d'élisions part avec le mot qui la termine
                             CasSans{"Oui lorsqu'aujourd'hui", {3}, "Oui"},
                             // un morceau retiré en tête : le suivant garde son séparateur propre
                             CasSans{"l'équipe arrive", {0, 1}, "arrive"},
                             // un morceau gardé sans séparateur après des retirés prend celui du premier retiré
                             CasSans{"Bonjour l'équipe", {1}, "Bonjour équipe"}, CasSans{"a b c", {1}, "a c"},
                             CasSans{"?! …", {}, ""}));

// A digit makes a token, so the quotation marks have a kept word to follow and the text comes back
// unchanged, unlike « ?! … ».
TEST(Decoupe, PonctuationSansAucunJetonGardee) {
    const auto d = Dedoublonneur::decouper(QStringLiteral("« 1 »"));
    EXPECT_EQ(d.sans({}), QStringLiteral("« 1 »"));
}
