// Les premières pages des transcriptions s'oublient avec le contexte de la
// session : au changement d'espace comme à la déconnexion.
#include "Core/Session/Session.h"
#include "UI/BarreBasseNote/PremieresPages.h"
#include "tests/Session/BancSession.h"

#include <gtest/gtest.h>

using BarreBasseNote::PremieresPagesDeTranscription;

TEST_F(BancSession, lesPremieresPagesDesTranscriptionsSOublientAvecLEspace) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    connecter();
    TranscriptionServie page;
    page.intervenants = 2;
    PremieresPagesDeTranscription::poser(u"n1|80||0"_qs, page);
    ASSERT_EQ(PremieresPagesDeTranscription::taille(), 1);
    attendre(session->basculerEspace(u"o2"_qs));
    EXPECT_EQ(PremieresPagesDeTranscription::taille(), 0);
    EXPECT_FALSE(PremieresPagesDeTranscription::lire(u"n1|80||0"_qs));

    PremieresPagesDeTranscription::poser(u"n2|10||1"_qs, page);
    attendre(session->deconnexion());
    EXPECT_EQ(PremieresPagesDeTranscription::taille(), 0);
}
