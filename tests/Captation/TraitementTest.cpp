#include "Core/Captation/Traitement.h"

#include "Core/Captation/MemoireCouplage.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <random>

using namespace Captation;

namespace {

class MemoireVide final : public MemoireCouplage {
public:
    std::optional<CouplageMemorise> lire(const CoupleAppareils&) override { return std::nullopt; }
    void ecrire(const CoupleAppareils&, const CouplageMemorise&) override {}
};

struct PuitsEssai final : PuitsVoie {
    struct Entree {
        bool ancre = false;
        double reunion = 0;
        std::vector<float> bloc;
        bool echo = false;
    };
    std::vector<Entree> entrees;
    void pousser(const float* e, std::size_t n) override { entrees.push_back({false, 0, {e, e + n}}); }
    void pousserEcho(const float* e, std::size_t n) override { entrees.push_back({false, 0, {e, e + n}, true}); }
    void ancrer(double reunion) override { entrees.push_back({true, reunion, {}}); }
    std::vector<const Entree*> blocs() const {
        std::vector<const Entree*> b;
        for (const auto& e : entrees)
            if (!e.ancre)
                b.push_back(&e);
        return b;
    }
    std::vector<double> ancres() const {
        std::vector<double> a;
        for (const auto& e : entrees)
            if (e.ancre)
                a.push_back(e.reunion);
        return a;
    }
};

struct FichierEssai final : PuitsFichier {
    std::vector<std::vector<float>> blocs;
    void ecrire(const float* e, std::size_t n) override { blocs.emplace_back(e, e + n); }
};

std::vector<QString>* lignesCapturees = nullptr;
QtMessageHandler ancienGestionnaire = nullptr;

void capturer(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (lignesCapturees && contexte.category && QByteArray(contexte.category) == "fr.quorel.assistant.captation")
        lignesCapturees->push_back(message);
    else if (ancienGestionnaire)
        ancienGestionnaire(type, contexte, message);
}

// Un appareil qui joue une sinusoïde dans un anneau, à son vrai débit, par
// paquets de `trames` trames horodatés sur l'horloge hôte.
struct AppareilEssai {
    std::shared_ptr<AnneauAudio> anneau;
    double debitReel = 48000;
    std::int64_t trames = 480;
    std::int64_t canaux = 1;
    float amplitude = 0.3f;
    double frequence = 440;
    std::vector<float> signal;  // joué en boucle à la place de la sinusoïde
    std::uint64_t origine = 0;
    std::int64_t paquets = 0;
    double sautEchantillon = 0;

    std::uint64_t hoteDuPaquet(std::int64_t k) const {
        return origine + std::uint64_t(std::llround(double(k * trames) / debitReel * 1e9));
    }
    void ecrireUn() {
        std::vector<float> donnees(std::size_t(trames * canaux));
        for (std::int64_t f = 0; f < trames; ++f)
            for (std::int64_t c = 0; c < canaux; ++c)
                donnees[std::size_t(f * canaux + c)] =
                    signal.empty()
                        ? amplitude * float(std::sin(2 * M_PI * frequence * double(paquets * trames + f) / debitReel))
                        : signal[std::size_t(paquets * trames + f) % signal.size()];
        const Plateforme::TamponAudio tampon{std::uint32_t(canaux), std::uint32_t(donnees.size() * sizeof(float)),
                                             donnees.data()};
        anneau->producteur().ecrire({1, &tampon}, trames, hoteDuPaquet(paquets),
                                    double(paquets * trames) + sautEchantillon);
        ++paquets;
    }
    // Les paquets entièrement joués à l'instant hôte `maintenant`.
    void jouerJusqua(std::uint64_t maintenant) {
        while (hoteDuPaquet(paquets + 1) <= maintenant)
            ecrireUn();
    }
    void sauter(std::int64_t n) { paquets += n; }
};

class Traitement : public ::testing::Test {
protected:
    Traitement() {
        Plateforme::Horloge::installer(&virtuelle_);
        lignesCapturees = &lignes;
        ancienGestionnaire = qInstallMessageHandler(capturer);
    }
    ~Traitement() override {
        qInstallMessageHandler(ancienGestionnaire);
        lignesCapturees = nullptr;
        Plateforme::Horloge::installer(nullptr);
    }

    std::uint64_t hote() const { return kBase + std::uint64_t(virtuelle_.monotoneMs()) * 1'000'000ULL + decalage; }
    void file() { QCoreApplication::sendPostedEvents(traitement.contexte(), 0); }

