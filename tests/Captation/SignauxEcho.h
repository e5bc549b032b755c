#pragma once
// Signaux synthétiques des essais de l'écho, à 16 kHz : bruit à graine fixe,
// salves séparées de silences, sinus, son tenu, retard et niveau.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace Essais {

inline std::vector<float> bruit(std::size_t n, unsigned graine, float ecart = 0.1f) {
    std::mt19937 gen(graine);
    std::normal_distribution<float> loi(0.0f, ecart);
    std::vector<float> x(n);
    for (auto& v : x)
        v = loi(gen);
    return x;
}

// Du bruit par salves de `actif` s séparées de `silence` s de zéro, comme une
// parole : le plancher du son des autres reste bas.
inline std::vector<float> salves(std::size_t n, unsigned graine, double actif = 0.3, double silence = 0.2,
                                 float ecart = 0.1f) {
    auto x = bruit(n, graine, ecart);
    const auto periode = static_cast<std::size_t>((actif + silence) * 16000);
    const auto allume = static_cast<std::size_t>(actif * 16000);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % periode >= allume)
            x[i] = 0;
    }
    return x;
}

inline std::vector<float> sinus(std::size_t n, double frequence, float amplitude) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequence * i / 16000.0));
    return x;
}

// Un son tenu de 300 Hz et ses deux harmoniques : trois périodes exactes par
// bloc, chaque trame des autres est la même.
inline std::vector<float> sonTenu(std::size_t n) {
    auto x = sinus(n, 300, 0.1f);
    for (const auto& h : {sinus(n, 600, 0.05f), sinus(n, 900, 0.025f)})
        for (std::size_t i = 0; i < n; ++i)
            x[i] += h[i];
    return x;
}

// x retardé de `retard` échantillons et multiplié par `gain`.
inline std::vector<float> retarde(std::span<const float> x, std::size_t retard, float gain) {
    std::vector<float> y(x.size(), 0.0f);
    for (std::size_t i = retard; i < x.size(); ++i)
        y[i] = gain * x[i - retard];
    return y;
}

inline void ajouter(std::vector<float>& y, std::span<const float> x, float gain = 1.0f) {
    for (std::size_t i = 0; i < y.size() && i < x.size(); ++i)
        y[i] += gain * x[i];
}

inline double energie(std::span<const float> x) {
    double s = 0;
    for (float v : x)
        s += double(v) * v;
    return s;
}

inline double niveauDB(std::span<const float> x) {
    return 10 * std::log10(std::max(1e-30, energie(x) / std::max<std::size_t>(1, x.size())));
}

// L'amplitude d'un sinus de fréquence donnée (projection de Goertzel).
inline double amplitudeA(std::span<const float> x, double frequence) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = 2 * std::numbers::pi * frequence * i / 16000.0;
        re += x[i] * std::cos(a);
        im += x[i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / x.size();
}

}  // namespace Essais
