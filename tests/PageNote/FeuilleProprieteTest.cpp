// La feuille d'une propriété sans écran : textes par mode, genre de départ,
// bouton prêt, nom rogné envoyé, fermée sur un succès, gardée sur un échec.

#include "Core/PageNote/FeuillePropriete.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

namespace {

// The order matters: a creation sheet starts on the first entry, so swapping the two would break
// the expectations on g_texte below.
const QList<GenreDePropriete> genres = {{u"g_texte"_qs, u"Texte"_qs, u"text"_qs, false},
                                        {u"g_case"_qs, u"Case à cocher"_qs, u"boolean"_qs, false}};

// A null genre is enough for the rename case; the type case passes g_case so that the sheet has a
// starting genre to compare with.
ProprieteDeNote statut(std::optional<QString> genre) {
    ProprieteDeNote p;
    p.cle = u"statut"_qs;
    p.libelle = u"Statut"_qs;
    p.genre = std::move(genre);
    return p;
}

}  // namespace

TEST(FeuillePropriete, textesGenreDeDepartEtBoutonPret) {
    using M = ModeFeuillePropriete;
    FeuilleProprieteModele renommer(M::renommer(statut(std::nullopt)), genres, {});
    EXPECT_EQ(renommer.id(), u"renommer-statut"_qs);
    EXPECT_EQ(renommer.textes().bouton, u"Renommer"_qs);
    EXPECT_EQ(renommer.nom(), u"Statut"_qs);
    EXPECT_TRUE(renommer.pret()) << "le nom n'est pas comparé à l'ancien";
    // Three spaces are not an empty string, so this shows that readiness is judged on the trimmed
    // name.
    renommer.definirNom(u"   "_qs);
    EXPECT_FALSE(renommer.pret());
    EXPECT_TRUE(renommer.indication());

    FeuilleProprieteModele type(M::type(statut(u"g_case"_qs)), genres, {});
    EXPECT_EQ(type.textes().titre, u"Type de « Statut »"_qs);
    EXPECT_EQ(type.genreRetenu(), u"g_case"_qs);
    EXPECT_FALSE(type.pret()) << "aucun genre touché";
    type.choisirGenre(u"g_texte"_qs);
    EXPECT_TRUE(type.pret());
    // Coming back to g_case turns readiness off again: what counts is the difference from the
    // starting genre, not whether a choice was made.
    type.choisirGenre(u"g_case"_qs);
    EXPECT_FALSE(type.pret()) << "le genre de départ";
    EXPECT_FALSE(type.indication());
    EXPECT_FALSE(type.avecNom());

    // Sans genre servi : rien ne se crée ni ne change de genre.
    FeuilleProprieteModele sansGenre(M::creer(), {}, {});
    // The name is valid here, so the empty list of genres is the one thing left that can hold the
    // button back.
    sansGenre.definirNom(u"Priorité"_qs);
    EXPECT_FALSE(sansGenre.pret());
    FeuilleProprieteModele creer(M::creer(), genres, {});
    EXPECT_EQ(creer.genreRetenu(), u"g_texte"_qs) << "le premier genre servi";
    EXPECT_TRUE(creer.nom().isEmpty());
    creer.definirNom(u"  "_qs);
    EXPECT_FALSE(creer.pret());
    creer.definirNom(QString(80, u'x'));
    EXPECT_EQ(creer.nom().size(), FeuilleProprieteModele::kNomMax);
    // Les 60 caractères se comptent en caractères perçus : un emoji en 60e place
    // reste entier, le 61e s'en va.
    const QString emoji = u"\U0001F600"_qs;
    // This is 61 perceived characters but 62 UTF-16 units, since the emoji takes two. Cutting at
    // 60 units would keep half of its surrogate pair; the expected result has 61 units.
    creer.definirNom(QString(59, u'x') + emoji + u"y"_qs);
    EXPECT_EQ(creer.nom(), QString(59, u'x') + emoji);
}

TEST(FeuillePropriete, envoyerRogneEtFermeSurUnSucces) {
    QList<std::pair<QString, QString>> recus;
    // The handler captures this by reference, so the same sheet can fail first and succeed later
    // when the test flips it.
    bool reponse = false;
    FeuilleProprieteModele f(ModeFeuillePropriete::creer(), genres,
                             [&](QString nom, QString genre) -> QCoro::Task<bool> {
                                 recus << std::pair{nom, genre};
                                 co_return reponse;
                             });
    int fermee = 0;
    QObject::connect(&f, &FeuilleProprieteModele::fermer, [&] { ++fermee; });
    f.definirNom(u"  Priorité \n"_qs);
    Tests::attendre(f.envoyer());
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0], (std::pair{u"Priorité"_qs, u"g_texte"_qs}));
    EXPECT_EQ(fermee, 0) << "un échec garde la feuille";
    // The trimming applies to what is sent; the field keeps the raw text, so a retry starts from
    // what was typed.
    EXPECT_EQ(f.nom(), u"  Priorité \n"_qs);
    EXPECT_TRUE(f.pret());
    reponse = true;
    f.choisirGenre(u"g_case"_qs);
    Tests::attendre(f.envoyer());
    EXPECT_EQ(recus.last().second, u"g_case"_qs);
    EXPECT_EQ(fermee, 1);
}
