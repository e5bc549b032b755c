// La jauge de contexte sans dessin : l'arrondi, la part de l'anneau et de la
// barre, le conseil sur ses sept rangées, le décompte et les rangées de la feuille.

#include "Core/Apparence/Format.h"
#include "Core/FeuillesDuChat/JaugeDeContexte.h"

#include <gtest/gtest.h>

#include <numbers>

namespace J = JaugeDeContexte;

namespace {

// Builds a usage whose token counts are fixed and agree with each other (12345 + 187655 = 200000),
// while the ratios and the level come from the caller. Nothing links the two: 12345 / 200000 is
// about 0.06, yet a caller may pass 0.42. A percentage expected below therefore comes from a
// ratio, and a token figure from the counts.
ContextUsage usage(double ratio, double pic, QString niveau, std::optional<bool> compactable, bool mesure = true) {
    ContextUsage u;
    u.used = 12345;
    u.max = 200000;
    u.ratio = ratio;
    u.peak = 194000;
    u.peakRatio = pic;
    u.remaining = 187655;
    u.level = std::move(niveau);
    u.measured = mesure;
    u.compactable = compactable;
    return u;
}

}  // namespace

TEST(JaugeDeContexte, pourcentagesEtParts) {
    // The percentage rounds a half up: 0.005 gives 1 and 0.125 gives 13. The bar starts from that
    // rounded figure, hence 0.13 rather than 0.125, and is raised to at least 0.02, so 0% and 1%
    // fill it equally. It has no cap here: 1.3 stays 1.3.
    const struct {
        double ratio;
        int p;
        double barre;
    } cas[] = {{0, 0, 0.02}, {0.004, 0, 0.02}, {0.005, 1, 0.02}, {0.125, 13, 0.13}, {0.42, 42, 0.42}, {1.3, 130, 1.3}};
    for (const auto& c : cas) {
        const ContextUsage u = usage(c.ratio, 0, u"ok"_qs, std::nullopt);
        EXPECT_EQ(J::pourcentage(u), c.p) << c.ratio;
        EXPECT_DOUBLE_EQ(J::partDeLaBarre(u), c.barre) << c.ratio;
    }
    // The ring has its own floor, about 0.01137, so 0.011 is raised to it. Unlike the bar, it is
    // capped: 1.3 gives 1.
    const double point = 1 / (28 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(J::partDeLAnneau(0), point);
    EXPECT_DOUBLE_EQ(J::partDeLAnneau(0.011), point);
    EXPECT_DOUBLE_EQ(J::partDeLAnneau(0.42), 0.42);
    EXPECT_DOUBLE_EQ(J::partDeLAnneau(1.3), 1);
    EXPECT_EQ(J::libelle(usage(0.42, 0, {}, std::nullopt)), u"Fenêtre de contexte : 42% utilisés"_qs);
}

TEST(JaugeDeContexte, niveaux) {
    // The level is matched exactly, case included: "Warn" falls back to normal, as does a missing
    // level.
    EXPECT_EQ(J::niveau(usage(0, 0, u"critical"_qs, {})), J::Niveau::critique);
    EXPECT_EQ(J::niveau(usage(0, 0, u"warn"_qs, {})), J::Niveau::avertissement);
    EXPECT_EQ(J::niveau(usage(0, 0, u"Warn"_qs, {})), J::Niveau::normal);
    EXPECT_EQ(J::niveau(usage(0, 0, QString(), {})), J::Niveau::normal);
}

TEST(JaugeDeContexte, leConseilSurSesSeptRangees) {
    const QString picCompactable =
        u"Avec les recherches en cours, cette conversation frôle la limite du modèle. "
        "Compacter le début libère de la place pour les deux."_qs;
    const QString limite =
        u"La conversation approche de la limite du modèle. Au-delà, elle ne pourrait plus continuer."_qs;
    const QString allonge = u"La conversation s'allonge. Compacter résume le début pour libérer de la place."_qs;
    const QString ordinaire = u"Compacter résume les échanges les plus anciens et garde les derniers tels quels."_qs;
    const QString picCourt =
        u"La dernière réponse a lu beaucoup de données et a frôlé la limite du modèle. "
        "La conversation elle-même est courte : il n'y a rien à compacter."_qs;
    const QString court = u"La conversation est encore courte : il n'y a rien à compacter pour l'instant."_qs;
    // An unknown compactable gives the same advice as true. The peak counts at the critical level:
    // 0.97 against the ratio of 0.61 picks the peak texts, while an equal 0.61 gives the limit
    // text, compactable or not. Below critical the peak of 0.97 changes nothing, and false leads
    // to the short conversation text.
    const struct {
        std::optional<bool> compactable;
        const char* niveau;
        double pic;
        QString attendu;
    } cas[] = {
        {std::nullopt, "critical", 0.97, picCompactable},
        {true, "critical", 0.61, limite},
        {std::nullopt, "warn", 0.97, allonge},
        {true, "autre", 0.97, ordinaire},
        {false, "critical", 0.97, picCourt},
        {false, "critical", 0.61, limite},
        {false, "warn", 0.97, court},
        {false, "", 0.2, court},
    };
    for (const auto& c : cas) {
        const ContextUsage u = usage(0.61, c.pic, QString::fromUtf8(c.niveau), c.compactable);
        EXPECT_EQ(J::conseil(u), c.attendu) << c.niveau << " " << c.pic << " " << c.compactable.value_or(-1);
    }
}

TEST(JaugeDeContexte, decompteEtRangees) {
    // An unmeasured usage puts "~" before the used tokens and leaves the maximum as it is.
    const ContextUsage estime = usage(0.06, 0.06, u"ok"_qs, {}, false);
    EXPECT_EQ(J::decompte(estime), u"~"_qs + Format::jetons(12345) + u" / "_qs + Format::jetons(200000));
    EXPECT_EQ(J::decompte(usage(0.06, 0.06, {}, {}, true)), Format::jetons(12345) + u" / "_qs + Format::jetons(200000));

    // Sans coût ni empreinte, pic égal : le reste et les messages seuls.
    QList<J::Rangee> r = J::rangees(usage(0.61, 0.61, u"critical"_qs, {}), 7, Empreinte{});
    // The size is asserted first because the lines below index the list. A peak equal to the ratio
    // adds no row.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].libelle, u"Reste avant la limite"_qs);
    EXPECT_EQ(r[0].valeur, Format::jetons(187655) + u" tokens"_qs);
    EXPECT_EQ(r[1], (J::Rangee{u"Messages"_qs, u"7"_qs, std::nullopt}));

    // Le pic plus haut, une estimation, un coût et une empreinte.
    r = J::rangees(usage(0.61, 0.97, u"critical"_qs, {}, false), 3, Empreinte{240, 0.12});
    // The peak row comes first, and cost and footprint close the list, which moves the cost to
    // index 3.
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].libelle, u"Pic avec les outils"_qs);
    EXPECT_EQ(r[0].valeur, u"~"_qs + Format::jetons(194000) + u" (97%)"_qs);
    EXPECT_TRUE(r[0].aide);
    EXPECT_EQ(r[3].libelle, u"Coût de la discussion"_qs);
    EXPECT_EQ(r[3].valeur, Format::coutEur(0.12));
    EXPECT_EQ(r[4].libelle, u"Empreinte de la discussion"_qs);
    EXPECT_EQ(r[4].valeur, Format::co2(240));
    // The help converts the footprint to a distance: 240 gives 2 km, so 120 for one kilometre.
    EXPECT_EQ(*r[4].aide, u"Équivaut à ≈ "_qs + Format::km(2) + u" en voiture."_qs);
}
