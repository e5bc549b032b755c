/*
 * Checks the plain value that names a place in the sidebar, a case with an identifier for those
 * that carry one, without any window, session or server. The first tests cover the value itself:
 * its genre, its equality and its hash, which have to agree for it to serve as a key in a set. The
 * others pass such values to RangeesLaterales, which derives from them the highlighted rows, the
 * state of the folded group and the titles.
 */
#include "UI/Racine/DestinationLaterale.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using D = DestinationLaterale;
using Cas = D::Cas;

TEST(Destination, genreDeChaqueCas) {
    const QList<std::pair<D, const char*>> table = {
        {D::de(Cas::accueil), "accueil"},
        {D::de(Cas::nouvelleConversation), "nouvelle-conversation"},
        {D::nouvelleConversationDans("p1"), "nouvelle-conversation"},
        {D::conversation("c1"), "conversation"},
        {D::de(Cas::projets), "projets"},
        {D::projet("p1"), "projet"},
        {D::de(Cas::discussions), "discussions"},
        {D::de(Cas::recherche), "recherche"},
        {D::de(Cas::documents), "documents"},
        {D::de(Cas::anonymiser), "anonymiser"},
        {D::de(Cas::notes), "notes"},
        {D::de(Cas::recettes), "recettes"},
        {D::de(Cas::fichiers), "fichiers"},
        {D::de(Cas::academie), "academie"},
        {D::de(Cas::connecteurs), "connecteurs"},
        {D::de(Cas::reglages), "reglages"},
        {D::de(Cas::usage), "usage"},
        {D::de(Cas::profil), "profil"},
    };
    // The sizes must match, so a case added to tousLesCas() without a line in this table makes the
    // test fail.
    ASSERT_EQ(table.size(), Destinations::tousLesCas().size());
    for (const auto& [d, genre] : table)
        EXPECT_EQ(d.genre(), QString::fromUtf8(genre)) << int(d.cas);
}

TEST(Destination, egaliteEtHachageSuiventLeCasEtLIdentifiant) {
    EXPECT_EQ(D::conversation("a"), D::conversation("a"));
    EXPECT_FALSE(D::conversation("a") == D::conversation("b"));
    EXPECT_FALSE(D::projet("a") == D::nouvelleConversationDans("a"));
    // A new conversation in a project with an empty identifier is still not the same destination
    // as one outside any project.
    EXPECT_FALSE(D::de(Cas::nouvelleConversation) == D::nouvelleConversationDans(""));
    // Un identifiant laissé sur un cas qui n'en porte pas ne compte pas.
    EXPECT_EQ((D{Cas::notes, "reste"}), D::de(Cas::notes));
    EXPECT_EQ(qHash(D{Cas::notes, "reste"}), qHash(D::de(Cas::notes)));
    EXPECT_EQ(qHash(D::projet("a")), qHash(D::projet("a")));

    // Four values go in and three remain: the repeated projet("a") is merged through the equality
    // and hash checked above.
    QSet<D> ensemble{D::projet("a"), D::projet("a"), D::projet("b"), D::de(Cas::projets)};
    EXPECT_EQ(ensemble.size(), 3);
}

TEST(Destination, rangeesEnEvidence) {
    auto actives = [](const D& d) {
        QStringList l;
        for (const auto& r : RangeesLaterales::toutes())
            if (r.active(d))
                l << r.libelle;
        return l;
    };
    EXPECT_EQ(actives(D::de(Cas::documents)), QStringList{"Rechercher"});
    EXPECT_EQ(actives(D::de(Cas::recherche)), QStringList{"Rechercher"});
    EXPECT_EQ(actives(D::de(Cas::nouvelleConversation)), QStringList{"Nouvelle conversation"});
    EXPECT_TRUE(actives(D::nouvelleConversationDans("p")).isEmpty());
    EXPECT_TRUE(actives(D::conversation("c")).isEmpty());
    EXPECT_EQ(actives(D::de(Cas::usage)), QStringList{"Usage"});
}

TEST(Destination, groupePlusDeplie) {
    struct Cas_ {
        bool ouvert;
        D destination;
        bool deplie;
    };
    // When ouvert is true the group is unfolded, even on accueil. When it is false the destination
    // decides: recettes unfolds it, reglages does not.
    const QList<Cas_> table = {
        {false, D::de(Cas::accueil), false},  {true, D::de(Cas::accueil), true},
        {false, D::de(Cas::recettes), true},  {false, D::de(Cas::anonymiser), true},
        {false, D::de(Cas::fichiers), true},  {false, D::de(Cas::academie), true},
        {false, D::de(Cas::reglages), false}, {false, D::conversation("c"), false},
    };
    for (const auto& c : table)
        EXPECT_EQ(RangeesLaterales::plusDeplie(c.ouvert, c.destination), c.deplie)
            << c.destination.genre().toStdString();
}

TEST(Destination, titresDesEcransProvisoires) {
    EXPECT_EQ(RangeesLaterales::titre(D::de(Cas::recettes)), "Recettes");
    EXPECT_EQ(RangeesLaterales::titre(D::de(Cas::fichiers)), "Mes fichiers");
    EXPECT_EQ(RangeesLaterales::titre(D::de(Cas::documents)), "Rechercher");
    EXPECT_EQ(RangeesLaterales::titre(D::de(Cas::discussions)), "Voir toutes les discussions");
    // Each case gets the identifier "x", which those without one ignore, so a single loop can ask
    // every case for a title.
    for (Cas c : Destinations::tousLesCas())
        EXPECT_FALSE(RangeesLaterales::titre(D{c, "x"}).isEmpty()) << int(c);
}