    std::shared_ptr<AnneauAudio> brancher(VoieCaptation voie, AppareilEssai& a, FormatVoie format,
                                          std::int64_t capacitePaquets = 512) {
        a.anneau = std::make_shared<AnneauAudio>(format.canaux, 48000 * 4, capacitePaquets);
        a.origine = hote();
        traitement.brancher(voie, a.anneau, format);
        file();
        return a.anneau;
    }
    void demarrer() {
        reunion.demarrer();
        traitement.poserPuits({&puitsMoi, &puitsEux, &fichier});
        traitement.demarrer();
        file();
        virtuelle_.avancer(0);
    }
    // Fait tourner le traitement `ms` millisecondes, les appareils jouant.
    void tourner(qint64 ms, std::vector<AppareilEssai*> appareils) {
        for (qint64 t = 0; t < ms; t += 10) {
            virtuelle_.avancer(10);
            for (auto* a : appareils)
                a->jouerJusqua(hote());
            file();
        }
    }
    int compter(const QString& ligne) const { return int(std::count(lignes.begin(), lignes.end(), ligne)); }

    static constexpr std::uint64_t kBase = 5'000'000'000'000ULL;
    Plateforme::HorlogeVirtuelle virtuelle_;
    std::uint64_t decalage = 0;
    std::vector<QString> lignes;
    HorlogeReunion reunion{[this] { return hote(); }};
    EchoMaison echo{ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireVide>()};
    PuitsEssai puitsMoi, puitsEux;
    FichierEssai fichier;
    TraitementCaptation traitement{reunion, echo, JournalCaptation{}, false, [this] { return hote(); }};
};

}  // namespace

TEST(FileEchantillons, GardeLesPlusRecentsEtSeVideSurUnGrandTrou) {
    FileEchantillons f(8);
    const float a[] = {1, 2, 3, 4, 5, 6};
    f.ajouter(a, 6);
    f.ajouter(a, 6);  // 12 échantillons dans 8 places : les 4 premiers sont perdus
    EXPECT_EQ(f.debut, 4);
    EXPECT_EQ(f.fin, 12);
    EXPECT_EQ(f.echantillon(4), 5.0f);
    EXPECT_EQ(f.echantillon(11), 6.0f);
    EXPECT_EQ(f.echantillon(3), std::nullopt);
    f.ajouterZeros(3);
    EXPECT_EQ(f.debut, 7);
    EXPECT_EQ(f.echantillon(14), 0.0f);
    f.ajouterZeros(8);
    EXPECT_TRUE(f.vide());
    EXPECT_EQ(f.fin, 23);
    f.ajouter(a, 0);
    EXPECT_EQ(f.fin, 23);

    FileEchantillons n(8);  // des numéros négatifs restent à leur place
    n.debut = n.fin = -5;
    n.ajouter(a, 3);
    EXPECT_EQ(n.echantillon(-5), 1.0f);
    EXPECT_EQ(n.echantillon(-3), 3.0f);
}

