/*
 * Checks TransformeeFourier against a direct discrete transform computed in double precision. The
 * parameterised tests run over sizes 2, 8, 512 and 32768: the forward result must be twice the
 * reference, and a forward then inverse pass must return the input times 2n. Both passes use the
 * packed layout of n/2 complex bins, where slot 0 carries two real values. The last test feeds the
 * inverse a hand-made spectrum, so it does not depend on the forward pass.
 */
#include "Core/Captation/TransformeeFourier.h"

#include "SignauxEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using Captation::TransformeeFourier;

namespace {

// One bin costs n sine and cosine pairs, which is why the caller samples the bins at large sizes.
std::complex<double> dftNaive(const std::vector<float>& x, int k) {
    const int n = static_cast<int>(x.size());
    std::complex<double> s = 0;
    for (int t = 0; t < n; ++t) {
        const double a = -2 * std::numbers::pi * double(k) * t / n;
        s += double(x[t]) * std::complex<double>(std::cos(a), std::sin(a));
    }
    return s;
}

class TransformeeTailles : public ::testing::TestWithParam<unsigned> {};

// L'aller rend 2 × la transformée discrète, la continue dans re[0] et Nyquist
// dans im[0].
TEST_P(TransformeeTailles, AllerCommeLaTransformeeDiscreteDoublee) {
    const unsigned log2n = GetParam();
    TransformeeFourier fft(log2n);
    const int n = 1 << log2n;
    ASSERT_EQ(fft.taille(), n);
    auto x = Essais::bruit(n, 7 + log2n, 0.5f);
    x[0] += 0.25f;  // une composante continue
    std::vector<float> re(n / 2), im(n / 2);
    fft.avant(x.data(), re.data(), im.data());

    // Toutes les cases en petite taille ; quelques-unes en grande.
    std::vector<int> cases;
    // At n = 32768 the step is 513, so the loop takes 32 bins: 1, 514, up to 15904.
    const int pasCase = n <= 4096 ? 1 : n / 64 + 1;
    for (int k = 1; k < n / 2; k += pasCase)
        cases.push_back(k);
    // The last bin is added by hand because the step may jump over it. At n = 2 there is no bin
    // between the continuous one and Nyquist, so the list stays empty.
    if (n / 2 - 1 >= 1)
        cases.push_back(n / 2 - 1);
    double echelle = 0;
    for (float v : x)
        echelle += std::fabs(v);
    // Rounding error grows with the input's amplitude, so the bound follows the sum of absolute
    // values, with a small floor.
    const double tolerance = 2e-6 * echelle + 1e-4;

    EXPECT_NEAR(re[0], 2 * dftNaive(x, 0).real(), tolerance);
    EXPECT_NEAR(im[0], 2 * dftNaive(x, n / 2).real(), tolerance);
    for (int k : cases) {
        const auto attendu = 2.0 * dftNaive(x, k);
        EXPECT_NEAR(re[k], attendu.real(), tolerance) << "case " << k;
        EXPECT_NEAR(im[k], attendu.imag(), tolerance) << "case " << k;
    }
}

// Un aller puis un retour multiplient par 2n.
TEST_P(TransformeeTailles, AllerRetourMultipliePar2n) {
    const unsigned log2n = GetParam();
    TransformeeFourier fft(log2n);
    const int n = fft.taille();
    const auto x = Essais::bruit(n, 11, 0.3f);
    std::vector<float> re(n / 2), im(n / 2), y(n);
    fft.avant(x.data(), re.data(), im.data());
    fft.inverse(re.data(), im.data(), y.data());
    // Dividing by 2n in double undoes the gain before comparing with the input.
    for (int t = 0; t < n; ++t)
        ASSERT_NEAR(y[t] / (2.0 * n), x[t], 1e-5) << "t " << t;
}

INSTANTIATE_TEST_SUITE_P(Tailles, TransformeeTailles, ::testing::Values(1u, 3u, 9u, 15u));

// Le retour d'un spectre compact fait de Nyquist seul : une alternance ±.
TEST(TransformeeFourier, RetourDeNyquistSeul) {
    TransformeeFourier fft(3);
    std::vector<float> re(4, 0.0f), im(4, 0.0f), y(8);
    im[0] = 1.0f;
    // The inverse applies no scaling: a Nyquist value of 1 comes out as exactly plus or minus 1.
    fft.inverse(re.data(), im.data(), y.data());
    for (int t = 0; t < 8; ++t)
        EXPECT_FLOAT_EQ(y[t], t % 2 == 0 ? 1.0f : -1.0f);
}

}  // namespace
