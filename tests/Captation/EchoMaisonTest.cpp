#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/HistoriqueEux.h"
#include "Core/Captation/MemoireCouplage.h"
#include "Core/Defauts.h"
#include "Plateforme/Horloge.h"

#include "SignauxEcho.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <map>

using namespace Captation;

namespace {

// Une mémoire en mémoire : ce qu'on lui a écrit, et ce qu'elle rend.
class MemoireEssai final : public MemoireCouplage {
public:
    std::optional<CouplageMemorise> lire(const CoupleAppareils& couple) override {
        const auto it = contenu.find(couple.micro + "|" + couple.sortie);
        return it == contenu.end() ? std::nullopt : std::optional(it->second);
    }
    void ecrire(const CoupleAppareils& couple, const CouplageMemorise& c) override {
        ecritures.push_back({couple, c});
        contenu[couple.micro + "|" + couple.sortie] = c;
    }
    std::map<QString, CouplageMemorise> contenu;
    std::vector<std::pair<CoupleAppareils, CouplageMemorise>> ecritures;
};

const CoupleAppareils kPaireA{"micro-a", "sortie-a"};
const CoupleAppareils kPaireB{"micro-b", "sortie-b"};

ContexteEcho contexteAvec(std::optional<CoupleAppareils> couple, EchoApriori apriori = EchoApriori::probable,
                          PlageDelai plage = {-0.05, 0.25}) {
    ContexteEcho c;
    c.apriori = apriori;
    c.plage = plage;
    c.couple = std::move(couple);
    return c;
}

// Mène l'étage sur deux voies entières, bloc par bloc, depuis `instant`.
std::vector<float> mener(EchoMaison& e, const std::vector<float>& moi, const std::vector<float>* eux,
                         double instant = 0, const std::function<bool(EchoMaison&)>& arret = {}) {
    std::vector<float> sortie = moi;
    for (std::size_t i = 0; i + 160 <= moi.size(); i += 160) {
        std::optional<std::span<const float>> bloc;
        if (eux)
            bloc = std::span(*eux).subspan(i, 160);
        e.traiterBloc(std::span(sortie).subspan(i, 160), bloc, instant + i / 16000.0);
        if (arret && arret(e)) {
            sortie.resize(i + 160);
            break;
        }
    }
    return sortie;
}

// ---------------------------------------------------------------- historique

TEST(HistoriqueEux, BlocReluAuRetard) {
    HistoriqueEux h(3 * 160 + 48000, 160);
    std::vector<float> bloc(160);
    for (int k = 0; k < 40; ++k) {
        for (int i = 0; i < 160; ++i)
            bloc[i] = static_cast<float>(k * 160 + i);  // la valeur est l'indice absolu
        h.ecrire(bloc);
    }
    std::vector<float> lu(160);
    h.lire(1920, lu);  // 0,12 s
    EXPECT_EQ(lu.front(), 6400 - 1920 - 160);
    EXPECT_EQ(lu.back(), 6400 - 1920 - 1);
    h.lire(-5, lu);  // un retard négatif compte pour 0
    EXPECT_EQ(lu.front(), 6400 - 160);
    h.lire(6400, lu);  // avant le premier échantillon : des zéros
    EXPECT_EQ(lu.front(), 0.0f);
    EXPECT_EQ(lu.back(), 0.0f);
    h.lire(6300, lu);  // à cheval
    EXPECT_EQ(lu[59], 0.0f);
    EXPECT_EQ(lu[60], 0.0f);
    EXPECT_EQ(lu[61], 1.0f);
}

TEST(HistoriqueEux, AgranditEnGardantLesDerniers) {
    HistoriqueEux h(800, 160);
    std::vector<float> bloc(160);
    for (int k = 0; k < 10; ++k) {  // 1600 échantillons, l'anneau n'en garde que 800
        for (int i = 0; i < 160; ++i)
            bloc[i] = static_cast<float>(k * 160 + i);
        h.ecrire(bloc);
    }
    std::vector<float> lu(160);
    h.lire(1000, lu);  // borné à capacité − pas
    EXPECT_EQ(lu.front(), 800.0f);
    h.agrandir(3 * 160 + 64000);
    EXPECT_EQ(h.capacite(), 3 * 160 + 64000);
    EXPECT_EQ(h.total(), 800);
    h.lire(0, lu);
    EXPECT_EQ(lu.front(), 1440.0f);
    h.lire(640, lu);
    EXPECT_EQ(lu.front(), 800.0f);
    h.lire(641, lu);
    EXPECT_EQ(lu.front(), 0.0f);
    h.agrandir(100);  // ne rétrécit jamais
    EXPECT_EQ(h.capacite(), 3 * 160 + 64000);
}

// ---------------------------------------------------------------- étage

TEST(EchoMaison, SansLesAutresLeMicroPasseEtLeBlocEstNote) {
    auto memoire = std::make_shared<MemoireEssai>();
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    EXPECT_EQ(e.pas(), 160);
    const auto moi = Essais::bruit(5 * 16000, 1);
    const auto sortie = mener(e, moi, nullptr);
    for (std::size_t i = 160; i < moi.size(); ++i)
        ASSERT_EQ(sortie[i], moi[i - 160]);
    EXPECT_EQ(e.historique().total(), 5 * 16000);
    std::vector<float> lu(160);
    e.historique().lire(0, lu);
    EXPECT_EQ(lu, std::vector<float>(160, 0.0f));
    EXPECT_EQ(e.etatPublie(), EtatCouplage::inconnu());
    EXPECT_EQ(e.partDernierPas(), 0.0f);
    // Aucun bloc mesuré par une porte amorcée : pas de preuve.
    EXPECT_FALSE(e.partDEcho(1, 2));
    EXPECT_TRUE(memoire->ecritures.empty());
}

// Le son des autres revient dans le micro à 100 ms : l'étage trouve le
// couplage, le retient, puis retire l'écho.
TEST(EchoMaison, TrouveLeCouplageEtRetireLEcho) {
    auto memoire = std::make_shared<MemoireEssai>();
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    const std::size_t n = 8 * 16000;
    const auto eux = Essais::salves(n, 2);
    const auto moi = Essais::retarde(eux, 1600, 0.3f);
    float partMax = 0;
    const auto sortie = mener(e, moi, &eux, 0, [&](EchoMaison& m) {
        partMax = std::max(partMax, m.partDernierPas());
        return false;
    });

    const auto etat = e.etatPublie();
    ASSERT_TRUE(etat.estPresent()) << etat.nom();
    EXPECT_TRUE(etat.stable());
    EXPECT_NEAR(etat.delai(), 0.1, 0.001);
    // Mémorisé dès le premier bloc stable, puis toutes les 10 s seulement.
    ASSERT_EQ(memoire->ecritures.size(), 1u);
    EXPECT_EQ(memoire->ecritures[0].first, kPaireA);
    EXPECT_NEAR(memoire->ecritures[0].second.delai, 0.1, 0.001);

    const double baisse = Essais::niveauDB(std::span(sortie).subspan(5 * 16000, 3 * 16000)) -
                          Essais::niveauDB(std::span(moi).subspan(5 * 16000 - 160, 3 * 16000));
    EXPECT_LT(baisse, -15.0);
    const auto part = e.partDEcho(5, 7.9);
    ASSERT_TRUE(part);
    EXPECT_GT(*part, 0.8);
    EXPECT_GT(partMax, 0.8f);

    // Quitter la paire avec un couplage stable l'écrit encore.
    e.reinitialiser(contexteAvec(kPaireB));
    ASSERT_EQ(memoire->ecritures.size(), 2u);
    EXPECT_EQ(memoire->ecritures[1].first, kPaireA);
    EXPECT_EQ(memoire->ecritures[1].second.delai, etat.delai());
    e.reinitialiser(contexteAvec(kPaireA));
    EXPECT_EQ(e.etatTraitement(), etat);

    // Suspendu : l'estimateur n'est plus nourri et la porte laisse passer.
    e.setEstSuspendu(true);
    auto bloc = std::vector<float>(moi.begin(), moi.begin() + 160);
    e.traiterBloc(bloc, std::span(eux).subspan(0, 160), 8.0);
    EXPECT_EQ(e.partDernierPas(), 0.0f);
}

// L'écho d'une pièce (trajet direct à 100 ms, deux réflexions) sur un léger
// bruit du micro.
std::vector<float> echoDeLaPiece(const std::vector<float>& eux, std::size_t direct) {
    auto moi = Essais::retarde(eux, direct, 0.3f);
    Essais::ajouter(moi, Essais::retarde(eux, direct + 70, -0.1f));
    Essais::ajouter(moi, Essais::retarde(eux, direct + 230, 0.05f));
    Essais::ajouter(moi, Essais::bruit(eux.size(), 41, 0.0003f));
    return moi;
}

// Le couplage se conclut une seconde après que les autres ont commencé : le
// filtre neuf apprend d'abord cette seconde passée, et dès le premier bloc
// traité l'écho est retiré bien au-delà de ce que la porte seule peut faire.
TEST(EchoMaison, UnFiltreNeufApprendLaDerniereSecondeAvantDAgir) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    e.reinitialiser(contexteAvec(kPaireA));
    const std::size_t n = 6 * 16000;
    const auto eux = Essais::salves(n, 8);
    const auto moi = echoDeLaPiece(eux, 1600);
    std::vector<float> sortie = moi;
    std::optional<std::size_t> premier;
    for (std::size_t i = 0; i + 160 <= n; i += 160) {
        e.traiterBloc(std::span(sortie).subspan(i, 160), std::span(eux).subspan(i, 160), i / 16000.0);
        if (!premier && e.etatTraitement().estPresent() && e.etatTraitement().stable())
            premier = i;
    }
    ASSERT_TRUE(premier);
    ASSERT_TRUE(e.ancrageFiltre());
    EXPECT_NEAR(double(*e.ancrageFiltre()), 1600, 2);
    // La demi-seconde (une salve et un silence) qui suit le premier bloc
    // traité ; la sortie a un bloc de retard sur le micro.
    const double baisse = Essais::niveauDB(std::span(sortie).subspan(*premier + 160, 8000)) -
                          Essais::niveauDB(std::span(moi).subspan(*premier, 8000));
    EXPECT_LT(baisse, -40.0);
}

