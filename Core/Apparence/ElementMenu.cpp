/*
 * Applies the menu rules that need no drawing. The raw list is cleaned first; keyboard movement
 * and choice then work with positions in that cleaned list, so both must receive the same one.
 */
#include "ElementMenu.h"

#include <algorithm>

ElementsMenu Menus::nettoye(const ElementsMenu& elements) {
    using G = ElementMenu::Genre;
    ElementsMenu r;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ElementMenu& e = elements[i];
        if (e.genre == G::groupe) {
            // The test looks at the raw list: a heading directly followed by a separator, another
            // heading or the end is dropped.
            const bool suivi =
                i + 1 < elements.size() && elements[i + 1].genre != G::groupe && elements[i + 1].genre != G::separateur;
            if (suivi)
                r.push_back(e);
        } else if (e.genre == G::separateur) {
            if (!r.isEmpty() && r.back().genre != G::groupe && r.back().genre != G::separateur)
                r.push_back(e);
        } else {
            r.push_back(e);
        }
    }
    // In action, separator, heading, the final heading is dropped above, which leaves the
    // separator last.
    while (!r.isEmpty() && r.back().genre == G::separateur)
        r.pop_back();
    return r;
}

std::optional<int> Menus::prochainChoix(const ElementsMenu& nettoyes, std::optional<int> depuis, int pas) {
    QList<int> choix;
    for (qsizetype i = 0; i < nettoyes.size(); ++i)
        if (nettoyes[i].choisissable())
            choix.push_back(int(i));
    if (choix.isEmpty())
        return std::nullopt;
    const qsizetype n = choix.size();
    if (depuis) {
        const qsizetype i = choix.indexOf(*depuis);
        // C++ remainders can be negative, hence the added n: with three choices, stepping by -1
        // from index 0 gives (-1 + 3) % 3 = 2, the last.
        if (i >= 0)
            return choix[((i + pas) % n + n) % n];
    }
    // Without a starting row, or from one that cannot be chosen, movement enters by the end
    // matching its direction.
    return pas > 0 ? choix.front() : choix.back();
}

bool Menus::choisir(const ElementsMenu& nettoyes, std::optional<int> selection, const std::function<void()>& fermer) {
    if (!selection || *selection < 0 || *selection >= nettoyes.size())
        return false;
    const ElementMenu e = nettoyes[*selection];  // une copie : `fermer` peut détruire la liste
    if (!e.choisissable())
        return false;
    if (e.fermeLeMenu && fermer)
        fermer();
    e.action();
    return true;
}

std::optional<double> Menus::hauteurVoulue(double hauteurLignes, double hauteurMax, bool recherche, bool pied) {
    if (hauteurLignes <= 0)
        return std::nullopt;
    // Fixed heights are taken off the maximum: 400 with search and footer leaves 400 - 36 - 30 -
    // 12 = 322 for the rows, or less if they are shorter.
    return std::min(hauteurLignes, hauteurMax - (recherche ? 36 : 0) - (pied ? 30 : 0) - 12);
}

double Menus::hauteurMaxDansLaPlace(double hauteurMax, double place, bool recherche) {
    if (place <= 0)
        return hauteurMax;
    return recherche ? std::min(hauteurMax, place) : place;
}

ElementsMenu ConstructeurDeMenu::tableau(const QList<ElementsMenu>& listes) {
    ElementsMenu resultat;
    for (const ElementsMenu& l : listes)
        resultat.append(l);
    return resultat;
}
