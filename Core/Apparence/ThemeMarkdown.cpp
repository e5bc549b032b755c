/*
 * Fills one shared Markdown theme with palette roles, and works out heading styles, extra line
 * spacing and list markers.
 */
#include "ThemeMarkdown.h"

#include <algorithm>

const ThemeMarkdown& ThemeMarkdown::quorel() {
    static const ThemeMarkdown theme = [] {
        ThemeMarkdown t;
        t.encre = Apparence::couleur(&Palette::encre);
        t.marque = Apparence::couleur(&Palette::encreAttenuee);
        t.fondCode = Apparence::couleur(&Palette::champ);
        t.lien = Apparence::couleur(&Palette::lien);
        t.fondLien = Apparence::couleur(&Palette::lavis);
        t.bordure = Apparence::couleur(&Palette::bordure);
        t.rangeeImpaire = Apparence::couleur(&Palette::lavis);
        return t;
    }();
    return theme;
}

ThemeMarkdown::Bloc ThemeMarkdown::titre(int niveau) {
    switch (niveau) {
        case 1:
            return {30, QFont::DemiBold, 36, 16, 8};
        case 2:
            return {20, QFont::DemiBold, 28, 16, 8};
        case 3:
            return {18, QFont::DemiBold, 28, 16, 8};
        default:
            // Any level outside 1 to 3 lands here, 0 and negative ones included.
            return {14, QFont::DemiBold, 20, 16, 8};
    }
}

double ThemeMarkdown::espacement(double voulue, double mesuree) {
    // A wanted height of 22.75 over a measured 17 adds 5.75; a wanted 20 over a measured 24 adds
    // 0, so lines are never pulled together.
    return std::max(0.0, voulue - mesuree);
}

QString ThemeMarkdown::repere(bool numerotee, int numero) {
    return numerotee ? QString::number(numero) + u'.' : QStringLiteral("•");
}
