// Les puces d'une valeur : nom dans la rangée, infobulle, rang de teinte,
// complément d'étiquette et entrées des menus contextuels.

#include "Core/Apparence/Marque.h"
#include "Core/PageNote/PucesDeValeur.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks how a property value becomes display text, an avatar colour and context-menu entries, by
// calling functions that need no server or clock. Values come from one builder whose arguments
// default to absent, so a case spells out just the fields it depends on. Most tests walk a table
// of cases under SCOPED_TRACE, which puts the case name into a failure message. Menus are first
// flattened into comparable records, then their actions are run against counters.
ValeurPropriete personne(QString texte, std::optional<QString> email = std::nullopt,
                         std::optional<QString> note = std::nullopt, std::optional<QString> court = std::nullopt) {
    ValeurPropriete v;
    v.valeur = u"p-1"_qs;
    v.texte = std::move(texte);
    v.email = std::move(email);
    v.note = std::move(note);
    v.court = std::move(court);
    return v;
}

// Comparable extract of a menu element. The callback and the icon are left out: the menu test
// checks those separately, by running the actions and reading the icons.
struct Entree {
    ElementMenu::Genre genre;
    QString titre;
    bool destructif;
    bool operator==(const Entree&) const = default;
};

// Keeps the menu's order, so comparing two lists also checks the number and the sequence of
// entries.
QList<Entree> entrees(const ElementsMenu& m) {
    QList<Entree> r;
    for (const auto& e : m)
        r << Entree{e.genre, e.titre, e.destructif};
    return r;
}

}  // namespace

TEST(PucesDeValeur, nomEtInfobulleDUnePersonne) {
    struct Cas {
        const char* nom;
        ValeurPropriete v;
        QString nomDeLigne;
        QString infobulle;
    };
    // The tooltip joins text, address and note with " · ". A part that is empty, or an address
    // equal to the text, disappears together with its separator: the bob case gives the address
    // once, not twice.
    const Cas cas[] = {
        {"adresse et note", personne(u"Alice Martin"_qs, u"alice@exemple.fr"_qs, u"Direction"_qs),
         u"Alice Martin"_qs, u"Alice Martin · alice@exemple.fr · Direction"_qs},
        {"adresse égale au texte", personne(u"bob@exemple.fr"_qs, u"bob@exemple.fr"_qs), u"bob@exemple.fr"_qs,
         u"bob@exemple.fr"_qs},
        {"vides ôtés", personne(u"Chloé"_qs, u""_qs, u""_qs), u"Chloé"_qs, u"Chloé"_qs},
        {"court dans la rangée, texte dans l'infobulle",
         personne(u"Denis Durand"_qs, std::nullopt, std::nullopt, u"Denis"_qs), u"Denis"_qs, u"Denis Durand"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(PucesDeValeur::nomDeLigne(c.v), c.nomDeLigne);
        EXPECT_EQ(PucesDeValeur::infobulleDePersonne(c.v), c.infobulle);
    }
}

TEST(PucesDeValeur, teinteModuloSixSignee) {
    // Goes through both the rank and the palette lookup, so the expectations compare final colours
    // rather than ranks.
    const auto teinte = [](std::optional<qint64> t) { return Marque::teinteAvatar(PucesDeValeur::rangDeTeinte(t)); };
    const auto& six = Marque::teintesAvatar();
    EXPECT_EQ(teinte(std::nullopt), six[0]);
    EXPECT_EQ(teinte(1), teinte(7));
    // The C++ remainder of -1 by 6 is -1, which is no valid index; the rank has to wrap to 5
    // instead.
    EXPECT_EQ(teinte(-1), six[5]);
    EXPECT_EQ(teinte(-6), six[0]);
    // Au-delà des entiers de 32 bits : le reste se prend sur la valeur servie, pas sur sa troncature.
    EXPECT_EQ(teinte((qint64(1) << 32) + 1), six[5]);
    // 2^63 - 1 leaves remainder 1, so the second colour is expected; cut to 32 bits the value
    // would be -1 and give the sixth.
    EXPECT_EQ(teinte(std::numeric_limits<qint64>::max()), six[std::numeric_limits<qint64>::max() % 6]);
}

TEST(PucesDeValeur, menusSelonLaValeurEtLeDroit) {
    using G = ElementMenu::Genre;
    const QString voirAlice = u"Voir les notes avec « Alice »"_qs;
    const Entree voir{G::action, voirAlice, false};
    const Entree retirer{G::action, u"Retirer"_qs, true};
    struct Cas {
        const char* nom;
        ValeurPropriete v;
        bool personne;
        bool ecrire;
        QList<Entree> attendu;
    };
    // Address and note become help lines for a person but not for a label, even when the value
    // carries both. The filter entry is present in all the cases, and the removal entry follows
    // the write right.
    const Cas cas[] = {
        {"personne complète, écriture", personne(u"Alice"_qs, u"a@x.fr"_qs, u"Équipe"_qs), true, true,
         {{G::aide, u"a@x.fr"_qs, false}, {G::aide, u"Équipe"_qs, false}, voir, retirer}},
        {"personne en lecture seule", personne(u"Alice"_qs, u"a@x.fr"_qs), true, false,
         {{G::aide, u"a@x.fr"_qs, false}, voir}},
        {"adresse égale au texte : pas de ligne", personne(u"Alice"_qs, u"Alice"_qs), true, true, {voir, retirer}},
        {"étiquette : ni adresse ni note", personne(u"Alice"_qs, u"a@x.fr"_qs, u"Équipe"_qs), false, true,
         {voir, retirer}},
        {"étiquette en lecture seule", personne(u"Alice"_qs), false, false, {voir}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        int filtres = 0, retraits = 0;
        // Left empty for a read-only case: an empty callback is how the menu functions learn that
        // removal is not offered.
        std::function<void()> r;
        if (c.ecrire)
            r = [&] { ++retraits; };
        const ElementsMenu m = c.personne ? PucesDeValeur::menuDePersonne(c.v, [&] { ++filtres; }, r)
                                          : PucesDeValeur::menuDEtiquette(c.v, [&] { ++filtres; }, r);
        EXPECT_EQ(entrees(m), c.attendu);
        // Running the choosable entries proves that the filter and removal callbacks are wired to
        // their own entries and fire once.
        for (const auto& e : m)
            if (e.choisissable())
                e.action();
        EXPECT_EQ(filtres, 1);
        EXPECT_EQ(retraits, c.ecrire ? 1 : 0);
        for (const auto& e : m) {
            // Help lines are skipped; among actions, the destructive one carries the cross and the
            // other the funnel.
            if (e.genre == G::action) {
                EXPECT_EQ(e.picto, e.destructif ? std::optional(Picto::croix) : std::optional(Picto::entonnoir));
            }
        }
    }
}

TEST(PucesDeValeur, complementDEtiquette) {
    EXPECT_EQ(PucesDeValeur::complementDEtiquette(personne(u"Urgent"_qs, std::nullopt, u"client"_qs)),
              std::optional(u"· client"_qs));
    // An empty note counts as no note, so no lone "·" is shown after the label.
    EXPECT_EQ(PucesDeValeur::complementDEtiquette(personne(u"Urgent"_qs, std::nullopt, u""_qs)), std::nullopt);
    EXPECT_EQ(PucesDeValeur::complementDEtiquette(personne(u"Urgent"_qs)), std::nullopt);
}
