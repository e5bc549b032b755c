#include "Plateforme/Horloge.h"

#include <gtest/gtest.h>

#include <vector>

using Plateforme::HorlogeVirtuelle;

TEST(HorlogeVirtuelle, executeLesEcheancesDansLOrdreEtSeulementCellesAtteintes) {
    HorlogeVirtuelle h;
    QObject contexte;
    std::vector<int> vus;
    auto a = h.programmer(300, &contexte, [&] { vus.push_back(3); });
    auto b = h.programmer(100, &contexte, [&] { vus.push_back(1); });
    auto c = h.programmer(100, &contexte, [&] { vus.push_back(2); });
    h.avancer(150);
    EXPECT_EQ(vus, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.monotoneMs(), 150);
    h.avancer(150);
    EXPECT_EQ(vus, (std::vector<int>{1, 2, 3}));
}

TEST(HorlogeVirtuelle, uneEcheanceDetruiteOuSansContexteNeSeDeclenchePas) {
    HorlogeVirtuelle h;
    bool declenchee = false;
    auto contexte = std::make_unique<QObject>();
    auto annulee = h.programmer(10, contexte.get(), [&] { declenchee = true; });
    annulee.reset();
    auto orpheline = h.programmer(10, contexte.get(), [&] { declenchee = true; });
    contexte.reset();
    h.avancer(20);
    EXPECT_FALSE(declenchee);
    EXPECT_EQ(h.enAttente(), 0);
}

TEST(HorlogeVirtuelle, uneEcheanceProgrammeeParUneAutreSExecuteDansLeMemePas) {
    HorlogeVirtuelle h;
    QObject contexte;
    std::unique_ptr<Plateforme::Echeance> seconde;
    QDateTime vue;
    auto premiere =
        h.programmer(10, &contexte, [&] { seconde = h.programmer(5, &contexte, [&] { vue = h.maintenant(); }); });
    const QDateTime depart = h.maintenant();
    h.avancer(100);
    EXPECT_EQ(depart.msecsTo(vue), 15);
}
