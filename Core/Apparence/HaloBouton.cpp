#include "HaloBouton.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x;
    double v;
};

double interpoler(const std::vector<Point>& points, double x) {
    if (x <= points.front().x)
        return points.front().v;
    for (std::size_t k = 1; k < points.size(); ++k)
        if (points[k].x >= x)
            return (x - points[k - 1].x) * (points[k].v - points[k - 1].v) / (points[k].x - points[k - 1].x) +
                   points[k - 1].v;
    return points.back().v;
}

struct Arret {
    double t;
    double r, v, b;
};

const std::array<Arret, 7> couleurs{{{0, 234, 67, 53},
                                     {0.08, 234, 67, 53},
                                     {0.17, 251, 188, 4},
                                     {0.3, 52, 168, 83},
                                     {0.5, 52, 168, 83},
                                     {0.66, 66, 133, 244},
                                     {1, 66, 133, 244}}};

const std::vector<Point> profil{{0, 0.015},   {0.05, 0.11}, {0.1, 0.25},  {0.15, 0.34}, {0.2, 0.41},  {0.25, 0.5},
                                {0.3, 0.56},  {0.35, 0.61}, {0.4, 0.62},  {0.45, 0.63}, {0.55, 0.63}, {0.6, 0.62},
                                {0.65, 0.61}, {0.69, 0.58}, {0.74, 0.54}, {0.78, 0.49}, {0.83, 0.41}, {0.88, 0.33},
                                {0.93, 0.19}, {0.98, 0.05}, {1, 0}};

struct Table {
    std::array<std::array<int, 3>, 512> rvb;
    std::array<double, 512> opacite;
};

const Table& table() {
    static const Table t = [] {
        Table t{};
        for (int i = 0; i < 512; ++i) {
            t.rvb[i] = HaloBouton::couleur(i / 511.0);
            t.opacite[i] = interpoler(profil, i / 511.0);
        }
        return t;
    }();
    return t;
}

double modulo(double a, double m) {
    return std::fmod(std::fmod(a, m) + m, m);
}

}  // namespace

std::array<int, 3> HaloBouton::couleur(double t) {
    std::array<int, 3> r{};
    for (int c = 0; c < 3; ++c) {
        std::vector<Point> p;
        for (const auto& a : couleurs)
            p.push_back({a.t, c == 0 ? a.r : c == 1 ? a.v : a.b});
        r[c] = int(std::lround(interpoler(p, t)));
    }
    return r;
}

std::array<int, 3> HaloBouton::rvbTable(int i) {
    return table().rvb[i];
}
double HaloBouton::opaciteTable(int i) {
    return table().opacite[i];
}

HaloBouton::Rendu HaloBouton::rendu(double W, double H, double s, double echelle) {
    using std::numbers::pi;
    Rendu res;
    res.largeur = int(std::lround((W + 56) * echelle));
    res.hauteur = int(std::lround((H + 56) * echelle));
    const long long total = (long long)res.largeur * res.hauteur * 4;
    if (res.largeur <= 0 || res.hauteur <= 0 || total < 1) {
        res.largeur = std::max(res.largeur, 0);
        res.hauteur = std::max(res.hauteur, 0);
        return res;
    }
    res.octets = QByteArray(qsizetype(total), '\0');
    auto* o = reinterpret_cast<unsigned char*>(res.octets.data());
    const Table& t = table();

    const double r = std::min(W, H) / 2;
    const double l = std::max(W - 2 * r, 0.0);
    const double m = 2 * pi * r + 2 * l;
    const double b = 0.51 * m;
    const double sigma = 0.12 * H;
    const double p = 1 / echelle;
    for (int j = 0; j < res.hauteur; ++j) {
        const double y = (j + 0.5) / echelle - 28;
        for (int i = 0; i < res.largeur; ++i) {
            const double x = (i + 0.5) / echelle - 28;
            const double c = std::clamp(x, r, std::max(r, W - r));
            const double D = std::hypot(x - c, y - H / 2) - r;
            if (D > 0.42 * H)
                continue;
            double g = 0.5 - D / p;
            if (g >= 1)
                continue;
            if (g < 0)
                g = 0;
            double F;
            if (x < r)
                F = modulo(std::atan2(y - r, x - r) - pi / 2, 2 * pi) * r + pi * r + 2 * l;
            else if (x > W - r)
                F = (std::atan2(y - r, x - (W - r)) + pi / 2) * r + l;
            else if (y < r)
                F = x - r;
            else
                F = (W - r - x) + pi * r + l;
            const double d = modulo(F - s + m / 2, m) - m / 2;
            const double k = d / b + 0.5;
            if (k <= 0 || k >= 1)
                continue;
            const int e = int(std::lround(k * 511));
            const double Dp = std::max(D, 0.0);
            const double a = (1 - g) * std::exp(-Dp * Dp / (2 * sigma * sigma)) * t.opacite[e];
            if (a <= 0)
                continue;
            unsigned char* px = o + 4 * ((long long)j * res.largeur + i);
            px[0] = (unsigned char)std::lround(t.rvb[e][0] * a);
            px[1] = (unsigned char)std::lround(t.rvb[e][1] * a);
            px[2] = (unsigned char)std::lround(t.rvb[e][2] * a);
            px[3] = (unsigned char)std::lround(255 * a);
        }
    }
    return res;
}

double ContourCapsule::r() const {
    return std::min(W, H) / 2;
}
double ContourCapsule::L() const {
    return std::max(W - 2 * r(), 0.0);
}
double ContourCapsule::P() const {
    return 2 * std::numbers::pi * r() + 2 * L();
}

double ContourCapsule::positionVisee(double x, double y) const {
    using std::numbers::pi;
    const double rr = r();
    const double ll = L();
    if (x >= rr && x <= W - rr)
        return y < rr ? x - rr : ll + pi * rr + (W - rr - x);
    if (x > W - rr)
        return ll + rr * (std::atan2(y - rr, x - (W - rr)) + pi / 2);
    const double phi = modulo(std::atan2(y - rr, x - rr) - pi / 2, 2 * pi);
    return 2 * ll + pi * rr + rr * phi;
}

std::pair<double, double> ContourCapsule::pas(double s, double cible) const {
    const double p = P();
    if (p <= 0)
        return {cible, 0};
    const double d = modulo(cible - s + p / 2, p) - p / 2;
    return {modulo(s + 0.16 * d, p), d};
}
