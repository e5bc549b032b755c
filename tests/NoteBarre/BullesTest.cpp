/*
 * Checks the display rules of a meeting transcript: the side of each bubble, its header, the
 * rename label, the list of speakers and the timer. Each test calls the functions directly with
 * fixed values, and none shares state with another.
 */
#include "Core/NoteBarre/Bulles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NoteBarre;

TEST(Bulles, LeCoteDuTour) {
    using V = VoieDeTour;
    using S = SourceDeCaptation;
    // A known voice decides before the name: with applications as source, micro goes right even
    // for "Eux", while systeme stays left even for "Moi". With microSeul, micro goes left. Without
    // a voice, the trimmed name must be exactly "Moi" to go right.
    struct {
        std::optional<V> voie;
        const char16_t* locuteur;
        std::optional<S> source;
        CoteDeBulle attendu;
    } cas[] = {
        {V::micro, u"Moi", S::microSeul, CoteDeBulle::gauche},
        {V::micro, u"Eux", S::applications, CoteDeBulle::droite},
        {V::systeme, u"Moi", S::toutLeMac, CoteDeBulle::gauche},
        {std::nullopt, u" Moi ", S::applications, CoteDeBulle::droite},
        {std::nullopt, u"\u00A0Moi\n", std::nullopt, CoteDeBulle::droite},
        {std::nullopt, u"moi", std::nullopt, CoteDeBulle::gauche},
        {std::nullopt, u"Alice", std::nullopt, CoteDeBulle::gauche},
    };
    for (const auto& c : cas)
        EXPECT_EQ(coteDuTour(c.voie, QString::fromUtf16(c.locuteur), c.source), c.attendu)
            << QString::fromUtf16(c.locuteur).toStdString();
    EXPECT_EQ(voieDepuisBrut(u"systeme"_qs), V::systeme);
    EXPECT_FALSE(voieDepuisBrut(u"Micro"_qs));
    EXPECT_EQ(sourceDepuisBrut(u"toutLeMac"_qs), S::toutLeMac);
    EXPECT_FALSE(sourceDepuisBrut(std::optional<QString>()));
}

TEST(Bulles, LEnTeteDeBulle) {
    EXPECT_EQ(enTeteDeBulle(u" Alice "_qs, u"10:32"_qs, true, u" · "_qs), u"Alice · lu à l'écran · 10:32"_qs);
    // Without a name the screen-read mark disappears too, and no separator is left dangling.
    EXPECT_EQ(enTeteDeBulle(u""_qs, u"10:32"_qs, true, u" · "_qs), u"10:32"_qs);
    EXPECT_EQ(enTeteDeBulle(u"  "_qs, std::nullopt, false, u" · "_qs), u""_qs);
    EXPECT_EQ(enTeteDeBulle(u"Bruno"_qs, u""_qs, false, u"-"_qs), u"Bruno"_qs);
}

TEST(Bulles, LeLibelleDeRenommage) {
    EXPECT_EQ(libelleRenommerIntervenant(u"N"_qs, true), u"Renommer « N » (lu à l'écran)\u2026"_qs);
    EXPECT_EQ(libelleRenommerIntervenant(u"N"_qs, false), u"Renommer « N »\u2026"_qs);
}

TEST(Bulles, LesIntervenantsGardentLOrdreEtLaMarque) {
    // Names are compared untrimmed, so "N" and "N " are two speakers. One later turn marked "lue"
    // is enough to mark "N", the empty name is skipped, and "LUE" is no mark.
    const QList<TourReunion> tours = {
        {0, 1, u"N"_qs, std::nullopt},  {1, 2, u""_qs, u"lue"_qs},     {2, 3, u"N"_qs, u"lue"_qs},
        {3, 4, u"N "_qs, std::nullopt}, {4, 5, u"N"_qs, std::nullopt}, {5, 6, u"Bob"_qs, u"LUE"_qs},
    };
    EXPECT_EQ(intervenantsAvecMarque(tours),
              (QList<IntervenantDeReunion>{{u"N"_qs, true}, {u"N "_qs, false}, {u"Bob"_qs, false}}));
}

TEST(Bulles, LeMinuteur) {
    // Seconds are truncated, not rounded: 307.9 gives 5 × 60 + 7. Huge values are capped at 1e15
    // seconds, which is 277777777777 h 46 min 40 s.
    struct {
        double secondes;
        const char* attendu;
    } cas[] = {{0, "00:00"},      {-3, "00:00"},     {std::nan(""), "00:00"}, {307.9, "05:07"},
               {3599.9, "59:59"}, {3600, "1:00:00"}, {43389, "12:03:09"},     {1e300, "277777777777:46:40"}};
    for (const auto& c : cas)
        EXPECT_EQ(minuteur(c.secondes).toStdString(), c.attendu) << c.secondes;
}
