// L'anneau du message atteint : montré d'un coup, effacé en fondu de 0,7 s
// à la fin du surlignage, ou d'un coup quand le mouvement est réduit ; un
// nouveau message atteint pendant le fondu le rend entier.

#include "Core/Session/Session.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QVariantAnimation>

namespace {

// Fixture on BancSession, whose serveur, session, idCompte and horloge it uses.
class AnneauDuMessageTest : public BancSession {
public:
    // Deposits c1 with messages m0 to m5, user on even indices and assistant on odd ones. The two
    // targets, m2 and m4, are thus user messages with neighbours on both sides.
    void deposer() {
        using J = nlohmann::ordered_json;
        J messages = J::array();
        for (int i = 0; i < 6; ++i)
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", i % 2 == 0 ? "user" : "assistant"},
                                {"content", "Message " + std::to_string(i)},
                                {"files", J::array()},
                                {"position", i}});
        serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                                {"proprietaire", idCompte},
                                                {"title", "Fil"},
                                                {"updatedAt", "2026-01-01T10:00:00Z"},
                                                {"origin", "assistant"},
                                                {"messages", messages},
                                                {"enAttente", J::array()}})
                                                 .dump());
    }
    void TearDown() override {
        // The setting is static in Theme and outlives the view. Resetting it here also covers an
        // ASSERT that leaves the test during the reduced pass.
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
};

}  // namespace

TEST_F(AnneauDuMessageTest, effaceEnFonduSaufMouvementReduit) {
    connecter();
    deposer();
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "mouvement normal");
        Theme::definirMouvementReduit(reduit);
        // fil and saisie are declared before vue, which receives their addresses, so they are
        // destroyed after it at the end of each pass.
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
        vue.resize(720, 420);
        vue.show();
        attendre(fil.ouvrirLeFil(session.get()));
        laisserTourner();
        auto* fondu = vue.anneau()->findChild<QVariantAnimation*>(u"fondu"_qs);
        ASSERT_NE(fondu, nullptr);
        vue.ancrage()->atteindre(u"m2"_qs);
        ASSERT_TRUE(vue.anneau()->isVisible());
        // The ring has to be there at full strength on arrival: a running animation here would
        // mean that it fades in.
        EXPECT_NE(fondu->state(), QAbstractAnimation::Running);
        // Moves the test clock to the end of the highlight instead of waiting for it. The fade is
        // a Qt animation and runs in real time.
        horloge.avancer(AncrageDuFil::dureeDuSurlignage);
        ASSERT_FALSE(vue.ancrage()->surligne());
        if (reduit) {
            EXPECT_FALSE(vue.anneau()->isVisible());
            EXPECT_NE(fondu->state(), QAbstractAnimation::Running);
            // With reduced motion there is no fade to inspect or interrupt, so the pass ends here.
            continue;
        }
        // Encore montré, il s'efface de l'opaque au transparent.
        EXPECT_TRUE(vue.anneau()->isVisible());
        EXPECT_EQ(fondu->state(), QAbstractAnimation::Running);
        EXPECT_EQ(fondu->duration(), DiscussionVue::fonduDeLAnneau);
        EXPECT_EQ(fondu->startValue().toDouble(), 1.0);
        EXPECT_EQ(fondu->endValue().toDouble(), 0.0);
        EXPECT_EQ(fondu->easingCurve().type(), QEasingCurve::OutCubic);

        // Un autre message atteint pendant le fondu : l'anneau revient entier autour de lui.
        vue.ancrage()->atteindre(u"m4"_qs);
        EXPECT_NE(fondu->state(), QAbstractAnimation::Running);
        EXPECT_TRUE(vue.anneau()->isVisible());
        // The ring extends 10 pixels beyond the row on each side: a row at (20, 100) sized 600 by
        // 60 gives a ring at (10, 90) sized 620 by 80.
        EXPECT_EQ(vue.anneau()->geometry(), vue.rangee(u"m4"_qs)->geometry().adjusted(-10, -10, 10, 10));
        horloge.avancer(AncrageDuFil::dureeDuSurlignage);
        // The second highlight has ended as well; this time the fade runs to its end, which must
        // hide the ring and not just leave it transparent.
        ASSERT_TRUE(Tests::attendreQue([&] { return !vue.anneau()->isVisible(); }, 5000));
    }
}
