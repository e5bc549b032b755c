// Les jugements du dédoublonneur : la règle d'un tour Moi d'après l'état de
// l'écho, ce qui reste d'un tour, les tours Moi figés et les retraits qu'un
// tour Eux figé provoque.

#include "Core/Enregistreur/Dedoublonneur.h"

#include <algorithm>

namespace Enregistrement {

QString nom(VoieTexte voie) {
    return voie == VoieTexte::moi ? QStringLiteral("moi") : QStringLiteral("eux");
}

// The inverse of nom. The match is exact, case included, and any other text gives no value.
std::optional<VoieTexte> voieTexte(const QString& nom) {
    if (nom == u"moi")
        return VoieTexte::moi;
    if (nom == u"eux")
        return VoieTexte::eux;
    return std::nullopt;
}

namespace {

using Intervalle = Dedoublonneur::Intervalle;

Intervalle fenetre(double a, double b) {
    return {std::min(a, b), std::max(a, b)};
}

// Bounds are inclusive: intervals that merely touch do cross.
bool seCroisent(const Intervalle& x, double t0, double t1) {
    return t1 >= x.t0 && t0 <= x.t1;
}

// Les instants de c jetons partagés également sur [t0, t1].
std::vector<Intervalle> partage(double t0, double t1, std::size_t c) {
    std::vector<Intervalle> instants;
    instants.reserve(c);
    // Four tokens over two seconds get 0.5 s each; the test on c avoids a division by zero.
    const double pas = c == 0 ? 0 : (t1 - t0) / static_cast<double>(c);
    for (std::size_t i = 0; i < c; ++i)
        instants.push_back({t0 + static_cast<double>(i) * pas, t0 + static_cast<double>(i + 1) * pas});
    return instants;
}

// A missing function and a missing measurement both count as no echo, so the absence of proof
// never favours a removal.
double partOuZero(const PreuvesEcho& preuves, double de, double a) {
    if (!preuves.partDEcho)
        return 0;
    return preuves.partDEcho(de, a).value_or(0);
}

}  // namespace

// Gives every token a time. The finer times of the jalons are used only if their tokens, put end
// to end, equal those of the full text; otherwise the turn's duration is shared evenly. Either way
// instants has one entry per token.
Dedoublonneur::TourEux::TourEux(TourTexte t) : tour(std::move(t)) {
    jetons = decouper(tour.texte).jetons;
    std::vector<QString> desJalons;
    std::vector<Intervalle> spans;
    for (const auto& jalon : tour.jalons) {
        const auto siens = decouper(jalon.texte).jetons;
        const auto parts = partage(jalon.t0, jalon.t1, siens.size());
        desJalons.insert(desJalons.end(), siens.begin(), siens.end());
        spans.insert(spans.end(), parts.begin(), parts.end());
    }
    instants = desJalons == jetons ? std::move(spans) : partage(tour.t0, tour.t1, jetons.size());
}

Dedoublonneur::Dedoublonneur(ReglagesDedoublonnage reglages) : reglages_(reglages) {}

// The horizon only moves forward, so a turn arriving late does not bring it back. With a memory of
// 60 s and a horizon of 100, turns that ended before 40 are dropped.
void Dedoublonneur::oublier(double jusqua) {
    horizon_ = std::max(horizon_, jusqua);
    const double limite = horizon_ - reglages_.memoire;
    std::erase_if(eux_, [&](const TourEux& e) { return e.tour.t1 < limite; });
    std::erase_if(moi_, [&](const TourTexte& m) { return m.t1 < limite; });
}

// Chooses the time window in which to look for the others' words and whether acoustic proof may be
// used. No value means the turn must be left untouched.
std::optional<Dedoublonneur::Regle> Dedoublonneur::regle(double t0, double t1, const PreuvesEcho& preuves,
                                                         const ReglagesDedoublonnage& r) {
    std::vector<EtatEcho> etats;
    if (preuves.etats)
        etats = preuves.etats(t0, t1);
    // Without a history for this span, the current state stands in for it.
    if (etats.empty())
        etats.push_back(preuves.actuel);

    std::optional<Intervalle> enveloppe;
    std::optional<Regle> stable;
    auto joindre = [&](Intervalle f) {
        if (!enveloppe)
            enveloppe = f;
        else
            enveloppe = Intervalle{std::min(enveloppe->t0, f.t0), std::max(enveloppe->t1, f.t1)};
    };
    using Cas = Captation::EtatCouplage::Cas;
    // One state showing no coupling, or a coupling out of range, is enough to give up the whole
    // judgement, whatever the other states say.
    for (const auto& etat : etats) {
        switch (etat.couplage.cas()) {
            case Cas::absent:
            case Cas::horsPlage:
                return std::nullopt;
            case Cas::inconnu:
                if (etat.apriori == Captation::EchoApriori::improbable)
                    return std::nullopt;
                // With no known delay the window is wide and reaches further back: by default a
                // turn from 10 to 12 searches 7 to 13.
                joindre(fenetre(t0 - r.avantSansPreuve, t1 + r.apresSansPreuve));
                break;
            case Cas::present: {
                // The echo reaches the microphone d seconds after the other voice, so the search
                // goes back by d. With d = 0.2 and a margin of 0.5, a turn from 10 to 12 searches
                // 9.3 to 12.3. If several states are stable, the last one wins.
                const double d = etat.couplage.delai();
                if (etat.couplage.stable())
                    stable = Regle{true, fenetre(t0 - d - r.marge, t1 - d + r.marge), d};
                else
                    joindre(fenetre(t0 - d - r.apresSansPreuve, t1 - d + r.apresSansPreuve));
                break;
            }
        }
    }
    // A single unknown or unstable state is enough to switch the turn to the stricter word rule
    // without proof.
    if (enveloppe)
        return Regle{false, *enveloppe, 0};
    if (preuves.partDEcho && preuves.partDEcho(t0, t1).has_value())
        return stable;
    if (!stable)
        return std::nullopt;
    // The delay is stable but no echo share was measured, so the words must decide alone, with the
    // wider margin.
    const double d = stable->delai;
    return Regle{false, fenetre(t0 - d - r.apresSansPreuve, t1 - d + r.apresSansPreuve), 0};
}

// Judges one Moi turn against the Eux turns in memory and changes nothing itself. No value means
// keep the turn; an empty string means all of it was echo.
std::optional<QString> Dedoublonneur::restant(const TourTexte& moi, const PreuvesEcho& preuves) const {
    const auto& r = reglages_;
    const auto laRegle = regle(moi.t0, moi.t1, preuves, r);
    if (!laRegle)
        return std::nullopt;
    const Decoupe decoupe = decouper(moi.texte);
    const int n = static_cast<int>(decoupe.jetons.size());
    if (n == 0)
        return std::nullopt;

    // Each Eux turn keeps its own candidate list, so a common run can never bridge two turns.
    // Tokens are filtered by their own times, since a long turn may only partly fall in the
    // window.
    const Intervalle& f = laRegle->fenetre;
    std::vector<std::vector<QString>> candidates;
    std::set<QString> tousLesCandidats;
    for (const auto& e : eux_) {
        if (!seCroisent(f, e.tour.t0, e.tour.t1))
            continue;
        std::vector<QString> liste;
        for (std::size_t i = 0; i < e.jetons.size() && i < e.instants.size(); ++i)
            if (seCroisent(f, e.instants[i].t0, e.instants[i].t1))
                liste.push_back(e.jetons[i]);
        if (liste.empty())
            continue;
        tousLesCandidats.insert(liste.begin(), liste.end());
        candidates.push_back(std::move(liste));
    }
    if (candidates.empty())
        return std::nullopt;

    auto union_ = [&](int auMoins) {
        std::set<int> resultat;
        for (const auto& liste : candidates) {
            const auto siennes = suitesCommunes(decoupe, liste, auMoins);
            resultat.insert(siennes.begin(), siennes.end());
        }
        return resultat;
    };
    // Counts the tokens found anywhere among the candidates, in any order, unlike the runs above.
    auto trouves = [&] {
        return static_cast<int>(std::count_if(decoupe.jetons.begin(), decoupe.jetons.end(),
                                              [&](const QString& j) { return tousLesCandidats.count(j) > 0; }));
    };
    auto tout = [&] {
        std::set<int> resultat;
        for (int i = 0; i < n; ++i)
            resultat.insert(i);
        return resultat;
    };

    std::set<int> retires;
    // Without proof a longer run is needed. Failing that, a turn nearly all found among the
    // candidates goes whole, unmatched tokens included: with 5 tokens, 4 matches reach the 0.8
    // share and 3 do not.
    if (!laRegle->avecPreuve) {
        retires = union_(r.motsMinSansPreuve);
        if (retires.empty()) {
            const int c = trouves();
            if (n >= r.jetonsMinCouverture && c >= n * r.couvertureMin)
                retires = tout();
        }
    } else {
        const double p = partOuZero(preuves, moi.t0, moi.t1);
        if (decoupe.nombreDeMots() > r.motsCourtsMax) {
            retires = union_(r.motsMin);
            // Over the whole turn the echo share is too weak, perhaps because the user also spoke,
            // so each run must prove itself over its own time span.
            if (p < r.partMin && !retires.empty()) {
                // TourEux is borrowed here only to time the tokens of the Moi turn. Its text is
                // the same, so the indices match those of decoupe.
                const auto instants = TourEux(moi).instants;
                // These are the tokens whose removal is confirmed, not those that stay in the
                // text.
                std::set<int> gardes;
                for (const auto& [k, kFin] : suitesContigues(retires)) {
                    if (static_cast<std::size_t>(kFin) > instants.size())
                        continue;
                    const double de = instants[static_cast<std::size_t>(k)].t0;
                    const double a = instants[static_cast<std::size_t>(kFin - 1)].t1;
                    const auto part = preuves.partDEcho ? preuves.partDEcho(de, a) : std::nullopt;
                    // A run without a measurement is not confirmed and stays in the text.
                    if (part && *part >= r.partMin)
                        for (int i = k; i < kFin; ++i)
                            gardes.insert(i);
                }
                retires = std::move(gardes);
            }
        } else {
            const int c = trouves();
            // Very short turns match too easily by chance, so sound leads: a share of 0.9 is
            // enough alone, while 0.8 also needs half the tokens. With 3 tokens, 2 matches pass
            // and 1 does not.
            if (p >= r.partEchoSeul || (p >= r.partMotsCourts && 2 * c >= n))
                retires = tout();
        }
    }
    if (retires.empty())
        return std::nullopt;

    if (laRegle->avecPreuve) {
        // Avoids leaving one or two stray tokens of a turn that was mostly echo. With 10 tokens
        // and 8 removed, the last 2 go as well if the turn's echo share is high enough; with 5
        // tokens and 3 removed, they stay.
        const int reste = n - static_cast<int>(retires.size());
        if (reste > 0 && reste <= r.motsCourtsMax && static_cast<double>(retires.size()) >= n * r.partRetireeOrphelin &&
            partOuZero(preuves, moi.t0, moi.t1) >= r.partMotsCourts)
            retires = tout();
    }

    QString texte = decoupe.sans(retires);
    // Callers treat any value as a removal, so an unchanged text must give none.
    if (texte == moi.texte)
        return std::nullopt;
    return texte;
}

DecisionDedoublonnage Dedoublonneur::moiFige(const TourTexte& tour, const PreuvesEcho& preuves) {
    if (tour.voie != VoieTexte::moi)
        return DecisionDedoublonnage::garder();
    // Forgetting comes first, so that Eux turns too old to matter take no part in the judgement.
    oublier(tour.t1);
    const auto reste = restant(tour, preuves);
    // The reduced text is what is remembered, so a later Eux turn works on what is left. The
    // jalons stay whole and no longer match a shortened text, and its tokens are then timed
    // evenly.
    TourTexte retenu = tour;
    if (reste)
        retenu.texte = *reste;
    // A turn sent again under the same id replaces its earlier copy instead of being judged twice
    // later.
    auto meme = std::find_if(moi_.begin(), moi_.end(), [&](const TourTexte& m) { return m.id == tour.id; });
    if (meme != moi_.end())
        *meme = std::move(retenu);
    else
        moi_.push_back(std::move(retenu));
    if (!reste)
        return DecisionDedoublonnage::garder();
    ++retraits_;
    return DecisionDedoublonnage::retirer(*reste);
}

// Covers the case where the others' words are finalised after the Moi turn that echoed them: turns
// already published are judged again and the corrections returned.
std::vector<RetraitMoi> Dedoublonneur::euxFige(const TourTexte& tour, const PreuvesEcho& preuves) {
    std::vector<RetraitMoi> retraits;
    if (tour.voie != VoieTexte::eux)
        return retraits;
    oublier(tour.t1);
    // The old copy must go before the insertion, or the same words would stay as candidates twice.
    // The list stays sorted by start time.
    std::erase_if(eux_, [&](const TourEux& e) { return e.tour.id == tour.id; });
    auto place = std::find_if(eux_.begin(), eux_.end(), [&](const TourEux& e) { return e.tour.t0 > tour.t0; });
    eux_.insert(place, TourEux(tour));

    for (auto& m : moi_) {
        // By default, a Moi turn that ended more than 30 s before the end of this one is no longer
        // revised.
        if (m.t1 < tour.t1 - reglages_.retourSurMoi)
            continue;
        // A turn already emptied has nothing left to remove and must not be reported again.
        if (decouper(m.texte).jetons.empty())
            continue;
        const auto laRegle = regle(m.t0, m.t1, preuves, reglages_);
        // Only turns whose window touches the new turn are judged again, but restant then weighs
        // every Eux turn in memory, not just this one.
        if (!laRegle || laRegle->fenetre.t0 > tour.t1 || laRegle->fenetre.t1 < tour.t0)
            continue;
        const auto reste = restant(m, preuves);
        if (!reste)
            continue;
        // Storing the result makes successive removals add up. The text returned is all that
        // remains of the turn, not the part removed.
        m.texte = *reste;
        ++retraits_;
        retraits.push_back(RetraitMoi{m.id, *reste});
    }
    return retraits;
}

}  // namespace Enregistrement