// Le couplage est connu (repris de la mémoire) et les autres commencent après
// un silence : 50 ms après l'arrivée de leur écho, et jusqu'à la fin, le micro
// nettoyé ne dépasse plus son bruit seul de 3 dB, quel que soit leur son.
TEST(EchoMaison, AuPremierDebutDesAutresLEchoPartEn50ms) {
    const std::size_t n = 3 * 16000, debut = 16000, direct = 1600;
    const struct {
        const char* nom;
        std::vector<float> son;
    } cas[] = {
        {"bruit", Essais::bruit(n, 11)},
        {"salves", Essais::salves(n, 12, 0.15, 0.05)},
        {"son tenu", Essais::sonTenu(n)},
    };
    for (const auto& c : cas) {
        auto memoire = std::make_shared<MemoireEssai>();
        memoire->contenu["micro-a|sortie-a"] = CouplageMemorise{0.1, 0.3f, 0.1f, QDateTime::currentDateTimeUtc()};
        EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
        e.reinitialiser(contexteAvec(kPaireA));
        auto eux = c.son;
        std::fill(eux.begin(), eux.begin() + long(debut), 0.0f);
        const auto moi = echoDeLaPiece(eux, direct);
        const auto sortie = mener(e, moi, &eux);
        // Le bruit seul du micro ; la sortie a un bloc de retard sur lui.
        const double plancher = Essais::niveauDB(Essais::bruit(n, 41, 0.0003f));
        double pire = -200;
        for (std::size_t i = debut + direct + 800; i + 160 + 800 <= n; i += 800)
            pire = std::max(pire, Essais::niveauDB(std::span(sortie).subspan(i + 160, 800)) - plancher);
        EXPECT_LT(pire, 3.0) << c.nom;
    }
}

