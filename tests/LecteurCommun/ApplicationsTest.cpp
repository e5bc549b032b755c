/*
 * Checks how an application identifier or a meeting host resolves to a catalogue entry, then which
 * rule sets that entry may use. The second test decodes a small JSON rule document and combines it
 * with the entries found, at three access levels.
 */
#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/MoteurDeLecture.h"

#include <gtest/gtest.h>

using namespace Lecteur;
namespace A = ApplicationsLisibles;

TEST(ApplicationsLisibles, recherchesParIdentifiantEtParHote) {
    EXPECT_EQ(A::application(QStringLiteral("com.google.Chrome"))->cle, QStringLiteral("chrome"));
    EXPECT_EQ(A::application(QStringLiteral("google-chrome"))->cle, QStringLiteral("chrome"));
    // Identifiers are compared with their case, unlike hosts, which are also found in capitals.
    EXPECT_FALSE(A::application(QStringLiteral("com.google.chrome")));
    EXPECT_FALSE(A::application(QString()));
    EXPECT_EQ(A::visio(QStringLiteral("MEET.GOOGLE.COM"))->famille, QStringLiteral("meet"));
    EXPECT_EQ(A::visio(QStringLiteral("teams.live.com"))->famille, QStringLiteral("teams"));
    // A host must match whole: an extra subdomain or a port is enough to miss.
    for (const char* h : {"", "x.meet.google.com", "meet.google.com:443", "exemple.fr"})
        EXPECT_FALSE(A::visio(QString::fromLatin1(h))) << h;
    // The order of first appearance is kept and identifiers come back as given; empty, unknown and
    // repeated ones drop out, so five entries give two.
    EXPECT_EQ(A::lisibles({"com.brave.Browser", "", "org.inconnu", "Zoom", "com.brave.Browser"}),
              (QStringList{"com.brave.Browser", "Zoom"}));
}

TEST(ApplicationsLisibles, jeuxApplicablesSelonLeNiveau) {
    const auto regles = MoteurDeLecture::decoder(
        R"J({"version":1,"edition":"e","applications":[
        {"cle":"zoom","verifie":[],"beta":["zoom"],"retardMs":0,"tuiles":[{}],"nom":[]},
        {"cle":"meet-chromium","verifie":["chrome"],"retardMs":0,"tuiles":[{}],"nom":[]},
        {"cle":"meet-chromium","verifie":["brave"],"retardMs":0,"tuiles":[{}],"nom":[]}]})J",
        65536);
    ASSERT_TRUE(regles);
    const auto zoom = *A::application(QStringLiteral("Zoom"));
    const auto brave = *A::application(QStringLiteral("brave-browser"));
    const auto chrome = *A::application(QStringLiteral("google-chrome"));
    const auto cles = [&](const ApplicationLisible& a, NiveauDAcces n) {
        return A::jeuxApplicables(a, *regles, n).keys();
    };
    // Zoom is listed under beta only: nothing at aucun, its set at beta and at mesure.
    EXPECT_EQ(cles(zoom, NiveauDAcces::aucun), QStringList{});
    EXPECT_EQ(cles(zoom, NiveauDAcces::beta), QStringList{"zoom"});
    EXPECT_EQ(cles(zoom, NiveauDAcces::mesure), QStringList{"zoom"});
    // Seul le premier jeu d'une clé compte, même quand seul le second vérifie l'application.
    EXPECT_EQ(cles(brave, NiveauDAcces::aucun), QStringList{});
    EXPECT_EQ(cles(brave, NiveauDAcces::beta), QStringList{});
    // At mesure the first set opens although it names only chrome as verified and has no beta
    // list.
    EXPECT_EQ(cles(brave, NiveauDAcces::mesure), QStringList{"meet-chromium"});
    EXPECT_EQ(cles(chrome, NiveauDAcces::aucun), QStringList{"meet-chromium"});
    // Even the widest level yields nothing when the rules hold no set.
    EXPECT_TRUE(A::jeuxApplicables(chrome, ReglesDeLecture{1, "e", {}}, NiveauDAcces::mesure).isEmpty());
}
