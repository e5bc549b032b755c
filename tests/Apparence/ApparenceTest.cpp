/*
 * Drives theme colours, colour mixing, the light/dark/automatic mode and the saved theme through
 * state shared by the whole process. The fixture clears the adopted theme around each test and
 * points the default settings at an ini file in a new temporary directory, so one test's theme or
 * settings do not leak into the next. A colour is requested by a pointer to a palette member, then
 * turned into a value for a given aspect. The tracker's counter is compared with a value read
 * beforehand, while the theme's own generation is expected to restart at 0.
 */
#include "Core/Apparence/Apparence.h"
#include "Core/Apparence/ApparenceCache.h"
#include "Core/Defauts.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ApparenceFixture : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp at once, and GoogleTest then skips the test body, so
    // settings are not read or written against a directory that does not exist.
    void SetUp() override {
        Apparence::reinitialiser();
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath("reglages.ini"));
    }
    void TearDown() override { Apparence::reinitialiser(); }
    // GoogleTest builds a new fixture for each test, so each gets its own directory, removed when
    // the fixture is destroyed after TearDown.
    QTemporaryDir dossier;
};

}  // namespace

TEST_F(ApparenceFixture, resolutionAvantToutAdoption) {
    const auto c = Apparence::couleur(&Palette::fond);
    EXPECT_EQ(c.hex(Aspect::clair), "#FDFDFC");
    EXPECT_EQ(c.hex(Aspect::sombre), "#201127");
    EXPECT_TRUE(c.nom().startsWith("quorel-0-"));
}

TEST_F(ApparenceFixture, laCouleurLitLaFamilleDuMomentDuDessin) {
    const auto c = Apparence::couleur(&Palette::encre);
    ThemeServi t = ThemeServi::integre();
    t.key = "autre";
    t.dark.encre = "#010203";
    Apparence::adopter(t);
    // The colour was requested before the theme was adopted, yet it gives the new value: it
    // remembers the role and looks the value up late. Its name, by contrast, stays fixed at
    // generation 0, and only a colour requested after adoption carries 1.
    EXPECT_EQ(c.resoudre(Aspect::sombre), QColor(1, 2, 3));
    EXPECT_TRUE(c.nom().startsWith("quorel-0-"));
    EXPECT_TRUE(Apparence::couleur(&Palette::encre).nom().startsWith("quorel-1-"));
}

TEST_F(ApparenceFixture, melanges) {
    struct Cas {
        const char* a;
        const char* b;
        double part;
        const char* attendu;
    };
    // Channels are rounded to the nearest value: 255 × 0.25 = 63.75 gives 64, hex 40. The leading
    // # is optional on input, and the result comes out in capitals. If either colour is malformed,
    // the first argument comes back as it was.
    for (const Cas& c : {Cas{"#000000", "#FFFFFF", 0.5, "#808080"}, Cas{"#000000", "#FFFFFF", 0.25, "#404040"},
                         Cas{"#000000", "#FFFFFF", 0, "#000000"}, Cas{"#abcdef", "#abcdef", 0.37, "#ABCDEF"},
                         Cas{"#12", "#FFFFFF", 0.5, "#12"}, Cas{"#000000", "#12", 0.5, "#000000"},
                         Cas{"000000", "FFFFFF", 1, "#FFFFFF"}})
        EXPECT_EQ(Apparence::melangeHex(c.a, c.b, c.part), c.attendu) << c.a << " " << c.b << " " << c.part;
}

TEST_F(ApparenceFixture, nomsDesCouleursDynamiques) {
    const auto m = Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.18);
    // The name ends with the share in thousandths, cut to a whole number: 0.18 gives 180 and
    // 0.1234 gives 123.
    EXPECT_TRUE(m.nom().endsWith("-180")) << m.nom().toStdString();
    EXPECT_TRUE(Apparence::melange(&Palette::bordure, &Palette::encre, 0.1234).nom().endsWith("-123"));
    const auto s = Apparence::selonLeMode(&Palette::carte, &Palette::lavis, std::nullopt, 0);
    EXPECT_TRUE(s.nom().endsWith("-0-0")) << s.nom().toStdString();
    // Même rôle, même hachage ; rôles différents, hachages différents.
    EXPECT_EQ(Apparence::hachage(&Palette::fond), Apparence::hachage(&Palette::fond));
    EXPECT_NE(Apparence::hachage(&Palette::fond), Apparence::hachage(&Palette::encre));
}