// Les autres se taisent un moment sans bloc du tout, puis reprennent : le
// filtre rattrape les blocs qu'il n'a pas vus (des silences) et ne prédit pas,
// à la reprise, l'écho de ce qu'ils disaient avant.
TEST(EchoMaison, UnFiltreReprisRattrapeLesBlocsQuIlNAPasVus) {
    auto memoire = std::make_shared<MemoireEssai>();
    memoire->contenu["micro-a|sortie-a"] = CouplageMemorise{0.1, 0.3f, 0.1f, QDateTime::currentDateTimeUtc()};
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    const std::size_t n = 6 * 16000, coupure = 3 * 16000, reprise = coupure + 4000;
    auto eux = Essais::bruit(n, 10);
    std::fill(eux.begin() + long(coupure), eux.begin() + long(reprise), 0.0f);
    const auto moi = echoDeLaPiece(eux, 1600);
    std::vector<float> sortie = moi;
    for (std::size_t i = 0; i + 160 <= n; i += 160) {
        std::optional<std::span<const float>> bloc;
        if (i < coupure || i >= reprise)
            bloc = std::span(eux).subspan(i, 160);
        e.traiterBloc(std::span(sortie).subspan(i, 160), bloc, i / 16000.0);
    }
    ASSERT_TRUE(e.etatTraitement().estPresent());
    // La sortie a un bloc de retard sur le micro.
    const auto baisse = [&](std::size_t de, std::size_t duree) {
        return Essais::niveauDB(std::span(sortie).subspan(de + 160, duree)) -
               Essais::niveauDB(std::span(moi).subspan(de, duree));
    };
    EXPECT_LT(baisse(coupure - 16000, 16000 - 320), -40.0);
    // Les 100 ms après la reprise, avant que l'écho ne revienne : le micro
    // n'a que son bruit, rien n'y est ajouté.
    EXPECT_LT(baisse(reprise, 1600), 1.0);
    // Puis l'écho revenu est retiré comme avant.
    EXPECT_LT(baisse(reprise + 1600, 4800), -40.0);
}

