// Le composeur d'un commentaire contre la doublure, sur le temps virtuel :
// « @ » cherche 0,15 s plus tard sans texte de recherche, cinq propositions au
// plus, « @Nom » posé avec sa clé, une lettre effacée qui l'oublie, jamais plus
// de vingt clés, et un envoi refusé qui garde le brouillon.

#include "Core/NotesCollab/ComposeurDeCommentaire.h"
#include "Core/NotesCollab/Mentions.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

const std::string cheminMentionnables = "/api/assistant/notes/n1/commentaires/mentionnables";

class Composeur : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        std::string personnes = "[";
        for (int i = 0; i < 25; ++i)
            personnes += (i ? "," : "") + std::string(R"({"cle":"u_)") + std::to_string(i) + R"(","nom":"Personne )" +
                         std::to_string(i) + R"("})";
        serveur.deposer("/commentairesMentionnables", personnes + "]");
        serveur.oublierRequetes();
        etat = std::make_unique<EtatDuComposeur>(
            u"n1"_qs,
            [this](QString texte, QStringList cles) -> QCoro::Task<bool> {
                envois.append({texte, cles});
                co_return reussir;
            },
            [this] { return api1.get(); });
    }
    std::unique_ptr<EtatDuComposeur> etat;
    QList<std::pair<QString, QStringList>> envois;
    bool reussir = true;
};

}  // namespace

TEST_F(Composeur, uneMentionChoisiePuisOubliee) {
    etat->poserLeTexte(u"Bonjour @"_qs);
    avancer(EtatDuComposeur::attenteDeRecherche - 1);
    laisserPasser();
    EXPECT_TRUE(requetesSur(cheminMentionnables).empty()) << "pas avant 0,15 s";
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return !etat->suggestions().isEmpty(); }));
    EXPECT_EQ(requetesSur(cheminMentionnables)[0].requete, "") << "« @ » seul : sans q";
    EXPECT_EQ(etat->suggestions().size(), EtatDuComposeur::suggestionsMontrees);

    // Choisie : « @Nom » et une espace, sa clé retenue, plus de propositions.
    const PersonneMentionnable p = etat->suggestions()[2];
    etat->choisir(p);
    EXPECT_EQ(etat->texte(), u"Bonjour @Personne 2 "_qs);
    ASSERT_EQ(etat->choisies().size(), 1);
    EXPECT_EQ(etat->choisies()[0].cle, u"u_2"_qs);
    EXPECT_TRUE(etat->suggestions().isEmpty());

    // Une lettre du nom effacée : la mention est oubliée.
    etat->poserLeTexte(u"Bonjour @Personne "_qs);
    EXPECT_TRUE(etat->choisies().isEmpty());
}

TEST_F(Composeur, jamaisPlusDeVingtClesEtUnEnvoiRefuseGardeLeBrouillon) {
    QString texte;
    for (int i = 0; i < 21; ++i) {
        etat->poserLeTexte(texte + u'@');
        avancer(EtatDuComposeur::attenteDeRecherche);
        ASSERT_TRUE(Tests::attendreQue([&] { return !etat->suggestions().isEmpty(); })) << i;
        PersonneMentionnable p;
        p.cle = u"u_"_qs + QString::number(i);
        p.nom = u"Personne "_qs + QString::number(i);
        etat->choisir(p);
        texte = etat->texte();
    }
    EXPECT_EQ(etat->choisies().size(), CommentairesNote::mentionsMax) << "la vingt et unième n'est pas retenue";
    reussir = false;
    Tests::attendreFin(etat->partir());
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois[0].second.size(), 20) << "au plus vingt personnes prévenues";
    EXPECT_EQ(envois[0].first, texte.trimmed());
    EXPECT_EQ(etat->texte(), texte) << "refusé : le brouillon reste";
    EXPECT_EQ(etat->choisies().size(), CommentairesNote::mentionsMax);
    EXPECT_FALSE(etat->enCours());

    reussir = true;
    Tests::attendreFin(etat->partir());
    EXPECT_TRUE(etat->texte().isEmpty());
    EXPECT_TRUE(etat->choisies().isEmpty());

    // Un brouillon blanc ne part pas.
    etat->poserLeTexte(u"  \n "_qs);
    Tests::attendreFin(etat->partir());
    EXPECT_EQ(envois.size(), 2);
}
