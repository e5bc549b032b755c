/*
 * Checks the ring that carries audio blocks from one producer to one consumer. The producer copies
 * the samples into a store of frames and adds a header per block; the consumer empties the
 * published packets in order and so frees their room. The two sides meet under a lock that the
 * producer never waits for: what it cannot publish stays private until a later write. A block that
 * does not fit is lost and counted, and the next one accepted carries the mark apresPerte.
 */
#include "Core/Captation/AnneauAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Captation::AnneauAudio;
using Plateforme::ListeTampons;
using Plateforme::TamponAudio;

namespace {

// Un bloc d'un tampon entrelacé dont l'échantillon de la trame j, canal k vaut
// base + j × 10 + k.
struct Bloc {
    // The buffer points into this vector, so a Bloc must outlive any list taken from it and should
    // not be copied: the copy would still point at the first one's samples.
    std::vector<float> donnees;
    TamponAudio tampon;
    Bloc(std::int64_t trames, std::uint32_t canaux, float base = 0) : donnees(std::size_t(trames * canaux)) {
        // With base 5000, frame 3 of channel 1 holds 5000 + 30 + 1 = 5031, so a sample out of
        // place shows at once.
        for (std::int64_t j = 0; j < trames; ++j)
            for (std::uint32_t k = 0; k < canaux; ++k)
                donnees[std::size_t(j * canaux + k)] = base + float(j * 10 + k);
        // The size is in bytes, four per float: 480 frames of 2 channels are 960 samples, or 3840
        // bytes.
        tampon = TamponAudio{canaux, std::uint32_t(donnees.size() * 4), donnees.data()};
    }
    ListeTampons liste() const { return ListeTampons{1, &tampon}; }
};

// The block is destroyed on return, so whatever is read later must have been copied into the ring.
void ecrire(AnneauAudio& a, std::int64_t trames, std::uint64_t hote = 0) {
    Bloc b(trames, std::uint32_t(a.canaux()));
    a.producteur().ecrire(b.liste(), trames, hote, double(hote));
}

// A packet only views the samples inside the store, and that room can be written again once
// emptied. Values to be compared later are therefore copied during the callback; the packets
// returned are good for their headers.
std::vector<AnneauAudio::Paquet> vider(AnneauAudio& a, std::vector<std::vector<float>>* echantillons = nullptr) {
    std::vector<AnneauAudio::Paquet> vus;
    a.vider([&](const AnneauAudio::Paquet& p) {
        vus.push_back(p);
        if (echantillons)
            echantillons->emplace_back(p.echantillons.begin(), p.echantillons.end());
    });
    return vus;
}

}  // namespace

TEST(AnneauAudio, lesPaquetsSeSuiventDansLeMagasinEtGardentLeurEnTete) {
    AnneauAudio a(2, 96000, 1024);
    Bloc b1(480, 2, 0), b2(480, 2, 5000);
    a.producteur().ecrire(b1.liste(), 480, 111, 1.5);
    a.producteur().ecrire(b2.liste(), 480, 222, 481.5);
    std::vector<std::vector<float>> echantillons;
    const auto vus = vider(a, &echantillons);
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_EQ(vus[0].debut, 0);
    // The start is a running count of frames: the second block begins where the 480 frames of the
    // first end.
    EXPECT_EQ(vus[1].debut, 480);
    EXPECT_EQ(vus[1].hote, 222u);
    EXPECT_EQ(vus[1].echantillon, 481.5);
    EXPECT_EQ(vus[1].trames, 480);
    EXPECT_FALSE(vus[0].apresPerte);
    EXPECT_EQ(echantillons[0], b1.donnees);
    EXPECT_EQ(echantillons[1], b2.donnees);
    EXPECT_TRUE(vider(a).empty());
}