TEST_F(ApparenceFixture, selonLeMode) {
    const auto c = Apparence::selonLeMode(&Palette::carte, &Palette::lavis, &Palette::encreAttenuee, 0.18);
    EXPECT_EQ(c.hex(Aspect::clair), "#FFFFFF");
    // The light aspect takes the first role untouched; the dark one takes the second, mixed here
    // with 18% of the third. Without a third role the dark value stays pure.
    EXPECT_EQ(c.hex(Aspect::sombre), Apparence::melangeHex("#3E2546", "#AC97B4", 0.18));
    const auto sans = Apparence::selonLeMode(&Palette::carte, &Palette::lavis, std::nullopt, 0);
    EXPECT_EQ(sans.hex(Aspect::sombre), "#3E2546");
}

TEST_F(ApparenceFixture, adopterDeuxFoisIncrementeDeDeux) {
    auto& suivi = SuiviApparence::partage();
    const int avant = suivi.generation();
    int signaux = 0;
    // Receiver of the connection: declared after the counter, it is destroyed first and cuts the
    // link before the lambda's reference to the counter dangles. The tracker itself outlives the
    // test.
    QObject contexte;
    QObject::connect(&suivi, &SuiviApparence::generationChangee, &contexte, [&] { ++signaux; });
    Apparence::adopter(ThemeServi::integre());
    Apparence::adopter(ThemeServi::integre());
    // Adopting an identical theme still counts as a change, with one signal per call.
    EXPECT_EQ(Apparence::generation(), 2);
    EXPECT_EQ(suivi.generation(), avant + 2);
    EXPECT_EQ(signaux, 2);
}

TEST_F(ApparenceFixture, aspectEffectif) {
    auto& suivi = SuiviApparence::partage();
    // The desktop's preference counts only in automatic mode, which is the mode expected after the
    // fixture's reset. An explicit choice overrides it in both directions.
    suivi.definirBureauSombre(true);
    EXPECT_EQ(suivi.aspect(), Aspect::sombre);
    Apparence::definirMode(ModeChoisi::clair);
    EXPECT_EQ(suivi.aspect(), Aspect::clair);
    Apparence::definirMode(ModeChoisi::automatique);
    suivi.definirBureauSombre(false);
    EXPECT_EQ(suivi.aspect(), Aspect::clair);
    Apparence::definirMode(ModeChoisi::sombre);
    EXPECT_EQ(suivi.aspect(), Aspect::sombre);
}

TEST(ModeChoisi, depuisLeServeur) {
    EXPECT_EQ(ModesChoisis::depuisServeur(QString("light")), ModeChoisi::clair);
    EXPECT_EQ(ModesChoisis::depuisServeur(QString("dark")), ModeChoisi::sombre);
    // The match is case-sensitive, so "Dark" falls back to automatic just like an empty or absent
    // value.
    for (const auto& t : {std::optional<QString>{"Dark"}, std::optional<QString>{""}, std::optional<QString>{}})
        EXPECT_EQ(ModesChoisis::depuisServeur(t), ModeChoisi::automatique);
}

TEST_F(ApparenceFixture, cacheDuTheme) {
    auto& d = Defauts::standard();
    EXPECT_FALSE(ApparenceCache::charger().famille);
    EXPECT_EQ(ApparenceCache::charger().mode, ModeChoisi::automatique);

    d.ecrire("quorel.theme.mode", "CLAIR");
    EXPECT_EQ(ApparenceCache::charger().mode, ModeChoisi::automatique);

    // Bytes that cannot be decoded give no family, and loading leaves them in place rather than
    // erasing them.
    d.ecrire("quorel.theme.famille", QByteArray("pas un thème"));
    EXPECT_FALSE(ApparenceCache::charger().famille);
    EXPECT_EQ(d.valeur("quorel.theme.famille")->toByteArray(), "pas un thème");

    ThemeServi t = ThemeServi::integre();
    t.key = "nuit";
    ApparenceCache::enregistrer(t, ModeChoisi::clair);
    auto lu = ApparenceCache::charger();
    EXPECT_EQ(lu.famille, t);
    EXPECT_EQ(lu.mode, ModeChoisi::clair);

    // Sans famille, seul le mode est réécrit.
    ApparenceCache::enregistrer(std::nullopt, ModeChoisi::sombre);
    lu = ApparenceCache::charger();
    EXPECT_EQ(lu.famille, t);
    EXPECT_EQ(lu.mode, ModeChoisi::sombre);
    EXPECT_EQ(d.texte("quorel.theme.mode"), "sombre");
}
