// L'écran d'une discussion sans widget : la question et les pièces de départ
// posées une seule fois, un double envoi qui ne part qu'une fois.

#include "Core/Conversations/EcranDeDiscussion.h"
#include "tests/Session/BancSession.h"

TEST_F(BancSession, EcranDeDiscussionPoseSonDepartUneFoisEtEnvoieUneFois) {
    connecter();
    PieceJointe plan;
    plan.nom = u"plan.txt"_qs;
    plan.type = u"text/plain"_qs;
    plan.donnees = "a";
    EcranDeDiscussion ecran(*session, std::nullopt, std::nullopt, u"Résume la réunion"_qs, {plan});
    EXPECT_EQ(ecran.titre(), u"Nouvelle conversation"_qs);
    ecran.paraitre();
    EXPECT_EQ(ecran.saisie(), u"Résume la réunion"_qs);
    ASSERT_EQ(ecran.pieces().pieces().size(), 1);
    ASSERT_TRUE(Tests::attendreQue([&] { return !ecran.fil().ouverture(); }));

    EXPECT_TRUE(ecran.envoyer());
    EXPECT_FALSE(ecran.envoyer());
    EXPECT_TRUE(ecran.saisie().isEmpty());
    EXPECT_TRUE(ecran.pieces().pieces().isEmpty());
    ASSERT_TRUE(attendreRequetes("/api/assistant/chat", 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return !ecran.fil().envoi(); }));
    laisserTourner(100);
    EXPECT_EQ(nombre("/api/assistant/chat"), 1);

    // Une nouvelle apparition ne repose rien dans le composeur vidé.
    ecran.paraitre();
    EXPECT_TRUE(ecran.saisie().isEmpty());
    EXPECT_TRUE(ecran.pieces().pieces().isEmpty());
    // Rien à envoyer : rien ne part.
    EXPECT_FALSE(ecran.envoyer());
}

// Ce que la session laisse pour le prochain écran : la recette d'un fil neuf,
// le brouillon d'une conversation donnée, le message qu'un fil neuf envoie.
TEST_F(BancSession, EcranDeDiscussionPrendCeQueLaSessionLuiALaisse) {
    connecter();
    const RecetteEnAttente recette{u"r1"_qs, u"Compte rendu"_qs, false};
    const QString jeton = u"[[kb:_recette:r1]] "_qs;
    const struct {
        const char* nom;
        std::optional<QString> conversation;
        std::optional<QString> question;
        QString saisie;       // attendue après l'apparition
        bool recettePrise;
    } cas[] = {
        {"fil neuf", std::nullopt, std::nullopt, jeton, true},
        {"fil neuf avec une question", std::nullopt, u"Résume"_qs, jeton + u"Résume"_qs, true},
        {"sa propre recette l'emporte", std::nullopt, u"[[kb:_recette:r0]] Résume"_qs,
         u"[[kb:_recette:r0]] Résume"_qs, true},
        {"conversation existante", u"c9"_qs, std::nullopt, QString(), false},
    };
    for (const auto& c : cas) {
        session->definirRecetteADeposer(recette);
        EcranDeDiscussion ecran(*session, c.conversation, std::nullopt, c.question, {});
        ecran.paraitre();
        EXPECT_EQ(ecran.saisie(), c.saisie) << c.nom;
        EXPECT_EQ(!session->recetteADeposer().has_value(), c.recettePrise) << c.nom;
        EXPECT_EQ(ecran.fil().recettesConnues().contains(u"r1"_qs), c.recettePrise) << c.nom;
        EXPECT_EQ(ecran.titresCitations().value(u"_recette:r1"_qs),
                  c.recettePrise ? RecetteAttente::titreDePastille(recette.libelle) : QString())
            << c.nom;
        session->definirRecetteADeposer(std::nullopt);
        laisserTourner(50);
    }

    // Le brouillon de sa conversation seulement ; celui d'une autre reste à la session.
    session->definirBrouillonADeposer(Session::Brouillon{u"c2"_qs, u"Pour l'autre"_qs});
    {
        EcranDeDiscussion autre(*session, u"c1"_qs, std::nullopt, std::nullopt, {});
        autre.paraitre();
        EXPECT_TRUE(autre.saisie().isEmpty());
        EXPECT_FALSE(autre.focusComposeur());
        ASSERT_TRUE(session->brouillonADeposer().has_value());
        EcranDeDiscussion sienne(*session, u"c2"_qs, std::nullopt, std::nullopt, {});
        sienne.paraitre();
        EXPECT_EQ(sienne.saisie(), u"Pour l'autre"_qs);
        EXPECT_TRUE(sienne.focusComposeur());
        EXPECT_FALSE(session->brouillonADeposer().has_value());
        laisserTourner(50);
    }

    // Le message d'un fil neuf : offert une fois le fil ouvert, pris une fois ; le composeur n'a pas le focus.
    session->definirMessageAEnvoyer(u"Bonjour"_qs);
    EcranDeDiscussion neuf(*session, std::nullopt, std::nullopt, std::nullopt, {});
    int offerts = 0;
    QObject::connect(&neuf, &EcranDeDiscussion::messageAEnvoyer, [&] { ++offerts; });
    neuf.paraitre();
    EXPECT_FALSE(session->messageAEnvoyer().has_value());
    EXPECT_FALSE(neuf.focusComposeur());
    ASSERT_TRUE(Tests::attendreQue([&] { return offerts == 1; }));
    EXPECT_FALSE(neuf.fil().ouverture());
    EXPECT_EQ(neuf.prendreLeMessage(), std::optional(u"Bonjour"_qs));
    EXPECT_EQ(neuf.prendreLeMessage(), std::nullopt);
    // Sans message, le fil neuf donne le focus au composeur.
    EcranDeDiscussion vide(*session, std::nullopt, std::nullopt, std::nullopt, {});
    vide.paraitre();
    EXPECT_TRUE(vide.focusComposeur());
    laisserTourner(50);
}