TEST_F(Traitement, UnAppareilA48100HzResteAligneSurLeTempsDeReunion) {
    // Annoncé à 48 kHz, l'appareil en joue 48 100 par seconde : sans
    // correction, la file prendrait 33 échantillons d'avance par seconde.
    AppareilEssai a;
    a.debitReel = 48100;
    demarrer();
    brancher(VoieCaptation::eux, a, {48000, 1});
    tourner(30'000, {&a});

    const VoieTraitement& v = traitement.voieDe(VoieCaptation::eux);
    ASSERT_TRUE(v.debitMesure.has_value());
    EXPECT_EQ(*v.debitMesure, 48000);
    // La fin de la file suit le temps de réunion du dernier paquet joué.
    const double finJouee = reunion.reunion(a.hoteDuPaquet(a.paquets)) * 16000;
    EXPECT_LT(std::abs(double(v.attente.fin) - finJouee), 480.0) << v.attente.fin << " contre " << finJouee;
    // Les pas sortent à l'heure, 250 ms derrière la réunion.
    EXPECT_NEAR(double(traitement.emis()), (reunion.maintenant() - 0.25) * 16000, 160);
    for (const auto& l : lignes)
        EXPECT_FALSE(l.contains(QStringLiteral("recalage"))) << l.toStdString();
}

TEST_F(Traitement, LesPaquetsPerdusLaissentUnTrouDeZerosEtSuspendentLEcho) {
    AppareilEssai a;
    demarrer();
    brancher(VoieCaptation::eux, a, {48000, 1}, 4);
    tourner(1000, {&a});
    // L'écart constant entre la file et le temps joué : le retard du convertisseur.
    const VoieTraitement& v = traitement.voieDe(VoieCaptation::eux);
    const double retard = reunion.reunion(a.hoteDuPaquet(a.paquets)) * 16000 - double(v.attente.fin);
    EXPECT_LT(std::abs(retard), 320.0);
    const QString suspendu =
        QStringLiteral("écho suspendu : ") + TraitementCaptation::raisonDebordement(VoieCaptation::eux, 3);

    // Sept paquets entre deux passages dans un anneau de quatre : trois perdus.
    virtuelle_.avancer(70);
    for (int i = 0; i < 7; ++i)
        a.ecrireUn();
    file();
    virtuelle_.avancer(0);
    tourner(10, {&a});
    EXPECT_EQ(compter(suspendu), 1);
    EXPECT_TRUE(echo.estSuspendu());

    // Le paquet d'après la perte est posé à son heure : la file ne prend pas
    // le retard des trois paquets perdus.
    tourner(500, {&a});
    const double finJouee = reunion.reunion(a.hoteDuPaquet(a.paquets)) * 16000 - retard;
    EXPECT_LT(std::abs(double(v.attente.fin) - finJouee), 32.0);

    // Le trou se lit comme des zéros dans le bloc livré.
    tourner(1000, {&a});
    const auto blocs = puitsEux.blocs();
    int zerosDeSuite = 0, plusLongue = 0;
    for (const auto* b : blocs)
        for (const float s : b->bloc) {
            zerosDeSuite = s == 0 ? zerosDeSuite + 1 : 0;
            plusLongue = std::max(plusLongue, zerosDeSuite);
        }
    EXPECT_GE(plusLongue, 3 * 160 - 10);  // trois paquets de 10 ms
    EXPECT_EQ(compter(QStringLiteral("écho rétabli")), 1);
    EXPECT_FALSE(echo.estSuspendu());
    EXPECT_EQ(compter(suspendu), 1);
}

TEST_F(Traitement, LaPauseLivreLeBlocEntameEtUneSecondeDeSilencePuisReprendApres) {
    AppareilEssai m, e;
    demarrer();
    brancher(VoieCaptation::moi, m, {48000, 1});
    brancher(VoieCaptation::eux, e, {48000, 2});
    e.canaux = 2;
    tourner(2050, {&m, &e});

    reunion.suspendre();
    traitement.pause();
    file();
    tourner(1000, {&m, &e});  // joués pendant la suspension : jetés
    EXPECT_TRUE(traitement.enPause());
    // 2,05 s : 20 blocs entiers, un demi-bloc complété de zéros, dix blocs de
    // silence.
    for (const PuitsEssai* p : {&puitsMoi, &puitsEux}) {
        const auto blocs = p->blocs();
        ASSERT_EQ(blocs.size(), 31u);
        EXPECT_EQ(p->ancres(), std::vector<double>{0.0});
        const auto& demi = blocs[20]->bloc;
        EXPECT_NE(*std::max_element(demi.begin(), demi.begin() + 400), 0.0f);
        EXPECT_TRUE(std::all_of(demi.begin() + 800, demi.end(), [](float s) { return s == 0; }));
        for (std::size_t i = 21; i < 31; ++i)
            EXPECT_TRUE(std::all_of(blocs[i]->bloc.begin(), blocs[i]->bloc.end(), [](float s) { return s == 0; }));
    }
    EXPECT_EQ(traitement.niveauxCourants(), NiveauxCaptation{});

    reunion.reprendre();
    traitement.reprendre();
    file();
    EXPECT_GE(traitement.emis(), 32800);
    tourner(1000, {&m, &e});
    // Le premier bloc après la reprise s'ancre au temps de réunion de la
    // pause : la seconde suspendue n'a rien produit.
    const auto ancres = puitsEux.ancres();
    ASSERT_EQ(ancres.size(), 2u);
    EXPECT_NEAR(ancres[1], 2.05, 0.011);
    EXPECT_GT(puitsEux.blocs().size(), 31u);
}

TEST_F(Traitement, DesVoiesBrancheesSansPaquetDonnentDesZerosAncresA0) {
    AppareilEssai m, e;
    demarrer();
    brancher(VoieCaptation::moi, m, {48000, 1});
    brancher(VoieCaptation::eux, e, {48000, 1});
    tourner(400, {});
    for (const PuitsEssai* p : {&puitsMoi, &puitsEux}) {
        ASSERT_FALSE(p->entrees.empty());
        EXPECT_TRUE(p->entrees[0].ancre);
        EXPECT_EQ(p->entrees[0].reunion, 0.0);
        ASSERT_EQ(p->blocs().size(), 1u);
        EXPECT_EQ(p->blocs()[0]->bloc, std::vector<float>(1600, 0.0f));
    }
}

TEST_F(Traitement, UnRetardDeTroisSecondesSeRattrapeParTranchesDeDeuxCentsPas) {
    demarrer();
    tourner(1000, {});
    const std::int64_t avant = traitement.emis();
    decalage += 3'000'000'000ULL;
    virtuelle_.avancer(10);
    EXPECT_EQ(traitement.emis() - avant, 200 * 160);
    virtuelle_.avancer(10);
    EXPECT_NEAR(double(traitement.emis()), (reunion.maintenant() - 0.25) * 16000, 160);
}

TEST_F(Traitement, LArretCompleteLeDernierBlocDuFichierEtLeMelangeEstBorne) {
    AppareilEssai m, e;
    m.amplitude = 0.9f;
    e.amplitude = 0.9f;
    e.frequence = 250;
    demarrer();
    brancher(VoieCaptation::moi, m, {48000, 1});
    brancher(VoieCaptation::eux, e, {48000, 1});
    // L'arrêt à 1,05 s produit tout, sans les 250 ms de retard : 10 blocs et
    // 5 pas de plus.
    tourner(1050, {&m, &e});
    bool fini = false;
    traitement.arreter([&] { fini = true; });
    file();
    EXPECT_TRUE(fini);
    ASSERT_EQ(fichier.blocs.size(), 11u);
    const auto& dernier = fichier.blocs.back();
    EXPECT_EQ(dernier.size(), 1600u);
    EXPECT_TRUE(std::all_of(dernier.begin() + 800, dernier.end(), [](float s) { return s == 0; }));
    float crete = 0;
    for (const auto& b : fichier.blocs)
        for (const float s : b)
            crete = std::max(crete, std::abs(s));
    EXPECT_LE(crete, 1.0f);
    EXPECT_EQ(crete, 1.0f);
}

TEST_F(Traitement, UnNouveauPuitsRecoitUneAncreAuBlocSuivant) {
    AppareilEssai m;
    demarrer();
    brancher(VoieCaptation::moi, m, {48000, 1});
    tourner(1000, {&m});
    PuitsEssai nouveau;
    bool fini = false;
    traitement.remplacerPuits(&nouveau, nullptr, [&] { fini = true; });
    file();
    EXPECT_TRUE(fini);
    // Le bloc entamé est le prochain livré : c'est son début qui s'ancre.
    const double prochainBloc = std::floor(double(traitement.emis()) / 1600) * 0.1;
    tourner(500, {&m});
    ASSERT_FALSE(nouveau.entrees.empty());
    EXPECT_TRUE(nouveau.entrees[0].ancre);
    EXPECT_NEAR(nouveau.entrees[0].reunion, prochainBloc, 1e-9);
}

TEST_F(Traitement, UnMicroAQuatreCanauxSansSelectionSeLitSurLePremier) {
    struct Cas {
        std::int64_t canaux;
        std::optional<SelectionCanaux> selection;
        std::vector<std::int64_t> attendus;
    };
    const std::vector<Cas> cas = {
        {4, std::nullopt, {0}},
        {2, std::nullopt, {0, 1}},
        {4, SelectionCanaux{{2, 3}, RaisonCanaux::tous}, {2, 3}},
        {2, SelectionCanaux{{5}, RaisonCanaux::tous}, {0, 1}},
        {4, SelectionCanaux{{7, -1}, RaisonCanaux::tous}, {0}},
    };
    for (const auto& c : cas) {
        VoieTraitement v(VoieCaptation::moi);
        v.selection = c.selection;
        EXPECT_EQ(v.canauxAMoyenner(c.canaux), c.attendus) << c.canaux;
    }
    VoieTraitement eux(VoieCaptation::eux);
    eux.selection = SelectionCanaux{{1}, RaisonCanaux::tous};
    EXPECT_EQ(eux.canauxAMoyenner(3), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(TraitementSurSonFil, TourneSurSaFileEtSArreteProprement) {
    // Sur son propre fil et l'horloge du système : les opérations passent
    // dans l'ordre, l'arrêt rend la main et la destruction n'attend rien.
    HorlogeReunion reunion;
    EchoMaison echo{ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireVide>()};
    PuitsEssai puits;
    std::promise<Qt::HANDLE> fini;
    {
        TraitementCaptation traitement(reunion, echo, JournalCaptation{});
        reunion.demarrer();
        traitement.poserPuits({&puits, nullptr, nullptr});
        traitement.demarrer();
        traitement.arreter([&] { fini.set_value(QThread::currentThreadId()); });
        auto futur = fini.get_future();
        ASSERT_EQ(futur.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_NE(futur.get(), QThread::currentThreadId());
    }
}

TEST_F(Traitement, LePremierSonDesAutresSeSignaleUneFoisAuDessusDeMoins60dB) {
    struct Cas {
        float amplitude;  // sinusoïde : niveau = 20 log10(amplitude / √2)
        int attendus;
    };
    for (const Cas c : {Cas{0.0f, 0}, Cas{0.000447f, 0}, Cas{0.00447f, 1}}) {
        int appels = 0;
        traitement.surPremierSonEux = [&] { ++appels; };
        AppareilEssai e;
        e.amplitude = c.amplitude;
        demarrer();
        brancher(VoieCaptation::eux, e, {48000, 1});
        tourner(500, {&e});
        EXPECT_EQ(appels, c.attendus) << c.amplitude;
        bool fini = false;
        traitement.arreter([&] { fini = true; });
        file();
        ASSERT_TRUE(fini);
    }
}

// Du bruit par salves (0,3 s, puis 0,2 s de zéros), comme une parole, à 48 kHz.
std::vector<float> salves48k(double secondes, unsigned graine, float ecart) {
    std::mt19937 gen(graine);
    std::normal_distribution<float> loi(0.0f, ecart);
    std::vector<float> x(std::size_t(secondes * 48000));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = i % 24000 < 14400 ? loi(gen) : 0.0f;
    return x;
}

// Le micro qui n'entend que les autres (l'écho, 50 ms plus tard, à moitié)
// part en blocs d'écho une fois le couplage trouvé ; un bloc qui porte la
// voix de l'utilisateur, ou qui se tait avec les autres, jamais ; la voie des
// autres jamais.
struct CasBlocsDEcho {
    const char* nom;
    bool autresParlent;
    bool echoAuMicro;
    bool voixAuMicro;
    bool blocsDEcho;
};

void PrintTo(const CasBlocsDEcho& c, std::ostream* os) {
    *os << c.nom;
}

class BlocsDEcho : public Traitement, public ::testing::WithParamInterface<CasBlocsDEcho> {};

TEST_P(BlocsDEcho, PartentParLeurPropreChemin) {
    const auto& c = GetParam();
    const auto autres = salves48k(12, 3, 0.1f);
    std::vector<float> micro(autres.size(), 0.0f);
    if (c.echoAuMicro)
        for (std::size_t i = 2400; i < micro.size(); ++i)
            micro[i] += 0.5f * autres[i - 2400];
    if (c.voixAuMicro) {
        // Sa voix, sans pause : chaque bloc en porte, plus fort que l'écho.
        std::mt19937 gen(11);
        std::normal_distribution<float> loi(0.0f, 0.1f);
        for (auto& x : micro)
            x += loi(gen);
    }
    AppareilEssai m, e;
    m.signal = micro;
    e.signal = c.autresParlent ? autres : std::vector<float>(autres.size(), 0.0f);
    demarrer();
    brancher(VoieCaptation::moi, m, {48000, 1});
    brancher(VoieCaptation::eux, e, {48000, 1});
    tourner(10000, {&m, &e});

    int echoMoi = 0, echoAvantUneSeconde = 0;
    const auto blocsMoi = puitsMoi.blocs();
    for (std::size_t i = 0; i < blocsMoi.size(); ++i) {
        echoMoi += blocsMoi[i]->echo;
        echoAvantUneSeconde += blocsMoi[i]->echo && i < 10;
    }
    for (const auto* b : puitsEux.blocs())
        EXPECT_FALSE(b->echo);
    ASSERT_GT(blocsMoi.size(), 80u);
    // Rien avant que l'étage ne connaisse le couplage.
    EXPECT_EQ(echoAvantUneSeconde, 0);
    if (c.blocsDEcho) {
        EXPECT_TRUE(echo.etatPublie().estPresent()) << echo.etatPublie().nom();
        // La plupart : tous ceux qui ne tombent pas dans leurs silences.
        EXPECT_GT(echoMoi, int(blocsMoi.size()) / 2);
    } else {
        EXPECT_EQ(echoMoi, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, BlocsDEcho,
                         ::testing::Values(CasBlocsDEcho{"l'écho seul", true, true, false, true},
                                           CasBlocsDEcho{"la voix seule", false, false, true, false},
                                           CasBlocsDEcho{"la voix sans pause par-dessus l'écho", true, true, true,
                                                         false},
                                           CasBlocsDEcho{"tous se taisent", false, false, false, false}));
