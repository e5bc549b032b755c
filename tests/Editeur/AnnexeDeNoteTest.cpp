// La lecture d'une annexe page après page contre la doublure : longueur
// servie, page suivante, échec qui garde le texte et relance au même début.

#include "Core/Editeur/AnnexeDeNote.h"
#include "tests/NotesCollab/BancBail.h"

TEST(AnnexeDeNote, millePlus) {
    // Below 1000 the count stays exact; from there it goes to the nearest thousand, halves upward:
    // 1499 gives 1 000, 1500 gives 2 000.
    const std::pair<qint64, QString> cas[] = {{0, u"0"_qs},           {999, u"999"_qs},    {1000, u"1 000"_qs},
                                              {1499, u"1 000"_qs},    {1500, u"2 000"_qs}, {12345, u"12 000"_qs},
                                              {999499, u"999 000"_qs}};
    for (const auto& [n, texte] : cas)
        EXPECT_EQ(AnnexeDeNote::millePlus(n), texte) << n;
}

class AnnexeTest : public BancBail {};

TEST_F(AnnexeTest, pageApresPageEtUnEchecQuiGardeLeTexte) {
    // 2500 characters make pages of 1000, 1000 and 500, and a different letter in each shows a
    // page that is repeated, skipped or misplaced.
    const std::string tout = std::string(1000, 'a') + std::string(1000, 'b') + std::string(500, 'c');
    serveur.deposer("/annexes/n1", nlohmann::ordered_json{{"transcription", tout}}.dump());
    AnnexeDeNote annexe(api1.get(), u"n1"_qs, u"transcription"_qs);
    EXPECT_EQ(annexe.titre(), u"Transcription"_qs);
    EXPECT_EQ(annexe.sousTitre(),
              u"Conservé avec la note et consultable ici : ce contenu n'entre pas dans la recherche."_qs);

    Tests::attendre(annexe.charger(0, false));
    EXPECT_EQ(annexe.texte().size(), 1000);
    EXPECT_EQ(annexe.suivant(), 1000);
    // The subtitle gives the length of the whole text, 2500 rounded to 3 000, not that of the page
    // just loaded.
    EXPECT_TRUE(annexe.sousTitre().endsWith(u" 3 000 caractères."_qs));

    // This failure serves one request only: the same call repeated below succeeds without the
    // script being removed.
    serveur.scripter("GET", "/api/assistant/notes/n1/annexe", {500, R"({"message":"Panne."})"});
    Tests::attendre(annexe.charger(*annexe.suivant(), true));
    EXPECT_EQ(annexe.erreur(), AnnexeDeNote::messageDEchec);
    EXPECT_FALSE(annexe.charge());
    EXPECT_EQ(annexe.suivant(), 1000) << "le lien reste offert, au même début";
    EXPECT_EQ(annexe.texte().size(), 1000);

    Tests::attendre(annexe.charger(*annexe.suivant(), true));
    EXPECT_FALSE(annexe.erreur());
    EXPECT_EQ(annexe.texte(), QString::fromStdString(tout.substr(0, 2000)));
    Tests::attendre(annexe.charger(*annexe.suivant(), true));
    EXPECT_FALSE(annexe.suivant()) << "dernière page";
    EXPECT_EQ(annexe.texte(), QString::fromStdString(tout));
    const auto demandes = requetesSur("/api/assistant/notes/n1/annexe");
    // Two requests carry offset=1000, the failed one and its retry; the first page is asked for
    // without an offset.
    ASSERT_EQ(demandes.size(), 4u);
    EXPECT_EQ(demandes[0].requete, "kind=transcription");
    EXPECT_EQ(demandes[1].requete, "kind=transcription&offset=1000");
    EXPECT_EQ(demandes[2].requete, "kind=transcription&offset=1000");
}

TEST_F(AnnexeTest, unAutreGenreEstSonPropreTitreEtUnPremierEchecNOffreRien) {
    AnnexeDeNote annexe(api1.get(), u"n1"_qs, u"notes brutes"_qs);
    EXPECT_EQ(annexe.titre(), u"notes brutes"_qs);
    // Nothing was deposited for this note, so the first load fails, and with no page received
    // there is no next start to offer.
    Tests::attendre(annexe.charger(0, false));
    EXPECT_EQ(annexe.erreur(), AnnexeDeNote::messageDEchec);
    EXPECT_FALSE(annexe.suivant());
}
