/*
 * Checks the rules applied to lists of menu entries: tidying separators and headings, moving by
 * keyboard, running a choice, computing the height and joining lists. Small helpers build one
 * entry of each kind, and a list is flattened to one string so that a whole menu can be compared
 * at a glance. The tests share no state and need no window.
 */
#include "Core/Apparence/ElementMenu.h"

#include <gtest/gtest.h>

namespace {

using G = ElementMenu::Genre;

// The empty lambda matters: an entry without an action cannot be reached by keyboard, even when
// its kind is action.
ElementMenu action(const char* titre, bool actif = true) {
    ElementMenu e{G::action, titre};
    e.actif = actif;
    e.action = [] {};
    return e;
}
ElementMenu groupe(const char* t) {
    return ElementMenu::groupe(t);
}
ElementMenu sep() {
    return ElementMenu::separateur();
}
ElementMenu aide(const char* t) {
    return {G::aide, t};
}

// Separators become a dash and other entries their title, joined by spaces, so the order and the
// kind of gaps both show in the result.
QString forme(const ElementsMenu& l) {
    QStringList r;
    for (const auto& e : l)
        r << (e.genre == G::separateur ? QStringLiteral("—") : e.titre);
    return r.join(' ');
}

}  // namespace

TEST(ElementMenu, nettoyage) {
    struct Cas {
        ElementsMenu entree;
        const char* attendu;
    };
    // Separators at either end or in a row are reduced, and a heading with no entry directly under
    // it goes away. In A, separator, T, separator, B, dropping T brings two separators together,
    // and they must then merge into one: a single pass that merged first would leave both.
    for (const Cas& c : {Cas{{sep(), action("A")}, "A"}, Cas{{action("A"), sep(), sep(), action("B")}, "A — B"},
                         Cas{{groupe("T"), sep(), action("A")}, "A"}, Cas{{action("A"), groupe("T")}, "A"},
                         Cas{{groupe("X"), groupe("Y"), action("A")}, "Y A"},
                         Cas{{action("A"), sep(), groupe("T"), sep(), action("B")}, "A — B"},
                         Cas{{action("A"), sep()}, "A"}, Cas{{groupe("T"), aide("Aide")}, "T Aide"}, Cas{{}, ""}})
        EXPECT_EQ(forme(Menus::nettoye(c.entree)), c.attendu) << c.attendu;
}

TEST(ElementMenu, pasAuClavier) {
    // Only indices 0 and 3 can be chosen: 1 is a separator and 2 is inactive.
    const ElementsMenu l = {action("a"), sep(), action("b", false), action("c")};
    EXPECT_EQ(Menus::prochainChoix(l, std::nullopt, 1), 0);
    EXPECT_EQ(Menus::prochainChoix(l, std::nullopt, -1), 3);
    EXPECT_EQ(Menus::prochainChoix(l, 3, 1), 0);
    EXPECT_EQ(Menus::prochainChoix(l, 0, -1), 3);
    // Starting from an entry that cannot be chosen counts as having no selection: forward gives
    // the first choice, 0, and not the next one down, 3.
    EXPECT_EQ(Menus::prochainChoix(l, 2, 1), 0);
    EXPECT_EQ(Menus::prochainChoix(l, 2, -1), 3);
    EXPECT_EQ(Menus::prochainChoix({sep(), aide("x"), action("inactif", false)}, std::nullopt, 1), std::nullopt);
    ElementMenu sansAction{G::action, "rien"};
    EXPECT_EQ(Menus::prochainChoix({sansAction}, std::nullopt, 1), std::nullopt);
}