// Le filtre garde la pièce apprise tant que le retard mesuré bouge de moins
// d'une milliseconde ; au-delà il repart, lu au nouveau retard.
TEST(EchoMaison, LeFiltreGardeSaPieceTantQueLeRetardBougePeu) {
    const struct {
        std::size_t decalage;
        bool memeAncrage;
    } cas[] = {{8, true}, {160, false}};
    for (const auto& c : cas) {
        EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
        e.reinitialiser(contexteAvec(kPaireA));
        const std::size_t n = 12 * 16000, moitie = 6 * 16000;
        const auto eux = Essais::salves(n, 9);
        const auto avant = echoDeLaPiece(eux, 1600);
        const auto apres = echoDeLaPiece(eux, 1600 + c.decalage);
        std::vector<float> moi(avant.begin(), avant.begin() + long(moitie));
        moi.insert(moi.end(), apres.begin() + long(moitie), apres.end());
        std::optional<long long> ancrage;
        const auto sortie = mener(e, moi, &eux, 0, [&](EchoMaison& m) {
            if (!ancrage && m.ancrageFiltre() && m.historique().total() >= std::int64_t(moitie))
                ancrage = m.ancrageFiltre();
            return false;
        });
        ASSERT_TRUE(ancrage) << c.decalage;
        ASSERT_TRUE(e.ancrageFiltre()) << c.decalage;
        ASSERT_TRUE(e.etatTraitement().estPresent()) << c.decalage;
        EXPECT_NEAR(e.etatTraitement().delai() * 16000, double(1600 + c.decalage), 2) << c.decalage;
        if (c.memeAncrage)
            EXPECT_EQ(*e.ancrageFiltre(), *ancrage) << c.decalage;
        else
            EXPECT_NEAR(double(*e.ancrageFiltre()), double(1600 + c.decalage), 2) << c.decalage;
        // L'écho reste retiré sur les dernières secondes.
        const double baisse = Essais::niveauDB(std::span(sortie).subspan(10 * 16000, 2 * 16000 - 160)) -
                              Essais::niveauDB(std::span(moi).subspan(10 * 16000 - 160, 2 * 16000 - 160));
        EXPECT_LT(baisse, -40.0) << c.decalage;
    }
}

