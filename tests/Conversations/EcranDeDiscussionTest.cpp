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
    EXPECT_EQ(ecran.titre(), u"Nouvelle discussion"_qs);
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
