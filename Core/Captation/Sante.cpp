/*
 * Turns raw audio packets into level measurements about every 0.1 s of meeting time, and keeps
 * each microphone's usual levels between meetings. SentinelleFlux accumulates squares, frames,
 * callbacks and losses until the open window is long enough, then returns one result and starts
 * again from zero. Its state has no lock, so calls must stay on one queue. The reference functions
 * read, extend and rewrite one JSON value in the defaults, and they take their figures from the
 * ring that SuiviSignal fills with these measurements.
 */
#include "Sante.h"

#include "Core/Defauts.h"

#include <QtCore/QByteArray>

#include <cmath>
#include <exception>
#include <limits>

namespace Captation {

namespace {
constexpr double kFenetre = 0.1;
constexpr float kMoinsInfiniF = -std::numeric_limits<float>::infinity();
}  // namespace

std::optional<SentinelleFlux::Fenetre> SentinelleFlux::ajouter(const float* echantillons, std::size_t nombre,
                                                               std::int64_t canaux, std::int64_t rappels,
                                                               std::int64_t debordements, double instant) {
    // A channel count of zero or less is treated as one, which keeps the division below defined.
    const std::int64_t n = std::max<std::int64_t>(1, canaux);
    if (n != nombreCanaux_) {
        nombreCanaux_ = n;
        sommes_.assign(std::size_t(n), 0.0);
        nonNuls_.assign(std::size_t(n), false);
    }
    if (!debut_)
        debut_ = instant;
    // Samples are interleaved, and an incomplete last frame is ignored: 7 samples on 2 channels
    // give 3 frames. A null pointer gives no frames, yet its callbacks and losses still count and
    // it can still close the window.
    const std::int64_t trames = echantillons ? std::int64_t(nombre) / n : 0;
    if (trames > 0) {
        for (std::int64_t c = 0; c < n; ++c) {
            double somme = 0;
            bool nonNul = false;
            for (std::int64_t t = 0; t < trames; ++t) {
                const double x = echantillons[std::size_t(t * n + c)];
                somme += x * x;
                nonNul = nonNul || x != 0.0;
            }
            sommes_[std::size_t(c)] += somme;
            if (nonNul)
                nonNuls_[std::size_t(c)] = true;
        }
    }
    trames_ += trames;
    rappels_ += rappels;
    debordements_ += debordements;

    if (instant - *debut_ < kFenetre)
        return std::nullopt;

    Fenetre f;
    f.niveaux.assign(std::size_t(n), kMoinsInfiniF);
    bool unNonNul = false;
    if (trames_ > 0)
        for (std::int64_t c = 0; c < n; ++c) {
            if (!nonNuls_[std::size_t(c)])
                continue;
            unNonNul = true;
            const double rapport = sommes_[std::size_t(c)] / double(trames_);
            // The mean square is a power, hence the factor 10: 0.01 gives -20 dB. The test also
            // sends a NaN ratio to minus infinity.
            f.niveaux[std::size_t(c)] = rapport > 0 ? float(10.0 * std::log10(rapport)) : kMoinsInfiniF;
        }
    MesureSignal& m = f.mesure;
    m.voie = voie_;
    m.instant = instant;
    m.rappels = rappels_;
    m.trames = trames_;
    m.debordements = debordements_;
    // Exact zeros are claimed only when frames arrived. A window without frames has the same level
    // of minus infinity, but zerosExacts stays false, so missing data is not mistaken for digital
    // silence.
    if (trames_ > 0 && !unNonNul) {
        m.zerosExacts = true;
        m.rmsDB = kMoinsInfiniF;
    } else {
        m.zerosExacts = false;
        m.rmsDB = kMoinsInfiniF;
        if (trames_ > 0)
            for (float v : f.niveaux)
                m.rmsDB = std::max(m.rmsDB, v);
    }

    // The next window starts at this instant, not at the old start plus 0.1 s, so a late call
    // lengthens one window without shortening the next.
    debut_ = instant;
    sommes_.assign(std::size_t(n), 0.0);
    nonNuls_.assign(std::size_t(n), false);
    trames_ = rappels_ = debordements_ = 0;
    return f;
}

void SentinelleFlux::reinitialiser() {
    debut_.reset();
    nombreCanaux_ = 0;
    sommes_.clear();
    nonNuls_.clear();
    trames_ = rappels_ = debordements_ = 0;
}

namespace ReferencesNiveauMicro {

std::map<QString, ReferenceNiveau> lire() {
    const auto v = Defauts::standard().valeur(cle);
    if (!v || v->typeId() != QMetaType::QByteArray)
        return {};
    try {
        const Json::Valeur json = Json::lire(v->toByteArray());
        if (!json.is_object())
            return {};
        std::map<QString, ReferenceNiveau> r;
        // One undecodable entry throws and discards the whole map, not just that microphone.
        for (auto it = json.begin(); it != json.end(); ++it)
            r[Json::depuisUtf8(it.key())] = Json::decoder<ReferenceNiveau>(it.value());
        return r;
    } catch (const std::exception&) {
        return {};  // illisible : aucune référence
    }
}

bool ecrire(const std::map<QString, ReferenceNiveau>& references) {
    QByteArray donnees;
    try {
        Json::Valeur json = Json::Valeur::object();
        for (const auto& [uid, reference] : references)
            json[Json::versUtf8(uid)] = Json::valeur(reference);
        donnees = Json::ecrire(json);
    } catch (const std::exception&) {
        return false;  // la valeur gardée reste telle quelle
    }
    Defauts::standard().ecrire(cle, donnees);
    return true;
}

bool ajouterSeance(const QString& uid, const SuiviSignal& suivi) {
    const std::size_t n = suivi.anneau.size();
    // At 0.1 s per value, 30 s means 300 values, which is also the ring's capacity: a session
    // counts only once the ring is full. Windows of exact zeros never enter it.
    if (n <= 49 || double(n) * 0.1 < 30)
        return false;
    const auto plancher = centile(suivi.anneau, 0.1);
    const auto parole = centile(suivi.anneau, 0.9);
    if (!plancher || !parole)
        return false;
    auto references = lire();
    ReferenceNiveau& r = references[uid];
    r.ajouterSeance(*plancher, *parole);
    // Un échec d'encodage n'a rien écrit : il ne passe pas pour une réussite.
    return ecrire(references);
}

}  // namespace ReferencesNiveauMicro

}  // namespace Captation
