/*
 * Encodes session requests and replies to JSON and reads requests back, checking the exact text,
 * what makes a request unreadable and the size limit.
 */
#include "LecteurCommun/ProtocoleLecteur.h"

#include <gtest/gtest.h>

using namespace Lecteur;

TEST(Protocole, laDemandeDeSeance) {
    const DemandeSeance d{2, {"Zoom"}, std::nullopt, "beta", std::nullopt};
    // Empty optionals are left out of the text, not written as null, though reading accepts null
    // as absent.
    EXPECT_EQ(Json::encoder(d).toStdString(), R"J({"protocole":2,"applications":["Zoom"],"niveau":"beta"})J");
    EXPECT_EQ(Protocole::lireDemande(Json::encoder(d)), d);
    const auto avecNul = Protocole::lireDemande(R"J({"protocole":2,"applications":[],"niveau":"x","regles":null})J");
    ASSERT_TRUE(avecNul);
    EXPECT_FALSE(avecNul->regles);
    // Bytes that don't decode refuse the whole request; the field isn't just dropped.
    EXPECT_FALSE(Protocole::lireDemande(R"J({"protocole":2,"applications":[],"niveau":"beta","regles":"$$$"})J"));
    EXPECT_FALSE(Protocole::lireDemande(R"J({"protocole":2,"applications":[]})J"));
    const auto octets = Protocole::lireDemande(R"J({"protocole":2,"applications":[],"niveau":"beta","mots":"e30="})J");
    ASSERT_TRUE(octets);
    EXPECT_EQ(octets->mots->octets, QByteArray("{}"));
    DemandeSeance autre = *octets;
    // Equality looks at the raw bytes, so a space is enough to differ even where the JSON means
    // the same.
    autre.mots->octets = "{ }";
    EXPECT_NE(autre, *octets);
}

TEST(Protocole, laTailleDUneDemande) {
    const QByteArray base = R"J({"protocole":2,"applications":[],"niveau":"beta"})J";
    // Trailing blanks keep the JSON valid, so only the size can decide. The limit itself is still
    // accepted.
    const QByteArray juste = base + QByteArray(Protocole::MAX_DEMANDE - base.size(), ' ');
    EXPECT_TRUE(Protocole::lireDemande(juste));
    EXPECT_FALSE(Protocole::lireDemande(juste + ' '));
}

TEST(Protocole, lesReponses) {
    EXPECT_EQ(Protocole::reponse(ReponseSeance{true, {"zoom"}, "e1", std::nullopt}).toStdString(),
              R"J({"autorise":true,"lisibles":["zoom"],"edition":"e1"})J");
    EXPECT_EQ(Protocole::reponse(ReponseReleves{}).toStdString(), R"J({"releves":[]})J");
    EXPECT_EQ(Protocole::reponse(ReponseFermeture{{"chrome"}}).toStdString(), R"J({"rendus":["chrome"]})J");
}