// Quelqu'un parle ici (un son pur, une seconde toutes les deux) par-dessus une
// salve des autres sur deux : le rapport de puissance du couplage compte aussi
// cette voix. Le filtre ne la prend pas pour de l'écho : pendant l'écho elle
// passe comme seule, et l'écho seul reste retiré.
TEST(EchoMaison, LaVoixDIciPendantLEchoPasseCommeSeule) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    e.reinitialiser(contexteAvec(kPaireA));
    const std::size_t n = 16 * 16000;
    const auto eux = Essais::salves(n, 12, 0.5, 0.5);
    auto moi = Essais::retarde(eux, 1600, 0.3f);
    Essais::ajouter(moi, Essais::bruit(n, 13, 0.0003f));
    const auto son = Essais::sinus(n, 1000, 0.1f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t phase = i % 32000;
        if (phase >= 9600 && phase < 25600)
            moi[i] += son[i];
    }
    std::optional<double> stable;
    const auto sortie = mener(e, moi, &eux, 0, [&](EchoMaison& m) {
        if (!stable && m.etatTraitement().estPresent() && m.etatTraitement().stable())
            stable = double(m.historique().total()) / 16000;
        return false;
    });
    ASSERT_TRUE(stable);
    // Fenêtres de 0,4 s, la sortie ayant un bloc de retard sur le micro.
    const auto fenetre = [](const std::vector<float>& x, double de, std::size_t retard) {
        return std::span(x).subspan(std::size_t(de * 16000) + retard, 6400);
    };
    int periodes = 0;
    for (double periode = 0; periode + 4 <= 16; periode += 2) {
        if (periode < *stable + 1)
            continue;
        const double seule = Essais::amplitudeA(fenetre(sortie, periode + 0.65, 160), 1000);
        const double pendant = Essais::amplitudeA(fenetre(sortie, periode + 1.15, 160), 1000);
        EXPECT_LT(std::fabs(20 * std::log10(pendant / seule)), 1.0) << "période à " << periode << " s";
        // L'écho seul de la salve qui suit.
        const double baisse =
            Essais::niveauDB(fenetre(sortie, periode + 2.15, 160)) - Essais::niveauDB(fenetre(moi, periode + 2.15, 0));
        EXPECT_LT(baisse, -45.0) << "période à " << periode << " s";
        ++periodes;
    }
    EXPECT_GE(periodes, 3);
}

