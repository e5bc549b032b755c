#include "Core/Captation/FiltreEcho.h"

#include "SignauxEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using Captation::FiltreEcho;

namespace {

// Une pièce : le trajet direct à `direct` échantillons, trois réflexions et une
// queue qui décroît de 60 dB en 40 ms, toute dans la longueur du filtre.
std::vector<float> piece(std::size_t direct) {
    std::vector<float> h(direct + 700, 0.0f);
    h[direct] = 0.3f;
    h[direct + 64] = -0.1f;
    h[direct + 144] = 0.07f;
    h[direct + 272] = -0.05f;
    std::mt19937 gen(7);
    std::normal_distribution<float> loi(0, 1);
    for (std::size_t i = direct + 320; i < h.size(); ++i)
        h[i] += float(0.02 * std::pow(10.0, -3.0 * double(i - direct - 320) / 640)) * loi(gen);
    return h;
}

std::vector<float> convoluer(const std::vector<float>& x, const std::vector<float>& h) {
    std::vector<float> y(x.size(), 0.0f);
    for (std::size_t k = 0; k < h.size(); ++k) {
        if (h[k] == 0)
            continue;
        for (std::size_t i = k; i < x.size(); ++i)
            y[i] += h[k] * x[i - k];
    }
    return y;
}

// Passe les deux voies bloc par bloc ; rend le micro net.
std::vector<float> passer(FiltreEcho& f, const std::vector<float>& moi, const std::vector<float>& ref,
                          float rapport = 0.1f) {
    std::vector<float> net(moi.size(), 0.0f);
    for (std::size_t i = 0; i + 160 <= moi.size(); i += 160)
        f.traiter(std::span(moi).subspan(i, 160), std::span(ref).subspan(i, 160), rapport,
                  std::span(net).subspan(i, 160));
    return net;
}

double niveau(const std::vector<float>& x, double de, double a) {
    const auto i = std::size_t(de * 16000), j = std::size_t(a * 16000);
    return Essais::niveauDB(std::span(x).subspan(i, j - i));
}

// Le filtre apprend la pièce quel que soit le son des autres et où que tombe
// le trajet direct, aussi au début d'un morceau du filtre ; un son tenu dont
// les trames se répètent ne le fait pas diverger.
TEST(FiltreEcho, ApprendLaPieceEtRetireLEcho) {
    const std::size_t n = 4 * 16000;
    const struct {
        const char* nom;
        std::function<std::vector<float>()> son;
        std::size_t direct;
    } cas[] = {
        {"bruit, direct à 2 ms", [&] { return Essais::bruit(n, 1); }, 32},
        {"salves, direct à 2 ms", [&] { return Essais::salves(n, 2); }, 32},
        {"son tenu, direct à 2 ms", [&] { return Essais::sonTenu(n); }, 32},
        {"son tenu, direct au début du 2e morceau", [&] { return Essais::sonTenu(n); }, 320},
        {"son tenu, direct au début du 3e morceau", [&] { return Essais::sonTenu(n); }, 640},
        {"bruit, direct au début du 3e morceau", [&] { return Essais::bruit(n, 3); }, 640},
    };
    for (const auto& c : cas) {
        const auto eux = c.son();
        const auto echo = convoluer(eux, piece(c.direct));
        auto moi = echo;
        Essais::ajouter(moi, Essais::bruit(n, 9, 0.0003f));
        FiltreEcho f;
        const auto net = passer(f, moi, eux);
        EXPECT_LT(niveau(net, 3, 4) - niveau(echo, 3, 4), -20.0) << c.nom;
        EXPECT_LT(niveau(net, 0.5, 1) - niveau(echo, 0.5, 1), -10.0) << c.nom;
    }
}

// Quelqu'un parle ici pendant que les autres parlent : le filtre ne
// désapprend pas la pièce, l'écho reste retiré dès que la voix se tait, et la
// voix passe.
TEST(FiltreEcho, LaVoixDIciNeDesapprendPasLaPiece) {
    const std::size_t n = 6 * 16000;
    const auto eux = Essais::bruit(n, 4);
    const auto echo = convoluer(eux, piece(32));
    auto voix = Essais::salves(n, 5, 0.3, 0.2, 0.1f);  // 5 dB au-dessus de l'écho
    for (std::size_t i = 0; i < n; ++i)
        if (i < 2 * 16000 || i >= 4 * 16000)
            voix[i] = 0;
    auto moi = echo;
    Essais::ajouter(moi, voix);
    Essais::ajouter(moi, Essais::bruit(n, 9, 0.0003f));
    FiltreEcho f;
    const auto net = passer(f, moi, eux);
    EXPECT_LT(niveau(net, 4, 4.2) - niveau(echo, 4, 4.2), -20.0);
    // La voix : ce qui reste quand on retire la voix du net est l'écho résiduel.
    std::vector<float> reste = net;
    Essais::ajouter(reste, voix, -1.0f);
    EXPECT_LT(niveau(reste, 2.5, 4) - niveau(voix, 2.5, 4), -15.0);
}

// Un filtre qui retirerait bien plus qu'il n'y a (les autres ne reviennent
// plus dans le micro) repart de zéro et laisse passer le micro.
TEST(FiltreEcho, UnFiltreQuiAjouteRepartDeZero) {
    const std::size_t n = 3 * 16000;
    const auto eux = Essais::bruit(n, 6);
    auto moi = convoluer(eux, piece(32));
    for (std::size_t i = 2 * 16000; i < n; ++i)
        moi[i] = 0.0003f * float((i * 7919) % 13) / 13.0f;
    FiltreEcho f;
    const auto net = passer(f, moi, eux);
    EXPECT_LT(niveau(net, 1.5, 2) - niveau(moi, 1.5, 2), -20.0);
    // En quelques blocs, le filtre est oublié et le micro passe.
    EXPECT_LT(niveau(net, 2.05, 3), niveau(moi, 2.05, 3) + 3.0);
    double s = 0;
    for (float c : f.coefficients())
        s += double(c) * c;
    EXPECT_LT(s, 0.01 * 0.3 * 0.3);
}

// Des blocs du micro perdus en chemin (des zéros) pendant que les autres
// parlent sortent muets, sans l'écho prédit à l'envers, et la pièce apprise
// reste : l'écho qui suit est retiré comme avant.
TEST(FiltreEcho, DesBlocsMuetsDuMicroSortentMuetsEtLaPieceReste) {
    for (const std::size_t blocs : {1, 3}) {
        const std::size_t n = 3 * 16000, trou = 2 * 16000;
        const auto eux = Essais::bruit(n, 8);
        auto moi = convoluer(eux, piece(32));
        std::fill(moi.begin() + long(trou), moi.begin() + long(trou + blocs * 160), 0.0f);
        FiltreEcho f;
        const auto net = passer(f, moi, eux);
        float pic = 0;
        for (std::size_t i = trou; i < trou + blocs * 160; ++i)
            pic = std::max(pic, std::fabs(net[i]));
        EXPECT_EQ(pic, 0.0f) << blocs;
        const double apres = double(trou + blocs * 160) / 16000;
        EXPECT_LT(niveau(net, apres, apres + 0.2) - niveau(moi, apres, apres + 0.2), -30.0) << blocs;
    }
}

// Sans rapport de couplage ni son des autres, il n'apprend rien ; un bloc
// d'une autre taille passe tel quel ; oublier efface la pièce.
TEST(FiltreEcho, NApprendQuAvecLesAutresEtOublie) {
    const std::size_t n = 16000;
    const auto eux = Essais::bruit(n, 7);
    const auto moi = convoluer(eux, piece(32));
    {
        FiltreEcho f;
        EXPECT_EQ(passer(f, moi, eux, 0.0f), moi);
        const std::vector<float> silence(n, 0.0f);
        EXPECT_EQ(passer(f, moi, silence), moi);
    }
    FiltreEcho f;
    passer(f, moi, eux);
    std::vector<float> net(100, 1.0f);
    f.traiter(std::span(moi).first(100), std::span(eux).first(100), 0.1f, net);
    EXPECT_EQ(net, std::vector<float>(moi.begin(), moi.begin() + 100));
    const auto appris = f.coefficients();
    EXPECT_EQ(appris.size(), std::size_t(f.longueur()));
    EXPECT_NEAR(appris[32], 0.3f, 0.05f);
    f.oublier();
    for (float c : f.coefficients())
        ASSERT_EQ(c, 0.0f);
}

// Les autres commencent après un silence : un filtre neuf retire déjà l'écho
// d'un son tenu de 30 dB entre 100 et 200 ms après le début (un seul
// passage par bloc n'en retire que 23).
TEST(FiltreEcho, UnFiltreNeufRetireViteLEchoDuPremierDebut) {
    const std::size_t n = 2 * 16000, debut = 16000;
    auto eux = Essais::sonTenu(n);
    std::fill(eux.begin(), eux.begin() + long(debut), 0.0f);
    const auto echo = convoluer(eux, piece(32));
    auto moi = echo;
    Essais::ajouter(moi, Essais::bruit(n, 9, 0.0003f));
    FiltreEcho f;
    const auto net = passer(f, moi, eux);
    EXPECT_LT(niveau(net, 1.1, 1.2) - niveau(echo, 1.1, 1.2), -28.0);
    EXPECT_LT(niveau(net, 1.5, 2) - niveau(echo, 1.5, 2), -35.0);
}

}  // namespace