TEST(ElementMenu, choix) {
    QStringList ordre;
    ElementMenu ferme = action("ferme");
    ferme.action = [&] { ordre << "action"; };
    // The copy carries the same lambda, which writes to the same list; only the closing flag
    // differs.
    ElementMenu reste = ferme;
    reste.fermeLeMenu = false;
    const ElementsMenu l = {ferme, sep(), reste, action("inactif", false)};
    const auto fermer = [&] { ordre << "fermer"; };
    EXPECT_TRUE(Menus::choisir(l, 0, fermer));
    // The menu closes before the action runs, so an action that opens something else does not find
    // the menu still open.
    EXPECT_EQ(ordre, (QStringList{"fermer", "action"}));
    ordre.clear();
    EXPECT_TRUE(Menus::choisir(l, 2, fermer));
    EXPECT_EQ(ordre, QStringList{"action"});
    ordre.clear();
    // No selection, a separator, an inactive entry and indices past either end are all refused,
    // and neither callback runs.
    for (const std::optional<int> s : {std::optional<int>{}, std::optional<int>{1}, std::optional<int>{3},
                                       std::optional<int>{9}, std::optional<int>{-1}})
        EXPECT_FALSE(Menus::choisir(l, s, fermer));
    EXPECT_TRUE(ordre.isEmpty());
}

TEST(ElementMenu, hauteur) {
    EXPECT_EQ(Menus::hauteurVoulue(0, 420, true, true), std::nullopt);
    // With both flags set, 78 points of the 420 are kept for the rest of the menu, leaving 342 for
    // the scrolling rows; with neither, 12 are kept, leaving 408. Content shorter than that gets
    // its own height, 3 × 32 = 96, and empty content gets none.
    EXPECT_EQ(Menus::hauteurVoulue(40 * 32, 420, true, true), 342);
    EXPECT_EQ(Menus::hauteurVoulue(3 * 32, 420, true, true), 96);
    EXPECT_EQ(Menus::hauteurVoulue(1000, 420, false, false), 408);
}

// Surgissant, un menu sans recherche prend toute la place que l'écran lui
// laisse, au-delà de sa borne ; un menu à recherche garde la sienne, dans cette place.
TEST(ElementMenu, hauteurDansLaPlaceDeLEcran) {
    struct Cas {
        double hauteurMax, place;
        bool recherche;
        double attendue;
    };
    // A place of 0 is not taken as a limit: the menu keeps its own maximum of 420.
    for (const Cas& c : {Cas{420, 868, false, 868}, Cas{420, 300, false, 300}, Cas{420, 868, true, 420},
                         Cas{420, 300, true, 300}, Cas{420, 0, false, 420}}) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(Menus::hauteurMaxDansLaPlace(c.hauteurMax, c.place, c.recherche), c.attendue);
    }
    // Dix-sept rangées (544 points) tiennent entières dans 868 points ; dans
    // 420, la zone défile à 408.
    EXPECT_EQ(Menus::hauteurVoulue(17 * 32, Menus::hauteurMaxDansLaPlace(420, 868, false), false, false), 544);
    EXPECT_EQ(Menus::hauteurVoulue(17 * 32, Menus::hauteurMaxDansLaPlace(420, 420, false), false, false), 408);
}

TEST(ElementMenu, constructeurMetLesListesBoutABout) {
    const bool avecAide = false;
    QList<ElementsMenu> parRangee;
    for (const char* t : {"X", "Y"})
        parRangee.append({action(t)});
    struct Cas {
        ElementsMenu obtenu;
        const char* attendu;
    };
    // Single entries and whole lists can be mixed as arguments and end up in one flat list in the
    // order given. Empty lists add nothing, wherever they stand.
    for (const Cas& c : {
             Cas{ConstructeurDeMenu::bloc(), ""},
             Cas{ConstructeurDeMenu::bloc(action("A"), ElementsMenu{sep(), action("B")}, action("C")), "A — B C"},
             // Une branche non prise donne une liste vide.
             Cas{ConstructeurDeMenu::bloc(action("A"), avecAide ? ElementsMenu{aide("?")} : ElementsMenu{}), "A"},
             Cas{ConstructeurDeMenu::bloc(groupe("T"), ConstructeurDeMenu::tableau(parRangee)), "T X Y"},
             Cas{ConstructeurDeMenu::tableau({}), ""},
             Cas{ConstructeurDeMenu::tableau({{}, {action("A")}, {}}), "A"},
         })
        EXPECT_EQ(forme(c.obtenu), c.attendu);
}