TEST(EchoMaison, RetourSurUnePaireDepuisLaMemoire) {
    auto memoire = std::make_shared<MemoireEssai>();
    memoire->contenu["micro-a|sortie-a"] = CouplageMemorise{0.12, 0.3f, 0.09f, QDateTime::currentDateTimeUtc()};
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    EXPECT_EQ(e.etatTraitement(), EtatCouplage::present(0.12, 0.3f, true));
    EXPECT_EQ(e.etatPublie(), EtatCouplage::present(0.12, 0.3f, true));
    EXPECT_EQ(e.estimateur().rapportPuissance(), std::optional<float>(0.09f));

    // La référence est le bloc des autres qui finissait 1920 échantillons
    // avant le plus récent.
    std::vector<float> eux(16000);
    for (std::size_t i = 0; i < eux.size(); ++i)
        eux[i] = static_cast<float>(i) * 1e-5f;
    std::vector<float> moi(16000, 0.0f);
    mener(e, moi, &eux);
    const float plusRecent = eux.back();
    EXPECT_FLOAT_EQ(e.reference().back(), plusRecent - 1920 * 1e-5f);
    EXPECT_TRUE(e.porte().transfertPret());

    // Hors de la nouvelle plage, le couplage retenu est oublié.
    EchoMaison f(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    f.reinitialiser(contexteAvec(kPaireA, EchoApriori::probable, {0, 0.1}));
    EXPECT_EQ(f.etatTraitement(), EtatCouplage::inconnu());
}

// Quitter une paire présente mais instable la garde dans le cache de la
// session, pas dans la mémoire durable ; y revenir reprend le cache même si
// la mémoire dit autre chose.
TEST(EchoMaison, CacheDeSessionAvantLaMemoire) {
    auto memoire = std::make_shared<MemoireEssai>();
    memoire->contenu["micro-a|sortie-a"] = CouplageMemorise{0.1, 0.3f, std::nullopt, QDateTime::currentDateTimeUtc()};
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    ASSERT_EQ(e.etatTraitement(), EtatCouplage::present(0.1, 0.3f, true));

    // L'écho saute à 150 ms : le couplage devient instable.
    const std::size_t n = 4 * 16000;
    const auto eux = Essais::salves(n, 3);
    const auto moi = Essais::retarde(eux, 2400, 0.3f);
    mener(e, moi, &eux, 0, [](EchoMaison& m) { return !m.etatTraitement().stable(); });
    const EtatCouplage instable = e.etatTraitement();
    ASSERT_TRUE(instable.estPresent());
    ASSERT_FALSE(instable.stable());
    EXPECT_NEAR(instable.delai(), 0.15, 0.001);
    const std::size_t ecrituresAvant = memoire->ecritures.size();
    EXPECT_EQ(ecrituresAvant, 1u);  // la mémorisation périodique, à 0,1 s
    EXPECT_NEAR(memoire->ecritures[0].second.delai, 0.1, 1e-9);

    e.reinitialiser(contexteAvec(kPaireB));
    EXPECT_EQ(memoire->ecritures.size(), ecrituresAvant);
    EXPECT_EQ(e.etatTraitement(), EtatCouplage::inconnu());

    e.reinitialiser(contexteAvec(kPaireA));
    EXPECT_EQ(e.etatTraitement(), instable);
}

TEST(EchoMaison, PartDEchoSansPreuveOuSansEnergie) {
    auto memoire = std::make_shared<MemoireEssai>();
    memoire->contenu["micro-a|sortie-a"] = CouplageMemorise{0.05, 0.3f, std::nullopt, QDateTime::currentDateTimeUtc()};
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    std::vector<float> zeros(160, 0.0f);
    std::vector<float> moi(160, 0.0f);
    e.traiterBloc(moi, std::nullopt, 0.0);  // porte pas encore amorcée
    for (int k = 1; k <= 5; ++k) {
        std::vector<float> b(160, 0.0f);
        e.traiterBloc(b, std::span<const float>(zeros), k * 0.01);
    }
    EXPECT_FALSE(e.partDEcho(0.0, 0.05));      // le premier bloc n'est pas mesuré
    EXPECT_EQ(e.partDEcho(0.011, 0.05), 0.0);  // énergie nulle
    EXPECT_FALSE(e.partDEcho(0.07, 1.0));      // après le dernier bloc
    EXPECT_FALSE(e.partDEcho(-1.0, -0.5));     // avant le premier
    EXPECT_FALSE(e.partDEcho(0.03, 0.02));     // intervalle renversé
}

TEST(EchoMaison, JournalDesEtatsGardeCeluiEnVigueurAlHorizon) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    std::vector<float> b(160, 0.0f);
    e.traiterBloc(b, std::nullopt, 0);
    e.reinitialiser(contexteAvec(std::nullopt, EchoApriori::probable));
    e.traiterBloc(b, std::nullopt, 50);
    e.reinitialiser(contexteAvec(std::nullopt, EchoApriori::improbable));
    e.traiterBloc(b, std::nullopt, 130);
    e.traiterBloc(b, std::nullopt, 131);  // même état : rien de plus
    const EtatEcho incertain{EtatCouplage::inconnu(), EchoApriori::incertain};
    const EtatEcho probable{EtatCouplage::inconnu(), EchoApriori::probable};
    const EtatEcho improbable{EtatCouplage::inconnu(), EchoApriori::improbable};
    EXPECT_EQ(e.etats(10, 140), (std::vector<EtatEcho>{incertain, probable, improbable}));
    EXPECT_EQ(e.etats(60, 70), (std::vector<EtatEcho>{probable}));

    e.reinitialiser(contexteAvec(std::nullopt, EchoApriori::incertain));
    e.traiterBloc(b, std::nullopt, 200);
    // À 200 s l'horizon est 80 s : l'état en vigueur à 80 s (depuis 50 s) reste.
    EXPECT_EQ(e.etats(80, 200), (std::vector<EtatEcho>{probable, improbable, incertain}));
    EXPECT_TRUE(e.etats(0, 40).empty());
    EXPECT_EQ(e.etats(300, 400), (std::vector<EtatEcho>{incertain}));
}

