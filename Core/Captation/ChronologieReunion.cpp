/*
 * Converts between the clocks of a recording, decides block by block what a transcriber receives,
 * and estimates a device's real sample rate. The four types share no state and each works on its
 * own fields. Their lists are read as sorted by time, so callers must supply suspensions, anchors
 * and points in chronological order.
 */
#include "Core/Captation/ChronologieReunion.h"

#include <algorithm>
#include <cmath>

namespace Captation {

void ChronologieReunion::suspendre(std::uint64_t aNs) {
    if (ouverte)
        return;
    // A late host time is pushed forward so suspensions cannot overlap: if the last one ended at
    // 50 and aNs is 40, the new one opens at 50.
    const std::uint64_t finPrecedente = closes.empty() ? debut : closes.back().fin;
    ouverte = std::max({aNs, finPrecedente, debut});
}

double ChronologieReunion::reunion(std::uint64_t hoteNs) const {
    std::uint64_t t = hoteNs;
    std::uint64_t retire = 0;
    for (const auto& s : closes) {
        // An instant inside a pause falls back to its start. With debut 0 and a pause from 10 to
        // 15 s, 12 s gives 10 s and 20 s gives 15 s.
        if (s.fin > t) {
            t = std::min(t, s.debut);
            break;
        }
        retire += s.fin - s.debut;
    }
    if (ouverte && t >= *ouverte)
        t = *ouverte;
    // Subtracted as doubles because unsigned values would wrap for an instant before debut.
    const double ns = double(t) - double(debut) - double(retire);
    return ns > 0 ? ns / 1e9 : 0;
}

void CarteTemps::ancrer(double analyseur, double reunion) {
    if (ancres.empty() || analyseur > ancres.back().analyseur)
        ancres.push_back({analyseur, reunion});
    else if (analyseur == ancres.back().analyseur)
        ancres.back() = {analyseur, reunion};
}

std::pair<double, double> CarteTemps::convertir(double debut, double fin) const {
    const double duree = std::max(fin - debut, 0.0);
    if (ancres.empty())
        return {debut, debut + duree};
    // The last anchor at or before debut applies; earlier times extrapolate from the first. With
    // anchors (0, 5) and (10, 20), 12 becomes 22.
    const Ancre* a = &ancres.front();
    for (const auto& x : ancres)
        if (x.analyseur <= debut)
            a = &x;
    const double d = debut - a->analyseur + a->reunion;
    return {d, d + duree};
}

DecisionBloc AlimentationVoie::bloc(bool audioPresent, double tReunion) {
    switch (phase) {
        case Phase::rien:
            if (!audioPresent)
                return DecisionBloc::ignorer();
            phase = Phase::audio;
            return DecisionBloc::ancrer(tReunion);
        case Phase::audio:
            if (audioPresent)
                return DecisionBloc::audio();
            // With blocsMax at 10, ten silent blocks are passed on and the eleventh is ignored.
            // Audio returning before that needs no new anchor; after it, the next audio block
            // anchors again.
            if (blocsMax > 0) {
                phase = Phase::silence;
                blocs = 1;
                return DecisionBloc::silence();
            }
            phase = Phase::rien;
            return DecisionBloc::ignorer();
        case Phase::silence:
            if (audioPresent) {
                phase = Phase::audio;
                blocs = 0;
                return DecisionBloc::audio();
            }
            if (blocs < blocsMax) {
                ++blocs;
                return DecisionBloc::silence();
            }
            phase = Phase::rien;
            blocs = 0;
            return DecisionBloc::ignorer();
    }
    return DecisionBloc::ignorer();
}

void Aligneur::observer(std::uint64_t hoteNs, double echantillon) {
    // If the host clock goes back, the unsigned differences below would wrap, so measuring
    // restarts.
    if (!points.empty() && hoteNs < points.back().hote)
        points.clear();
    if (!points.empty() && hoteNs - points.back().hote < 1'000'000'000ULL)
        return;
    points.push_back({hoteNs, echantillon});
    while (!points.empty() && hoteNs - points.front().hote > 20'000'000'000ULL)
        points.erase(points.begin());
}

double Aligneur::debitReel() const {
    if (points.size() < 2 || points.back().hote - points.front().hote < 5'000'000'000ULL)
        return debitNominal;
    const double n = double(points.size());
    double mx = 0, my = 0;
    // Least-squares slope of samples against seconds, taken relative to the first point to keep
    // the numbers small.
    for (const auto& p : points) {
        mx += double(p.hote - points.front().hote) / 1e9;
        my += p.echantillon - points.front().echantillon;
    }
    mx /= n;
    my /= n;
    double num = 0, den = 0;
    for (const auto& p : points) {
        const double dx = double(p.hote - points.front().hote) / 1e9 - mx;
        const double dy = p.echantillon - points.front().echantillon - my;
        num += dx * dy;
        den += dx * dx;
    }
    return den > 0 ? num / den : debitNominal;
}

double Aligneur::debitAUtiliser() const {
    static const double standards[] = {8000,  11025, 16000, 22050, 24000,  32000,
                                       44100, 48000, 88200, 96000, 176400, 192000};
    const double reel = debitReel();
    double proche = standards[0];
    for (const double s : standards)
        if (std::abs(s - reel) < std::abs(proche - reel))
            proche = s;
    // 47,900 becomes 48,000, being within 240; 46,000 is too far from 44,100 and stays as
    // measured.
    return std::abs(proche - reel) <= 0.005 * proche ? proche : reel;
}

}  // namespace Captation

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
namespace Captation {
QUOREL_JSON_CODEC(CarteTemps::Ancre)
}  // namespace Captation
