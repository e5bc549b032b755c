// Les mots de la question marqués dans un passage : coupe de la question,
// seuil de trois caractères, pliage de la casse et des diacritiques, reprise
// après chaque occurrence, plages en UTF-16 sur des caractères entiers.
#include "Core/Recherche/Surlignage.h"

#include <gtest/gtest.h>

namespace {

QStringList marques(const QString& passage, const QString& requete) {
    QStringList r;
    for (const auto& p : surligne(passage, requete))
        r << passage.mid(p.debut, p.fin - p.debut);
    return r;
}

}  // namespace

TEST(Surlignage, LesTermesDeLaQuestion) {
    struct Cas {
        QString requete;
        QStringList termes;
    } cas[] = {
        {u""_qs, {}},
        {u"le la de"_qs, {}},
        {u"l'été 2024"_qs, {u"été"_qs, u"2024"_qs}},
        {u"co2 + énergie"_qs, {u"co2"_qs, u"énergie"_qs}},
        // Deux caractères d'un côté du seuil, trois de l'autre ; un doublon reste.
        {u"ab abc abc"_qs, {u"abc"_qs, u"abc"_qs}},
        // Tiret, émoji et ponctuation séparent ; une marque combinante tient au mot.
        {u"mi-temps😀café!e\u0301te\u0301"_qs, {u"temps"_qs, u"café"_qs, u"e\u0301te\u0301"_qs}},
        // Deux caractères perçus faits de quatre unités : sous le seuil.
        {u"e\u0301e\u0301"_qs, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Surlignage::termes(c.requete), c.termes) << c.requete.toStdString();
}

TEST(Surlignage, LesPlagesMarquees) {
    struct Cas {
        QString passage;
        QString requete;
        QStringList marques;
    } cas[] = {
        {u"Le rapport de la réunion"_qs, u""_qs, {}},
        {u"Le rapport de la réunion"_qs, u"le la de"_qs, {}},
        {u"L'ÉTÉ 2024 fut chaud"_qs, u"l'été 2024"_qs, {u"ÉTÉ"_qs, u"2024"_qs}},
        {u"ecole, École et ÉCOLE"_qs, u"école"_qs, {u"ecole"_qs, u"École"_qs, u"ÉCOLE"_qs}},
        {u"Le rapport du Portail"_qs, u"port"_qs, {u"port"_qs, u"Port"_qs}},
        {u"aaaa"_qs, u"aaa"_qs, {u"aaa"_qs}},
        // Termes différents : leurs plages se recouvrent ; un doublon marque encore.
        {u"rapports"_qs, u"rapport ports port"_qs, {u"rapport"_qs, u"ports"_qs, u"port"_qs}},
        // Un « é » décomposé du passage est marqué en entier.
        {u"Un e\u0301te\u0301 chaud"_qs, u"été"_qs, {u"e\u0301te\u0301"_qs}},
        {u"Réunion"_qs, u"absent"_qs, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(marques(c.passage, c.requete), c.marques)
            << c.passage.toStdString() << " / " << c.requete.toStdString();

    // Les positions : en UTF-16, un émoji avant le mot compte deux unités.
    EXPECT_EQ(surligne(u"😀 aaaa aaa"_qs, u"aaa"_qs), (QList<PlageSurlignee>{{3, 6}, {8, 11}}));
}