TEST(EchoMaison, JournalDesEtatsBorneA256) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    std::vector<float> b(160, 0.0f);
    for (int k = 0; k < 300; ++k) {
        e.reinitialiser(contexteAvec(std::nullopt, k % 2 ? EchoApriori::probable : EchoApriori::improbable));
        e.traiterBloc(b, std::nullopt, k * 0.01);
    }
    const auto tous = e.etats(-1, 10);
    ASSERT_EQ(tous.size(), 256u);
    EXPECT_EQ(tous.front().apriori, EchoApriori::improbable);  // les 44 plus anciennes sont parties
    EXPECT_EQ(tous.back().apriori, EchoApriori::probable);
}

TEST(EchoMaison, PlageLongueAgranditLHistorique) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    EXPECT_EQ(e.historique().capacite(), 3 * 160 + 48000);
    std::vector<float> eux(160, 0.5f), moi(160, 0.0f);
    e.traiterBloc(moi, std::span<const float>(eux), 0);
    e.reinitialiser(contexteAvec(std::nullopt, EchoApriori::probable, {0, 4}));
    EXPECT_EQ(e.historique().capacite(), 3 * 160 + 64000);
    std::vector<float> lu(160);
    e.historique().lire(0, lu);
    EXPECT_EQ(lu, eux);
    EXPECT_EQ(e.estimateur().fenetre(), 56000);
    e.reinitialiser(contexteAvec(std::nullopt));
    EXPECT_EQ(e.historique().capacite(), 3 * 160 + 64000);
}

TEST(EchoMaison, ChangementDeVolumeLibereLeRapport) {
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, nullptr);
    e.changementDeVolume();
    EXPECT_EQ(e.estimateur().fenetresLibres(), 4);
}

// ---------------------------------------------------------------- mémoire durable

class MemoireDurable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        chemin = dossier.filePath("reglages.ini");
        Defauts::standard().utiliserFichier(chemin);
        Plateforme::Horloge::installer(&horloge);
    }
    void TearDown() override { Plateforme::Horloge::installer(nullptr); }

    CouplageMemorise dateDe(double joursAvant) const {
        return CouplageMemorise{0.12, 0.3f, 0.09f,
                                horloge.maintenant().addMSecs(-static_cast<qint64>(joursAvant * 86400000))};
    }

    QTemporaryDir dossier;
    QString chemin;
    Plateforme::HorlogeVirtuelle horloge;
};

TEST_F(MemoireDurable, SurvitAuRechargement) {
    {
        MemoireCouplageDefaults m(Defauts::standard());
        m.ecrire(kPaireA, CouplageMemorise{0.12, 0.3f, std::nullopt, horloge.maintenant()});
        m.ecrire(kPaireB, dateDe(1));
    }
    Defauts::standard().utiliserFichier(dossier.filePath("autre.ini"));  // le fichier est écrit et fermé
    ASSERT_TRUE(QFile::exists(chemin));
    Defauts::standard().utiliserFichier(chemin);
    MemoireCouplageDefaults m(Defauts::standard());
    EXPECT_EQ(m.lire(kPaireA), (CouplageMemorise{0.12, 0.3f, std::nullopt, horloge.maintenant()}));
    EXPECT_EQ(m.lire(kPaireB), dateDe(1));
    EXPECT_FALSE(m.lire(CoupleAppareils{"micro-a", "sortie-b"}));

    // Le dictionnaire stocké : des octets JSON sous "micro|sortie".
    const auto dico = Defauts::standard().valeur(MemoireCouplageDefaults::kCle)->toMap();
    const QByteArray octets = dico.value("micro-a|sortie-a").toByteArray();
    const double date = static_cast<double>(horloge.maintenant().toSecsSinceEpoch()) - 978307200.0;
    EXPECT_EQ(octets.toStdString(),
              "{\"delai\":0.12,\"gain\":0.3,\"date\":" + std::to_string(static_cast<long long>(date)) + ".0}");
}