TEST(AnneauAudio, unBlocQuiDepasseraitLaFinDuMagasinRepartAuDebutSiLeConsommateurALibere) {
    // The second block would run from 900 to 1100 in a store of 1000, and the front is still
    // taken. Once freed, the writer skips to 1000, which is slot 0 again.
    AnneauAudio a(1, 1000, 16);
    ecrire(a, 900);
    // Le consommateur n'a rien libéré : les 200 trames ne tiennent pas.
    ecrire(a, 200);
    EXPECT_EQ(a.debordementsPublies(), 1);
    const auto premiers = vider(a);
    ASSERT_EQ(premiers.size(), 1u);
    // The first block starts at slot 0, so its address serves as the reference for the wrapped
    // one.
    const float* base = premiers[0].echantillons.data();
    ecrire(a, 200);
    const auto vus = vider(a);
    ASSERT_EQ(vus.size(), 1u);
    EXPECT_EQ(vus[0].debut, 1000);
    EXPECT_TRUE(vus[0].apresPerte);
    // À l'emplacement 0 : les trames 900 à 999 restent inutilisées.
    EXPECT_EQ(vus[0].echantillons.data(), base);
    // Vider un anneau vide ne rend pas au producteur la place déjà libérée.
    EXPECT_TRUE(vider(a).empty());
    // The wrapped block ended at 1200; 800 more reach exactly 2000, the end of the store, so this
    // fits without another skip.
    ecrire(a, 800);
    EXPECT_EQ(vider(a).size(), 1u);
    EXPECT_EQ(a.debordementsPublies(), 1);
}

TEST(AnneauAudio, plusDEnTeteLibreFaitPerdreLeBlocEtMarqueSeulementLeSuivant) {
    // 1024 blocks of 10 frames use 10240 frames out of 96000: the headers run out long before the
    // store does.
    AnneauAudio a(1, 96000, 1024);
    for (int i = 0; i < 1024; ++i)
        ecrire(a, 10);
    ecrire(a, 10);
    EXPECT_EQ(a.debordementsPublies(), 1);
    EXPECT_EQ(vider(a).size(), 1024u);
    ecrire(a, 10, 1);
    ecrire(a, 10, 2);
    const auto vus = vider(a);
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_TRUE(vus[0].apresPerte);
    EXPECT_FALSE(vus[1].apresPerte);
}

TEST(AnneauAudio, unBlocPlusLongQueLeMagasinEstToujoursPerdu) {
    // The limit is inclusive: 101 frames can never fit, even in an empty ring, while 100 fill it
    // exactly.
    AnneauAudio a(1, 100, 8);
    ecrire(a, 101);
    EXPECT_EQ(a.debordementsPublies(), 1);
    EXPECT_TRUE(vider(a).empty());
    ecrire(a, 100);
    EXPECT_EQ(vider(a).size(), 1u);
}

