// La durée d'une réunion montrée partout : le compte du service, une séance
// déposée d'ici qu'il ne compte pas encore, la séance en cours ; et son texte
// aux passages de la minute et de l'heure.

#include "Core/NoteBarre/Bulles.h"
#include "Core/NoteBarre/DureeDeReunion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NoteBarre;

TEST(DureeDeReunion, leCompteConnuPrendLeDepotTantQueLeServiceNeLaPasCompte) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        const char* cas;
        CompteDeReunion servi;
        std::optional<CompteDeReunion> depose;
        CompteDeReunion attendu;
    } cas[] = {
        {"rien de déposé d'ici", {36, 1}, std::nullopt, {36, 1}},
        {"une première séance déposée, pas encore traitée", {0, 0}, CompteDeReunion{36, 1}, {36, 1}},
        {"la reprise déposée, le service encore à une séance", {36, 1}, CompteDeReunion{74, 2}, {74, 2}},
        {"le service l'a comptée : son compte fait foi", {74.4, 2}, CompteDeReunion{74, 2}, {74.4, 2}},
        {"le service en compte plus (une autre machine)", {120, 3}, CompteDeReunion{74, 2}, {120, 3}},
        {"une durée servie illisible compte pour zéro", {nan, 1}, std::nullopt, {0, 1}},
        {"une durée négative aussi", {-5, -1}, std::nullopt, {0, 0}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(compteConnu(c.servi, c.depose), c.attendu) << c.cas;
}

TEST(DureeDeReunion, chaqueSeanceDeposeeSAjouteAuCompte) {
    // Trois séances de 36, 38 et 10 s, chacune sur le compte connu à son arrêt.
    CompteDeReunion compte;
    for (const double seance : {36.0, 38.0, 10.0})
        compte = apresLaSeance(compteConnu({0, 0}, compte), seance);
    EXPECT_EQ(compte, (CompteDeReunion{84, 3}));
    // Une séance sans durée lisible reste une séance.
    EXPECT_EQ(apresLaSeance({84, 3}, std::nan("")), (CompteDeReunion{84, 4}));
}

TEST(DureeDeReunion, enDirectLaSeanceSAjouteAuxPrecedentes) {
    struct {
        CompteDeReunion connu;
        double seance;
        const char* minuteurAttendu;
    } cas[] = {
        {{36, 1}, 31, "01:07"},
        {{0, 0}, 59.9, "00:59"},
        {{0, 0}, 60, "01:00"},
        {{3590, 2}, 9.9, "59:59"},
        {{3590, 2}, 10, "1:00:00"},
        {{3599, 1}, -2, "59:59"},
        {{3600, 1}, std::nan(""), "1:00:00"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(minuteur(dureeEnDirect(c.connu, c.seance)).toStdString(), c.minuteurAttendu)
            << c.connu.duree << " + " << c.seance;
}
