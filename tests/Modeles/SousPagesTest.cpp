// La carte d'une sous-page et les maillons du fil des pages parentes : les
// trois situations, les titres vides, l'icône vide et la note ouverte.

#include "Core/Modeles/NotesBlocs/SousPages.h"

#include <gtest/gtest.h>

namespace {

BlocNote sousPage(QString cible, QString texte) {
    BlocNote b;
    b.cible = std::move(cible);
    b.texte = std::move(texte);
    return b;
}

}  // namespace

TEST(SousPages, situationsDeLaCarte) {
    using S = SousPages::Situation;
    const std::optional<QList<PageDeNote>> servies =
        QList<PageDeNote>{{u"n_42"_qs, u"Réunion"_qs, u"🚀"_qs}, {u"n_7"_qs, u""_qs, u""_qs}};
    struct Cas {
        const char* nom;
        BlocNote bloc;
        std::optional<QList<PageDeNote>> pages;
        S situation;
        QString titre;
        std::optional<QString> icone;
        std::optional<QString> ouvre;
        QString nomAccessible;
        std::optional<QString> aide;
    };
    const QString aide = u"Ouvre la sous-page"_qs;
    const Cas cas[] = {
        {"connue, avec son icône", sousPage(u"/assistant/notes/n_42"_qs, u"Ancien titre"_qs), servies, S::connue,
         u"Réunion"_qs, u"🚀"_qs, u"n_42"_qs, u"Page Réunion"_qs, aide},
        {"connue sans titre, icône vide", sousPage(u"/assistant/notes/n_7"_qs, u"x"_qs), servies, S::connue,
         u"Sans titre"_qs, std::nullopt, u"n_7"_qs, u"Page Sans titre"_qs, aide},
        {"absente des pages servies", sousPage(u"/assistant/notes/n_9"_qs, u"Autre"_qs), servies, S::introuvable,
         u"Page introuvable"_qs, std::nullopt, std::nullopt, u"Page introuvable"_qs, std::nullopt},
        {"liste vide", sousPage(u"/assistant/notes/n_42"_qs, u"Réunion"_qs), QList<PageDeNote>{}, S::introuvable,
         u"Page introuvable"_qs, std::nullopt, std::nullopt, u"Page introuvable"_qs, std::nullopt},
        {"non vérifiée : le texte du bloc, l'id du lien", sousPage(u"/assistant/notes/n_9"_qs, u"Plan"_qs),
         std::nullopt, S::nonVerifiee, u"Plan"_qs, std::nullopt, u"n_9"_qs, u"Page Plan"_qs, aide},
        {"non vérifiée, sans texte ni note", sousPage(u"https://ailleurs.exemple/x"_qs, u""_qs), std::nullopt,
         S::nonVerifiee, u"Sans titre"_qs, std::nullopt, std::nullopt, u"Page Sans titre"_qs, aide},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto carte = SousPages::carte(c.bloc, c.pages);
        EXPECT_EQ(carte.situation, c.situation);
        EXPECT_EQ(carte.titre, c.titre);
        EXPECT_EQ(carte.icone, c.icone);
        EXPECT_EQ(carte.aOuvrir(), c.ouvre);
        EXPECT_EQ(carte.nomAccessible, c.nomAccessible);
        EXPECT_EQ(carte.aide, c.aide);
    }
}

TEST(SousPages, maillonsDuFil) {
    const auto m = SousPages::maillons({{u"a"_qs, u"Équipe"_qs, u"📁"_qs}, {u"b"_qs, u""_qs, u""_qs}});
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].titre, u"Équipe"_qs);
    EXPECT_EQ(m[0].icone, std::optional(u"📁"_qs));
    EXPECT_EQ(m[0].nomAccessible, u"Ouvrir la page parente Équipe"_qs);
    // Un titre vide se lit « Sans titre », mais le nom accessible garde le titre servi.
    EXPECT_EQ(m[1].titre, u"Sans titre"_qs);
    EXPECT_EQ(m[1].icone, std::nullopt);
    EXPECT_EQ(m[1].nomAccessible, u"Ouvrir la page parente "_qs);
    EXPECT_TRUE(SousPages::maillons({}).isEmpty());
}