TEST_F(MemoireDurable, TrenteJoursAuPlus) {
    MemoireCouplageDefaults m(Defauts::standard());
    m.ecrire(kPaireA, dateDe(29));
    m.ecrire(kPaireB, dateDe(31));
    EXPECT_TRUE(m.lire(kPaireA));
    EXPECT_FALSE(m.lire(kPaireB));
    m.ecrire(kPaireB, dateDe(-2));  // daté du futur : gardé
    EXPECT_TRUE(m.lire(kPaireB));

    // Par l'étage : à 29 jours la paire repart présente et stable ; à 31, inconnue.
    m.ecrire(kPaireB, dateDe(31));
    auto memoire = std::make_shared<MemoireCouplageDefaults>(Defauts::standard());
    EchoMaison e(ReglagesCouplage{}, ReglagesPorte{}, memoire);
    e.reinitialiser(contexteAvec(kPaireA));
    EXPECT_EQ(e.etatTraitement(), EtatCouplage::present(0.12, 0.3f, true));
    EXPECT_EQ(e.estimateur().rapportPuissance(), std::optional<float>(0.09f));
    e.reinitialiser(contexteAvec(kPaireB));
    EXPECT_EQ(e.etatTraitement(), EtatCouplage::inconnu());
}

TEST_F(MemoireDurable, EntreesEtrangeresLuesCommeRien) {
    MemoireCouplageDefaults m(Defauts::standard());
    Defauts::standard().ecrire(MemoireCouplageDefaults::kCle, QStringLiteral("pas un dictionnaire"));
    EXPECT_FALSE(m.lire(kPaireA));
    m.ecrire(kPaireB, dateDe(0));  // remplace la valeur étrangère
    EXPECT_TRUE(m.lire(kPaireB));

    QVariantMap dico = Defauts::standard().valeur(MemoireCouplageDefaults::kCle)->toMap();
    dico.insert("micro-a|sortie-a", QStringLiteral("{\"delai\":0.1,\"gain\":0.3,\"date\":0}"));  // du texte
    dico.insert("x|y", QByteArray("{\"delai\":0.1,"));                                           // JSON coupé
    dico.insert("x|z", QByteArray("{\"delai\":\"0.1\",\"gain\":0.3,\"date\":0}"));               // mauvais type
    // Bon par ailleurs, mais imbriqué vingt mille fois : refusé avant d'être lu.
    dico.insert(
        "x|w", "{\"delai\":0.1,\"gain\":0.3,\"date\":0,\"x\":" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}");
    Defauts::standard().ecrire(MemoireCouplageDefaults::kCle, dico);
    EXPECT_FALSE(m.lire(kPaireA));
    EXPECT_FALSE(m.lire(CoupleAppareils{"x", "y"}));
    EXPECT_FALSE(m.lire(CoupleAppareils{"x", "z"}));
    EXPECT_FALSE(CouplageMemorise::decoder(dico.value("x|w").toByteArray()));
    EXPECT_TRUE(CouplageMemorise::decoder("{\"delai\":0.1,\"gain\":0.3,\"date\":0,\"x\":[[]]}"));
    EXPECT_TRUE(m.lire(kPaireB));

    // Un gain ou une puissance hors de ce que tient un float ne se lit pas ; à
    // la limite, il se lit.
    struct NombreGarde {
        const char* json;
        bool lu;
    };
    const NombreGarde nombres[] = {
        {R"({"delai":0.1,"gain":1e39,"date":0})", false},
        {R"({"delai":0.1,"gain":-1e39,"date":0})", false},
        {R"({"delai":0.1,"gain":0.3,"puissance":1e39,"date":0})", false},
        {R"({"delai":1e400,"gain":0.3,"date":0})", false},
        {R"({"delai":0.1,"gain":3.4028234e38,"date":0})", true},
        {R"({"delai":0.1,"gain":0.3,"puissance":3.4028234e38,"date":0})", true},
    };
    for (const auto& [json, lu] : nombres) {
        const auto c = CouplageMemorise::decoder(QByteArray(json));
        EXPECT_EQ(c.has_value(), lu) << json;
        if (c) {
            EXPECT_TRUE(std::isfinite(c->gain) && (!c->puissance || std::isfinite(*c->puissance))) << json;
        }
    }

    // Un nombre sans forme JSON n'est pas écrit.
    auto infini = dateDe(0);
    infini.delai = std::numeric_limits<double>::infinity();
    m.ecrire(kPaireA, infini);
    EXPECT_FALSE(
        Defauts::standard().valeur(MemoireCouplageDefaults::kCle)->toMap().value("micro-a|sortie-a").typeId() ==
        QMetaType::QByteArray);
}

}  // namespace