TEST(AnneauAudio, lesTamponsRemplissentLesCanauxDansLOrdre) {
    struct Cas {
        const char* nom;
        std::int64_t canauxAnneau;
        std::vector<TamponAudio> tampons;
        std::vector<float> attendu;  // 2 trames × canaux de l'anneau
    };
    const float gauche[2] = {1, 2}, droite[2] = {3, 4}, stereo[4] = {1, 2, 3, 4}, court[1] = {7};
    // Sizes are in bytes, so 8 is two samples of one channel. In the mono case, the frames (1,2)
    // and (3,4) keep only their first channel: 1, 3. In the last case, the plane takes channel 0
    // and the stereo buffer gives its first channel to channel 1: frames (1,1) and (2,3).
    const std::vector<Cas> cas = {
        {"deux plans d'un canal", 2, {{1, 8, gauche}, {1, 8, droite}}, {1, 3, 2, 4}},
        {"stéréo dans un anneau mono", 1, {{2, 16, stereo}}, {1, 3}},
        {"plan sans données", 2, {{1, 8, gauche}, {1, 8, nullptr}}, {1, 0, 2, 0}},
        {"tampon plus court que le bloc", 1, {{1, 4, court}}, {7, 0}},
        {"canaux qu'aucun tampon n'atteint", 3, {{1, 8, gauche}}, {1, 0, 0, 2, 0, 0}},
        // Un tampon aux canaux de l'anneau, après un premier : il ne remplit que ce qui reste.
        {"un plan puis un stéréo", 2, {{1, 8, gauche}, {2, 16, stereo}}, {1, 1, 2, 3}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Un magasin de 2 trames : le bloc essayé recouvre un premier bloc non
        // nul, si bien que les zéros attendus sont bien écrits.
        AnneauAudio a(c.canauxAnneau, 2, 8);
        std::vector<float> plein(std::size_t(2 * c.canauxAnneau), 99.0f);
        const TamponAudio t{std::uint32_t(c.canauxAnneau), std::uint32_t(plein.size() * 4), plein.data()};
        a.producteur().ecrire(ListeTampons{1, &t}, 2, 0, 0);
        // Without this the store would still be full and the block under test would be lost.
        vider(a);
        a.producteur().ecrire(ListeTampons{std::uint32_t(c.tampons.size()), c.tampons.data()}, 2, 0, 0);
        std::vector<std::vector<float>> echantillons;
        vider(a, &echantillons);
        ASSERT_EQ(echantillons.size(), 1u);
        EXPECT_EQ(echantillons[0], c.attendu);
    }
}

// Such lists are skipped before any write: they give no packet and do not count as a loss.
TEST(AnneauAudio, leRappelDEntreeIgnoreUneListeVideOuSansCanal) {
    AnneauAudio a(1, 100, 8);
    const float x[4] = {1, 2, 3, 4};
    const TamponAudio sansCanal{0, 16, x};
    Plateforme::BlocCapture vide;
    a.producteur().surBloc(vide);
    Plateforme::BlocCapture muet;
    muet.tampons = ListeTampons{1, &sansCanal};
    a.producteur().rappel()(muet);
    EXPECT_TRUE(vider(a).empty());
    EXPECT_EQ(a.debordementsPublies(), 0);

    // Le nombre de trames vient du premier tampon.
    const TamponAudio mono{1, 16, x};
    // 16 bytes of one-channel floats make 4 frames.
    Plateforme::BlocCapture bon;
    bon.tampons = ListeTampons{1, &mono};
    bon.hote = 42;
    a.producteur().rappel()(bon);
    const auto vus = vider(a);
    ASSERT_EQ(vus.size(), 1u);
    EXPECT_EQ(vus[0].trames, 4);
    EXPECT_EQ(vus[0].hote, 42u);
}

TEST(AnneauAudio, unVerrouPrisNeBloqueJamaisLeProducteur) {
    AnneauAudio a(1, 100, 8);
    ecrire(a, 60);
    // The lock is held by this same thread, so a producer that waited for it would hang the test
    // here. It holds 60 frames, then 90 with the next block; 30 more would pass 100.
    a.verrou().prendre();
    // Tient d'après les dernières positions connues : écrit, publié plus tard.
    ecrire(a, 30, 7);
    // Ne tient pas (90 trames non libérées) : perdu, sans attendre le verrou.
    ecrire(a, 30, 8);
    a.verrou().rendre();
    EXPECT_EQ(a.debordementsPublies(), 0);  // rien n'a encore pu être publié
    std::vector<AnneauAudio::Paquet> vus = vider(a);
    EXPECT_EQ(vus.size(), 1u);  // seul le premier a été publié
    ecrire(a, 5, 9);            // publie ce qui était resté privé
    vus = vider(a);
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_EQ(vus[0].hote, 7u);
    EXPECT_EQ(vus[1].hote, 9u);
    // The mark falls on block 9 because block 8 was lost just before it; block 7 was written
    // earlier and stays unmarked.
    EXPECT_TRUE(vus[1].apresPerte);
    EXPECT_EQ(a.debordementsPublies(), 1);
}

TEST(AnneauAudio, unProducteurEtUnConsommateurConcurrentsNePerdentNiNeMelangentRien) {
    // The store holds 50 blocks of 96 frames, fewer than the 64 headers, so the producer wraps
    // often. Losses are allowed here as long as they are counted.
    AnneauAudio a(2, 4800, 64);
    constexpr int blocs = 20000;
    std::atomic<bool> fini{false};
    std::thread producteur([&] {
        std::vector<float> donnees(2 * 96);
        for (int i = 0; i < blocs; ++i) {
            // One block carries one value, its own number, so a packet overwritten while being
            // read would show mixed values. Floats hold whole numbers up to 20000 exactly.
            for (std::size_t k = 0; k < donnees.size(); ++k)
                donnees[k] = float(i);
            const TamponAudio t{2, std::uint32_t(donnees.size() * 4), donnees.data()};
            a.producteur().ecrire(ListeTampons{1, &t}, 96, std::uint64_t(i), 0);
        }
        fini = true;
    });
    // Starting at -1 lets block 0 pass the strict order check.
    std::int64_t recus = 0, dernier = -1;
    bool enOrdre = true, intacts = true;
    auto traiter = [&](const AnneauAudio::Paquet& p) {
        enOrdre = enOrdre && std::int64_t(p.hote) > dernier;
        dernier = std::int64_t(p.hote);
        for (float v : p.echantillons)
            intacts = intacts && v == float(p.hote);
        ++recus;
    };
    while (!fini)
        a.vider(traiter);
    // Only after the join may this thread write, since the ring has a single producer. Packets
    // left when the loop stopped are taken by the last emptying below.
    producteur.join();
    // Un dernier bloc, seul, publie ce qui était resté privé.
    ecrire(a, 1, std::uint64_t(blocs));
    bool sentinelle = false;
    a.vider([&](const AnneauAudio::Paquet& p) {
        if (p.hote < std::uint64_t(blocs))
            traiter(p);
        else
            sentinelle = true;
    });
    EXPECT_TRUE(enOrdre);
    EXPECT_TRUE(intacts);
    // Chaque bloc est arrivé ou a été compté perdu.
    EXPECT_EQ(recus + a.debordementsPublies(), blocs + (sentinelle ? 0 : 1));
    EXPECT_GT(recus, 0);
}

TEST(AnneauAudio, lesTaillesNonPositivesDeviennentUn) {
    AnneauAudio a(0, -5, 0);
    EXPECT_EQ(a.canaux(), 1);
    EXPECT_EQ(a.capaciteTrames(), 1);
    EXPECT_EQ(a.capacitePaquets(), 1);
    ecrire(a, 1);
    EXPECT_EQ(vider(a).size(), 1u);
}

TEST(AnneauAudio, unAnneauGardeDeuxFoisNeFigureQuUneFoisParmiLesOrphelins) {
    // The list of orphans belongs to the process and keeps what it is given, so the count is
    // compared with its value on entry.
    const std::size_t avant = AnneauAudio::nombreOrphelins();
    auto anneau = std::make_shared<AnneauAudio>(1, 10, 1);
    std::weak_ptr<AnneauAudio> temoin = anneau;
    AnneauAudio::garderPourToujours(anneau);
    AnneauAudio::garderPourToujours(anneau);
    // This drops the test's only strong reference; if the weak one has not expired, the orphan
    // list is what keeps the ring alive.
    anneau.reset();
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), avant + 1);
    EXPECT_FALSE(temoin.expired());
}

TEST(AnneauAudio, marquerFermeSeVoitSousLeVerrou) {
    AnneauAudio a(1, 10, 1);
    EXPECT_FALSE(a.ferme());
    a.marquerFerme();
    EXPECT_TRUE(a.ferme());
}
